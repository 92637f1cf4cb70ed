#pragma once

// Keys played in the window (the computer keyboard, the standalone's on-screen keys) on their
// way to the audio thread: a single-producer, single-consumer ring of note-ons and note-offs.
// The message thread presses and releases; the audio thread, at the start of each block, hands
// what arrived to the MIDI input as channel messages, so everything that applies to a
// keyboard's notes applies to these. Neither side ever waits or allocates.
//
// A full ring drops the press that did not fit; a release that did not fit is never lost: the
// audio thread then releases every key the window still holds, so no note can hang.

#include "MidiInput.h"

#include <atomic>
#include <cstdint>

namespace vrell
{
class WindowNotes
{
public:
    static constexpr uint32_t kCapacity = 256;
    static constexpr uint8_t kVelocity = 100;

    WindowNotes() = default;
    WindowNotes (const WindowNotes&) = delete;
    WindowNotes& operator= (const WindowNotes&) = delete;

    // Message thread only (one producer). Notes outside 0..127 are ignored.
    void press (int note) noexcept { push (note, true); }
    void release (int note) noexcept { push (note, false); }

    // Audio thread only (one consumer). Applies everything that arrived, in order; returns
    // whether a key was struck.
    bool applyTo (MidiInput&) noexcept;

private:
    struct Event
    {
        uint8_t note = 0;
        bool down = false;
    };

    void push (int note, bool down) noexcept;

    Event events[kCapacity] {};
    std::atomic<uint32_t> written { 0 }, read { 0 };
    std::atomic<bool> releaseLost { false };

    // The consumer's own record of the keys it pressed and has not released.
    bool held[128] {};
};
} // namespace vrell

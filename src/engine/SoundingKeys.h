#pragma once

// The keys the instrument sounds, for a window to light, whatever played them (the host, a MIDI
// keyboard, the computer keyboard, the mouse). The audio thread publishes them once per block;
// any other thread reads them; two relaxed 64-bit words, no lock.

#include "KeyAssignment.h"
#include "NoteStack.h"

#include <atomic>
#include <cstdint>

namespace vrell
{
class SoundingKeys
{
public:
    static_assert (std::atomic<uint64_t>::is_always_lock_free);

    // Mono: the key the note stack sounds. Arpeggio: every key of its cycle, which sound in turn
    // faster than an eye can follow, and the one sounding. Poly: each sounding voice's key.
    void publish (const NoteStack& notes, const KeyAssignment& keys) noexcept
    {
        uint64_t bits[2] {};
        const auto add = [&bits] (int key)
        {
            if (key >= 0 && key < 128)
                bits[key / 64] |= uint64_t { 1 } << (key % 64);
        };

        if (keys.mode() == KeyMode::mono)
        {
            if (notes.noteGate)
                add (notes.currentNote);
        }
        else if (keys.mode() == KeyMode::arpeggio)
        {
            if (keys.voice (0).gate)
            {
                add (keys.arpeggioKey() >= 0 ? keys.arpeggioKey() : keys.voice (0).key);
                for (int i = 0; i < notes.heldNoteCount && i < NoteStack::kMaxHeldNotes; ++i)
                    add (notes.heldNotes[i]);
            }
        }
        else
        {
            for (int i = 0; i < KeyAssignment::kNumVoices; ++i)
                if (keys.voice (i).gate)
                    add (keys.voice (i).key);
        }

        words[0].store (bits[0], std::memory_order_relaxed);
        words[1].store (bits[1], std::memory_order_relaxed);
    }

    void clear() noexcept
    {
        words[0].store (0, std::memory_order_relaxed);
        words[1].store (0, std::memory_order_relaxed);
    }

    bool isSounding (int key) const noexcept
    {
        return key >= 0 && key < 128 && (words[key / 64].load (std::memory_order_relaxed) >> (key % 64) & 1) != 0;
    }

private:
    std::atomic<uint64_t> words[2] {};
};
} // namespace vrell

#pragma once

// The held keys of a monophonic instrument with last-note priority.

#include <atomic>
#include <cmath>

namespace vrell
{
// A key's equal-tempered frequency with A = 440 Hz, and 440 for no key (-1): the framework's
// getMidiNoteInHertz (note, 440.0), operation for operation (the subtraction is widened only so
// that no int can overflow in it).
inline double keyFrequency (int note) noexcept
{
    if (note == -1)
        return 440.0;
    return 440.0 * std::pow (2.0, static_cast<double> (static_cast<long long> (note) - 69) / 12.0);
}

class NoteStack
{
public:
    static constexpr int kMaxHeldNotes = 16;

    // `playingStep` belongs to the processor: releasing the last key publishes -1 into it.
    explicit NoteStack (std::atomic<int>& playingStep) noexcept;

    NoteStack (const NoteStack&) = delete;
    NoteStack& operator= (const NoteStack&) = delete;

    // A key goes down: it sounds at once. A key already held keeps its place; a seventeenth
    // key sounds but is not remembered.
    void handleNoteOn (int note) noexcept;

    // A key comes up: the newest remaining key sounds, or nothing.
    void handleNoteOff (int note) noexcept;

    // No key held and no note sounding; publishes -1 as the playing step. The held-note array
    // keeps its contents: entries at and above heldNoteCount are stale anyway.
    void reset() noexcept;

    // The sounding note's equal-tempered frequency with A = 440 Hz, or 440 with no note.
    double frequency() const noexcept;

    int heldNotes[kMaxHeldNotes] {};
    int heldNoteCount = 0;
    int currentNote = -1;
    bool noteGate = false;

private:
    void releaseAll() noexcept;

    std::atomic<int>& playingStep;

    // frequency() is asked every frame; the note changes a few times a second.
    mutable int frequencyNote = -1;
    mutable double frequencyValue = 440.0;
};
} // namespace vrell

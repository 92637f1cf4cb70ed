#pragma once

// The held keys of a monophonic instrument with last-note priority, each with the velocity it
// was struck at, and the sustain pedal. This is the one place that knows which keys are held: a
// key is held while it is down, and also after it went up while the pedal is down (sustained).
// The key assignment reads the same list.

#include "Expression.h"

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

    // A key goes down at a velocity (1..127): it sounds at once. A key already held (or
    // sustained) keeps its place and takes the new velocity; a seventeenth key sounds but is not
    // remembered.
    void handleNoteOn (int note, int velocity = kFullVelocity) noexcept;

    // A key comes up: the newest remaining key sounds, or nothing. With the pedal down a held
    // key stays held instead, sustained, and nothing changes.
    void handleNoteOff (int note) noexcept;

    // The sustain pedal. Lifting it releases every sustained key at once, as if each were let
    // go then; keys still down stay held.
    void setPedal (bool down) noexcept;
    bool pedalDown() const noexcept { return pedal; }

    // No key held, no note sounding, the pedal up; publishes -1 as the playing step. The arrays
    // keep their contents: entries at and above heldNoteCount are stale anyway.
    void reset() noexcept;

    // The sounding note's equal-tempered frequency with A = 440 Hz, or 440 with no note.
    double frequency() const noexcept;

    // The velocity `note` was struck at: a held key's own, the sounding key's, or full.
    int velocityOf (int note) const noexcept;

    int heldNotes[kMaxHeldNotes] {};
    int heldVelocities[kMaxHeldNotes] {};
    bool heldSustained[kMaxHeldNotes] {};   // up, but held by the pedal
    int heldNoteCount = 0;
    int currentNote = -1;
    int currentVelocity = kFullVelocity;
    bool noteGate = false;

private:
    void releaseAll() noexcept;
    void removeAt (int index) noexcept;
    void soundNewest() noexcept;

    bool pedal = false;

    std::atomic<int>& playingStep;

    // frequency() is asked every frame; the note changes a few times a second.
    mutable int frequencyNote = -1;
    mutable double frequencyValue = 440.0;
};
} // namespace vrell

#pragma once

// The instrument's MIDI input: channel messages, from their bytes, become note-stack calls and
// a pitch factor. Keys go to the note stack with their velocities, and so does the sustain pedal
// (controller 64, down from 64); the pitch wheel, RPN 0 (the bend range) and Reset All
// Controllers shape the factor; the modulation wheel (controller 1) and the channel pressure
// are kept for the vibrato. All Sound Off, Reset All Controllers and All Notes Off also lift the
// pedal and bring the modulation wheel and the pressure to 0; the first and last empty the held
// keys. Every channel is heard alike. The engine never sees MIDI: it is given the note's
// frequency times pitchFactor() and the expression made from these. A key assignment, when
// given, follows the note stack after every message, from whichever source the message came.

#include "KeyAssignment.h"
#include "NoteStack.h"

#include <cstdint>

namespace vrell
{
class MidiInput
{
public:
    static constexpr int kBendCentre = 8192;
    static constexpr int kBendMaximum = 16383;
    static constexpr int kDefaultBendRangeCents = 200;
    static constexpr int kMaxBendRangeCents = 2400;

    explicit MidiInput (NoteStack& notes) noexcept;
    MidiInput (NoteStack& notes, KeyAssignment& keys) noexcept;

    MidiInput (const MidiInput&) = delete;
    MidiInput& operator= (const MidiInput&) = delete;

    // One message from its bytes. Returns true when it struck a key (a note-on with a velocity
    // above 0). Messages it does not know, and short ones, change nothing (channel pressure has
    // two bytes, every other message it knows three).
    bool handleMessage (const uint8_t* data, int numBytes) noexcept;

    // The wheel position, 0..16383 with 8192 at rest (clamped).
    void setBend (int value) noexcept;

    // The wheel's reach at either end, in hundredths of a semitone (clamped to 0..2400).
    void setBendRangeCents (int cents) noexcept;

    // Host-side values, taken only when they differ from the ones taken last, so that RPN 0
    // and the wheel keep what they set until the host changes its value. `semitones` is the
    // range parameter; `offset` is the wheel parameter, the position minus 8192.
    void takeBendRangeParameter (float semitones) noexcept;
    void takeBendParameter (float offset) noexcept;

    // Back to rest (prepareToPlay): wheel centred, no RPN selected, and the range parameter
    // taken afresh at the next call.
    void reset() noexcept;

    // 2^(range x b / 12) with b = (v - 8192) / 8192 below the centre and (v - 8192) / 8191
    // above it: both ends reach the range exactly; exactly 1.0 at rest.
    double pitchFactor() const noexcept { return factor; }

    int bend() const noexcept { return bendValue; }
    int bendRangeCents() const noexcept { return rangeCents; }

    // The modulation wheel and the channel pressure, 0 to 1.
    double modulationWheel() const noexcept { return wheelValue / 127.0; }
    double pressure() const noexcept { return pressureValue / 127.0; }
    bool pedalDown() const noexcept { return notes.pedalDown(); }

private:
    void handleController (int number, int value) noexcept;
    void refreshFactor() noexcept;

    bool handleChannelMessage (const uint8_t* data) noexcept;

    NoteStack& notes;
    KeyAssignment* keys = nullptr;

    // Back to rest: the pedal up, the modulation wheel and the pressure at 0.
    void releaseControllers() noexcept;

    int bendValue = kBendCentre;
    int wheelValue = 0;
    int pressureValue = 0;
    int rangeCents = kDefaultBendRangeCents;
    double factor = 1.0;

    // The registered parameter that data entry writes: 127/127 is none.
    int rpnMsb = 127;
    int rpnLsb = 127;

    // The range parameter is taken at the first call whatever it is; the wheel parameter only
    // once it leaves its rest value.
    bool rangeParameterTaken = false;
    float takenRangeParameter = 0.0f;
    float takenBendParameter = 0.0f;
};
} // namespace vrell

/*
 * Turns the bytes of channel messages into note-stack calls, controller state and a pitch factor
 * kept ready for reading. handleMessage sorts messages by length and status, handleChannelMessage
 * passes keys to the note stack, and handleController keeps the RPN selection that data entry
 * writes into the bend range. Every change to the wheel position or the range goes through setBend
 * or setBendRangeCents, which recompute the factor, so pitchFactor() only reads a field. After
 * each message long enough to be handled, the key assignment, when one was given, follows the note
 * stack.
 */
#include "MidiInput.h"

#include <algorithm>
#include <cmath>

namespace vrell
{
namespace
{
enum Controller
{
    modulationWheelMsb = 1,
    dataEntryMsb = 6,
    dataEntryLsb = 38,
    sustainPedal = 64,
    nrpnLsb = 98,
    nrpnMsb = 99,
    rpnLsbNumber = 100,
    rpnMsbNumber = 101,
    allSoundOff = 120,
    resetAllControllers = 121,
    allNotesOff = 123,
};

// Rounds to the nearest hundredth without undefined behaviour for any float, NaN included.
int centsOf (float semitones) noexcept
{
    const double cents = std::round (static_cast<double> (semitones) * 100.0);
    // The negated test sends NaN as well as zero and negative values to 0, and the upper clamp
    // comes before the int conversion, so a huge or infinite float is never converted; 12.5
    // semitones gives 1250.
    if (! (cents > 0.0))
        return 0;
    return cents >= MidiInput::kMaxBendRangeCents ? MidiInput::kMaxBendRangeCents : static_cast<int> (cents);
}
} // namespace

MidiInput::MidiInput (NoteStack& noteStack) noexcept
    : notes (noteStack)
{
}

MidiInput::MidiInput (NoteStack& noteStack, KeyAssignment& keyAssignment) noexcept
    : notes (noteStack), keys (&keyAssignment)
{
}

bool MidiInput::handleMessage (const uint8_t* data, int numBytes) noexcept
{
    bool struck = false;
    // Channel pressure is the only two-byte message taken; any message too short returns before
    // the key assignment follows.
    if (numBytes >= 2 && (data[0] & 0xf0) == 0xd0)
        pressureValue = data[1] & 0x7f;
    else if (numBytes >= 3)
        struck = handleChannelMessage (data);
    else
        return false;

    if (keys != nullptr)
        keys->follow (struck);
    return struck;
}

bool MidiInput::handleChannelMessage (const uint8_t* data) noexcept
{
    const int status = data[0] & 0xf0;
    const int first = data[1] & 0x7f;
    const int second = data[2] & 0x7f;

    switch (status)
    {
        case 0x80:
            notes.handleNoteOff (first);
            return false;
        case 0x90:
            // A note-on at velocity 0 is a note-off, as MIDI allows, and strikes nothing.
            if (second == 0)
            {
                notes.handleNoteOff (first);
                return false;
            }
            notes.handleNoteOn (first, second);
            return true;
        case 0xb0:
            handleController (first, second);
            return false;
        case 0xe0:
            // The wheel's 14 bits come with the low seven first: bytes 0x00 0x40 give 64 << 7 =
            // 8192, the centre.
            setBend ((second << 7) | first);
            return false;
        default:
            return false;
    }
}

void MidiInput::handleController (int number, int value) noexcept
{
    switch (number)
    {
        case rpnMsbNumber: rpnMsb = value; break;
        case rpnLsbNumber: rpnLsb = value; break;
        // Data entry after an NRPN is not ours: it must not land on the range.
        case nrpnMsb:
        case nrpnLsb: rpnMsb = rpnLsb = 127; break;
        // RPN 0: the coarse value is whole semitones (and clears the hundredths), the fine one
        // the hundredths.
        case dataEntryMsb:
            if (rpnMsb == 0 && rpnLsb == 0)
                setBendRangeCents (value * 100);
            break;
        case dataEntryLsb:
            if (rpnMsb == 0 && rpnLsb == 0)
                setBendRangeCents ((rangeCents / 100) * 100 + std::min (value, 99));
            break;
        case modulationWheelMsb: wheelValue = value; break;
        case sustainPedal: notes.setPedal (value >= 64); break;
        case allSoundOff:
        case allNotesOff:
            releaseControllers();
            notes.reset();
            break;
        case resetAllControllers:
            releaseControllers();
            // The range itself is kept; only the RPN selection and the wheel go back to rest.
            rpnMsb = rpnLsb = 127;
            setBend (kBendCentre);
            break;
        default: break;
    }
}

void MidiInput::setBend (int value) noexcept
{
    bendValue = std::clamp (value, 0, kBendMaximum);
    refreshFactor();
}

void MidiInput::setBendRangeCents (int cents) noexcept
{
    rangeCents = std::clamp (cents, 0, kMaxBendRangeCents);
    refreshFactor();
}

void MidiInput::takeBendRangeParameter (float semitones) noexcept
{
    // A NaN never compares equal, so it is taken on every call and gives a range of 0.
    if (rangeParameterTaken && semitones == takenRangeParameter)
        return;
    rangeParameterTaken = true;
    takenRangeParameter = semitones;
    setBendRangeCents (centsOf (semitones));
}

void MidiInput::takeBendParameter (float offset) noexcept
{
    // takenBendParameter starts at 0, so a host value of 0 is not taken until it has moved; NaN is
    // never taken.
    if (offset == takenBendParameter || offset != offset)
        return;
    takenBendParameter = offset;
    const float position = std::clamp (offset + static_cast<float> (kBendCentre), 0.0f, static_cast<float> (kBendMaximum));
    // Rounded to the nearest position: an offset of 100.4 lands on 8292.
    setBend (static_cast<int> (std::lround (position)));
}

void MidiInput::releaseControllers() noexcept
{
    notes.setPedal (false);
    wheelValue = 0;
    pressureValue = 0;
}

void MidiInput::reset() noexcept
{
    wheelValue = 0;
    pressureValue = 0;
    rpnMsb = rpnLsb = 127;
    rangeParameterTaken = false;
    setBend (kBendCentre);
}

void MidiInput::refreshFactor() noexcept
{
    // At rest or with no range the factor is set to exactly 1.0 rather than computed through pow.
    if (bendValue == kBendCentre || rangeCents == 0)
    {
        factor = 1.0;
        return;
    }

    const double offset = static_cast<double> (bendValue - kBendCentre);
    // The two divisors make both ends reach the range: 0 gives b = -1 and 16383 gives b = 1, so
    // with 200 cents the top is 2^(2/12), about 1.1225.
    const double b = offset / (bendValue < kBendCentre ? 8192.0 : 8191.0);
    factor = std::pow (2.0, static_cast<double> (rangeCents) / 100.0 * b / 12.0);
}
} // namespace vrell

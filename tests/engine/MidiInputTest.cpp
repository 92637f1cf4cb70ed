// The MIDI input: keys to the note stack, the wheel and RPN 0 to a pitch factor, and the
// panic and reset controllers.

#include "engine/MidiInput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace vrell::test
{
namespace
{
    struct Rig
    {
        std::atomic<int> playingStep { 7 };
        NoteStack notes { playingStep };
        MidiInput input { notes };

        bool send (std::initializer_list<uint8_t> bytes)
        {
            return input.handleMessage (bytes.begin(), static_cast<int> (bytes.size()));
        }
        bool noteOn (int note, int velocity = 100, int channel = 0)
        {
            return send ({ static_cast<uint8_t> (0x90 | channel), static_cast<uint8_t> (note), static_cast<uint8_t> (velocity) });
        }
        void noteOff (int note) { send ({ 0x80, static_cast<uint8_t> (note), 64 }); }
        void wheel (int value, int channel = 0)
        {
            send ({ static_cast<uint8_t> (0xe0 | channel), static_cast<uint8_t> (value & 0x7f), static_cast<uint8_t> (value >> 7) });
        }
        void controller (int number, int value)
        {
            send ({ 0xb0, static_cast<uint8_t> (number), static_cast<uint8_t> (value) });
        }
        void rpn0 (int semitones, int cents = -1)
        {
            controller (101, 0);
            controller (100, 0);
            controller (6, semitones);
            if (cents >= 0)
                controller (38, cents);
        }
    };

    double semitonesOf (double factor) { return 12.0 * std::log2 (factor); }
} // namespace

TEST (MidiInput, KeysReachTheNoteStackAndOnlyStrikesReportTrue)
{
    Rig rig;
    EXPECT_TRUE (rig.noteOn (60));
    EXPECT_TRUE (rig.noteOn (64, 1, 9));   // any channel
    EXPECT_FALSE (rig.noteOn (64, 0));     // velocity 0 releases
    EXPECT_EQ (rig.notes.currentNote, 60);
    rig.noteOff (60);
    EXPECT_EQ (rig.notes.currentNote, -1);
    EXPECT_FALSE (rig.notes.noteGate);

    // Short messages and other kinds change nothing.
    const uint8_t shortNote[] = { 0x90, 60 };
    EXPECT_FALSE (rig.input.handleMessage (shortNote, 2));
    EXPECT_FALSE (rig.send ({ 0xa0, 60, 100 }));   // key pressure
    EXPECT_FALSE (rig.send ({ 0xc0, 5, 0 }));
    EXPECT_EQ (rig.notes.heldNoteCount, 0);
    EXPECT_EQ (rig.input.pitchFactor(), 1.0);
}

TEST (MidiInput, WheelReachesTheRangeExactlyAtBothEnds)
{
    struct Case { int wheel; int rangeCents; double semitones; };
    const Case cases[] = {
        { 8192, 200, 0.0 },    { 16383, 200, 2.0 },   { 0, 200, -2.0 },
        { 12288, 200, 2.0 * 4096.0 / 8191.0 },        { 4096, 200, -1.0 },
        { 16383, 2400, 24.0 }, { 0, 2400, -24.0 },    { 16383, 0, 0.0 },  { 0, 0, 0.0 },
        { 16383, 1250, 12.5 }, { 8193, 200, 2.0 / 8191.0 }, { 8191, 200, -2.0 / 8192.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "wheel " << c.wheel << ", range " << c.rangeCents);
        Rig rig;
        rig.input.setBendRangeCents (c.rangeCents);
        rig.wheel (c.wheel);
        EXPECT_EQ (rig.input.bend(), c.wheel);
        EXPECT_NEAR (semitonesOf (rig.input.pitchFactor()), c.semitones, 1e-12);
    }

    // The ends are the exact powers, and the centre exactly 1.
    Rig rig;
    rig.wheel (16383);
    EXPECT_EQ (rig.input.pitchFactor(), std::pow (2.0, 2.0 / 12.0));
    rig.wheel (0);
    EXPECT_EQ (rig.input.pitchFactor(), std::pow (2.0, -2.0 / 12.0));
    rig.wheel (8192);
    EXPECT_EQ (rig.input.pitchFactor(), 1.0);
}

TEST (MidiInput, RegisteredParameterZeroSetsTheRange)
{
    struct Case { const char* name; int semitones, cents, expected; };
    const Case cases[] = {
        { "semitones only", 12, -1, 1200 },
        { "with cents", 12, 50, 1250 },
        { "zero", 0, -1, 0 },
        { "the top", 24, -1, 2400 },
        { "past the top", 30, -1, 2400 },
        { "cents past the top", 24, 50, 2400 },
        { "cents above 99", 3, 127, 399 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        rig.rpn0 (c.semitones, c.cents);
        EXPECT_EQ (rig.input.bendRangeCents(), c.expected);
    }

    // A new coarse value clears the hundredths; the range changes a bend already held.
    Rig rig;
    rig.wheel (16383);
    rig.rpn0 (7, 25);
    EXPECT_NEAR (semitonesOf (rig.input.pitchFactor()), 7.25, 1e-12);
    rig.controller (6, 5);
    EXPECT_EQ (rig.input.bendRangeCents(), 500);
}

TEST (MidiInput, DataEntryForAnythingButRpnZeroIsIgnored)
{
    Rig rig;
    rig.controller (6, 12);   // nothing selected yet
    EXPECT_EQ (rig.input.bendRangeCents(), 200);

    rig.controller (101, 0);
    rig.controller (100, 1);  // RPN 1, fine tuning
    rig.controller (6, 12);
    EXPECT_EQ (rig.input.bendRangeCents(), 200);

    rig.rpn0 (5);
    rig.controller (99, 0);   // an NRPN deselects RPN 0
    rig.controller (98, 0);
    rig.controller (6, 12);
    rig.controller (38, 40);
    EXPECT_EQ (rig.input.bendRangeCents(), 500);

    rig.rpn0 (5);
    rig.controller (101, 127);
    rig.controller (100, 127);  // the null RPN
    rig.controller (6, 12);
    EXPECT_EQ (rig.input.bendRangeCents(), 500);
}

TEST (MidiInput, PanicEmptiesTheHeldKeysAndResetCentresTheWheel)
{
    for (const int panic : { 120, 123 })
    {
        SCOPED_TRACE (panic);
        Rig rig;
        rig.noteOn (60);
        rig.noteOn (64);
        rig.noteOn (67);
        rig.wheel (12000);
        rig.controller (panic, 0);
        EXPECT_EQ (rig.notes.heldNoteCount, 0);
        EXPECT_EQ (rig.notes.currentNote, -1);
        EXPECT_FALSE (rig.notes.noteGate);
        EXPECT_EQ (rig.playingStep.load(), -1);
        EXPECT_EQ (rig.input.bend(), 12000);   // the wheel stays where it is

        // A key released after the panic finds nothing held and keeps the silence.
        rig.noteOff (64);
        EXPECT_FALSE (rig.notes.noteGate);
    }

    Rig rig;
    rig.noteOn (60);
    rig.rpn0 (12);
    rig.wheel (0);
    rig.controller (121, 0);
    EXPECT_EQ (rig.input.bend(), 8192);
    EXPECT_EQ (rig.input.pitchFactor(), 1.0);
    EXPECT_EQ (rig.input.bendRangeCents(), 1200);   // the range is a setting, not a controller
    EXPECT_EQ (rig.notes.currentNote, 60);          // and the keys stay held
    rig.controller (6, 3);                          // the RPN selection is cleared
    EXPECT_EQ (rig.input.bendRangeCents(), 1200);

    // Other controllers change nothing.
    for (const int number : { 1, 7, 64, 122, 124, 127 })
        rig.controller (number, 127);
    EXPECT_EQ (rig.notes.currentNote, 60);
    EXPECT_EQ (rig.input.pitchFactor(), 1.0);
}

TEST (MidiInput, HostValuesAreTakenOnlyWhenTheyChange)
{
    Rig rig;
    rig.input.takeBendRangeParameter (2.0f);
    EXPECT_EQ (rig.input.bendRangeCents(), 200);
    rig.input.takeBendRangeParameter (0.57f);   // hundredths, rounded from the float
    EXPECT_EQ (rig.input.bendRangeCents(), 57);
    rig.input.takeBendRangeParameter (99.0f);
    EXPECT_EQ (rig.input.bendRangeCents(), 2400);

    // RPN 0 holds until the parameter moves again.
    rig.rpn0 (12);
    rig.input.takeBendRangeParameter (99.0f);
    EXPECT_EQ (rig.input.bendRangeCents(), 1200);
    rig.input.takeBendRangeParameter (3.0f);
    EXPECT_EQ (rig.input.bendRangeCents(), 300);

    // The wheel parameter: offsets from the centre; at rest it does not override the wheel.
    rig.input.takeBendParameter (0.0f);
    EXPECT_EQ (rig.input.bend(), 8192);
    rig.wheel (100);
    rig.input.takeBendParameter (0.0f);
    EXPECT_EQ (rig.input.bend(), 100);
    rig.input.takeBendParameter (8191.0f);
    EXPECT_EQ (rig.input.bend(), 16383);
    rig.input.takeBendParameter (-9000.0f);
    EXPECT_EQ (rig.input.bend(), 0);

    // Reset: centred, and the range parameter taken afresh even when it did not move.
    rig.rpn0 (7);
    rig.input.reset();
    EXPECT_EQ (rig.input.bend(), 8192);
    rig.input.takeBendRangeParameter (3.0f);
    EXPECT_EQ (rig.input.bendRangeCents(), 300);
}
} // namespace vrell::test

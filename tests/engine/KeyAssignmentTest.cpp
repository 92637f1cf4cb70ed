// Which key each voice plays: the arpeggio's orders, speeds, joining and leaving keys, and its
// strikes; Poly's taking, stealing and releasing of voices.

#include "engine/KeyAssignment.h"
#include "engine/MidiInput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace vrell::test
{
namespace
{
    // A note stack and the key assignment reading it, driven by a little script: "+60" strikes
    // key 60, "-60" releases it, "t" is a sequencer tick, "!" is All Notes Off.
    struct Keys
    {
        // Members are built in the order they are declared, and each one takes a reference to the
        // one before, so playingStep, the stack and the assignment must stay in this order.
        std::atomic<int> playingStep { -1 };
        NoteStack stack { playingStep };
        KeyAssignment keys { stack };

        // The mode and order go in as plain ints, the same way a host setting would reach setMode.
        Keys (KeyMode mode, int speed = 1, ArpOrder order = ArpOrder::up)
        {
            keys.setMode (static_cast<int> (mode), speed, static_cast<int> (order));
        }

        // Runs the script; after every tick notes the arpeggio's key.
        std::vector<int> play (const std::string& script)
        {
            std::vector<int> heard;
            // Words are split on whitespace, and each word is one command applied at once, in
            // order.
            std::istringstream words (script);
            for (std::string w; words >> w;)
            {
                // A value is recorded only after a tick, so the expected lists hold one key per
                // "t"; -1 there means nothing is held.
                if (w == "t")
                {
                    keys.tick();
                    heard.push_back (keys.arpeggioKey());
                }
                else if (w == "!")
                {
                    // All Notes Off empties the stack first and then tells the assignment to
                    // follow, the same order as a release.
                    stack.reset();
                    keys.follow (false);
                }
                else if (w[0] == '+')
                {
                    // The stack is changed before follow is called, so the assignment reads the
                    // stack as it stands after the key; true marks a strike.
                    stack.handleNoteOn (std::stoi (w.substr (1)));
                    keys.follow (true);
                }
                else
                {
                    // Any other word counts as a release, and the key is parsed from everything
                    // after its first character.
                    stack.handleNoteOff (std::stoi (w.substr (1)));
                    keys.follow (false);
                }
            }
            return heard;
        }
    };

    // Speed is the number of ticks per step: at 3 with 60 and 64 held, the start stays on 60 for
    // ticks 1 and 2, then moves to 64 on tick 3 and back to 60 on tick 6.
    struct ArpCase
    {
        const char* name;
        ArpOrder order;
        int speed;
        std::string script;
        std::vector<int> heard; // the key sounding after each tick
    };

    // TEST_P needs a fixture type to hang its parameter on, even an empty one.
    class Arpeggio : public ::testing::TestWithParam<ArpCase>
    {
    };

    TEST_P (Arpeggio, StepsThroughTheHeldKeys)
    {
        // Each case gets a fresh Keys, so no arpeggio position carries over between cases.
        const ArpCase& c = GetParam();
        Keys k (KeyMode::arpeggio, c.speed, c.order);
        EXPECT_EQ (k.play (c.script), c.heard) << c.name;
    }

    // In up-down order the turns are not repeated: holding 60 64 67 72 and starting on 60 gives
    // 64, 67, 72, 67, 64, 60, 64.
    INSTANTIATE_TEST_SUITE_P (
        OrdersAndChanges, Arpeggio,
        ::testing::Values (
            ArpCase { "up from the first key struck", ArpOrder::up, 1, "+64 +60 +67 t t t t", { 67, 60, 64, 67 } },
            ArpCase { "down", ArpOrder::down, 1, "+60 +64 +67 t t t t", { 67, 64, 60, 67 } },
            ArpCase { "up-down turns at the ends without repeating them", ArpOrder::upDown, 1,
                      "+60 +64 +67 +72 t t t t t t t", { 64, 67, 72, 67, 64, 60, 64 } },
            ArpCase { "up-down of two keys alternates", ArpOrder::upDown, 1, "+60 +67 t t t", { 67, 60, 67 } },
            ArpCase { "as played", ArpOrder::asPlayed, 1, "+67 +60 +64 t t t t", { 60, 64, 67, 60 } },
            ArpCase { "every third tick", ArpOrder::up, 3, "+60 +64 t t t t t t", { 60, 60, 64, 64, 64, 60 } },
            ArpCase { "one key does not step", ArpOrder::up, 1, "+60 t t", { 60, 60 } },
            ArpCase { "a key joins mid-cycle", ArpOrder::up, 1, "+60 +67 t +64 t t t", { 67, 60, 64, 67 } },
            ArpCase { "a key that is not sounding leaves", ArpOrder::up, 1, "+60 +64 +67 t -67 t t", { 64, 60, 64 } },
            ArpCase { "the sounding key leaves: the next sounds at once", ArpOrder::up, 1, "+60 +64 +67 t -64 t t",
                      { 64, 60, 67 } },
            ArpCase { "the sounding key leaves, as played", ArpOrder::asPlayed, 1, "+67 +60 +64 t -60 t t",
                      { 60, 67, 64 } },
            ArpCase { "the last of the order leaves, as played", ArpOrder::asPlayed, 1, "+67 +60 +64 t t -64 t",
                      { 60, 64, 60 } },
            ArpCase { "down, the sounding key leaves", ArpOrder::down, 1, "+60 +64 +67 t -67 t", { 67, 60 } },
            ArpCase { "one key left sounds alone", ArpOrder::up, 1, "+60 +64 t -60 t t", { 64, 64, 64 } },
            ArpCase { "all released, then a new start", ArpOrder::up, 1, "+60 +64 t -60 -64 t +50 +55 t",
                      { 64, -1, 55 } },
            ArpCase { "all notes off", ArpOrder::up, 1, "+60 +64 t ! t", { 64, -1 } }));

    TEST (Arpeggio, StepsRetuneWithoutAStrike)
    {
        Keys k (KeyMode::arpeggio, 1, ArpOrder::up);
        k.play ("+60");
        const auto& v = k.keys.voice (0);
        // A strike is consumed by reading it, so a second takeStrike on the same voice returns
        // false.
        EXPECT_TRUE (k.keys.takeStrike (0));
        EXPECT_FALSE (k.keys.takeStrike (0)) << "a strike is handed over once";
        EXPECT_EQ (v.frequency, keyFrequency (60));
        EXPECT_EQ (v.ratio, 1.0);

        // Joining, stepping and the sounding key leaving keep the key the voice started on and
        // strike nothing: only the ratio moves.
        for (const char* script : { "+67", "t", "+64", "t", "-64", "t" })
        {
            k.play (script);
            EXPECT_FALSE (k.keys.takeStrike (0)) << script;
            EXPECT_TRUE (v.gate) << script;
            EXPECT_EQ (v.key, 60) << script;
            // The frequency stays on the starting key and the ratio carries the interval, for
            // example 2^(7/12), about 1.498, while 67 sounds over key 60.
            EXPECT_EQ (v.ratio, std::pow (2.0, (k.keys.arpeggioKey() - 60) / 12.0)) << script;
        }

        // The one key left, struck again, starts anew as Mono would.
        k.play ("-60 +67");
        EXPECT_TRUE (k.keys.takeStrike (0));
        EXPECT_EQ (v.key, 67);
        EXPECT_EQ (v.ratio, 1.0);

        // A key struck and released on one frame still hands over its strike.
        k.play ("-67 +50 -50");
        EXPECT_FALSE (v.gate);
        EXPECT_TRUE (k.keys.takeStrike (0));
        EXPECT_EQ (v.frequency, 440.0);
    }

    struct PolyCase
    {
        const char* name;
        std::string script;
        // The lists are indexed by voice and must have KeyAssignment::kNumVoices entries.
        std::vector<int> keys;     // each voice's key afterwards (-1: silent)
        std::vector<bool> strikes; // each voice's pending strike
        // The index of the voice taken last, or -1 once every voice is silent.
        int newest;
    };

    class Poly : public ::testing::TestWithParam<PolyCase>
    {
    };

    TEST_P (Poly, TakesAndStealsVoices)
    {
        const PolyCase& c = GetParam();
        Keys k (KeyMode::poly);
        k.play (c.script);
        std::vector<int> keys;
        std::vector<bool> strikes;
        // takeStrike is read once per voice here, so this loop consumes every strike the script
        // left pending.
        for (int i = 0; i < KeyAssignment::kNumVoices; ++i)
        {
            const auto& v = k.keys.voice (i);
            keys.push_back (v.key);
            strikes.push_back (k.keys.takeStrike (i));
            EXPECT_EQ (v.gate, v.key >= 0) << c.name;
            EXPECT_EQ (v.frequency, keyFrequency (v.key)) << c.name;
            // Poly never bends a voice by ratio: each voice's own key sets its frequency.
            EXPECT_EQ (v.ratio, 1.0) << c.name;
        }
        EXPECT_EQ (keys, c.keys) << c.name;
        EXPECT_EQ (strikes, c.strikes) << c.name;
        EXPECT_EQ (k.keys.newestVoice(), c.newest) << c.name;
    }

    // Voices fill in the order keys arrive, and stealing takes the oldest key: after +60 +64 +67
    // fill voices 0 to 2, +72 replaces 60 on voice 0 and +74 replaces 64 on voice 1, which becomes
    // the newest.
    INSTANTIATE_TEST_SUITE_P (
        Sequences, Poly,
        ::testing::Values (
            PolyCase { "one key on the first voice", "+60", { 60, -1, -1 }, { true, false, false }, 0 },
            PolyCase { "three keys, three voices", "+60 +64 +67", { 60, 64, 67 }, { true, true, true }, 2 },
            PolyCase { "a fourth steals the oldest", "+60 +64 +67 +72", { 72, 64, 67 }, { true, true, true }, 0 },
            PolyCase { "a fifth steals the next oldest", "+60 +64 +67 +72 +74", { 72, 74, 67 }, { true, true, true }, 1 },
            PolyCase { "a release frees its voice", "+60 +64 +67 -64", { 60, -1, 67 }, { true, true, true }, 2 },
            PolyCase { "a free voice is taken first", "+60 +64 +67 -60 +72", { 72, 64, 67 }, { true, true, true }, 0 },
            PolyCase { "a key struck again restarts its own voice", "+60 +64 +60", { 60, 64, -1 }, { true, true, false },
                       0 },
            PolyCase { "a stolen key's release does not silence its thief", "+60 +64 +67 +72 -60", { 72, 64, 67 },
                       { true, true, true }, 0 },
            PolyCase { "all notes off silences every voice", "+60 +64 +67 !", { -1, -1, -1 }, { true, true, true }, -1 },
            PolyCase { "single keys one after another keep to the first voice", "+60 -60 +64 -64 +67",
                       { 67, -1, -1 }, { true, false, false }, 0 }));

    TEST (KeyAssignment, ModeChangesTakeOverTheSoundingKeyWithoutAStrike)
    {
        // In Mono the note stack drives the sound by itself, so no voice of the assignment opens
        // its gate.
        Keys k (KeyMode::mono);
        k.play ("+60 +64");
        for (int i = 0; i < KeyAssignment::kNumVoices; ++i)
            EXPECT_FALSE (k.keys.voice (i).gate) << "Mono leaves the voices to the note stack";

        // Switching modes takes over the key already sounding (64) without a new strike, so the
        // note does not restart.
        k.keys.setMode (static_cast<int> (KeyMode::arpeggio), 1, static_cast<int> (ArpOrder::up));
        EXPECT_EQ (k.keys.voice (0).key, 64);
        EXPECT_FALSE (k.keys.takeStrike (0));
        // Starting on 64 in up order, the first tick wraps round to 60 and the next returns to 64.
        EXPECT_EQ (k.play ("t t"), (std::vector<int> { 60, 64 })) << "the held keys are taken into the cycle";

        k.play ("+67");
        k.keys.setMode (static_cast<int> (KeyMode::poly), 1, 0);
        EXPECT_EQ (k.keys.voice (0).key, 67);
        EXPECT_FALSE (k.keys.voice (1).gate);
        EXPECT_FALSE (k.keys.takeStrike (0));

        // Out-of-range settings read as Mono, and the speed is clamped.
        k.keys.setMode (7, 0, 9);
        EXPECT_EQ (k.keys.mode(), KeyMode::mono);
    }
    // Whatever the source of the bytes (the host, the window's keys), the MIDI input hands every
    // message on to the key assignment.
    TEST (KeyAssignment, FollowsEveryMessageOfTheMidiInput)
    {
        std::atomic<int> playingStep { -1 };
        NoteStack stack (playingStep);
        KeyAssignment keys (stack);
        // Given the assignment as well as the stack, the input passes every message on to both, so
        // the voices follow the bytes with no call to follow.
        MidiInput input (stack, keys);
        keys.setMode (static_cast<int> (KeyMode::poly), 1, 0);

        // The second note is on channel 3 with velocity 1, and it still counts as a strike;
        // controller 123 is All Notes Off.
        const uint8_t on60[] = { 0x90, 60, 100 }, on64[] = { 0x93, 64, 1 }, off60[] = { 0x80, 60, 0 },
                      panic[] = { 0xb0, 123, 0 };
        EXPECT_TRUE (input.handleMessage (on60, 3));
        EXPECT_TRUE (input.handleMessage (on64, 3));
        EXPECT_EQ (keys.voice (0).key, 60);
        EXPECT_EQ (keys.voice (1).key, 64);
        // handleMessage reports true only for strikes, so a release returns false even though it
        // changes voice 0.
        EXPECT_FALSE (input.handleMessage (off60, 3));
        EXPECT_FALSE (keys.voice (0).gate);
        EXPECT_TRUE (keys.voice (1).gate);
        input.handleMessage (panic, 3);
        EXPECT_FALSE (keys.voice (1).gate);
    }
} // namespace
} // namespace vrell::test

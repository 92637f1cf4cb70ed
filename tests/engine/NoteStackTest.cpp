// The held-note stack: last-note priority, re-strikes, overflow and the published -1.

#include "engine/NoteStack.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

namespace vrell::test
{
namespace
{
    // One keyboard event: a press when down is true, otherwise a release, of the given note
    // number.
    struct Key
    {
        bool down;
        int note;
    };
    // Shorthands for building key sequences in the case table below.
    Key on (int note) { return { true, note }; }
    Key off (int note) { return { false, note }; }

    // A key sequence and the state the stack must hold once every key in it has been applied.
    struct StackCase
    {
        const char* name;
        std::vector<Key> keys;
        // -1 when nothing sounds, as in the cases with noteGate false and nothing held.
        int currentNote;
        bool noteGate;
        // The stored notes in storage order, oldest first: on 60, on 64, on 60 leaves {60, 64},
        // because a re-strike keeps its old slot.
        std::vector<int> held;
        int playingStep; // 7 unless the stack published -1
    };

    class Stack : public ::testing::TestWithParam<StackCase>
    {
    };

    TEST_P (Stack, KeySequence)
    {
        const StackCase& c = GetParam();
        // Starts at 7, so that the only change a case can see is the stack writing -1 when it
        // falls silent.
        std::atomic<int> playingStep { 7 };
        NoteStack stack (playingStep);
        // Keys are applied in order, and the conditional expression picks the handler for each
        // event.
        for (const Key& k : c.keys)
            k.down ? stack.handleNoteOn (k.note) : stack.handleNoteOff (k.note);

        EXPECT_EQ (stack.currentNote, c.currentNote) << c.name;
        EXPECT_EQ (stack.noteGate, c.noteGate) << c.name;
        // Only the live part of heldNotes is compared, the first heldNoteCount entries; slots past
        // the count are not checked here.
        EXPECT_EQ (std::vector<int> (stack.heldNotes, stack.heldNotes + stack.heldNoteCount), c.held) << c.name;
        EXPECT_EQ (playingStep.load(), c.playingStep) << c.name;
    }

    // Seventeen presses of notes 40 to 56 inclusive, one more than the sixteen entries the
    // overflow cases expect to be stored (notes 40 to 55).
    std::vector<Key> seventeenKeys()
    {
        std::vector<Key> keys;
        for (int n = 40; n <= 56; ++n)
            keys.push_back (on (n));
        return keys;
    }

    // An inclusive range of note numbers, so notes (40, 55) holds sixteen entries.
    std::vector<int> notes (int from, int to)
    {
        std::vector<int> v;
        for (int n = from; n <= to; ++n)
            v.push_back (n);
        return v;
    }

    // Takes the sequence by value, so each case extends its own copy of seventeenKeys().
    std::vector<Key> plus (std::vector<Key> keys, Key k)
    {
        keys.push_back (k);
        return keys;
    }

    // The overflow cases show that the seventeenth key, 56, sounds without being stored; releasing
    // it is then a release of a key not held, which re-selects the top stored entry, 55.
    INSTANTIATE_TEST_SUITE_P (
        Sequences, Stack,
        ::testing::Values (
            StackCase { "one key", { on (60) }, 60, true, { 60 }, 7 },
            StackCase { "release falls back to the older key", { on (60), on (64), off (64) }, 60, true, { 60 }, 7 },
            StackCase { "releasing the older key keeps the newer", { on (60), on (64), off (60) }, 64, true, { 64 }, 7 },
            StackCase { "middle key released", { on (60), on (64), on (67), off (64) }, 67, true, { 60, 67 }, 7 },
            StackCase { "re-strike keeps one entry", { on (60), on (60) }, 60, true, { 60 }, 7 },
            StackCase { "one release after a re-strike silences", { on (60), on (60), off (60) }, -1, false, {}, -1 },
            StackCase { "re-strike sounds but keeps its place", { on (60), on (64), on (60) }, 60, true, { 60, 64 }, 7 },
            StackCase { "after a re-strike the top entry returns", { on (60), on (64), on (60), off (60) }, 64, true, { 64 }, 7 },
            StackCase { "releasing a key not held re-selects the top", { on (60), on (64), on (60), off (70) }, 64, true, { 60, 64 }, 7 },
            StackCase { "release with nothing held", { off (60) }, -1, false, {}, -1 },
            StackCase { "strike and release together", { on (60), off (60) }, -1, false, {}, -1 },
            StackCase { "last of two released", { on (60), on (64), off (60), off (64) }, -1, false, {}, -1 },
            StackCase { "seventeenth key sounds but is not stored", seventeenKeys(), 56, true, notes (40, 55), 7 },
            StackCase { "releasing the seventeenth returns to the sixteenth", plus (seventeenKeys(), off (56)), 55, true,
                        notes (40, 55), 7 },
            StackCase { "releasing a stored key after overflow", plus (seventeenKeys(), off (40)), 55, true, notes (41, 55), 7 }));

    // reset clears the count, the current note and the gate, and publishes -1, but leaves the
    // stored slots untouched; with no current note, frequency() falls back to 440 Hz.
    TEST (NoteStack, ResetForgetsTheKeysButKeepsTheArray)
    {
        std::atomic<int> playingStep { 12 };
        NoteStack stack (playingStep);
        stack.handleNoteOn (60);
        stack.handleNoteOn (64);
        stack.reset();

        EXPECT_EQ (stack.heldNoteCount, 0);
        EXPECT_EQ (stack.currentNote, -1);
        EXPECT_FALSE (stack.noteGate);
        EXPECT_EQ (playingStep.load(), -1);
        EXPECT_EQ (stack.heldNotes[0], 60);
        EXPECT_EQ (stack.heldNotes[1], 64);
        EXPECT_EQ (stack.frequency(), 440.0);
    }

    // EXPECT_EQ demands exact equality, so frequency() must evaluate the same expression, 440 *
    // 2^((note - 69) / 12), in the same order as the test does.
    TEST (NoteStack, FrequencyIsTheFrameworksEqualTemperedFormula)
    {
        std::atomic<int> playingStep { -1 };
        NoteStack stack (playingStep);
        // Before any key is pressed there is no current note, and the frequency is 440 Hz.
        EXPECT_EQ (stack.frequency(), 440.0);

        // Each 12 notes doubles or halves the frequency from note 69 at 440 Hz; for example, note
        // 93 is two octaves up, giving 1760 Hz.
        const struct
        {
            int note;
            double hz;
        } octaves[] = { { 69, 440.0 }, { 81, 880.0 }, { 57, 220.0 }, { 45, 110.0 }, { 93, 1760.0 } };
        for (const auto& o : octaves)
        {
            // Every press becomes the current note and is pushed, so the stack grows to twelve
            // entries here, still below the sixteen it stores.
            stack.handleNoteOn (o.note);
            EXPECT_EQ (stack.frequency(), o.hz);
        }

        for (int note : { 0, 1, 60, 64, 72, 100, 127 })
        {
            stack.handleNoteOn (note);
            EXPECT_EQ (stack.frequency(), 440.0 * std::pow (2.0, (note - 69) / 12.0)) << note;
        }
        // Note 127 was pressed last: 440 * 2^(58/12) is about 12543.854 Hz.
        EXPECT_NEAR (stack.frequency(), 12543.854, 0.001);

        stack.handleNoteOff (127); // falls back to the previous top
        EXPECT_EQ (stack.frequency(), 440.0 * std::pow (2.0, (100 - 69) / 12.0));
    }
} // namespace
} // namespace vrell::test

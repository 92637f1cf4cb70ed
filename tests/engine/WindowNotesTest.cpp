// Keys played in the window on their way to the audio thread: in order, struck once per press,
// and never a hanging note, even when more arrive between two blocks than the queue holds.

#include "engine/WindowNotes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace vrell::test
{
namespace
{
struct Rig
{
    std::atomic<int> playingStep { -1 };
    NoteStack notes { playingStep };
    MidiInput input { notes };
    WindowNotes window;
};
} // namespace

TEST (WindowNotes, PressesAndReleasesReachTheNoteStackInOrder)
{
    struct Case
    {
        const char* name;
        std::vector<int> events;   // a note to press, or minus the note to release
        bool struck;
        int sounding;              // -1: no note
        int held;
    };
    const Case cases[] = {
        { "nothing", {}, false, -1, 0 },
        { "one press", { 60 }, true, 60, 1 },
        { "press and release", { 60, -60 }, true, -1, 0 },
        { "last note wins", { 60, 64 }, true, 64, 2 },
        { "the earlier key returns", { 60, 64, -64 }, true, 60, 1 },
        { "only a release", { -60 }, false, -1, 0 },
        { "out of range ignored", { 128, -1 }, false, -1, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        for (const int e : c.events)
            e >= 0 ? rig.window.press (e) : rig.window.release (-e);
        EXPECT_EQ (rig.window.applyTo (rig.input), c.struck);
        EXPECT_EQ (rig.notes.noteGate ? rig.notes.currentNote : -1, c.sounding);
        EXPECT_EQ (rig.notes.heldNoteCount, c.held);
        // Taken once: the next block finds nothing new.
        EXPECT_FALSE (rig.window.applyTo (rig.input));
    }
}

TEST (WindowNotes, AFullQueueNeverLeavesANoteHanging)
{
    Rig rig;
    rig.window.press (60);
    rig.window.applyTo (rig.input);
    ASSERT_TRUE (rig.notes.noteGate);

    // More presses than the queue holds, then the releases that no longer fit.
    for (uint32_t i = 0; i < WindowNotes::kCapacity; ++i)
        rig.window.press (62);
    rig.window.release (62);
    rig.window.release (60);
    rig.window.applyTo (rig.input);
    EXPECT_FALSE (rig.notes.noteGate);
    EXPECT_EQ (rig.notes.heldNoteCount, 0);

    // The queue works as before afterwards.
    rig.window.press (67);
    EXPECT_TRUE (rig.window.applyTo (rig.input));
    EXPECT_EQ (rig.notes.currentNote, 67);
}
} // namespace vrell::test

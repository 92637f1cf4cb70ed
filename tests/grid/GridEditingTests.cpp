// Presses, drags and double-clicks in the grid's body against the bank.

#include "GridRig.h"

#include <vector>

using namespace gridtest;

namespace
{
// Every step of one column of one sample or slot, to see which cells an action touched.
std::vector<int> columnValues (vrell::Cell (&column)[vrell::kNumSteps])
{
    // Values come out in step order, so vectors of the same column compare cell by cell.
    std::vector<int> values;
    for (auto& cell : column)
        values.push_back (cell.get());
    return values;
}
} // namespace

//==============================================================================
struct CellCase
{
    const char* what;
    // View 0 is the sample view and 1 the ornament view; x and y are the press point in pixels.
    int view, page, x, y;
    int expectedStep; // -1: no cell may change
};

TEST_F (GridRig, PressPositionPicksColumnAndStep)
{
    // The columns span x 60 to 60 + kGw with both edges inside: 59 and right + 1 hit no cell.
    const int right = 60 + static_cast<int> (kGw);
    // Sample steps are page * 16 + column, e.g. page 2 column 5 is 37; ornament steps are row * 16
    // + column whatever the page, e.g. row 2 at the right edge is 47, and the bottom-left corner
    // is row 3, step 48.
    const CellCase cases[] = {
        { "sample, left edge of the columns", 0, 0, 60, 55, 0 },
        { "sample, right edge is column 15", 0, 0, right, 55, 15 },
        { "sample, page 2 column 5", 0, 2, columnX (5), 55, 37 },
        { "sample, page 3 right edge", 0, 3, right, 55, 63 },
        { "sample, left of the columns", 0, 0, 59, 55, -1 },
        { "sample, right of the columns", 0, 0, right + 1, 55, -1 },
        { "ornament, right edge of row 2", 1, 0, right, ornamentRowY (2), 47 },
        { "ornament, bottom-left corner", 1, 0, 60, kHeight - 1, 48 },
        { "ornament, top of row 0 column 3", 1, 0, columnX (3), 25, 3 },
        { "ornament, page does not matter", 1, 2, columnX (1), ornamentRowY (1), 17 },
        { "ornament, right of the columns", 1, 0, right + 1, ornamentRowY (0), -1 },
    };

    // Slot 5 because slot 0 cannot be edited.
    processor.currentOrnamentIndex = 5;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from zeros so a cell changed by an earlier case cannot show up as this
        // case's change.
        for (int s = 0; s < vrell::kNumSteps; ++s)
        {
            bank.valData[0][s].set (0);
            bank.ornData[5][s].set (0);
        }
        access.viewMode() = c.view;
        access.page() = c.page;

        // An upward drag of 5 pixels adds one unit to the pressed cell only.
        press (c.x, c.y);
        drag (c.x, c.y - 5);
        release (c.x, c.y - 5);

        // One unit is 16 in the sample view and 4 in the ornament view.
        std::vector<int> expected (vrell::kNumSteps, 0);
        if (c.expectedStep >= 0)
            expected[(size_t) c.expectedStep] = c.view == 0 ? 16 : 4;
        EXPECT_EQ (columnValues (c.view == 0 ? bank.valData[0] : bank.ornData[5]), expected);
    }
}

//==============================================================================
struct LoopCase
{
    const char* what;
    int view, first, second;
    // Both the bar area at y 100 and the strip just below kBarBottom take the Ctrl-clicks; the
    // ornament view ignores this field.
    int firstY; // sample view only: where the Ctrl-clicks land (bar area or the strip below it)
    int start, end;
};

TEST_F (GridRig, CtrlClicksSetLoopsInTwoClicks)
{
    const LoopCase cases[] = {
        { "sample, forward", 0, 4, 10, 100, 4, 10 },
        { "sample, backward gives the first step alone", 0, 10, 4, 100, 10, 10 },
        { "sample, same step twice", 0, 7, 7, kBarBottom + 3, 7, 7 },
        { "sample, across pages", 0, 10, 40, kBarBottom + 5, 10, 40 },
        { "ornament, forward", 1, 4, 10, 0, 4, 10 },
        { "ornament, backward", 1, 10, 4, 0, 10, 10 },
        { "ornament, across rows", 1, 3, 50, 0, 3, 50 },
    };

    processor.currentOrnamentIndex = 2;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        access.viewMode() = c.view;
        auto& loopStart = c.view == 0 ? bank.sampleLoopStart[0] : bank.ornamentLoopStart[2];
        auto& loopEnd = c.view == 0 ? bank.sampleLoopEnd[0] : bank.ornamentLoopEnd[2];
        // The sample view shows 16 steps per page, so it turns to page step / 16 first, e.g. step
        // 40 is page 2 column 8; the ornament view shows all 64 steps as four rows, e.g. step 50
        // is row 3 column 2.
        auto ctrlClick = [&] (int step)
        {
            if (c.view == 0)
            {
                access.page() = step / 16;
                click (columnX (step % 16), c.firstY, kCtrl);
            }
            else
            {
                click (columnX (step % 16), ornamentRowY (step / 16), kCtrl);
            }
        };

        // The first Ctrl-click sets start and end to the same step.
        ctrlClick (c.first);
        EXPECT_EQ (loopStart.get(), c.first) << "the first click shows a one-step loop at once";
        EXPECT_EQ (loopEnd.get(), c.first);

        // The second click completes the loop: a backward click keeps only the first step, both
        // pending steps are cleared, and neither click starts a drag.
        ctrlClick (c.second);
        EXPECT_EQ (loopStart.get(), c.start);
        EXPECT_EQ (loopEnd.get(), c.end);
        EXPECT_EQ (access.pendingSampleLoopStep(), -1);
        EXPECT_EQ (access.pendingOrnamentLoopStep(), -1);
        EXPECT_FALSE (access.valueDrag() || access.ornamentDrag() || access.barDrag());
    }
}

TEST_F (GridRig, SecondLoopClickAppliesToTheSampleCurrentThen)
{
    // Sets sample 0 to a loop of step 3 alone and leaves step 3 pending.
    click (columnX (3), 100, kCtrl);
    processor.currentSampleIndex = 1;
    // y 200 lies in the lower half of the view strip, which switches to the ornament view; y 30
    // switches back.
    press (10, 200); // the pending step survives a trip to the ornament view and back
    press (10, 30);
    click (columnX (9), 100, kCtrl);

    // The pending step and the second click make 3 to 9 for sample 1, current at the second click,
    // while sample 0 keeps its one-step loop.
    EXPECT_EQ (bank.sampleLoopStart[1].get(), 3);
    EXPECT_EQ (bank.sampleLoopEnd[1].get(), 9);
    EXPECT_EQ (bank.sampleLoopStart[0].get(), 3);
    EXPECT_EQ (bank.sampleLoopEnd[0].get(), 3);
}

//==============================================================================
struct Move
{
    // A negative value moves below the press point.
    int up; // pixels above the press point
    juce::ModifierKeys mods;
    int expected;
};

struct DragCase
{
    const char* what;
    bool ornament;
    int base;
    juce::ModifierKeys pressMods;
    std::vector<Move> moves;
};

TEST_F (GridRig, VerticalDragsChangeValuesInUnitsOfTheHeldModifier)
{
    // Units follow the distance from the anchor in tens of pixels, with 5 rounding away from zero:
    // 4 gives 0, 5 and 14 give 1, 15 gives 2, 25 gives 3 (100 + 3 × 16 = 148). Sample units are
    // 16, 128 with Ctrl, 1024 with Alt and Ctrl, 1 with Shift, clamped at ±4095; ornament units
    // are 4, 12 with Ctrl, 24 with Alt and Ctrl, clamped at ±96.
    const DragCase cases[] = {
        { "4 up keeps the base", false, 100, kNone, { { 4, kNone, 100 } } },
        { "5 up adds a unit", false, 100, kNone, { { 5, kNone, 116 } } },
        { "14 up is still one unit", false, 100, kNone, { { 14, kNone, 116 } } },
        { "15 up adds two", false, 100, kNone, { { 15, kNone, 132 } } },
        { "5 down subtracts a unit", false, 100, kNone, { { -5, kNone, 84 } } },
        { "back within 4 pixels restores the base", false, 100, kNone, { { 25, kNone, 148 }, { 3, kNone, 100 } } },
        { "clamped at the top", false, 4000, kNone, { { 3000, kNone, 4095 } } },
        { "clamped at the bottom", false, -4000, kNone, { { -3000, kNone, -4095 } } },
        { "Ctrl held at the press", false, 0, kCtrl, { { 5, kCtrl, 128 } } },
        { "Alt before Ctrl", false, 0, kAltCtrl, { { 5, kAltCtrl, 1024 } } },
        { "Shift pressed mid-drag re-anchors",
          false, 100, kNone,
          { { 10, kNone, 116 }, { 10, kShift, 116 }, { 15, kShift, 117 }, { 25, kShift, 118 } } },
        { "Shift released mid-drag re-anchors",
          false, 100, kShift,
          { { 10, kShift, 101 }, { 10, kNone, 101 }, { 15, kNone, 117 } } },
        { "ornament, no modifier", true, 0, kNone, { { 5, kNone, 4 }, { -5, kNone, -4 } } },
        { "ornament, Ctrl pressed after the press", true, 3, kNone, { { 0, kCtrl, 3 }, { 5, kCtrl, 15 } } },
        { "ornament, Alt and Ctrl", true, 3, kNone, { { 0, kAltCtrl, 3 }, { 5, kAltCtrl, 27 } } },
        { "ornament, clamped", true, 0, kNone, { { 2000, kNone, 96 }, { -2000, kNone, -96 } } },
    };

    // Slot 7, not slot 0, so the ornament cases can write.
    processor.currentOrnamentIndex = 7;
    const int step = 20; // page 1 column 4 in the sample view, row 1 column 4 in the ornament view
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& column = c.ornament ? bank.ornData[7] : bank.valData[0];
        for (auto& cell : column)
            cell.set (0);
        // Every other cell is zero so the check after release sees any stray write.
        column[step].set (c.base);
        access.viewMode() = c.ornament ? 1 : 0;
        access.page() = 1;

        const int y = c.ornament ? ornamentRowY (1) : 55;
        press (columnX (4), y, c.pressMods);
        for (const auto& move : c.moves)
        {
            // The pointer wanders sideways: only the pressed cell follows.
            drag (columnX (12), y - move.up, move.mods);
            EXPECT_EQ (column[step].get(), move.expected) << "after moving " << move.up;
        }
        release (columnX (12), y);

        // Apart from the pressed step, the column must be all zeros.
        std::vector<int> others = columnValues (column);
        others[(size_t) step] = 0;
        EXPECT_EQ (others, std::vector<int> (vrell::kNumSteps, 0));
    }
}

// Ctrl at the press in the ornament view makes the press a loop click: step 2 (row 0 column 2)
// becomes pending and the drag writes nothing.
TEST_F (GridRig, CtrlAtAnOrnamentPressSetsALoopInsteadOfDragging)
{
    processor.currentOrnamentIndex = 1;
    access.viewMode() = 1;
    press (columnX (2), ornamentRowY (0), kCtrl);
    drag (columnX (2), ornamentRowY (0) - 30, kCtrl);

    EXPECT_EQ (bank.ornData[1][2].get(), 0);
    EXPECT_EQ (access.pendingOrnamentLoopStep(), 2);
}

// Presses, drags, Ctrl-clicks and double-clicks on slot 0 start no drag and change neither its
// cells nor its loop.
TEST_F (GridRig, OrnamentZeroCannotBeEdited)
{
    access.viewMode() = 1;
    processor.currentOrnamentIndex = 0;
    press (columnX (2), ornamentRowY (0));
    drag (columnX (2), ornamentRowY (0) - 30);
    click (columnX (2), ornamentRowY (0), kCtrl);
    doubleClick (columnX (2), ornamentRowY (0));

    EXPECT_FALSE (access.ornamentDrag());
    EXPECT_EQ (columnValues (bank.ornData[0]), std::vector<int> (vrell::kNumSteps, 0));
    EXPECT_EQ (bank.ornamentLoopEnd[0].get(), 0);

    // A drag begun on a real slot stops writing once the slot changes to 0 under it.
    processor.currentOrnamentIndex = 3;
    press (columnX (2), ornamentRowY (0));
    processor.currentOrnamentIndex = 0;
    drag (columnX (2), ornamentRowY (0) - 30);
    EXPECT_EQ (columnValues (bank.ornData[0]), std::vector<int> (vrell::kNumSteps, 0));
}

//==============================================================================
struct BarCase
{
    int y;
    bool alt;
    int expected;
};

// y 65 gives a full bar (15 for volume, 31 for noise), y 105 about half (8 or 16), kBarBottom and
// the strip below it 0; Alt selects the noise column.
TEST_F (GridRig, BarPressesSetTheValueFromThePointerHeight)
{
    const BarCase cases[] = {
        { 65, false, 15 }, { 65, true, 31 },
        { 105, false, 8 }, { 105, true, 16 },
        { kBarBottom, false, 0 }, { kBarBottom, true, 0 },
        { kBarBottom + 5, false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "y " << c.y << (c.alt ? " with Alt" : ""));
        // Both columns start at 5 in each case so the untouched one can be checked.
        bank.envData[0][5].set (5);
        bank.noiseData[0][5].set (5);
        click (columnX (5), c.y, c.alt ? kAlt : kNone);
        EXPECT_EQ ((c.alt ? bank.noiseData : bank.envData)[0][5].get(), c.expected);
        EXPECT_EQ ((c.alt ? bank.envData : bank.noiseData)[0][5].get(), 5) << "the other column is untouched";
    }
}

TEST_F (GridRig, BarDragFollowsThePointerAndAltSwitchesTheColumn)
{
    // Page 2, so columns 0 to 3 are steps 32 to 35.
    access.page() = 2;
    bank.envData[0][34].set (5);
    bank.envData[0][36].set (5);
    press (columnX (0), 105);
    drag (columnX (1), 0);               // above the bar area: full
    drag (columnX (2), kHeight - 1);     // below it: zero
    drag (columnX (3), 65, kAlt);        // Alt pressed mid-drag: the noise column
    drag (columnX (3), 105);             // released again: the volume column

    // Each move writes the column under the pointer: 32 gets 8 from the press, 33 is full, 34
    // drops from 5 to 0, and 35 gets 31 in noise then 8 in volume as Alt is released.
    EXPECT_EQ (bank.envData[0][32].get(), 8);
    EXPECT_EQ (bank.envData[0][33].get(), 15);
    EXPECT_EQ (bank.envData[0][34].get(), 0);
    EXPECT_EQ (bank.noiseData[0][35].get(), 31);
    EXPECT_EQ (bank.envData[0][35].get(), 8);
    EXPECT_EQ (bank.envData[0][36].get(), 5) << "nothing beyond the path";
}

//==============================================================================
TEST_F (GridRig, MaskDragWritesTheOppositeOfThePressedDotAlongItsPath)
{
    // Ordered as mask rows 0 (T), 1 (N) and 2 (E).
    vrell::SampleColumn* masks[3] = { &bank.maskTData, &bank.maskNData, &bank.maskEData };

    // The pressed dot decides the value for the whole drag: starting on 1 writes 0 along the path,
    // starting on 0 writes 1.
    for (const int initial : { 1, 0 })
    {
        SCOPED_TRACE (initial == 1 ? "starting on a set dot clears" : "starting on an empty dot sets");
        for (auto* mask : masks)
            for (auto& cell : (*mask)[0])
                cell.set (initial);

        access.page() = 1;
        // Page 1, so columns 2 to 5 are steps 18 to 21.
        press (columnX (2), maskRowY (0));
        drag (columnX (3), maskRowY (0));
        drag (columnX (4), maskRowY (1));          // down into the N row
        drag (columnX (5), maskRowY (2));          // and the E row
        drag (columnX (6), kMaskTop + 60);         // the step-number row: nothing
        drag (columnX (7), 100);                   // up into the bars: nothing
        drag (columnX (8), maskRowY (2) + 400);    // far below the grid: nothing
        release (columnX (8), 0);

        // Pairs of mask row and step that the drag passes over inside the mask rows.
        const std::pair<int, int> visited[] = { { 0, 18 }, { 0, 19 }, { 1, 20 }, { 2, 21 } };
        for (int r = 0; r < 3; ++r)
            for (int s = 0; s < vrell::kNumSteps; ++s)
            {
                bool onPath = false;
                for (const auto& v : visited)
                    onPath = onPath || (v.first == r && v.second == s);
                EXPECT_EQ ((*masks[r])[0][s].get(), onPath ? 1 - initial : initial) << "row " << r << " step " << s;
            }
        // Step 23 is column 7 of page 1, where the drag passed through the bars at y 100.
        EXPECT_EQ (bank.envData[0][23].get(), 0) << "a mask drag never draws bars";
    }
}

TEST_F (GridRig, OperationsRowCyclesVolumeAndFlipsToneAndEnvelope)
{
    // The middle of the k-th third of a column, e.g. k 0 lies one sixth of a column width in from
    // its left edge; y 35 is the operations row.
    auto subCellX = [] (int col, int k)
    { return static_cast<int> (60.0f + (float) col * kCw + ((float) k + 0.5f) * kCw / 3.0f); };

    std::vector<int> volumes;
    for (int i = 0; i < 4; ++i)
    {
        click (subCellX (3, 0), 35);
        volumes.push_back (bank.ops[0][3][vrell::opsVol].get());
    }
    // From 0 the volume cycles 1, 2, 0, 1.
    EXPECT_EQ (volumes, (std::vector<int> { 1, 2, 0, 1 }));

    click (subCellX (3, 1), 35);
    EXPECT_EQ (bank.ops[0][3][vrell::opsTone].get(), 1);
    click (subCellX (3, 1), 35);
    EXPECT_EQ (bank.ops[0][3][vrell::opsTone].get(), 0);

    click (subCellX (3, 2), 35);
    EXPECT_EQ (bank.ops[0][3][vrell::opsEnv].get(), 1);
    EXPECT_EQ (bank.ops[0][3][vrell::opsVol].get(), 1) << "each sub-cell has its own element";
    EXPECT_EQ (bank.ops[0][4][vrell::opsVol].get(), 0);

    // Whatever a document stored, the cycle lands back in 0..2.
    for (const auto& [stored, next] : { std::pair<int, int> { -5, 2 }, { -1, 0 }, { 7, 2 }, { 2147483647, 2 } })
    {
        bank.ops[0][3][vrell::opsVol].set (stored);
        click (subCellX (3, 0), 35);
        EXPECT_EQ (bank.ops[0][3][vrell::opsVol].get(), next) << "from " << stored;
    }
}

//==============================================================================
struct DoubleClickCase
{
    const char* what;
    int view, ornament, x, y;
    bool confirmationOpen;
    bool clears;
};

TEST_F (GridRig, DoubleClicksZeroValueAndOrnamentCells)
{
    // Only a double-click on a value cell or an editable ornament cell with no confirmation box
    // open zeroes it; left of the columns, in the operations row, behind the box or on slot 0 the
    // -9 stays.
    const DoubleClickCase cases[] = {
        { "value row", 0, 1, columnX (6), 50, false, true },
        { "value row behind the confirmation", 0, 1, columnX (6), 50, true, false },
        { "value row left of the columns", 0, 1, 59, 50, false, false },
        { "operations row", 0, 1, columnX (6), 35, false, false },
        { "ornament cell", 1, 4, columnX (6), ornamentRowY (1), false, true },
        { "ornament cell behind the confirmation", 1, 4, columnX (6), ornamentRowY (1), true, false },
        { "ornament 0", 1, 0, columnX (6), ornamentRowY (1), false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        access.viewMode() = c.view;
        access.page() = 1;
        access.confirmKind() = c.confirmationOpen ? 1 : 0;
        processor.currentOrnamentIndex = c.ornament;
        // Page 1 column 6 is step 22 in the sample view; in the ornament view step 22 is row 1
        // column 6.
        auto& cell = c.view == 0 ? bank.valData[0][22] : bank.ornData[c.ornament][22];
        cell.set (-9);
        const int opsBefore = bank.ops[0][22][vrell::opsVol].get();

        doubleClick (c.x, c.y);

        EXPECT_EQ (cell.get(), c.clears ? 0 : -9);
        // The volume at step 22 must stay as it was in every case, the operations row included.
        EXPECT_EQ (bank.ops[0][22][vrell::opsVol].get(), opsBefore);
        cell.set (0);
    }
}

//==============================================================================
TEST_F (GridRig, ViewStripAndPageArrows)
{
    // A pending loop step that switching views and turning pages must keep.
    access.pendingSampleLoopStep() = 12;

    press (10, 124);
    EXPECT_EQ (access.viewMode(), 0);
    press (10, 125); // from 25 + (H - 25) / 2 = 124.5 on
    EXPECT_EQ (access.viewMode(), 1);
    press (10, 30);
    EXPECT_EQ (access.viewMode(), 0);
    EXPECT_EQ (access.pendingSampleLoopStep(), 12);

    struct PageCase { int x, y, expectedPage; };
    // x 40 is the backward arrow and kWidth - 30 the forward arrow, beside the bars only; pages
    // stay within 0 to 3.
    const PageCase pages[] = {
        { 40, 100, 0 },              // no page before the first
        { kWidth - 30, 100, 1 },
        { kWidth - 30, 55, 1 },      // the arrows live beside the bars only
        { kWidth - 30, 100, 2 },
        { kWidth - 30, kBarBottom - 1, 3 },
        { kWidth - 30, 100, 3 },     // no page after the last
        { 40, 65, 2 },
        { 25, 100, 2 },              // the strip's edge is not the arrow
    };
    for (const auto& p : pages)
    {
        click (p.x, p.y);
        EXPECT_EQ (access.page(), p.expectedPage) << "press at " << p.x << ", " << p.y;
    }
    EXPECT_EQ (access.pendingSampleLoopStep(), 12);
}

// Release ends every drag and the pressed button but keeps a pending loop step.
TEST_F (GridRig, ReleaseEndsEveryDragButKeepsPendingState)
{
    press (columnX (1), 55);
    EXPECT_TRUE (access.valueDrag());
    access.pendingSampleLoopStep() = 4;
    access.pressedButton() = 2;
    release (columnX (1), 55);

    EXPECT_FALSE (access.valueDrag() || access.barDrag() || access.maskDrag() || access.ornamentDrag());
    EXPECT_EQ (access.pressedButton(), -1);
    EXPECT_EQ (access.pendingSampleLoopStep(), 4);
}

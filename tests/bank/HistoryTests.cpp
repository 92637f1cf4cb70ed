// The bank's undo history on its own and in the processor: cell numbering, what a step keeps,
// its bounds, nesting, and a host state restore that clears it.

#include "BankTestSupport.h"
#include "bank/BankHistory.h"
#include "bank/Documents.h"
#include "bank/JsonText.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

using namespace vrell;
using banktest::snapshot;

// Tests BankHistory, which gives every Cell of a Bank a number and records each undo step as the
// cells that step changed, and its use inside the processor. A step opens with beginStep or a
// Scope and closes with endStep; a nested open joins the outer step, and a step whose cells end
// where they began is dropped. The bound tests push the history past its step count and its cap on
// stored changes, and the processor tests check that undo and redo notify the host and that
// restoring host state clears the history.
TEST (BankHistory, EveryCellHasExactlyOneNumber)
{
    Bank bank;
    std::set<const Cell*> seen;

    // Each number must map to an address inside the BankCells part of the bank.
    for (int i = 0; i < BankHistory::kNumCells; ++i)
    {
        const Cell* cell = &BankHistory::cellAt (bank, i);
        EXPECT_GE (reinterpret_cast<const char*> (cell), reinterpret_cast<const char*> (&bank));
        EXPECT_LT (reinterpret_cast<const char*> (cell), reinterpret_cast<const char*> (&bank) + sizeof (BankCells));
        seen.insert (cell);
    }

    EXPECT_EQ (seen.size(), static_cast<size_t> (BankHistory::kNumCells));
    // With kNumCells distinct cells and a size of exactly kNumCells cells, the numbering covers
    // BankCells with no gap.
    EXPECT_EQ (sizeof (BankCells), sizeof (Cell) * static_cast<size_t> (BankHistory::kNumCells));

    // Spot checks of the order at each boundary.
    EXPECT_EQ (&BankHistory::cellAt (bank, 0), &bank.envData[0][0]);
    // Each leading data block is 1024 cells (16 samples of 64 steps), so 1024 + 65 is noiseData
    // sample 1, step 1.
    EXPECT_EQ (&BankHistory::cellAt (bank, 1024 + 65), &bank.noiseData[1][1]);
    // ops starts at block 6 with 3 cells per step, 192 per sample, so 6 * 1024 + 192 + 2 is
    // ops[1][0][2].
    EXPECT_EQ (&BankHistory::cellAt (bank, 6 * 1024 + 3 * 64 + 2), &bank.ops[1][0][2]);
    // In sample 0, step 5 starts at 15, so adding 1 gives its second ops cell.
    EXPECT_EQ (&BankHistory::cellAt (bank, 6 * 1024 + 5 * 3 + 1), &bank.ops[0][5][1]);
    // ornData starts at 9 * 1024 with 64 cells per slot from slot 0, so this is the last step of
    // slot 16.
    EXPECT_EQ (&BankHistory::cellAt (bank, 9 * 1024 + 64 * 16 + 63), &bank.ornData[16][63]);
    EXPECT_EQ (&BankHistory::cellAt (bank, BankHistory::kNumCells - 1), &bank.ornamentLoopEnd[16]);
}

TEST (BankHistory, StepKeepsOnlyWhatChangedAndWalksBothWays)
{
    Bank bank;
    BankHistory history (bank);
    const auto start = snapshot (bank);

    history.beginStep();
    bank.valData[3][10].set (77);
    bank.ornamentLoopEnd[5].set (9);
    bank.sampleNames.set (2, "Kick");
    EXPECT_TRUE (history.endStep());
    // Two cells changed; the name edit is not among the stored cell changes.
    EXPECT_EQ (history.storedCellChanges(), 2u);
    const auto end = snapshot (bank);

    // Nothing changed: no step.
    history.beginStep();
    // A cell changed and then set back counts as no change, so endStep returns false and adds no
    // step.
    bank.valData[3][10].set (78);
    bank.valData[3][10].set (77);
    EXPECT_FALSE (history.endStep());
    EXPECT_EQ (history.numUndoSteps(), 1u);

    EXPECT_TRUE (history.undo());
    EXPECT_TRUE (snapshot (bank) == start);
    EXPECT_FALSE (history.undo());
    EXPECT_TRUE (history.redo());
    EXPECT_TRUE (snapshot (bank) == end);
    EXPECT_FALSE (history.redo());
}

TEST (BankHistory, NestedStepsMakeOneAndUndoWaitsForTheOpenStep)
{
    Bank bank;
    BankHistory history (bank);

    history.beginStep();
    bank.envData[0][1].set (5);
    {
        const BankHistory::Scope inner (history);
        bank.envData[0][2].set (6);
    }
    EXPECT_EQ (history.numUndoSteps(), 0u);
    EXPECT_FALSE (history.undo()); // a gesture is still going on
    EXPECT_TRUE (history.endStep());
    EXPECT_EQ (history.numUndoSteps(), 1u);
    // The inner Scope's edit joined the outer step: one step holding two cells.
    EXPECT_EQ (history.storedCellChanges(), 2u);
    EXPECT_FALSE (history.endStep()); // an unmatched end is harmless
}

TEST (BankHistory, NewStepDropsTheRedoSteps)
{
    Bank bank;
    BankHistory history (bank);

    for (int v = 1; v <= 3; ++v)
    {
        const BankHistory::Scope step (history);
        bank.valData[0][0].set (v);
    }

    // After undoing back to value 1, two steps wait to be redone.
    ASSERT_TRUE (history.undo());
    ASSERT_TRUE (history.undo());
    EXPECT_EQ (history.numRedoSteps(), 2u);
    {
        const BankHistory::Scope step (history);
        bank.valData[0][1].set (9);
    }
    EXPECT_EQ (history.numRedoSteps(), 0u);
    EXPECT_EQ (history.numUndoSteps(), 2u);
    // The dropped redo steps free their stored changes: two steps of one cell each remain.
    EXPECT_EQ (history.storedCellChanges(), 2u);
    EXPECT_FALSE (history.redo());
}

TEST (BankHistory, MemoryStaysBoundedAndAHundredWholeBankStepsRemain)
{
    Bank bank;
    BankHistory history (bank);

    // Whole-bank rewrites: the largest steps there are.
    for (int round = 1; round <= 130; ++round)
    {
        const BankHistory::Scope step (history);
        banktest::fillDistinct (bank, round);
    }
    EXPECT_GE (history.numUndoSteps(), 100u);
    EXPECT_LE (history.storedCellChanges(), BankHistory::kMaxStoredCellChanges);

    // Small steps: bounded by count.
    for (int v = 0; v < 500; ++v)
    {
        const BankHistory::Scope step (history);
        bank.valData[0][0].set (v + 1000000);
    }
    // 500 one-cell steps trim the list down to kMaxSteps.
    EXPECT_EQ (history.numUndoSteps(), BankHistory::kMaxSteps);

    size_t undone = 0;
    while (history.undo())
        ++undone;
    EXPECT_EQ (undone, BankHistory::kMaxSteps);
}

TEST (BankHistory, ClearDropsAStepThatWasOpen)
{
    Bank bank;
    BankHistory history (bank);

    history.beginStep();
    bank.valData[0][0].set (1);
    // clear() runs on another thread while the step is open; the later endStep then finds nothing
    // to close.
    std::thread host ([&history] { history.clear(); });
    host.join();
    EXPECT_FALSE (history.endStep());
    EXPECT_FALSE (history.canUndo());
}

TEST (BankHistory, HostStateRestoreClearsTheProcessorsHistory)
{
    VrellAudioProcessor processor;
    juce::MemoryBlock state;
    // Saves the state before any edit, to restore it later.
    processor.getStateInformation (state);

    processor.bank.valData[0][0].set (3);
    // resetCurrentSample is an edit that the processor records in its history.
    processor.resetCurrentSample();
    ASSERT_TRUE (processor.bankHistory.canUndo());

    // A broken state changes nothing, history included.
    processor.setStateInformation ("nonsense", 8);
    EXPECT_TRUE (processor.bankHistory.canUndo());

    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    EXPECT_FALSE (processor.bankHistory.canUndo());
    EXPECT_FALSE (processor.undoBankChange());
}

TEST (BankHistory, UndoMarksTheProjectChanged)
{
    VrellAudioProcessor processor;
    banktest::HostNotifications host (processor);

    processor.bank.envData[0][5].set (9);
    processor.resetCurrentSample();
    // Notifications already sent for the reset are counted, so later checks compare against this
    // number.
    const int afterReset = host.stateChanges;

    EXPECT_TRUE (processor.undoBankChange());
    // Undoing the reset brings back the 9 that was written directly before it.
    EXPECT_EQ (processor.bank.envData[0][5].get(), 9);
    EXPECT_EQ (host.stateChanges, afterReset + 1);
    EXPECT_TRUE (processor.redoBankChange());
    EXPECT_EQ (processor.bank.envData[0][5].get(), 0);
    EXPECT_EQ (host.stateChanges, afterReset + 2);

    // Nothing to redo: no notification.
    EXPECT_FALSE (processor.redoBankChange());
    EXPECT_EQ (host.stateChanges, afterReset + 2);
}

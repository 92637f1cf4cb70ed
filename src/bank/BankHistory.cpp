/*
 * Records undo steps by copying every cell and name of the bank when the outermost step begins,
 * then comparing with the bank when it ends and keeping only the values that differ. beginStep and
 * endStep nest through depth, and only the call that brings depth back to zero builds a Step. Undo
 * and redo move Steps between two deques under the lock, write the old or new values back through
 * cellAt and setName, then run the attached StepActions. clear bumps a generation counter, so a
 * step begun before it is discarded at endStep instead of landing in the emptied history.
 */
#include "BankHistory.h"

namespace vrell
{
BankHistory::BankHistory (Bank& b) : bank (b)
{
    // The copy buffers are sized once here, so beginStep only overwrites them.
    cellsBefore.resize (static_cast<size_t> (kNumCells));
    namesBefore.resize (static_cast<size_t> (kNumNames));
}

Cell& BankHistory::cellAt (BankCells& cells, int index) noexcept
{
    // The six step columns, the ops triples, the ornament steps, then the four loop-point rows.
    SampleColumn* const stepColumns[] = { &cells.envData, &cells.noiseData, &cells.valData,
                                          &cells.maskTData, &cells.maskNData, &cells.maskEData };
    constexpr int stepCells = 6 * kSampleColumnCells;
    constexpr int opsCells = 3 * kSampleColumnCells;
    constexpr int ornamentCells = kNumOrnamentSlots * kNumSteps;

    // Step cells run column, sample, step. For example, index 2 * kSampleColumnCells + kNumSteps +
    // 3 is valData, sample 1, step 3.
    if (index < stepCells)
    {
        const int within = index % kSampleColumnCells;
        return (*stepColumns[index / kSampleColumnCells])[within / kNumSteps][within % kNumSteps];
    }
    index -= stepCells;

    // Ops cells run sample, step, element. For example, index 3 * kNumSteps + 5 is sample 1, step
    // 1, element 2.
    if (index < opsCells)
        return cells.ops[index / (3 * kNumSteps)][(index / 3) % kNumSteps][index % 3];
    index -= opsCells;

    if (index < ornamentCells)
        return cells.ornData[index / kNumSteps][index % kNumSteps];
    index -= ornamentCells;

    if (index < kNumSamples)
        return cells.sampleLoopStart[index];
    index -= kNumSamples;

    if (index < kNumSamples)
        return cells.sampleLoopEnd[index];
    index -= kNumSamples;

    if (index < kNumOrnamentSlots)
        return cells.ornamentLoopStart[index];

    // Any index past the last ornament loop start is clamped into ornamentLoopEnd, so large
    // indices still yield a reference inside the array.
    return cells.ornamentLoopEnd[juce::jlimit (0, kNumOrnamentSlots - 1, index - kNumOrnamentSlots)];
}

BankHistory::Place BankHistory::placeOfCell (int index) noexcept
{
    // The same order as cellAt.
    constexpr int stepCells = 6 * kSampleColumnCells;
    constexpr int opsCells = 3 * kSampleColumnCells;
    constexpr int ornamentCells = kNumOrnamentSlots * kNumSteps;

    if (index < stepCells)
    {
        const int within = index % kSampleColumnCells;
        return { false, within / kNumSteps, within % kNumSteps };
    }
    index -= stepCells;

    if (index < opsCells)
        return { false, index / (3 * kNumSteps), (index / 3) % kNumSteps };
    index -= opsCells;

    if (index < ornamentCells)
        return { true, index / kNumSteps, index % kNumSteps };
    index -= ornamentCells;

    // Sample loop starts and loop ends share this range, and index % kNumSamples maps both to
    // their sample.
    if (index < 2 * kNumSamples)
        return { false, index % kNumSamples, -1 };
    index -= 2 * kNumSamples;

    // Ornament loop starts and ends likewise fold onto their slot.
    return { true, juce::jlimit (0, kNumOrnamentSlots - 1, index % kNumOrnamentSlots), -1 };
}

BankHistory::Place BankHistory::placeOfName (int index) noexcept
{
    return index < kNumSamples ? Place { false, index, -1 } : Place { true, index - kNumSamples, -1 };
}

BankHistory::Place BankHistory::lastUndoneOrRedone() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return lastApplied;
}

juce::String BankHistory::nameAt (int index) const
{
    return index < kNumSamples ? bank.sampleNames.get (index) : bank.ornamentNames.get (index - kNumSamples);
}

void BankHistory::setName (int index, const juce::String& name)
{
    if (index < kNumSamples)
        bank.sampleNames.set (index, name);
    else
        bank.ornamentNames.set (index - kNumSamples, name);
}

void BankHistory::beginStep()
{
    // Only the outermost call takes the copy. Nested calls just deepen the count, so their changes
    // fall into the outer step.
    if (depth++ > 0)
        return;

    // Remembering the generation lets endStep notice a clear() that came while the step was open.
    generationAtBegin = generation.load();
    actionsOfOpenStep.clear();

    for (int i = 0; i < kNumCells; ++i)
        cellsBefore[static_cast<size_t> (i)] = cellAt (bank, i).get();

    for (int i = 0; i < kNumNames; ++i)
        namesBefore[static_cast<size_t> (i)] = nameAt (i);
}

void BankHistory::beginStepContinuingLast()
{
    // This must be read before beginStep increments depth.
    const bool outermost = depth == 0;
    beginStep();

    const std::lock_guard<std::mutex> guard (lock);
    // Merging happens only for an outermost step, with a recorded step to take and nothing undone
    // since.
    if (! outermost || undoSteps.empty() || ! redoSteps.empty())
        return;

    // The bank as it was before the last step is where this one starts from.
    const auto last = std::move (undoSteps.back());
    undoSteps.pop_back();
    cellChangesStored -= last.cells.size();

    // The last step's old values overwrite the fresh copy, so the merged step compares against the
    // bank as it was before both steps. Changes that cancel out leave nothing to record.
    for (const auto& change : last.cells)
        cellsBefore[static_cast<size_t> (change.index)] = change.before;
    for (const auto& change : last.names)
        namesBefore[static_cast<size_t> (change.index)] = change.before;
    // The earlier step's actions go first, so redo replays them in their original order.
    actionsOfOpenStep.insert (actionsOfOpenStep.begin(), last.actions.begin(), last.actions.end());
}

void BankHistory::attachToOpenStep (std::shared_ptr<StepAction> action)
{
    if (depth > 0 && action != nullptr)
        actionsOfOpenStep.push_back (std::move (action));
}

bool BankHistory::endStep()
{
    // An endStep without an open step is ignored, and inner ends only decrement the depth.
    if (depth == 0 || --depth > 0)
        return false;

    Step step;

    for (int i = 0; i < kNumCells; ++i)
    {
        const auto before = cellsBefore[static_cast<size_t> (i)];
        const auto after = cellAt (bank, i).get();
        if (before != after)
            step.cells.push_back ({ i, before, after });
    }

    for (int i = 0; i < kNumNames; ++i)
    {
        auto after = nameAt (i);
        if (after != namesBefore[static_cast<size_t> (i)])
            step.names.push_back ({ i, namesBefore[static_cast<size_t> (i)], std::move (after) });
    }

    step.actions = std::move (actionsOfOpenStep);
    actionsOfOpenStep.clear();
    // A step with no changes and no actions is not recorded.
    if (step.cells.empty() && step.names.empty() && step.actions.empty())
        return false;

    // This frees the vector's spare capacity, since steps are kept for a long time.
    step.cells.shrink_to_fit();

    const std::lock_guard<std::mutex> guard (lock);

    // The copy taken at beginStep belongs to a bank that has since been cleared, so the step is
    // dropped.
    if (generation.load() != generationAtBegin)
        return false;

    // A new step discards the redo list. cellChangesStored counts both lists, so their changes are
    // subtracted.
    for (const auto& dropped : redoSteps)
        cellChangesStored -= dropped.cells.size();
    redoSteps.clear();

    cellChangesStored += step.cells.size();
    undoSteps.push_back (std::move (step));
    trim();
    return true;
}

void BankHistory::trim()
{
    // At least one undo step always survives, so a step that alone exceeds the cell budget is
    // still kept. Redo steps count toward kMaxSteps, but only the oldest undo steps are dropped.
    while (undoSteps.size() > 1
           && (undoSteps.size() + redoSteps.size() > kMaxSteps || cellChangesStored > kMaxStoredCellChanges))
    {
        cellChangesStored -= undoSteps.front().cells.size();
        undoSteps.pop_front();
    }
}

void BankHistory::apply (const Step& step, bool forward)
{
    // The place of the first change feeds lastUndoneOrRedone. A step holding only actions leaves
    // the previous place.
    if (! step.cells.empty())
        lastApplied = placeOfCell (step.cells.front().index);
    else if (! step.names.empty())
        lastApplied = placeOfName (step.names.front().index);

    for (const auto& change : step.cells)
        cellAt (bank, change.index).set (forward ? change.after : change.before);

    for (const auto& change : step.names)
        setName (change.index, forward ? change.after : change.before);

    // Undo runs the actions in reverse, so they unwind in the opposite order to redo.
    if (forward)
        for (const auto& action : step.actions)
            action->redo();
    else
        for (auto action = step.actions.rbegin(); action != step.actions.rend(); ++action)
            (*action)->undo();
}

bool BankHistory::undo()
{
    // No undo or redo while a step is open, since its copy would no longer match the bank.
    if (depth > 0)
        return false;

    const std::lock_guard<std::mutex> guard (lock);

    if (undoSteps.empty())
        return false;

    apply (undoSteps.back(), false);
    redoSteps.push_back (std::move (undoSteps.back()));
    undoSteps.pop_back();
    return true;
}

bool BankHistory::redo()
{
    if (depth > 0)
        return false;

    const std::lock_guard<std::mutex> guard (lock);

    if (redoSteps.empty())
        return false;

    apply (redoSteps.back(), true);
    undoSteps.push_back (std::move (redoSteps.back()));
    redoSteps.pop_back();
    return true;
}

bool BankHistory::canUndo() const { return numUndoSteps() > 0; }
bool BankHistory::canRedo() const { return numRedoSteps() > 0; }

size_t BankHistory::numUndoSteps() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return undoSteps.size();
}

size_t BankHistory::numRedoSteps() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return redoSteps.size();
}

size_t BankHistory::storedCellChanges() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return cellChangesStored;
}

void BankHistory::clear()
{
    const std::lock_guard<std::mutex> guard (lock);
    // Bumping the generation makes the endStep of any open step drop it.
    ++generation;
    undoSteps.clear();
    redoSteps.clear();
    cellChangesStored = 0;
}
} // namespace vrell

#pragma once

// The undo history of the bank. A step is one completed action (a mouse gesture in the grid,
// a rename, a paste, a load, a reset): between beginStep() and endStep() the history holds a
// copy of the bank as it was, and endStep() keeps only the cells and names that differ, old and
// new. Undo writes the old values back, redo the new ones, cell by cell, so the audio thread
// keeps reading the bank as always.
//
// The steps are used on the message thread; clear() may come from any thread (the host
// restores its state where it likes), so the lists sit behind a lock that the audio thread never
// takes. A step open while the history is cleared is dropped: it started from another bank.

#include "Bank.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace vrell
{
class BankHistory
{
public:
    // Every cell of the bank has one number; names are numbered samples first, then slots.
    static constexpr int kSampleColumnCells = kNumSamples * kNumSteps;
    static constexpr int kNumCells = 6 * kSampleColumnCells + 3 * kSampleColumnCells
                                     + kNumOrnamentSlots * kNumSteps + 2 * kNumSamples + 2 * kNumOrnamentSlots;
    static constexpr int kNumNames = kNumSamples + kNumOrnamentSlots;

    // At most this many steps, and at most as many stored cell changes as that many steps that
    // each rewrote the whole bank: a few megabytes at worst. The oldest steps go first.
    static constexpr size_t kMaxSteps = 200;
    static constexpr size_t kMaxStoredCellChanges = 100 * static_cast<size_t> (kNumCells);

    explicit BankHistory (Bank&);

    // Something beside the bank that a step changes as well (which bank the row names, say):
    // undo and redo call it after writing the step's cells and names back, under the history's
    // lock, so it must not call back into the history.
    class StepAction
    {
    public:
        virtual ~StepAction() = default;
        virtual void undo() = 0;
        virtual void redo() = 0;
    };

    // Makes `action` part of the open step; the step is recorded even when it changed no cell.
    // Without an open step, nothing happens.
    void attachToOpenStep (std::shared_ptr<StepAction> action);

    // Steps nest: only the outermost end records one, so a command run from inside a grid
    // gesture is part of that gesture's step.
    void beginStep();
    // Answers whether a step was recorded (false when nothing changed or the step was dropped).
    bool endStep();
    // Begins a step that takes the last recorded step into itself (the second press of a
    // double-click): when it ends, both are one step, or none when the two cancel out. Works as
    // beginStep() when a step is open, nothing is recorded or the last step has been undone.
    void beginStepContinuingLast();
    bool isStepOpen() const noexcept { return depth > 0; }

    // Each answers whether it changed the bank.
    bool undo();
    bool redo();

    bool canUndo() const;
    bool canRedo() const;
    size_t numUndoSteps() const;
    size_t numRedoSteps() const;
    size_t storedCellChanges() const;

    void clear();

    static Cell& cellAt (BankCells&, int index) noexcept;

    // Where a change lies: a sample or an ornament slot, and the step (-1 for a loop point or
    // a name).
    struct Place
    {
        bool ornament = false;
        int index = -1;
        int step = -1;
    };
    static Place placeOfCell (int index) noexcept;
    static Place placeOfName (int index) noexcept;
    // The first change the last undo or redo wrote back (index -1 before any).
    Place lastUndoneOrRedone() const;

    // Opens a step for its lifetime.
    struct Scope
    {
        explicit Scope (BankHistory& h) : history (h) { history.beginStep(); }
        ~Scope() { history.endStep(); }
        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;
        BankHistory& history;
    };

private:
    struct CellChange
    {
        int32_t index, before, after;
    };

    struct NameChange
    {
        int index;
        juce::String before, after;
    };

    struct Step
    {
        std::vector<CellChange> cells;
        std::vector<NameChange> names;
        std::vector<std::shared_ptr<StepAction>> actions;
    };

    juce::String nameAt (int index) const;
    void setName (int index, const juce::String&);
    void apply (const Step&, bool forward);
    void trim();

    Bank& bank;

    // Touched only by the thread that opens steps (the message thread).
    int depth = 0;
    uint64_t generationAtBegin = 0;
    std::vector<int32_t> cellsBefore;
    std::vector<juce::String> namesBefore;
    std::vector<std::shared_ptr<StepAction>> actionsOfOpenStep;

    mutable std::mutex lock;
    std::atomic<uint64_t> generation { 0 };
    std::deque<Step> undoSteps, redoSteps;
    Place lastApplied;
    size_t cellChangesStored = 0;

    JUCE_DECLARE_NON_COPYABLE (BankHistory)
};
} // namespace vrell

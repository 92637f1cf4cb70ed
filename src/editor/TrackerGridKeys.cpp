// What keys do in the grid while it has the keyboard focus: a cursor cell moved by the arrows,
// Home, End, the page keys and Tab; values typed in the base their row shows; toggles, cleared,
// inserted and removed steps; a range of steps copied and pasted within the bank; the sample or
// ornament stepped through, and the view switched. Every key that changes cells is one undo step and tells the host
// once, as a mouse gesture does.

#include "TrackerGrid.h"
#include "PluginProcessor.h"
#include "TrackerGridLayout.h"

#include <array>
#include <cstdlib>
#include <type_traits>

namespace
{
constexpr int kLastStep = vrell::kNumSteps - 1;
constexpr int kValueLimit = 4095;
constexpr int kOrnamentLimit = 96;
constexpr int kNoiseLimit = 31;
constexpr int kCellsPerSampleStep = 9;

// The bank as it starts: the defaults a cleared or inserted step takes.
const vrell::BankCells& defaults()
{
    static const vrell::BankCells cells;
    return cells;
}

// The cells of one step of a sample, in the order of the rows' cells below.
template <typename Cells>
auto sampleStepCells (Cells& bank, int sample, int step)
{
    using CellType = std::remove_reference_t<decltype (bank.envData[0][0])>;
    return std::array<CellType*, kCellsPerSampleStep> {
        &bank.envData[sample][step],   &bank.noiseData[sample][step], &bank.valData[sample][step],
        &bank.maskTData[sample][step], &bank.maskNData[sample][step], &bank.maskEData[sample][step],
        &bank.ops[sample][step][0],    &bank.ops[sample][step][1],    &bank.ops[sample][step][2],
    };
}

int hexDigit (juce::juce_wchar c)
{
    if (c >= '0' && c <= '9')
        return static_cast<int> (c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<int> (c - 'a') + 10;
    if (c >= 'A' && c <= 'F')
        return static_cast<int> (c - 'A') + 10;
    return -1;
}
} // namespace

bool TrackerGrid::isNavigationKey (const juce::KeyPress& key) noexcept
{
    using K = juce::KeyPress;
    const int code = key.getKeyCode();
    return ! key.getModifiers().isAltDown()
           && (code == K::leftKey || code == K::rightKey || code == K::upKey || code == K::downKey
               || code == K::homeKey || code == K::endKey || code == K::pageUpKey || code == K::pageDownKey);
}

void TrackerGrid::focusGained (FocusChangeType) { repaint(); }

void TrackerGrid::focusLost (FocusChangeType)
{
    entryOpen = false;
    repaint();
}

bool TrackerGrid::cursorShown() const
{
    return hasKeyboardFocus (false) && confirmKind == 0 && ! (viewMode == 1 && currentOrnament() == 0);
}

int TrackerGrid::selectionFirst() const noexcept { return selectionAnchor < 0 ? cursorStep : juce::jmin (selectionAnchor, cursorStep); }
int TrackerGrid::selectionLast() const noexcept { return selectionAnchor < 0 ? cursorStep : juce::jmax (selectionAnchor, cursorStep); }

template <typename Edit>
void TrackerGrid::keyEdit (Edit&& edit)
{
    {
        const vrell::BankHistory::Scope step (processor.bankHistory);
        edit();
        finishEdit();
    }
    repaint();
}

void TrackerGrid::moveCursor (int step, int row, bool extendSelection)
{
    step = juce::jlimit (0, kLastStep, step);
    row = juce::jlimit (0, kNumSampleRows - 1, row);

    if (extendSelection)
    {
        if (selectionAnchor < 0)
            selectionAnchor = cursorStep;
    }
    else
    {
        selectionAnchor = -1;
    }

    if (step != cursorStep || row != cursorRow)
        entryOpen = false;
    cursorStep = step;
    cursorRow = row;
    if (viewMode == 0)
        page = step / 16;
    repaint();
}

int TrackerGrid::sampleRowBeside (int row, int direction, bool wrap) const noexcept
{
    // The rows top to bottom, with the ops row's three switches as one.
    const int place = isOpsRow (row) ? 0 : row - rowOpsEnvelope;
    constexpr int places = kNumSampleRows - rowOpsEnvelope;
    const int next = wrap ? (place + direction + places) % places : juce::jlimit (0, places - 1, place + direction);
    if (next == place)
        return row;
    return next == 0 ? rowOpsVolume + lastOpsSwitch : rowOpsEnvelope + next;
}

bool TrackerGrid::keyPressed (const juce::KeyPress& key)
{
    using K = juce::KeyPress;
    if (confirmKind != 0 || nameEditTarget != 0)
        return false;

    const auto mods = key.getModifiers();
    const int code = key.getKeyCode();
    const bool shift = mods.isShiftDown();
    const bool ornamentView = viewMode == 1;
    if (mods.isAltDown())
        return false;

    // The page buttons may have turned the page under the cursor: it comes along.
    if (! ornamentView && cursorStep / 16 != page)
    {
        cursorStep = 16 * page + cursorStep % 16;
        selectionAnchor = -1;
        entryOpen = false;
    }

    if (mods.isCtrlDown() || mods.isCommandDown())
    {
        if (code == K::upKey || code == K::downKey)
            pickStep (code == K::upKey ? -1 : 1, shift);
        else if (code == K::tabKey)
            showPlace (! ornamentView, -1);
        else if (! shift && (code == 'c' || code == 'C'))
            copySteps();
        else if (! shift && (code == 'v' || code == 'V'))
            pasteSteps();
        else
            return false;
        return true;
    }

    const int step = cursorStep;
    // The ops row is one row of three switches per step: Up, Down and Tab treat it as one row
    // (coming back to the switch last visited), Left and Right walk its switches one by one.
    const bool inOpsRow = ! ornamentView && isOpsRow (cursorRow);
    if (inOpsRow)
        lastOpsSwitch = cursorRow - rowOpsVolume;

    if ((code == K::leftKey || code == K::rightKey) && inOpsRow && ! shift)
    {
        const int switchIndex = juce::jlimit (0, 3 * vrell::kNumSteps - 1,
                                              3 * step + cursorRow - rowOpsVolume + (code == K::leftKey ? -1 : 1));
        moveCursor (switchIndex / 3, rowOpsVolume + switchIndex % 3, false);
    }
    else if (code == K::leftKey)
        moveCursor (step - 1, cursorRow, shift);
    else if (code == K::rightKey)
        moveCursor (step + 1, cursorRow, shift);
    else if (code == K::upKey)
        moveCursor (step - (ornamentView ? 16 : 0), ornamentView ? cursorRow : sampleRowBeside (cursorRow, -1), shift);
    else if (code == K::downKey)
        moveCursor (step + (ornamentView ? 16 : 0), ornamentView ? cursorRow : sampleRowBeside (cursorRow, 1), shift);
    else if (code == K::homeKey)
        moveCursor (0, cursorRow, shift);
    else if (code == K::endKey)
        moveCursor (kLastStep, cursorRow, shift);
    else if (code == K::pageUpKey)
        moveCursor (step - 16, cursorRow, shift);
    else if (code == K::pageDownKey)
        moveCursor (step + 16, cursorRow, shift);
    else if (code == K::tabKey)
    {
        // Round the rows: the sample's rows in the sample view, the rows of sixteen steps in
        // the ornament view.
        const int direction = shift ? -1 : 1;
        if (ornamentView)
            moveCursor ((step + 16 * direction + vrell::kNumSteps) % vrell::kNumSteps, cursorRow, false);
        else
            moveCursor (step, sampleRowBeside (cursorRow, direction, true), false);
    }
    else if (code == K::escapeKey)
    {
        if (selectionAnchor >= 0)
        {
            selectionAnchor = -1;
            repaint();
        }
        else
        {
            giveAwayKeyboardFocus();
        }
    }
    else if (code == K::spaceKey || code == K::returnKey)
        return toggleAtCursor();
    else if (code == K::deleteKey)
        clearSteps();
    else if (code == K::insertKey)
        shiftSteps (true);
    else if (code == K::backspaceKey)
        shiftSteps (false);
    else
        return typeValue (key.getTextCharacter());

    return true;
}

bool TrackerGrid::typeValue (juce::juce_wchar c)
{
    const int sample = currentSample();
    const int ornament = currentOrnament();
    const int step = cursorStep;
    auto& bank = processor.bank;

    if (viewMode == 0 && cursorRow == rowVolume)
    {
        const int digit = hexDigit (c);
        if (digit < 0)
            return false;
        keyEdit ([&] { writeCell (bank.envData[sample][step], digit); });
        // One digit is the whole value: on to the next step, as trackers do.
        moveCursor (step + 1, cursorRow, false);
        return true;
    }

    vrell::Cell* cell = nullptr;
    int limit = 0;
    bool isSigned = true;
    if (viewMode == 1)
    {
        if (ornament == 0)
            return false;
        cell = &bank.ornData[ornament][step];
        limit = kOrnamentLimit;
    }
    else if (cursorRow == rowToneOffset)
    {
        cell = &bank.valData[sample][step];
        limit = kValueLimit;
    }
    else if (cursorRow == rowNoise)
    {
        cell = &bank.noiseData[sample][step];
        limit = kNoiseLimit;
        isSigned = false;
    }
    else
    {
        return false;
    }

    // Decimal, as these rows show their values. Digits append until the cursor moves (a digit
    // that would pass the row's limit starts afresh). "-" before any digit makes the value
    // negative and lets the digits that follow replace it; after digits it flips the sign.
    // "+" likewise makes it positive.
    const auto current = static_cast<juce::int64> (cell->get());
    const int currentMagnitude = static_cast<int> (juce::jmin ((juce::int64) limit, std::abs (current)));

    if (c >= '0' && c <= '9')
    {
        const int digit = static_cast<int> (c - '0');
        if (! entryOpen || entryFresh)
        {
            entryNegative = entryOpen && entryNegative;
            entryOpen = true;
            entryFresh = false;
            entryMagnitude = digit;
        }
        else
        {
            const int grown = entryMagnitude * 10 + digit;
            entryMagnitude = grown > limit ? digit : grown;
        }
    }
    else if (isSigned && (c == '-' || c == '+' || c == '='))
    {
        const bool minus = c == '-';
        if (! entryOpen)
        {
            entryOpen = true;
            entryFresh = true;
            entryMagnitude = currentMagnitude;
            entryNegative = minus;
        }
        else
        {
            entryNegative = minus && ! entryNegative;
        }
    }
    else
    {
        return false;
    }

    const int value = entryNegative ? -entryMagnitude : entryMagnitude;
    keyEdit ([&] { writeCell (*cell, value); });
    return true;
}

bool TrackerGrid::toggleAtCursor()
{
    if (viewMode != 0)
        return false;

    auto& bank = processor.bank;
    const int sample = currentSample();
    const int step = cursorStep;
    vrell::SampleColumn* masks[3] = { &bank.maskTData, &bank.maskNData, &bank.maskEData };

    switch (cursorRow)
    {
        case rowOpsVolume:
        case rowOpsTone:
        case rowOpsEnvelope:
            // The same press as a click on that third of the cell.
            keyEdit ([&] { pressOpsSwitch (sample, step, cursorRow - rowOpsVolume); });
            return true;
        case rowMaskT:
        case rowMaskN:
        case rowMaskE:
        {
            auto& cell = (*masks[cursorRow - rowMaskT])[sample][step];
            keyEdit ([&] { writeCell (cell, cell.get() > 0 ? 0 : 1); });
            return true;
        }
        default:
            return false;
    }
}

void TrackerGrid::clearSteps()
{
    const int first = selectionFirst(), last = selectionLast();
    auto& bank = processor.bank;

    if (viewMode == 1)
    {
        const int ornament = currentOrnament();
        if (ornament == 0)
            return;
        keyEdit ([&] {
            for (int s = first; s <= last; ++s)
                writeCell (bank.ornData[ornament][s], defaults().ornData[ornament][s].get());
        });
        return;
    }

    const int sample = currentSample();
    keyEdit ([&] {
        for (int s = first; s <= last; ++s)
        {
            const auto cells = sampleStepCells (bank, sample, s);
            const auto fresh = sampleStepCells (defaults(), sample, s);
            for (int i = 0; i < kCellsPerSampleStep; ++i)
                writeCell (*cells[(size_t) i], fresh[(size_t) i]->get());
        }
    });
}

void TrackerGrid::shiftSteps (bool insert)
{
    // Insert moves the cursor's step and those after it one later (the last falls off) and
    // leaves a fresh step at the cursor; Backspace removes the cursor's step and moves those
    // after it one earlier, with a fresh last step.
    const int at = cursorStep;
    auto& bank = processor.bank;

    const auto shift = [&] (auto cellOf, auto freshOf)
    {
        if (insert)
        {
            for (int s = kLastStep; s > at; --s)
                writeCell (cellOf (s), cellOf (s - 1).get());
            writeCell (cellOf (at), freshOf (at));
        }
        else
        {
            for (int s = at; s < kLastStep; ++s)
                writeCell (cellOf (s), cellOf (s + 1).get());
            writeCell (cellOf (kLastStep), freshOf (kLastStep));
        }
    };

    if (viewMode == 1)
    {
        const int ornament = currentOrnament();
        if (ornament == 0)
            return;
        keyEdit ([&] {
            shift ([&] (int s) -> vrell::Cell& { return bank.ornData[ornament][s]; },
                   [&] (int s) { return defaults().ornData[ornament][s].get(); });
        });
        return;
    }

    const int sample = currentSample();
    keyEdit ([&] {
        for (size_t i = 0; i < kCellsPerSampleStep; ++i)
            shift ([&] (int s) -> vrell::Cell& { return *sampleStepCells (bank, sample, s)[i]; },
                   [&] (int s) { return sampleStepCells (defaults(), sample, s)[i]->get(); });
    });
}

void TrackerGrid::copySteps()
{
    const int first = selectionFirst(), last = selectionLast();
    auto& bank = processor.bank;
    const bool ornamentView = viewMode == 1;
    const int ornament = currentOrnament();
    if (ornamentView && ornament == 0)
        return;

    stepClipboard.clear();
    clipboardHoldsOrnament = ornamentView;
    for (int s = first; s <= last; ++s)
    {
        std::vector<int32_t> cells;
        if (ornamentView)
            cells.push_back (bank.ornData[ornament][s].get());
        else
            for (auto* cell : sampleStepCells (bank, currentSample(), s))
                cells.push_back (cell->get());
        stepClipboard.push_back (std::move (cells));
    }
}

void TrackerGrid::pasteSteps()
{
    const bool ornamentView = viewMode == 1;
    const int ornament = currentOrnament();
    if (stepClipboard.empty() || clipboardHoldsOrnament != ornamentView || (ornamentView && ornament == 0))
        return;

    auto& bank = processor.bank;
    const int sample = currentSample();
    keyEdit ([&] {
        for (size_t i = 0; i < stepClipboard.size() && cursorStep + (int) i <= kLastStep; ++i)
        {
            const int s = cursorStep + (int) i;
            const auto& cells = stepClipboard[i];
            if (ornamentView)
            {
                writeCell (bank.ornData[ornament][s], cells[0]);
                continue;
            }
            const auto targets = sampleStepCells (bank, sample, s);
            for (size_t k = 0; k < targets.size(); ++k)
                writeCell (*targets[k], cells[k]);
        }
    });
}

void TrackerGrid::pickStep (int delta, bool ornament)
{
    if (ornament)
        pick (true, juce::jlimit (0, vrell::kNumOrnamentSlots - 1, currentOrnament() + delta));
    else
        pick (false, juce::jlimit (1, vrell::kNumSamples, currentSample() + 1 + delta));
}

void TrackerGrid::showPlace (bool ornament, int step)
{
    if (viewMode != (ornament ? 1 : 0))
    {
        viewMode = ornament ? 1 : 0;
        selectionAnchor = -1;
        entryOpen = false;
    }
    if (step >= 0 && step <= kLastStep)
    {
        cursorStep = step;
        selectionAnchor = -1;
        entryOpen = false;
        if (! ornament)
            page = step / 16;
    }
    repaint();
}

void TrackerGrid::placeCursor (float x, float y, const Geometry& geo)
{
    using namespace vrell::gridlayout;
    if (x < kGridLeft || x > kGridLeft + geo.gw || y < kHeaderHeight)
        return;

    const int col = columnAt (x, geo);
    if (viewMode == 1)
    {
        const int row = juce::jlimit (0, 3, static_cast<int> ((y - kHeaderHeight) / geo.ch));
        cursorStep = 16 * row + col;
    }
    else
    {
        cursorStep = 16 * page + col;
        if (y < kValueRowTop)
            cursorRow = rowOpsVolume + juce::jlimit (0, 2, static_cast<int> ((x - kGridLeft - (float) col * geo.cw) / (geo.cw / 3.0f)));
        else if (y < kBarTop)
            cursorRow = rowToneOffset;
        else if (y < geo.barBottom + 6.0f)
            cursorRow = cursorRow == rowNoise || altHeld ? rowNoise : rowVolume;
        else if (const int r = static_cast<int> ((y - geo.maskTop) / kMaskRowHeight); r >= 0 && r <= 2)
            cursorRow = rowMaskT + r;
    }
    selectionAnchor = -1;
    entryOpen = false;
}

// What presses, drags, releases, double-clicks and pointer moves do. Every edit writes one
// cell straight into the processor's bank; the audio thread sees it at its next read. The
// host hears of the change once, at the end of the gesture that made it.

#include "TrackerGrid.h"
#include "PluginProcessor.h"
#include "TrackerGridLayout.h"

#include <cmath>
#include <cstdlib>

using namespace vrell::gridlayout;

namespace
{
// The drag unit for the first modifier held: Alt, Ctrl, Shift, none.
struct DragUnits
{
    // Indexed by the modifiers held, in this order of precedence, when dragValue picks the step
    // size.
    int alt, ctrl, shift, none;
};

// From a value of 0, an Alt drag hits the 4095 clamp on its fourth step, since 4 × 1024 is 4096.
constexpr DragUnits kValueDragUnits { 1024, 128, 1, 16 };
constexpr DragUnits kOrnamentDragUnits { 24, 12, 1, 4 };
// dragValue clamps to both signs of these, so value cells span -4095..4095 and ornament cells
// -96..96.
constexpr int kValueLimit = 4095;
constexpr int kOrnamentLimit = 96;
} // namespace

//==============================================================================
void TrackerGrid::mouseDown (const juce::MouseEvent& e)
{
    // Worked out once and passed down, so every hit test of this press uses the same layout.
    const auto geo = geometry();
    const auto x = static_cast<float> (e.x);
    const auto y = static_cast<float> (e.y);

    // A rename the press ends is a step of its own, before the press's gesture.
    if (confirmKind == 0 && nameEditTarget != 0)
        commitNameEdit();

    // A click gives the grid the keyboard and puts the cursor where it landed.
    grabKeyboardFocus();
    // With the confirmation box up the cursor stays put, so a click on Yes or No does not move it.
    if (confirmKind == 0)
        placeCursor (x, y, geo);

    // The second press of a double-click on a switch of the ops row joins the first press's
    // undo step.
    const bool inOpsRow = confirmKind == 0 && viewMode == 0 && y >= kOpsRowTop && y < kValueRowTop
                          && x >= kGridLeft && x <= kGridLeft + geo.gw;
    // The flag is read before it is cleared, so only the press that directly follows an ops edit
    // can join that edit's step.
    gestureStarted (inOpsRow && e.getNumberOfClicks() > 1 && lastGestureWasOpsEdit);
    lastGestureWasOpsEdit = false;

    // While the box is up every press goes to it; a press outside Yes and No leaves the box open.
    if (confirmKind != 0)
    {
        pressConfirmation (x, y, geo);
        return;
    }

    // The strip left of the grid splits below the header: the upper half shows the sample view,
    // the lower half the ornament view. With H of 300 the split is at 162.5.
    if (x < kStripWidth && y >= kHeaderHeight)
    {
        viewMode = y >= kHeaderHeight + (geo.H - kHeaderHeight) / 2.0f ? 1 : 0;
        repaint();
        return;
    }

    if (y < kHeaderHeight)
    {
        pressHeader (x, y);
        return;
    }

    if (viewMode == 1)
        pressOrnamentBody (e, x, y, geo);
    else
        pressSampleBody (e, x, y, geo);
}

void TrackerGrid::pressConfirmation (float x, float y, const Geometry& geo)
{
    // The box is centred in the grid, and Yes and No sit at fixed offsets from its corner, as in
    // the shared layout figures.
    const auto box = confirmBox (geo.W, geo.H);
    const juce::Point<float> point (x, y);

    if (yesBox (box).contains (point))
    {
        // The kinds come from pressHeader: 1 and 2 reset the current or every sample, 3 and 4 the
        // current or every ornament.
        switch (confirmKind)
        {
            case 1: processor.resetCurrentSample(); break;
            case 2: processor.resetAllSamples(); break;
            case 3: processor.resetCurrentOrnament(); break;
            case 4: processor.resetAllOrnaments(); break;
            default: break;
        }
        // Yes and No both close the box and release the header button that asked for it.
        confirmKind = 0;
        pressedButton = -1;
    }
    else if (noBox (box).contains (point))
    {
        confirmKind = 0;
        pressedButton = -1;
    }

    repaint();
}

void TrackerGrid::pressHeader (float x, float y)
{
    const juce::Point<float> point (x, y);
    const bool sampleView = viewMode == 0;

    // The areas are tried in this order; a number area opens the pick menu, for ornaments when the
    // ornament number was hit.
    if (sampleNumberArea.contains (point) || ornamentNumberArea.contains (point))
    {
        openPickMenu (ornamentNumberArea.contains (point));
        return;
    }

    if (sampleNameArea.contains (point))
    {
        // A name edit targets 1 for the sample and 2 for the ornament; ornament 0 has no name to
        // edit.
        startNameEdit (1, sampleNameArea, processor.bank.sampleNames.get (currentSample()));
        return;
    }

    if (ornamentNameArea.contains (point))
    {
        const int ornament = currentOrnament();
        if (ornament != 0)
            startNameEdit (2, ornamentNameArea, processor.bank.ornamentNames.get (ornament));
        return;
    }

    if (buttonSetToggleArea.contains (point))
    {
        // The toggle swaps the four buttons between the file set and the clipboard and reset set;
        // 5 is its id, as in mouseMove's hover.
        showFileButtons = ! showFileButtons;
        pressedButton = 5;
        repaint();
        return;
    }

    // The first of the four areas holding the point wins, giving ids 1..4, or 0 when none does.
    int id = 0;
    for (int i = 0; i < 4 && id == 0; ++i)
        if (buttonAreas[i].contains (point))
            id = i + 1;

    if (id != 0)
    {
        pressedButton = id;

        if (showFileButtons)
        {
            switch (id)
            {
                case 1: sampleView ? processor.saveSampleToFile() : processor.saveOrnamentToFile(); break;
                case 2: sampleView ? processor.loadSampleFromFile() : processor.loadOrnamentFromFile(); break;
                case 3: processor.saveAllToFile(); break;
                case 4: processor.loadAllFromFile(); break;
                default: break;
            }
        }
        else
        {
            // Resets only ask; the confirmation box runs them.
            switch (id)
            {
                case 1: sampleView ? processor.copySampleToClipboard() : processor.copyOrnamentToClipboard(); break;
                case 2: sampleView ? processor.pasteSampleFromClipboard() : processor.pasteOrnamentFromClipboard(); break;
                case 3: confirmKind = sampleView ? 1 : 3; break;
                case 4: confirmKind = sampleView ? 2 : 4; break;
                default: break;
            }
        }
    }

    repaint();
}

// Two clicks make a loop. The first sets both ends to its step and remembers it; the second sets
// the start to that step and the end to the later of the two. Clicks on 4 then 10 give 4..10; on
// 10 then 4 they give 10..10. Each caller keeps its own pending step.
void TrackerGrid::applyLoopClick (int& pendingStep, vrell::Cell& loopStart, vrell::Cell& loopEnd, int step) noexcept
{
    if (pendingStep < 0)
    {
        pendingStep = step;
        writeCell (loopStart, step);
        writeCell (loopEnd, step);
        return;
    }

    writeCell (loopStart, pendingStep);
    writeCell (loopEnd, step >= pendingStep ? step : pendingStep);
    pendingStep = -1;
}

// Equal values are skipped, so editChanged marks only real changes and finishEdit tells the host
// only when a cell differs.
void TrackerGrid::writeCell (vrell::Cell& cell, int32_t value) noexcept
{
    if (cell.get() == value)
        return;
    cell.set (value);
    editChanged = true;
}

void TrackerGrid::pressOpsSwitch (int sample, int step, int which) noexcept
{
    // Widened, and the volume cycle taken as a true modulus, so that whatever a document left in
    // a cell, a press never overflows and the cycle lands back in 0..2.
    auto& ops = processor.bank.ops[sample][step];
    if (which == 0)
    {
        auto& cell = ops[vrell::opsVol];
        // A cell at 2 becomes 0; a cell at -5 gives -4 % 3 = -1, then (-1 + 3) % 3 = 2.
        writeCell (cell, static_cast<int32_t> ((((juce::int64) cell.get() + 1) % 3 + 3) % 3));
        return;
    }
    auto& cell = ops[which == 1 ? vrell::opsTone : vrell::opsEnv];
    // The tone and envelope switches swap 0 and 1.
    writeCell (cell, static_cast<int32_t> (1 - (juce::int64) cell.get()));
}

void TrackerGrid::finishEdit()
{
    if (! editChanged)
        return;
    // Cleared before telling the host, so the next gesture starts unchanged.
    editChanged = false;
    processor.markTrackerDataDirty();
}

void TrackerGrid::pressOrnamentBody (const juce::MouseEvent& e, float x, float y, const Geometry& geo)
{
    const int ornament = currentOrnament();
    if (ornament == 0 || x < kGridLeft || x > kGridLeft + geo.gw)
        return;

    // The ornament view is four rows of sixteen steps: row 2, column 5 is step 37.
    const int row = juce::jlimit (0, 3, static_cast<int> ((y - kHeaderHeight) / geo.ch));
    const int s = 16 * row + columnAt (x, geo);

    if (e.mods.isCtrlDown())
    {
        applyLoopClick (pendingOrnamentLoopStep, processor.bank.ornamentLoopStart[ornament],
                        processor.bank.ornamentLoopEnd[ornament], s);
        repaint();
        return;
    }

    // Ctrl is never down here, since a Ctrl press set the loop and returned; pressing it mid-drag
    // still resets the base in dragValue.
    ornamentDrag = true;
    dragAnchorY = e.y;
    dragBaseValue = processor.bank.ornData[ornament][s].get();
    dragStep = s;
    dragShift = e.mods.isShiftDown();
    dragCtrl = e.mods.isCtrlDown();
    dragAlt = e.mods.isAltDown();
}

void TrackerGrid::pressSampleBody (const juce::MouseEvent& e, float x, float y, const Geometry& geo)
{
    // The page arrows sit in the bar band beside the grid; the checks keep page in 0..3.
    if (y >= kBarTop && y < geo.barBottom)
    {
        if (x > kStripWidth && x < kGridLeft && page > 0)
        {
            --page;
            repaint();
            return;
        }
        if (x > geo.W - 35.0f && page <= 2)
        {
            ++page;
            repaint();
            return;
        }
    }

    if (x < kGridLeft || x > kGridLeft + geo.gw)
        return;

    const int col = columnAt (x, geo);
    const int s = 16 * page + col;
    const int sample = currentSample();
    auto& bank = processor.bank;

    // Ctrl in the bar band, or up to 6 pixels below it, sets the sample loop instead of drawing.
    if (e.mods.isCtrlDown() && y >= kBarTop && y < geo.barBottom + 6.0f)
    {
        applyLoopClick (pendingSampleLoopStep, bank.sampleLoopStart[sample], bank.sampleLoopEnd[sample], s);
        repaint();
        return;
    }

    if (y < kValueRowTop)
    {
        opsPress = true;
        // The cell is split in thirds: with cw of 30 and x 21 pixels into it, 21 / 10 gives 2, the
        // envelope switch.
        const int k = static_cast<int> ((x - kGridLeft - (float) col * geo.cw) / (geo.cw / 3.0f));
        pressOpsSwitch (sample, s, juce::jlimit (0, 2, k));
        repaint();
        return;
    }

    if (y < kBarTop)
    {
        valueDrag = true;
        dragAnchorY = e.y;
        dragBaseValue = bank.valData[sample][s].get();
        dragStep = s;
        dragShift = e.mods.isShiftDown();
        dragCtrl = e.mods.isCtrlDown();
        dragAlt = e.mods.isAltDown();
        return;
    }

    // The 6 pixels below the bar still count as the bar, so a drag can reach the bottom value
    // easily.
    if (y < geo.barBottom + 6.0f)
    {
        barDrag = true;
        handleMouseInput (e);
        return;
    }

    const int r = static_cast<int> ((y - geo.maskTop) / kMaskRowHeight);
    // Presses below the third mask row are ignored.
    if (r > 2)
        return;

    const vrell::SampleColumn* maskColumns[3] = { &bank.maskTData, &bank.maskNData, &bank.maskEData };
    maskDrag = true;
    // The pressed cell's state sets the value the whole drag paints: every cell it crosses gets
    // the opposite.
    maskWasSet = (*maskColumns[r])[sample][s].get() > 0;
    handleMouseInput (e);
}

void TrackerGrid::handleMouseInput (const juce::MouseEvent& e)
{
    const auto geo = geometry();
    const auto x = static_cast<float> (e.x);
    const auto y = static_cast<float> (e.y);

    if (x < kGridLeft || x > kGridLeft + geo.gw)
        return;

    // Press and drag both come here; the column uses the page shown, so a drag never leaves the
    // page.
    const int s = 16 * page + columnAt (x, geo);
    const int sample = currentSample();
    auto& bank = processor.bank;

    if (maskDrag && y >= geo.maskTop)
    {
        // The drag writes to whichever mask row the pointer is over, not only the one first
        // pressed.
        const int r = static_cast<int> ((y - geo.maskTop) / kMaskRowHeight);
        if (r <= 2)
        {
            vrell::SampleColumn* maskColumns[3] = { &bank.maskTData, &bank.maskNData, &bank.maskEData };
            writeCell ((*maskColumns[r])[sample][s], maskWasSet ? 0 : 1);
        }
    }
    else if (barDrag && geo.barH > 0.0f)
    {
        const double barH = geo.barH;
        // f runs from 0 at the bar's top to 1 at its bottom. With barH 100 and y 50 below kBarTop,
        // f is 0.5: volume nearbyint(7.5) gives 8, noise nearbyint(15.5) gives 16. Alt at each
        // drag event picks noise.
        const double f = juce::jlimit (0.0, barH, (double) y - kBarTop) / barH;
        // nearbyint in the default rounding mode: halves go to the even neighbour.
        if (e.mods.isAltDown())
            writeCell (bank.noiseData[sample][s], static_cast<int> (std::nearbyint ((1.0 - f) * 31.0)));
        else
            writeCell (bank.envData[sample][s], static_cast<int> (std::nearbyint ((1.0 - f) * 15.0)));
    }

    repaint();
}

void TrackerGrid::mouseDrag (const juce::MouseEvent& e)
{
    if (valueDrag || ornamentDrag)
        dragValue (e);
    else if (viewMode == 0)
        handleMouseInput (e);
}

void TrackerGrid::dragValue (const juce::MouseEvent& e)
{
    const int ornament = currentOrnament();
    // The fixed slot 0 is never edited, even if the ornament changed to it during the drag.
    if (ornamentDrag && ornament == 0)
        return;

    // The current sample is read afresh on each drag event, while dragStep stays fixed from the
    // press.
    auto& cell = valueDrag ? processor.bank.valData[currentSample()][dragStep]
                           : processor.bank.ornData[ornament][dragStep];
    const auto& units = valueDrag ? kValueDragUnits : kOrnamentDragUnits;
    const int limit = valueDrag ? kValueLimit : kOrnamentLimit;

    const bool shift = e.mods.isShiftDown();
    const bool ctrl = e.mods.isCtrlDown();
    const bool alt = e.mods.isAltDown();
    if (shift != dragShift || ctrl != dragCtrl || alt != dragAlt)
    {
        // A modifier change keeps the value reached and counts further motion from here.
        dragBaseValue = cell.get();
        dragAnchorY = e.y;
        dragShift = shift;
        dragCtrl = ctrl;
        dragAlt = alt;
    }

    // Upward motion makes d positive. Within 4 pixels of the anchor the cell returns to its base
    // value.
    const int d = dragAnchorY - e.y;
    if (d >= -4 && d <= 4)
    {
        if (cell.get() != dragBaseValue)
        {
            writeCell (cell, dragBaseValue);
            repaint();
        }
        return;
    }

    const int unit = alt ? units.alt : ctrl ? units.ctrl : shift ? units.shift : units.none;
    // Each 10 pixels past the dead zone adds a unit: d of 5 gives 1 step, 15 gives 2, -25 gives 3
    // steps down.
    const juce::int64 steps = ((juce::int64) std::abs ((juce::int64) d) - 5) / 10 + 1;
    const juce::int64 wanted = (juce::int64) dragBaseValue + unit * (d < 0 ? -steps : steps);
    const int value = static_cast<int> (juce::jlimit ((juce::int64) -limit, (juce::int64) limit, wanted));
    if (value != cell.get())
    {
        writeCell (cell, value);
        repaint();
    }
}

void TrackerGrid::mouseUp (const juce::MouseEvent&)
{
    // Clearing every drag mode leaves a later mouseDrag with nothing to write.
    maskDrag = false;
    barDrag = false;
    valueDrag = false;
    ornamentDrag = false;
    pressedButton = -1;
    gestureCompleted();
    repaint();
    finishEdit();
}

void TrackerGrid::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto geo = geometry();
    const auto x = static_cast<float> (e.x);
    const auto y = static_cast<float> (e.y);

    if (confirmKind != 0 || x < kGridLeft || x > kGridLeft + geo.gw)
        return;

    // Part of the press's gesture when it comes between press and release.
    const vrell::BankHistory::Scope step (processor.bankHistory);
    const int col = columnAt (x, geo);

    // A double-click on the value row sets that step's value to 0.
    if (viewMode == 0 && y >= kValueRowTop && y < kBarTop)
    {
        writeCell (processor.bank.valData[currentSample()][16 * page + col], 0);
        repaint();
        finishEdit();
        return;
    }

    const int ornament = currentOrnament();
    if (viewMode == 1 && ornament != 0 && y >= kHeaderHeight)
    {
        const int row = juce::jlimit (0, 3, static_cast<int> ((y - kHeaderHeight) / geo.ch));
        writeCell (processor.bank.ornData[ornament][16 * row + col], 0);
        repaint();
        finishEdit();
    }
}

void TrackerGrid::mouseMove (const juce::MouseEvent& e)
{
    const int before = hoverButton;
    // Only the header buttons hover, the four in order and then the toggle as 5; the repaint comes
    // only when the hover changes.
    hoverButton = -1;

    const juce::Point<float> point ((float) e.x, (float) e.y);
    if (point.y < kHeaderHeight)
    {
        for (int i = 0; i < 4 && hoverButton < 0; ++i)
            if (buttonAreas[i].contains (point))
                hoverButton = i + 1;
        if (hoverButton < 0 && buttonSetToggleArea.contains (point))
            hoverButton = 5;
    }

    if (hoverButton != before)
        repaint();
}

void TrackerGrid::mouseExit (const juce::MouseEvent&)
{
    hoverButton = -1;
    repaint();
}

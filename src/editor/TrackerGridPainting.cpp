// Everything the grid draws. Each paint reads the bank and the indices as they are at that
// moment; a value that changes while painting is drawn as read and the next repaint catches up.

#include "TrackerGrid.h"
#include "PluginProcessor.h"
#include "LarkvaneLookAndFeel.h"
#include "TrackerGridLayout.h"

#include <cmath>

using namespace vrell::gridlayout;

namespace
{
// Builds an opaque colour from 0 to 255 channel values.
juce::Colour rgb (int r, int g, int b)
{
    return juce::Colour (static_cast<juce::uint8> (r), static_cast<juce::uint8> (g), static_cast<juce::uint8> (b));
}

juce::Colour floatRgb (float r, float g, float b, float a = 1.0f)
{
    return juce::Colour::fromFloatRGBA (r, g, b, a);
}

// Shared value colours: grey marks zero or off, red a negative value or the "-" volume op, cyan a
// positive value or an op that is on, orange the noise bar, and green the loop span.
const juce::Colour kGrey = rgb (120, 125, 135);
const juce::Colour kRed = floatRgb (1.0f, 0.4f, 0.4f);
const juce::Colour kCyan = floatRgb (0.0f, 0.8f, 1.0f);
const juce::Colour kOrange = floatRgb (1.0f, 0.5f, 0.0f);
const juce::Colour kLoopGreen = floatRgb (0.2f, 0.8f, 0.2f);
const juce::Colour kRowLabelColour = rgb (160, 165, 175);

juce::Font plainFont (float height) { return juce::Font (height, juce::Font::plain); }
// Bold text goes through vrell::boldFont, so the look-and-feel decides the bold face.
juce::Font boldFont (float height) { return vrell::boldFont (height); }

// Width of the glyph bounding box of the whole text, whitespace included, rounded up.
int textWidthRoundedUp (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // Trailing spaces count toward the width, so the width of a "...     Name: " label reaches
    // past its spaces, and the name drawn after it starts there.
    return static_cast<int> (std::ceil (glyphs.getBoundingBox (0, -1, true).getWidth()));
}

juce::String twoDigits (juce::int64 value)
{
    // Pads to at least two digits and never truncates: 5 gives "05" and 123 stays "123"; callers
    // pass magnitudes, so no sign is padded.
    return juce::String (value).paddedLeft ('0', 2);
}

// A header button's caption and fill colour, with the colour given as float RGB and turned into a
// colour only when drawn.
struct HeaderButton
{
    const char* caption;
    float r, g, b;
};

// Indexed by button id - 1.
const HeaderButton kEditButtons[4] = {
    { "Copy", 0.2f, 0.4f, 0.6f },
    { "Paste", 0.2f, 0.6f, 0.4f },
    { "Reset", 0.6f, 0.3f, 0.2f },
    { "Reset All", 0.7f, 0.2f, 0.2f },
};

// Shares button ids 1 to 4 with the edit set; whichever set showFileButtons selects is drawn into
// the same buttonAreas slots.
const HeaderButton kFileButtons[4] = {
    { "Save", 0.4f, 0.2f, 0.4f },
    { "Load", 0.2f, 0.4f, 0.2f },
    { "Save All", 0.5f, 0.2f, 0.5f },
    { "Load All", 0.2f, 0.5f, 0.2f },
};

// Indexed by confirmKind.
const char* const kConfirmQuestions[5] = {
    "",
    "Reset this sample?",
    "Reset all samples?",
    "Reset this ornament?",
    "Reset all ornaments?",
};
} // namespace

//==============================================================================
void TrackerGrid::paint (juce::Graphics& g)
{
    // Geometry is computed once and handed to every painter, so all parts of one paint agree on
    // the sizes.
    const auto geo = geometry();

    g.fillAll (floatRgb (0.15f, 0.15f, 0.15f));
    g.setColour (rgb (30, 30, 30));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, geo.W, kHeaderHeight));

    paintHeader (g, geo);
    paintViewStrip (g, geo);

    // viewMode 0 is the sample view; any other value draws the ornament view.
    if (viewMode == 0)
        paintSampleView (g, geo);
    else
        paintOrnamentView (g, geo);

    // The cursor comes after the view so its outline lies on top of the cells, bars and dots.
    if (cursorShown())
        paintCursor (g, geo);

    g.setColour (juce::Colours::white.withAlpha (0.3f));
    // The half-pixel inset puts the 1-pixel border on pixel centres, and it is drawn after the
    // content so nothing covers it.
    g.drawRoundedRectangle (0.5f, 0.5f, geo.W - 1.0f, geo.H - 1.0f, 6.0f, 1.0f);

    // The confirmation comes last so that its dimming layer covers everything, the border
    // included.
    if (confirmKind != 0)
        paintConfirmation (g, geo);
}

// Besides drawing, this stores the hit areas (sample and ornament number and name areas, the set
// toggle and buttonAreas) from the text widths of this paint; other code reads those areas, so
// they only reflect the layout once a header has been painted.
void TrackerGrid::paintHeader (juce::Graphics& g, const Geometry& geo)
{
    const auto labelFont = plainFont (12.0f);
    const auto nameFont = boldFont (12.0f);
    const int sample = currentSample();
    const int ornament = currentOrnament();

    // The sample is shown one-based, so index 0 reads "Sample 1/16", while the ornament below is
    // shown as its raw index, where 0 is the disabled ornament.
    const juce::String sampleLabel = "Sample " + juce::String (sample + 1) + "/16     Name: ";
    g.setColour (juce::Colours::white);
    g.setFont (labelFont);
    g.drawText (sampleLabel, juce::Rectangle<float> (10.0f, 0.0f, geo.sw, kHeaderHeight),
                juce::Justification::centredLeft, true);
    // The number area covers "Sample n/16" alone, without the spaces and "Name:", and the pick
    // menu is anchored to it.
    sampleNumberArea = { 10.0f, 0.0f, (float) textWidthRoundedUp (labelFont, "Sample " + juce::String (sample + 1) + "/16"), kHeaderHeight };
    const auto t1 = static_cast<float> (textWidthRoundedUp (labelFont, sampleLabel));
    // The name area starts after the whole label and is sw - t1 wide, so its right edge lands at
    // 10 + sw, the end of the sample half.
    sampleNameArea = { 10.0f + t1, 0.0f, geo.sw - t1, kHeaderHeight };
    // While nameEditTarget is 1 the sample name is left undrawn, leaving its area empty.
    if (nameEditTarget != 1)
    {
        g.setFont (nameFont);
        g.drawText (processor.bank.sampleNames.get (sample), sampleNameArea, juce::Justification::centredLeft, true);
    }

    const juce::String ornamentLabel = "Ornament " + juce::String (ornament) + "/16     Name: ";
    g.setFont (labelFont);
    g.drawText (ornamentLabel, juce::Rectangle<float> (10.0f + geo.sw, 0.0f, geo.sw, kHeaderHeight),
                juce::Justification::centredLeft, true);
    ornamentNumberArea = { 10.0f + geo.sw, 0.0f, (float) textWidthRoundedUp (labelFont, "Ornament " + juce::String (ornament) + "/16"), kHeaderHeight };
    const auto t2 = static_cast<float> (textWidthRoundedUp (labelFont, ornamentLabel));
    ornamentNameArea = { 10.0f + geo.sw + t2, 0.0f, geo.sw - t2, kHeaderHeight };
    // The same rule for the ornament name, with nameEditTarget 2.
    if (nameEditTarget != 2)
    {
        g.setFont (nameFont);
        g.drawText (processor.bank.ornamentNames.get (ornament), ornamentNameArea, juce::Justification::centredLeft, true);
    }

    buttonSetToggleArea = { geo.W - 27.0f, 0.0f, 22.0f, kHeaderHeight };
    // The set toggle uses id 5 in hoverButton and pressedButton, above the four button ids.
    g.setColour (hoverButton == 5 || pressedButton == 5 ? juce::Colours::white : rgb (200, 200, 200));
    const float a = geo.W - 22.0f;
    juce::Path arrow;
    // The arrow points left while the file buttons are shown and right while the edit buttons are
    // shown.
    if (showFileButtons)
        arrow.addTriangle (a + 8.0f, 8.5f, a + 8.0f, 16.5f, a, 12.5f);
    else
        arrow.addTriangle (a, 8.5f, a, 16.5f, a + 8.0f, 12.5f);
    g.fillPath (arrow);

    const auto* buttons = showFileButtons ? kFileButtons : kEditButtons;
    // Buttons are laid out from right to left, starting 32 pixels in from the right edge past the
    // toggle, so id 4 ends up rightmost; a caption 40 pixels wide gives a 56-pixel button at x = W
    // - 88, and the next one ends 6 pixels further left.
    float right = geo.W - 32.0f;
    for (int id = 4; id >= 1; --id)
    {
        const auto& button = buttons[id - 1];
        const auto width = static_cast<float> (textWidthRoundedUp (labelFont, button.caption) + 16);
        right -= width;
        buttonAreas[id - 1] = { right, 4.0f, width, 17.0f };
        drawHeaderButton (g, buttonAreas[id - 1], button.caption, floatRgb (button.r, button.g, button.b), id);
        right -= 6.0f;
    }
}

void TrackerGrid::drawHeaderButton (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& caption,
                                    juce::Colour colour, int id)
{
    // A press outranks a hover: a pressed button is brightened by 0.4 even while hovered, a
    // hovered one by 0.2.
    if (pressedButton == id)
        colour = colour.brighter (0.4f);
    else if (hoverButton == id)
        colour = colour.brighter (0.2f);

    g.setColour (colour);
    g.fillRect (area);
    g.setColour (juce::Colours::white);
    g.setFont (plainFont (12.0f));
    g.drawText (caption, area, juce::Justification::centred, true);
}

// The left strip is split in two halves by the middle line; each label is centred in its half, and
// only the label of the current view is bright.
void TrackerGrid::paintViewStrip (juce::Graphics& g, const Geometry& geo)
{
    const float bodyHeight = geo.H - kHeaderHeight;
    g.setColour (rgb (25, 25, 25));
    g.fillRect (juce::Rectangle<float> (0.0f, kHeaderHeight, kStripWidth, bodyHeight));

    drawVerticalLabel (g, "SAMPLE", 12.5f, kHeaderHeight + 0.25f * bodyHeight, viewMode == 0);
    drawVerticalLabel (g, "ORNAMENT", 12.5f, kHeaderHeight + 0.75f * bodyHeight, viewMode == 1);

    const float m = kHeaderHeight + 0.5f * bodyHeight;
    g.setColour (rgb (75, 75, 75));
    g.drawLine (0.0f, m, kStripWidth, m);
}

// The text is laid out centred on (cx, cy) and then turned a quarter turn counter-clockwise about
// that point, so it reads bottom to top and stays centred there.
void TrackerGrid::drawVerticalLabel (juce::Graphics& g, const juce::String& text, float cx, float cy, bool shown)
{
    const auto font = boldFont (12.0f);
    const int t = textWidthRoundedUp (font, text);

    // The saved state restores the transform when the function returns, so later drawing is not
    // rotated.
    juce::Graphics::ScopedSaveState rotated (g);
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, cx, cy));
    g.setColour (shown ? rgb (230, 230, 230) : rgb (100, 100, 100));
    g.setFont (font);
    // t / 2 is integer division, so an odd text width puts the box half a pixel off centre.
    g.drawText (text, juce::Rectangle<float> (cx - static_cast<float> (t / 2), cy - 5.0f, static_cast<float> (t), 12.0f),
                juce::Justification::centred, true);
}

// Only the 16 steps of the current page are shown, step s = 16 * page + j; with pages 0 to 3, the
// arrows name their neighbours one-based, so page 1 shows "Pg 1" on the left and "Pg 3" on the
// right.
void TrackerGrid::paintSampleView (juce::Graphics& g, const Geometry& geo)
{
    const auto& bank = processor.bank;
    const int sample = currentSample();
    const float midY = kBarTop + geo.barH / 2.0f;

    g.setColour (rgb (200, 200, 200));
    g.setFont (boldFont (13.0f));
    if (page > 0)
    {
        g.drawText ("Pg " + juce::String (page), juce::Rectangle<float> (25.0f, midY - 25.0f, 35.0f, 20.0f),
                    juce::Justification::centred, true);
        juce::Path left;
        left.addTriangle (52.0f, midY - 6.0f, 52.0f, midY + 6.0f, 42.0f, midY);
        g.fillPath (left);
    }
    if (page < 3)
    {
        g.drawText ("Pg " + juce::String (page + 2), juce::Rectangle<float> (geo.W - 35.0f, midY - 25.0f, 35.0f, 20.0f),
                    juce::Justification::centred, true);
        juce::Path right;
        right.addTriangle (geo.W - 27.0f, midY - 6.0f, geo.W - 27.0f, midY + 6.0f, geo.W - 17.0f, midY);
        g.fillPath (right);
    }

    // The T, N and E labels sit on the same 16-pixel pitch as the mask dot rows below them, and
    // "#" labels the row of step numbers.
    g.setColour (kRowLabelColour);
    const char* const rowLabels[3] = { "T", "N", "E" };
    for (int r = 0; r < 3; ++r)
        g.drawText (rowLabels[r], juce::Rectangle<float> (25.0f, geo.maskTop + 2.0f + 16.0f * (float) r, 30.0f, 16.0f),
                    juce::Justification::centredRight, true);
    g.drawText ("#", juce::Rectangle<float> (25.0f, geo.maskTop + 51.0f, 30.0f, 20.0f),
                juce::Justification::centredRight, true);

    g.setColour (floatRgb (0.08f, 0.08f, 0.08f));
    g.fillRect (juce::Rectangle<float> (kGridLeft, kBarTop, geo.gw, geo.barH));
    g.setColour (rgb (25, 25, 25));
    // The 6-pixel strip under the bars holds the loop marker, drawn 2 pixels below the bar bottom.
    g.fillRect (juce::Rectangle<float> (kGridLeft, geo.barBottom, geo.gw, 6.0f));

    // The playing step is loaded once per paint, so every column is compared with the same value
    // even if playback moves on mid-paint.
    const int playing = processor.playingStep.load();
    const int loopStart = bank.sampleLoopStart[sample].get();
    const int loopEnd = bank.sampleLoopEnd[sample].get();
    // Each column's ops row is split into thirds: volume op, tone op, envelope op.
    const float third = geo.cw / 3.0f;
    const auto boldTwelve = boldFont (12.0f);
    const auto barLabelFont = boldFont (10.0f);
    const auto stepFont = plainFont (11.0f);

    for (int j = 0; j < 16; ++j)
    {
        const int s = 16 * page + j;
        const float x = kGridLeft + (float) j * geo.cw;

        g.setColour (rgb (75, 80, 95));
        g.drawLine (x, 25.0f, x, geo.H, 1.0f);

        g.setFont (boldTwelve);
        const int opsVol = bank.ops[sample][s][vrell::opsVol].get();
        const int opsTone = bank.ops[sample][s][vrell::opsTone].get();
        const int opsEnv = bank.ops[sample][s][vrell::opsEnv].get();
        // The volume op has three states, 1 drawn as red "-", 2 as cyan "+" and anything else as
        // grey "0"; the tone and envelope ops are only off (0) or on (any other value).
        g.setColour (opsVol == 1 ? kRed : opsVol == 2 ? kCyan : kGrey);
        g.drawText (opsVol == 1 ? "-" : opsVol == 2 ? "+" : "0", juce::Rectangle<float> (x, kOpsRowTop, third, 20.0f),
                    juce::Justification::centred, true);
        g.setColour (opsTone != 0 ? kCyan : kGrey);
        g.drawText (opsTone != 0 ? "+" : "0", juce::Rectangle<float> (x + third, kOpsRowTop, third, 20.0f),
                    juce::Justification::centred, true);
        g.setColour (opsEnv != 0 ? kCyan : kGrey);
        g.drawText (opsEnv != 0 ? "+" : "0", juce::Rectangle<float> (x + 2.0f * third, kOpsRowTop, third, 20.0f),
                    juce::Justification::centred, true);

        const int value = bank.valData[sample][s].get();
        g.setColour (value == 0 ? kGrey : value < 0 ? kRed : kCyan);
        g.drawText (juce::String (value), juce::Rectangle<float> (x, kValueRowTop, geo.cw, 20.0f),
                    juce::Justification::centred, true);

        // The bar that Alt edits is the opaque one in front.
        const int volume = bank.envData[sample][s].get();
        const int noise = bank.noiseData[sample][s].get();
        // A bar's height is v / full of the bar area: volume is scaled to 15 and noise to 31, so a
        // volume of 8 fills 8/15 of barH; values of zero or below draw no bar and no label.
        auto drawBar = [&] (int v, float full, juce::Colour colour, const juce::String& label, bool front)
        {
            if (v <= 0)
                return;
            // A loaded document may hold values beyond the editor's range; the bar stops at the
            // top of its area rather than covering the rows and the header above it.
            const float h = juce::jmin ((float) v / full * geo.barH, geo.barH);
            // The back bar is drawn first at 0.1 alpha and the front one over it at full alpha, so
            // the order of the two calls below decides which bar is readable.
            g.setColour (colour.withAlpha (front ? 1.0f : 0.1f));
            g.fillRect (juce::Rectangle<float> (x + 1.0f, geo.barBottom - h, geo.cw - 2.0f, h));
            // A label is centred in its bar once the bar is at least 12 pixels tall; shorter bars
            // get it in the bottom 10 pixels of the area.
            const float labelY = h >= 12.0f ? geo.barBottom - h / 2.0f - 4.5f : geo.barBottom - 10.0f;
            g.setColour (juce::Colours::white.withAlpha (front ? 0.9f : 0.2f));
            g.setFont (barLabelFont);
            g.drawText (label, juce::Rectangle<float> (x, labelY, geo.cw, 10.0f), juce::Justification::centred, true);
        };
        // Volume is labelled in uppercase hex, so 10 reads "A" and 15 "F"; noise is labelled in
        // decimal.
        const auto volumeLabel = juce::String::toHexString (volume).toUpperCase();
        const auto noiseLabel = juce::String (noise);
        // The noise bar comes to the front while Alt is held or the cursor is on the noise row.
        if (altHeld || (cursorRow == rowNoise && cursorShown()))
        {
            drawBar (volume, 15.0f, kCyan, volumeLabel, false);
            drawBar (noise, 31.0f, kOrange, noiseLabel, true);
        }
        else
        {
            drawBar (noise, 31.0f, kOrange, noiseLabel, false);
            drawBar (volume, 15.0f, kCyan, volumeLabel, true);
        }

        // The playing step gets a light wash over the whole bar area, drawn after its bars so it
        // tints them.
        if (playing == s)
        {
            g.setColour (juce::Colours::white.withAlpha (0.15f));
            g.fillRect (juce::Rectangle<float> (x, kBarTop, geo.cw - 1.0f, geo.barH));
        }

        // The loop span includes both ends; when loopStart is past loopEnd no step is marked.
        if (loopStart <= s && s <= loopEnd)
        {
            g.setColour (kLoopGreen);
            g.fillRect (juce::Rectangle<float> (x, geo.barBottom + 2.0f, geo.cw, 2.0f));
        }

        const float cx = x + geo.cw / 2.0f;
        // A mask is drawn as set only when its value is positive; zero or negative leaves the ring
        // hollow.
        const int masks[3] = { bank.maskTData[sample][s].get(), bank.maskNData[sample][s].get(),
                               bank.maskEData[sample][s].get() };
        for (int r = 0; r < 3; ++r)
        {
            const float cy = geo.maskTop + 10.0f + 16.0f * (float) r;
            g.setColour (rgb (100, 100, 100));
            g.drawEllipse (cx - 6.0f, cy - 6.0f, 12.0f, 12.0f, 1.5f);
            if (masks[r] > 0)
            {
                g.setColour (rgb (230, 230, 230));
                g.fillEllipse (cx - 3.5f, cy - 3.5f, 7.0f, 7.0f);
            }
        }

        g.setColour (kRowLabelColour);
        g.setFont (stepFont);
        // Step numbers are absolute, not per page: column 3 on page 2 reads "35".
        g.drawText (twoDigits (s), juce::Rectangle<float> (x, geo.maskTop + 51.0f, geo.cw, 20.0f),
                    juce::Justification::centred, true);
    }
}

// All kNumSteps steps are shown at once, 16 to a row: step 37 is the cell in column 5 of row 2.
void TrackerGrid::paintOrnamentView (juce::Graphics& g, const Geometry& geo)
{
    const juce::Rectangle<float> body (kGridLeft, kHeaderHeight, geo.gw, geo.H - kHeaderHeight);
    g.setColour (rgb (20, 20, 20));
    g.fillRect (body);

    const int ornament = currentOrnament();
    // Ornament 0 is the disabled one: the body is dimmed and labelled, and no cells or loop
    // markers are drawn.
    if (ornament == 0)
    {
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillRect (body);
        g.setColour (juce::Colours::white);
        g.setFont (boldFont (24.0f));
        g.drawText ("ORNAMENT DISABLED", body, juce::Justification::centred, true);
        return;
    }

    const auto& bank = processor.bank;
    const int loopStart = bank.ornamentLoopStart[ornament].get();
    const int loopEnd = bank.ornamentLoopEnd[ornament].get();
    const auto stepFont = plainFont (10.0f);
    const auto valueFont = boldFont (14.0f);

    for (int s = 0; s < vrell::kNumSteps; ++s)
    {
        const juce::Rectangle<float> cell (kGridLeft + (float) (s % 16) * geo.cw, kHeaderHeight + (float) (s / 16) * geo.ch,
                                           geo.cw, geo.ch);

        g.setColour (rgb (45, 45, 55));
        g.drawRect (cell, 1.0f);

        g.setColour (rgb (100, 100, 100));
        g.setFont (stepFont);
        g.drawText (twoDigits (s), juce::Rectangle<float> (cell.getX() + 3.0f, cell.getY() + 3.0f, 20.0f, 10.0f),
                    juce::Justification::topLeft, true);

        // Widened so that the most negative cell a document can hold still has a magnitude.
        const juce::int64 v = bank.ornData[ornament][s].get();
        g.setFont (valueFont);
        // The sign is written out and the magnitude padded, so 5 reads "+05", -12 reads "-12" and
        // 0 reads "00".
        if (v == 0)
        {
            g.setColour (kGrey);
            g.drawText ("00", cell, juce::Justification::centred, true);
        }
        else if (v > 0)
        {
            g.setColour (floatRgb (0.4f, 0.8f, 1.0f));
            g.drawText ("+" + twoDigits (v), cell, juce::Justification::centred, true);
        }
        else
        {
            g.setColour (kRed);
            g.drawText ("-" + twoDigits (-v), cell, juce::Justification::centred, true);
        }

        // The ornament loop span is inclusive like the sample one and is marked by a 3-pixel bar
        // along the bottom of each cell.
        if (loopStart <= s && s <= loopEnd)
        {
            g.setColour (kLoopGreen);
            g.fillRect (juce::Rectangle<float> (cell.getX(), cell.getBottom() - 3.0f, geo.cw, 3.0f));
        }
    }
}

void TrackerGrid::paintConfirmation (juce::Graphics& g, const Geometry& geo)
{
    // The dimming covers the whole component, not just the body.
    g.fillAll (juce::Colours::black.withAlpha (0.7f));

    const auto box = confirmBox (geo.W, geo.H);
    g.setColour (rgb (46, 46, 46));
    g.fillRect (box);
    g.setColour (rgb (127, 127, 127));
    g.drawRect (box, 1.0f);

    g.setFont (plainFont (11.0f));
    g.setColour (juce::Colours::white);
    // confirmKind is clamped to the table, so a kind above 4 shows the last question and one below
    // 0 shows the empty entry.
    g.drawText (kConfirmQuestions[juce::jlimit (0, 4, confirmKind)], juce::Rectangle<float> (box.getX(), box.getY() + 15.0f, kConfirmWidth, 20.0f),
                juce::Justification::centred, true);

    g.setColour (floatRgb (0.3f, 0.6f, 0.3f));
    g.fillRect (yesBox (box));
    g.setColour (floatRgb (0.7f, 0.3f, 0.3f));
    g.fillRect (noBox (box));
    g.setColour (juce::Colours::white);
    g.drawText ("YES", yesBox (box), juce::Justification::centred, true);
    g.drawText ("NO", noBox (box), juce::Justification::centred, true);
}

// The selection tint goes down first and the cursor outline over it; both use the same
// step-to-rectangle mapping.
void TrackerGrid::paintCursor (juce::Graphics& g, const Geometry& geo)
{
    const juce::Colour cursorColour = floatRgb (1.0f, 0.85f, 0.2f);
    const int first = selectionFirst(), last = selectionLast();

    // In the ornament view a step maps to its cell; in the sample view it maps to its full-height
    // column, or to an empty rectangle when the step is on another page, which fills and draws
    // nothing.
    const auto stepArea = [&] (int s) -> juce::Rectangle<float>
    {
        if (viewMode == 1)
            return { kGridLeft + (float) (s % 16) * geo.cw, kHeaderHeight + (float) (s / 16) * geo.ch, geo.cw, geo.ch };
        if (s / 16 != page)
            return {};
        return { kGridLeft + (float) (s % 16) * geo.cw, kHeaderHeight, geo.cw, geo.H - kHeaderHeight };
    };

    if (selectionAnchor >= 0)
    {
        g.setColour (cursorColour.withAlpha (0.14f));
        for (int s = first; s <= last; ++s)
            g.fillRect (stepArea (s));
    }

    // A cursor step on another page yields an empty rectangle, and then no outline is drawn.
    auto cell = stepArea (cursorStep);
    if (cell.isEmpty())
        return;

    // In the sample view the column is narrowed to the row under the cursor.
    if (viewMode == 0)
    {
        const float third = geo.cw / 3.0f;
        switch (cursorRow)
        {
            case rowOpsVolume:
            case rowOpsTone:
            case rowOpsEnvelope:
                // The offset from rowOpsVolume picks the third, which relies on the volume, tone
                // and envelope op rows having consecutive ids.
                cell = { cell.getX() + third * (float) (cursorRow - rowOpsVolume), kOpsRowTop, third, 20.0f };
                break;
            case rowToneOffset: cell = { cell.getX(), kValueRowTop, geo.cw, 20.0f }; break;
            case rowVolume:
            // Volume and noise share the bar area, so both rows outline the same rectangle and
            // only the colour tells them apart.
            case rowNoise: cell = { cell.getX(), kBarTop, geo.cw, geo.barH }; break;
            default:
                // Any other row is taken as a mask row, counted from rowMaskT in steps of
                // kMaskRowHeight.
                cell = { cell.getX(), geo.maskTop + 2.0f + kMaskRowHeight * (float) (cursorRow - rowMaskT), geo.cw, kMaskRowHeight };
                break;
        }
    }

    // The noise row's outline is orange, matching the noise bar it edits.
    g.setColour (cursorRow == rowNoise && viewMode == 0 ? kOrange : cursorColour);
    // Shrinking by one pixel keeps the 2-pixel stroke inside the cell, clear of the neighbouring
    // cells.
    g.drawRect (cell.reduced (1.0f), 2.0f);
}

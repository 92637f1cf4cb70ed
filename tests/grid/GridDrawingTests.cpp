// What paint stores and draws: the header areas, the front bar, the playing step, and a
// snapshot of each view for a reviewer.

#include "GridRig.h"

#include <cmath>

using namespace gridtest;

namespace
{
// Lays the label out in a 12-point plain font and rounds its width up to whole pixels; the
// expected name areas below are built from this number, so they match only if the grid measures
// its labels with the same font and rounding.
int labelWidth (const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (juce::Font (12.0f, juce::Font::plain), text, 0.0f, 0.0f);
    // Passing -1 glyphs with whitespace included counts the trailing spaces after "Name:", so the
    // name area starts after them.
    return static_cast<int> (std::ceil (glyphs.getBoundingBox (0, -1, true).getWidth()));
}

// Coarse thresholds tell the blue volume bar from the orange noise bar without depending on exact
// shades.
bool isBluish (juce::Colour c) { return c.getBlue() > 200 && c.getRed() < 60; }
bool isOrangish (juce::Colour c) { return c.getRed() > 200 && c.getBlue() < 60; }

// Artefacts go to the folder named by VRELL_TEST_ARTEFACTS, or to the system temp folder when it
// is unset; the folder is created if missing.
juce::File artefactFile (const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable (
        "VRELL_TEST_ARTEFACTS", juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName());
    juce::File dir (folder);
    dir.createDirectory();
    return dir.getChildFile (name);
}

void writePng (const juce::Image& image, const juce::String& name)
{
    const auto file = artefactFile (name);
    // A JUCE FileOutputStream appends to an existing file, so an image from an earlier run is
    // deleted first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    // ASSERT_TRUE in a void helper returns from the helper only; the calling test goes on and is
    // marked failed.
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}
} // namespace

//==============================================================================
TEST_F (GridRig, PaintStoresTheHeaderAreasFromMeasuredLabels)
{
    // Before the first paint every header area is empty, so nothing in the header can be hit yet.
    EXPECT_TRUE (access.sampleNameArea().isEmpty());
    EXPECT_TRUE (access.ornamentNameArea().isEmpty());
    EXPECT_TRUE (access.buttonSetToggleArea().isEmpty());
    for (int id = 1; id <= 4; ++id)
        EXPECT_TRUE (access.buttonArea (id).isEmpty());

    // The header width less 30 pixels is split into three sections: the sample name starts at x
    // 10, the ornament name one section further on.
    const float sw = (kWidth - 30.0f) / 3.0f;
    struct Case { int sample, ornament; };
    // The second case gives two-digit numbers and so wider labels: sample index 9 is shown as 10,
    // while the ornament index is shown as it is.
    for (const auto c : { Case { 0, 0 }, Case { 9, 16 } })
    {
        processor.currentSampleIndex = c.sample;
        processor.currentOrnamentIndex = c.ornament;
        paintToImage();

        // Each name area starts right after its measured label and fills the rest of its section
        // at the header height of 25.
        const auto t1 = (float) labelWidth ("Sample " + juce::String (c.sample + 1) + "/16     Name: ");
        EXPECT_EQ (access.sampleNameArea(), juce::Rectangle<float> (10.0f + t1, 0.0f, sw - t1, 25.0f));
        const auto t2 = (float) labelWidth ("Ornament " + juce::String (c.ornament) + "/16     Name: ");
        EXPECT_EQ (access.ornamentNameArea(), juce::Rectangle<float> (10.0f + sw + t2, 0.0f, sw - t2, 25.0f));
    }

    // The toggle is 22 pixels wide and ends 5 pixels from the right edge (kWidth - 27 + 22).
    EXPECT_EQ (access.buttonSetToggleArea(), juce::Rectangle<float> (kWidth - 27.0f, 0.0f, 22.0f, 25.0f));
    // Both button sets are laid out right to left from kWidth - 32, 6 pixels apart, each 17 high
    // at y 4.
    for (const bool fileSet : { false, true })
    {
        access.showFileButtons() = fileSet;
        paintToImage();
        EXPECT_EQ (access.buttonArea (4).getRight(), kWidth - 32.0f);
        for (int id = 1; id <= 3; ++id)
            EXPECT_EQ (access.buttonArea (id).getRight() + 6.0f, access.buttonArea (id + 1).getX()) << id;
        for (int id = 1; id <= 4; ++id)
        {
            EXPECT_EQ (access.buttonArea (id).getY(), 4.0f);
            EXPECT_EQ (access.buttonArea (id).getHeight(), 17.0f);
        }
        // The name areas are hit-tested first: a button under one could never be pressed.
        EXPECT_GE (access.buttonArea (1).getX(), access.ornamentNameArea().getRight());
    }
}

TEST_F (GridRig, AltChoosesTheOpaqueBar)
{
    // 15 and 31 are the full heights of the volume and noise columns, so both bars cover the same
    // pixel.
    bank.envData[0][0].set (15);
    bank.noiseData[0][0].set (31);
    const int x = columnX (0) - 12, y = 75; // inside both full bars, clear of the label

    access.altHeld() = false;
    EXPECT_TRUE (isBluish (paintToImage().getPixelAt (x, y)));
    access.altHeld() = true;
    EXPECT_TRUE (isOrangish (paintToImage().getPixelAt (x, y)));
}

// A column counts as highlighted when its pixel at y 80 differs from the same pixel in the next
// column.
TEST_F (GridRig, PlayingStepIsHighlightedOnItsPageOnly)
{
    auto highlighted = [this] (int col)
    {
        const auto image = paintToImage();
        return image.getPixelAt (columnX (col), 80) != image.getPixelAt (columnX (col + 1), 80);
    };

    processor.playingStep = 3;
    EXPECT_TRUE (highlighted (3));
    // Step 19 is column 3 of page 1 (19 = 16 + 3), so page 0 shows no highlight until page 1 is
    // shown.
    processor.playingStep = 19;
    EXPECT_FALSE (highlighted (3));
    access.page() = 1;
    EXPECT_TRUE (highlighted (3));
    processor.playingStep = -1;
    EXPECT_FALSE (highlighted (3));
}

TEST_F (GridRig, BarsBeyondTheEditorRangeStopAtTheTopOfTheBarArea)
{
    // 1000 lies far above the volume range of 0 to 15.
    bank.envData[0][0].set (1000);
    const auto image = paintToImage();
    EXPECT_TRUE (isBluish (image.getPixelAt (columnX (0) - 12, 70)));
    EXPECT_FALSE (isBluish (image.getPixelAt (columnX (0) - 12, 60))) << "the value row stays visible";
    EXPECT_FALSE (isBluish (image.getPixelAt (columnX (0) - 12, 12))) << "the header stays visible";
}

//==============================================================================
TEST_F (GridRig, SnapshotsOfEachView)
{
    // A sample with something in every row, on its second page.
    processor.currentSampleIndex = 2;
    // A nonzero ornament slot so that the ornament view draws an editable slot.
    processor.currentOrnamentIndex = 3;
    bank.sampleNames.set (2, "Snare with a name that is long");
    for (int j = 0; j < 16; ++j)
    {
        // Steps 16 to 31 fill the second page, which is the page shown below.
        const int s = 16 + j;
        bank.envData[2][s].set (15 - j);
        bank.noiseData[2][s].set (2 * j);
        // Every third step is 0, the next negative and the next near the top, e.g. j 4 gives -48
        // and j 5 gives 4090.
        bank.valData[2][s].set (j % 3 == 0 ? 0 : j % 3 == 1 ? -12 * j : 4095 - j);
        bank.ops[2][s][vrell::opsVol].set (j % 3);
        bank.ops[2][s][vrell::opsTone].set (j % 2);
        bank.ops[2][s][vrell::opsEnv].set ((j / 2) % 2);
        bank.maskTData[2][s].set (j % 2);
        bank.maskNData[2][s].set ((j / 2) % 2);
        bank.maskEData[2][s].set (j < 8 ? 1 : 0);
    }
    // Step 17 gets the lowest value in place of -12.
    bank.valData[2][17].set (-4095);
    bank.sampleLoopStart[2].set (20);
    bank.sampleLoopEnd[2].set (27);
    // Step 22 is column 6 of page 1, inside the 20 to 27 loop.
    processor.playingStep = 22;
    access.page() = 1;
    const auto sampleView = paintToImage();
    writePng (sampleView, "grid-sample-view.png");

    access.viewMode() = 1;
    for (int s = 0; s < vrell::kNumSteps; ++s)
        bank.ornData[3][s].set ((s % 7 - 3) * (s % 5 == 0 ? 32 : 1));
    // 96 is the largest ornament value the editing tests allow.
    bank.ornData[3][63].set (96);
    bank.ornamentLoopStart[3].set (8);
    bank.ornamentLoopEnd[3].set (19);
    const auto ornamentView = paintToImage();
    writePng (ornamentView, "grid-ornament-view.png");

    // Ornament 0 is drawn as the disabled slot.
    processor.currentOrnamentIndex = 0;
    const auto disabledView = paintToImage();
    writePng (disabledView, "grid-ornament-disabled.png");

    access.viewMode() = 0;
    // Kind 2 is the box that button 4 opens in the sample view.
    access.confirmKind() = 2;
    access.showFileButtons() = true;
    const auto confirmation = paintToImage();
    writePng (confirmation, "grid-confirmation.png");

    // Each view draws its own body.
    const juce::Rectangle<int> body (60, 25, static_cast<int> (kGw), kHeight - 25);
    // Reads every third pixel of the body, right of the view strip and below the header, into one
    // block, so two views compare equal only if those pixels match.
    auto bodyOf = [&] (const juce::Image& image)
    {
        juce::MemoryOutputStream bytes;
        for (int y = body.getY(); y < body.getBottom(); y += 3)
            for (int x = body.getX(); x < body.getRight(); x += 3)
                bytes.writeInt ((int) image.getPixelAt (x, y).getARGB());
        return bytes.getMemoryBlock();
    };
    EXPECT_NE (bodyOf (sampleView), bodyOf (ornamentView));
    EXPECT_NE (bodyOf (ornamentView), bodyOf (disabledView));
    EXPECT_NE (bodyOf (sampleView), bodyOf (confirmation));
}

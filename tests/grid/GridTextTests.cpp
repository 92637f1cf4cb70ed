// The grid's texts: names drawn in the embedded Roboto Bold (a snapshot compared with the
// font file itself), and a rename entry that opens with its caret after the name.

#include "GridRig.h"
#include "editor/LarkvaneLookAndFeel.h"

using namespace gridtest;

namespace
{
// Lit pixels (by brightness) of an area of an image.
double inkIn (const juce::Image& image, juce::Rectangle<int> area)
{
    double ink = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ink += image.getPixelAt (x, y).getBrightness();
    return ink;
}

// The text drawn white on black at the left of an area of the given size.
juce::Image drawn (const juce::String& text, const juce::Font& font, juce::Rectangle<int> size)
{
    juce::Image image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText (text, size.withZeroOrigin().toFloat(), juce::Justification::centredLeft, true);
    return image;
}
} // namespace

TEST_F (GridRig, NamesAreDrawnInRobotoBold)
{
    juce::MemoryBlock fontFile;
    const juce::File boldFile ("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf");
    ASSERT_TRUE (boldFile.loadFileAsData (fontFile)) << "fonts-roboto-unhinted is installed by scripts/setup.sh";
    auto fromFile = juce::Typeface::createSystemTypefaceFor (fontFile.getData(), fontFile.getSize());
    ASSERT_NE (fromFile, nullptr);

    const juce::String name = "Heavy Bass";
    const juce::Rectangle<int> box (0, 0, 120, 25);
    const auto bold = drawn (name, vrell::boldFont (12.0f), box);
    const auto fileBold = drawn (name, juce::Font (fromFile).withHeight (12.0f), box);
    const auto regular = drawn (name, juce::Font (12.0f, juce::Font::plain), box);

    // The embedded face is the file's, pixel for pixel; the regular face has clearly less ink.
    for (int y = 0; y < box.getHeight(); ++y)
        for (int x = 0; x < box.getWidth(); ++x)
            ASSERT_EQ (bold.getPixelAt (x, y), fileBold.getPixelAt (x, y)) << x << "," << y;
    EXPECT_GT (inkIn (bold, box), 1.15 * inkIn (regular, box));

    // In the grid's snapshot the name has the bold face's ink: white over the header's colour,
    // so the ink above the background is scaled by what the background leaves.
    bank.sampleNames.set (0, {});
    const auto empty = paintToImage();
    bank.sampleNames.set (0, name);
    const auto image = paintToImage();
    const auto area = access.sampleNameArea().toNearestInt().withWidth (box.getWidth());
    const auto headroom = 1.0 - empty.getPixelAt (area.getX() + 2, area.getY() + 2).getBrightness();
    const auto gridInk = (inkIn (image, area) - inkIn (empty, area)) / headroom;
    const auto boldInk = inkIn (bold, box), regularInk = inkIn (regular, box);
    EXPECT_NEAR (gridInk, boldInk, 0.4 * (boldInk - regularInk)) << "bold " << boldInk << ", regular " << regularInk;
}

TEST_F (GridRig, RenameEntryOpensWithItsCaretAfterTheName)
{
    paintToImage();
    for (const int target : { 1, 2 })
    {
        processor.currentOrnamentIndex = 3;
        paintToImage();
        const auto area = (target == 1 ? access.sampleNameArea() : access.ornamentNameArea()).getCentre().toInt();
        click (area.x, area.y);
        auto& editor = access.nameEditor();
        ASSERT_EQ (access.nameEditTarget(), target);
        const int length = editor.getText().length();
        EXPECT_GT (length, 0);
        EXPECT_EQ (editor.getCaretPosition(), length);
        EXPECT_EQ (editor.getHighlightedRegion(), juce::Range<int> (0, length)) << "typing replaces the name";
        grid.commitNameEdit();
    }
}

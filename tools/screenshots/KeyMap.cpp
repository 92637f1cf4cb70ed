/*
 * Paints, from nothing, a fixed 850 × 272 picture of the computer keys that play notes. Each entry
 * of a constant table becomes a rounded key cap at its row and staggered column, with its key
 * label above and its caption below. Sharps get dark caps and naturals light ones. The two keys
 * equal to ComputerKeyboard's octave constants get the button fill and accent colours. A fitted
 * note to the right of the lower two rows explains the octave keys.
 */
#include "KeyMap.h"

#include "editor/ComputerKeyboard.h"
#include "editor/LarkvaneLookAndFeel.h"

namespace vrell::screenshots
{
namespace
{
// One key cap. The key and caption are drawn as text, and sharp picks the dark cap and white ink.
struct Cap
{
    const char* key;
    float row, column;   // column in key widths, with the row's stagger
    const char* caption;
    bool sharp;
};

// The rows' stagger as on a keyboard: the digits, then Q, A and Z a little further right each.
// The notes for octave 4, the window's first octave.
const Cap kCaps[] = {
    { "2", 0, 1, "C#5", true },  { "3", 0, 2, "D#5", true },  { "5", 0, 4, "F#5", true },
    { "6", 0, 5, "G#5", true },  { "7", 0, 6, "A#5", true },
    { "Q", 1, 0.5f, "C5", false }, { "W", 1, 1.5f, "D5", false }, { "E", 1, 2.5f, "E5", false },
    { "R", 1, 3.5f, "F5", false }, { "T", 1, 4.5f, "G5", false }, { "Y", 1, 5.5f, "A5", false },
    { "U", 1, 6.5f, "B5", false }, { "I", 1, 7.5f, "C6", false },
    { "[", 1, 10.5f, "octave -", false }, { "]", 1, 11.5f, "octave +", false },
    { "S", 2, 1.75f, "C#4", true }, { "D", 2, 2.75f, "D#4", true }, { "G", 2, 4.75f, "F#4", true },
    { "H", 2, 5.75f, "G#4", true }, { "J", 2, 6.75f, "A#4", true },
    { "Z", 3, 1.25f, "C4", false }, { "X", 3, 2.25f, "D4", false }, { "C", 3, 3.25f, "E4", false },
    { "V", 3, 4.25f, "F4", false }, { "B", 3, 5.25f, "G4", false }, { "N", 3, 6.25f, "A4", false },
    { "M", 3, 7.25f, "B4", false },
};
} // namespace

juce::Image keyMapPicture()
{
    // Caps are placed pitch apart but drawn size wide, leaving a 6 px gap. The height is four rows
    // of pitch plus the top margin twice: 4 × 60 + 2 × 16 = 272. The rightmost cap, at column
    // 11.5, ends at 20 + 690 + 54 = 764, inside the width.
    constexpr float pitch = 60.0f, size = 54.0f, left = 20.0f, top = 16.0f;
    constexpr int width = 850, height = 4 * 60 + 2 * 16;
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (32, 35, 42));

    for (const auto& cap : kCaps)
    {
        const juce::Rectangle<float> area (left + cap.column * pitch, top + cap.row * pitch, size, size);
        // Only the label's first character is compared with the octave key constants; every label
        // in the table is a single character.
        const bool octaveKey = cap.key[0] == ComputerKeyboard::kOctaveDownKey || cap.key[0] == ComputerKeyboard::kOctaveUpKey;
        // The octave keys are tested first, so they take the button fill whatever their sharp flag
        // says.
        const auto fill = octaveKey ? palette::buttonFill : cap.sharp ? juce::Colour (20, 22, 26) : juce::Colour (225, 228, 232);
        const auto ink = cap.sharp || octaveKey ? juce::Colours::white : juce::Colour (20, 22, 26);
        g.setColour (fill);
        g.fillRoundedRectangle (area, 6.0f);
        g.setColour (octaveKey ? palette::accent : juce::Colour (90, 95, 105));
        g.drawRoundedRectangle (area.reduced (0.5f), 6.0f, 1.0f);
        g.setColour (ink);
        g.setFont (boldFont (20.0f));
        // The label fills the cap's top 34 px (the bottom 20 trimmed), and the caption fills the
        // part from 32 px down. On a 54 px cap the two boxes overlap by only 2 px.
        g.drawText (cap.key, area.withTrimmedBottom (20.0f), juce::Justification::centred, false);
        g.setColour (octaveKey ? palette::accent : ink.withAlpha (0.75f));
        g.setFont (boldFont (11.0f));
        g.drawText (cap.caption, area.withTrimmedTop (32.0f), juce::Justification::centred, false);
    }

    g.setColour (juce::Colours::white.withAlpha (0.7f));
    g.setFont (boldFont (12.0f));
    // The note starts at column 9.5, x = 20 + 570 = 590, right of the last caps of rows 2 and 3,
    // which end by x = 509. It is 110 px tall and wraps to at most four lines.
    const float textLeft = left + 9.5f * pitch;
    g.drawFittedText ("Notes at the window's first octave (Oct 4). [ and ] move both rows an octave down or up.",
                      juce::Rectangle<float> (textLeft, top + 2.0f * pitch, (float) width - textLeft - 10.0f, 2.0f * pitch - 10.0f)
                          .toNearestInt(),
                      juce::Justification::centredLeft, 4);
    return image;
}
} // namespace vrell::screenshots

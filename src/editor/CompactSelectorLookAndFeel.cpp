/*
 * Draws the compact selectors: the label fills the box except the arrow strip at the right, and
 * the box is a rounded fill with an accent outline while it has the focus and a small
 * down-pointing triangle in the arrow strip.
 */
#include "CompactSelectorLookAndFeel.h"

juce::Font CompactSelectorLookAndFeel::getComboBoxFont (juce::ComboBox&) { return juce::Font (kTextHeight, juce::Font::plain); }

void CompactSelectorLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label stops one pixel short of the arrow strip, so no text runs under the triangle.
    label.setBounds (0, 0, box.getWidth() - kArrowWidth - 1, box.getHeight());
    label.setBorderSize ({ 0, 3, 0, 0 });
    label.setFont (getComboBoxFont (box));
    label.setMinimumHorizontalScale (0.8f);
}

void CompactSelectorLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                               juce::ComboBox& box)
{
    const auto bounds = juce::Rectangle<float> (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height));
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (bounds, 3.0f);
    if (box.hasKeyboardFocus (false))
    {
        g.setColour (vrell::palette::accent);
        g.drawRoundedRectangle (bounds.reduced (0.5f), 3.0f, 1.0f);
    }

    // The triangle's centre sits 3 px into the arrow strip: a box 60 wide gives 60 - 9 + 3 = 54,
    // so the triangle spans x 51 to 57.
    const float centreX = static_cast<float> (width - kArrowWidth) + 3.0f;
    const float centreY = static_cast<float> (height) * 0.5f;
    juce::Path arrow;
    arrow.addTriangle (centreX - 3.0f, centreY - 1.5f, centreX + 3.0f, centreY - 1.5f, centreX, centreY + 2.0f);
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    g.fillPath (arrow);
}

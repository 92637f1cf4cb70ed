/*
 * Builds the framework's alert box, then moves it to this look while keeping the layout the
 * framework made, and draws the box itself. The box is drawn as an outlined rounded panel with an
 * optional sign in a square left of the text, and the text is moved right of the sign's column.
 * signArea is static, so the square can be worked out without a box.
 */
#include "ResetBoxLookAndFeel.h"

namespace
{
// The framework keeps this much room left of the text when a box has a sign.
constexpr int kSignColumnWidth = 80;
} // namespace

juce::Rectangle<float> ResetBoxLookAndFeel::signArea (juce::Rectangle<int> textArea)
{
    // The square is 80 - 20 = 60 on a side, placed 4 right of and 2 below the text area's top left
    // corner.
    const float size = static_cast<float> (kSignColumnWidth - 20);
    return { static_cast<float> (textArea.getX()) + 4.0f, static_cast<float> (textArea.getY()) + 2.0f, size, size };
}

juce::AlertWindow* ResetBoxLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message,
                                                          const juce::String& button1, const juce::String& button2,
                                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                                          int numButtons, juce::Component* associatedComponent)
{
    auto* box = LookAndFeel_V4::createAlertWindow (title, message, button1, button2, button3, iconType, numButtons,
                                                   associatedComponent);
    // Taking this look lays the box out afresh; its size and its buttons' places, as the
    // framework's look made them, are put back.
    const auto bounds = box->getBounds();
    std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> places;
    for (auto* child : box->getChildren())
        places.emplace_back (child, child->getBounds());
    box->setLookAndFeel (this);
    box->setBounds (bounds);
    for (const auto& [child, place] : places)
        child->setBounds (place);
    return box;
}

void ResetBoxLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& box, const juce::Rectangle<int>& textArea,
                                        juce::TextLayout& textLayout)
{
    constexpr float cornerSize = 4.0f;
    g.setColour (box.findColour (juce::AlertWindow::outlineColourId));
    g.drawRoundedRectangle (box.getLocalBounds().toFloat(), cornerSize, 2.0f);
    // The fill is clipped one pixel inside the bounds, so the outline stroked before it stays
    // visible at the edge.
    const auto inside = box.getLocalBounds().reduced (1);
    g.reduceClipRegion (inside);
    g.setColour (box.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (inside.toFloat(), cornerSize);

    int signColumn = 0;
    // With NoIcon no sign is drawn, and signColumn stays 0, so the text keeps its whole area.
    if (box.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        const auto area = signArea (textArea);
        juce::Path sign;
        juce::uint32 colour = 0;
        char character = '!';
        if (box.getAlertType() == juce::MessageBoxIconType::WarningIcon)
        {
            sign.addTriangle (area.getCentreX(), area.getY(), area.getRight(), area.getBottom(), area.getX(), area.getBottom());
            sign = sign.createPathWithRoundedCorners (5.0f);
            colour = 0x66ff2a00;
        }
        else
        {
            colour = juce::Colour (0xff00b0b9).withAlpha (0.4f).getARGB();
            // The warning sign keeps '!'; an info box shows 'i', and any other sign shows '?'.
            character = box.getAlertType() == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
            sign.addEllipse (area);
        }

        // The mark, cut out of the sign, in its lower part where the triangle is wide.
        juce::GlyphArrangement mark;
        // For the 60 square the mark's box starts 15 down and is 45 tall, with a 36-high font.
        mark.addFittedText (juce::Font (area.getHeight() * 0.6f, juce::Font::bold), juce::String::charToString (character),
                            area.getX(), area.getY() + area.getHeight() * 0.25f, area.getWidth(), area.getHeight() * 0.75f,
                            juce::Justification::centred, false);
        mark.createPath (sign);
        // Even-odd filling turns the glyph outlines added to the sign's path into holes, so the
        // mark shows the background through the sign.
        sign.setUsingNonZeroWinding (false);
        g.setColour (juce::Colour (colour));
        g.fillPath (sign);
        signColumn = kSignColumnWidth;
    }

    g.setColour (box.findColour (juce::AlertWindow::textColourId));
    // The text is trimmed by the full 80 column when a sign was drawn, so it starts right of the
    // sign.
    textLayout.draw (g, textArea.withTrimmedLeft (signColumn).toFloat());
}

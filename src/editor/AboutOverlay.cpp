/*
 * Draws the about card: paint dims the whole component, then draws a rounded card at getPanelArea
 * with the name and version lines centred on it. Every size is a design value multiplied by scale,
 * so scale and bounds must be set before painting.
 */
#include "AboutOverlay.h"
#include "LarkvaneLookAndFeel.h"

AboutOverlay::AboutOverlay() = default;
AboutOverlay::~AboutOverlay() = default;

juce::Rectangle<float> AboutOverlay::getPanelArea() const
{
    // The card is centred. For example, a 400 by 300 overlay at scale 2 gives a 360 by 220 card at
    // (20, 40).
    const float w = panelWidth * scale, h = panelHeight * scale;
    return { (static_cast<float> (getWidth()) - w) * 0.5f, (static_cast<float> (getHeight()) - h) * 0.5f, w, h };
}

juce::String AboutOverlay::versionLine()
{
    return juce::String ("Version ") + JucePlugin_VersionString;
}

void AboutOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour::fromFloatRGBA (0.05f, 0.05f, 0.05f, 0.85f));

    const auto panel = getPanelArea();
    const float s = scale;
    g.setColour (vrell::palette::fieldFill);
    g.fillRoundedRectangle (panel, 10.0f * s);
    g.setColour (vrell::palette::hairline);
    g.drawRoundedRectangle (panel, 10.0f * s, 2.0f * s);

    g.setColour (juce::Colours::white);
    g.setFont (vrell::boldFont (11.0f * s));
    const int left = static_cast<int> (panel.getX());
    const int width = static_cast<int> (panelWidth * s);
    const int lineHeight = static_cast<int> (15.0f * s);
    // Each line spans the card's width and is 15 units tall. Its top sits `offset` unscaled units
    // below the card's top, and text that does not fit is shortened with an ellipsis.
    const auto line = [&] (const juce::String& text, float offset)
    {
        g.drawText (text, left, static_cast<int> (panel.getY() + offset * s), width, lineHeight,
                    juce::Justification::centred, true);
    };
    line ("Vrell", 10.0f);
    line (versionLine(), 40.0f);
}

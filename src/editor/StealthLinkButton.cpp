/*
 * Draws the web host as small grey text, underlined while hovered, and opens it over https in the
 * default browser when clicked.
 */
#include "StealthLinkButton.h"

StealthLinkButton::StealthLinkButton() : juce::Button ("StealthLink")
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

StealthLinkButton::~StealthLinkButton() = default;

juce::String StealthLinkButton::linkText() { return VRELL_WEBSITE_HOST; }

juce::URL StealthLinkButton::linkUrl() { return juce::URL ("https://" + linkText()); }

void StealthLinkButton::clicked()
{
    linkUrl().launchInDefaultBrowser();
}

void StealthLinkButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    // The font size is 11 times scale: 11 at the default 1, 22 at 2.
    auto font = juce::Font (11.0f * scale, juce::Font::plain);
    font.setUnderline (shouldDrawButtonAsHighlighted);
    g.setFont (font);
    g.setColour (juce::Colour (160, 165, 175));
    g.drawText (linkText(), getLocalBounds(), juce::Justification::centred, false);
}

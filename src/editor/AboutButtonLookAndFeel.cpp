/*
 * Sizes the OK button's text at 12 times the scale field, plain.
 */
#include "AboutButtonLookAndFeel.h"

AboutButtonLookAndFeel::~AboutButtonLookAndFeel() = default;

juce::Font AboutButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return juce::Font (12.0f * scale, juce::Font::plain);
}

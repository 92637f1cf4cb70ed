/*
 * Sets up a knob and its caption so that every knob looks the same: the style, the value box
 * below, the range in whole steps, the starting value and the caption text.
 */
#include "KnobSetup.h"

namespace vrell
{
void setUpKnob (juce::Slider& knob, juce::Label& caption, const juce::String& text, double maximum,
                double initialValue, double minimum)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 45, 14);
    knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    // An interval of 1 limits the knob to integers between minimum and maximum.
    knob.setRange (minimum, maximum, 1.0);
    // The notification is asynchronous, so an onValueChange set after this call still hears the
    // starting value.
    knob.setValue (initialValue, juce::sendNotificationAsync);
    caption.setText (text, juce::dontSendNotification);
    caption.setJustificationType (juce::Justification::centred);
}
} // namespace vrell

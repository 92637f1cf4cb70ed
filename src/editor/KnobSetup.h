#pragma once

// How every knob of the window looks: a rotary drag with its value in a text box below, whole
// steps, and a centred caption.

#include <juce_gui_basics/juce_gui_basics.h>

namespace vrell
{
void setUpKnob (juce::Slider& knob, juce::Label& caption, const juce::String& text, double maximum,
                double initialValue, double minimum = 0.0);
} // namespace vrell

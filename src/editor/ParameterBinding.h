#pragma once

// The one way a control of the window is tied to a host parameter. The binding keeps the two in
// step (the framework's attachment, or the value box's own wiring) and marks the control with the
// parameter's ID: as its component ID, so that tools and tests find it by what it drives, and
// under kParameterIDProperty, so that anything walking the window (MIDI learn, say) can ask any
// component which parameter it sets.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class ValueDragBox;

namespace vrell
{
// The key in a control's properties that holds the ID of the parameter it sets.
inline const juce::Identifier kParameterIDProperty { "parameterID" };

// The ID of the parameter a control sets, or an empty string for a component that sets none.
juce::String parameterIDOf (const juce::Component&);

// Keeps one control and its parameter in step for as long as it lives. Declare it after the
// control it binds, so that it goes first.
class ParameterBinding
{
public:
    virtual ~ParameterBinding() = default;
};

using Binding = std::unique_ptr<ParameterBinding>;

Binding bindParameter (juce::AudioProcessorValueTreeState&, const juce::String& parameterID, juce::Slider&);
Binding bindParameter (juce::AudioProcessorValueTreeState&, const juce::String& parameterID, juce::Button&);
Binding bindParameter (juce::AudioProcessorValueTreeState&, const juce::String& parameterID, juce::ComboBox&);
// The box shows the parameter's value (host automation from any thread reaches it within a
// timer tick), and each drag or typed entry is one change gesture.
Binding bindParameter (juce::AudioProcessorValueTreeState&, const juce::String& parameterID, ValueDragBox&);
} // namespace vrell

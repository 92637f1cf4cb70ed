#pragma once

// The column left of the grid: the Sample and Ornament knobs, which choose what the grid shows
// and what plays, and above them the computer keyboard's switch.

#include "ComputerKeysSwitch.h"
#include "ParameterBinding.h"

#include <functional>

class VrellAudioProcessor;

class IndexKnobsPanel : public juce::Component
{
public:
    IndexKnobsPanel (VrellAudioProcessor&, ComputerKeyboard&);
    ~IndexKnobsPanel() override;

    void resized() override;
    void parentHierarchyChanged() override;

    // A knob chose another sample or ornament (the grid shows it).
    std::function<void()> onPick;

private:
    VrellAudioProcessor& processor;
    juce::Slider sampleKnob, ornamentKnob;
    juce::Label sampleLabel, ornamentLabel;
    ComputerKeysSwitch computerKeysSwitch;
    vrell::Binding sampleBinding, ornamentBinding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IndexKnobsPanel)
};

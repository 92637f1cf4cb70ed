#pragma once

// The plug-in's window.

#include "PluginProcessor.h"

class VrellAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit VrellAudioProcessorEditor (VrellAudioProcessor&);
    ~VrellAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    VrellAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VrellAudioProcessorEditor)
};

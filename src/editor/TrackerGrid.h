#pragma once

// The tracker grid: shows and edits the current sample or ornament of the bank.

#include <juce_gui_basics/juce_gui_basics.h>

class VrellAudioProcessor;

class TrackerGrid : public juce::Component,
                    public juce::Timer
{
public:
    explicit TrackerGrid (VrellAudioProcessor&);
    ~TrackerGrid() override;

    void paint (juce::Graphics&) override;
    void timerCallback() override;

private:
    VrellAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackerGrid)
};

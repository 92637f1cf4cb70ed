#pragma once

// A small gauge of what the keyboard's controllers are doing: how far the modulation wheel is up
// and whether the sustain pedal is down. It reads the two values the audio thread leaves after
// each block (atomics, no locks) a few times a second and repaints only when they changed.

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

class ControllerIndicator : public juce::Component,
                            public juce::SettableTooltipClient,
                            private juce::Timer
{
public:
    ControllerIndicator (const std::atomic<float>& modulationWheel, const std::atomic<bool>& pedal);
    ~ControllerIndicator() override;

    void paint (juce::Graphics&) override;

    // What it shows now: the wheel 0..1 and the pedal.
    float shownWheel() const noexcept { return wheel; }
    bool shownPedal() const noexcept { return pedalDown; }

private:
    void timerCallback() override;

    const std::atomic<float>& wheelSource;
    const std::atomic<bool>& pedalSource;
    float wheel = 0.0f;
    bool pedalDown = false;
};

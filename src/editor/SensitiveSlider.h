#pragma once

// A knob whose drags become finer while Shift is held over it.

#include <juce_gui_basics/juce_gui_basics.h>

class SensitiveSlider : public juce::Slider
{
public:
    static constexpr int coarseDragPixels = 80;
    static constexpr int fineDragPixels = 300;

    SensitiveSlider();
    ~SensitiveSlider() override;

    void modifierKeysChanged (const juce::ModifierKeys&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SensitiveSlider)
};

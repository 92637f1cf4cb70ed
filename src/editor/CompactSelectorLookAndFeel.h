#pragma once

// Selectors small enough for a strip of the window one line high: a smaller text, a narrow
// arrow at the right and the text from the left edge. Colours and the popup are the window's.

#include "LarkvaneLookAndFeel.h"

class CompactSelectorLookAndFeel : public LarkvaneLookAndFeel
{
public:
    static constexpr float kTextHeight = 11.0f;
    static constexpr int kArrowWidth = 9;

    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
};

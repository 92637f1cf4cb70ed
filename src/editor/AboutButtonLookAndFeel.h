#pragma once

// The about panel's OK button sits outside the scaled design surface, so its text follows the
// window scale by hand.

#include "LarkvaneLookAndFeel.h"

class AboutButtonLookAndFeel : public LarkvaneLookAndFeel
{
public:
    AboutButtonLookAndFeel() = default;
    ~AboutButtonLookAndFeel() override;

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    float scale = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutButtonLookAndFeel)
};

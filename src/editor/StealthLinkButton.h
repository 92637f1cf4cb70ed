#pragma once

// The maker's web address, drawn as plain grey text; a click opens it in the default browser.

#include <juce_gui_basics/juce_gui_basics.h>

class StealthLinkButton : public juce::Button
{
public:
    StealthLinkButton();
    ~StealthLinkButton() override;

    // The address as shown (bare host) and as opened (over the secure scheme).
    static juce::String linkText();
    static juce::URL linkUrl();

    float scale = 1.0f;

protected:
    using juce::Button::clicked;
    void clicked() override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StealthLinkButton)
};

#pragma once

// The about panel: a dark veil over the whole window with a small centred card. The editor
// adds the OK and link buttons and shows or hides the overlay.

#include <juce_gui_basics/juce_gui_basics.h>

class AboutOverlay : public juce::Component
{
public:
    static constexpr float panelWidth = 180.0f;
    static constexpr float panelHeight = 110.0f;

    AboutOverlay();
    ~AboutOverlay() override;

    // The card, in the overlay's pixels, for the current size and scale.
    juce::Rectangle<float> getPanelArea() const;

    void paint (juce::Graphics&) override;

    // "Version x.y.z", from the version the build gives the plug-in.
    static juce::String versionLine();

    float scale = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutOverlay)
};

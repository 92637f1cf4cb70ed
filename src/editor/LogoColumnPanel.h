#pragma once

// The column beside the sound panel that holds the logo: the bank row above the logo and the
// strip below it. The panel lies over the whole design surface and places its controls in the
// surface's own units; only its controls take the mouse, so the logo and the panels beneath it
// stay as they are.

#include "BankBrowser.h"
#include "CompactSelectorLookAndFeel.h"
#include "ParameterBinding.h"

class LogoColumnPanel : public juce::Component
{
public:
    explicit LogoColumnPanel (VrellAudioProcessor&);
    ~LogoColumnPanel() override;

    void resized() override;

private:
    VrellAudioProcessor& processor;
    // Above the logo: the loaded bank's name, previous/next and the bank menu.
    BankBrowser bankBrowser { processor };

    // Key mode, arpeggio speed and order: the strip below the logo.
    CompactSelectorLookAndFeel compactSelectorLookAndFeel;
    juce::ComboBox keyModeSelector, arpSpeedSelector, arpOrderSelector;
    std::vector<vrell::Binding> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LogoColumnPanel)
};

#pragma once

// The column beside the sound panel that holds the logo: the bank row above the logo and the
// strip below it, which holds the Play button (it opens the Play panel) and the Key Mode
// selector under its caption. The panel lies over the whole design surface and places its
// controls in the surface's own units; only its controls take the mouse, so the logo and the
// panels beneath it stay as they are.

#include "BankBrowser.h"
#include "CompactSelectorLookAndFeel.h"
#include "ParameterBinding.h"

#include <functional>

class LogoColumnPanel : public juce::Component
{
public:
    explicit LogoColumnPanel (VrellAudioProcessor&);
    ~LogoColumnPanel() override;

    void resized() override;

    // The Play button was clicked; the window opens or closes the Play panel and says which
    // through showPlayPanelOpen.
    std::function<void()> onPlayButton;
    void showPlayPanelOpen (bool open);

private:
    VrellAudioProcessor& processor;
    // Above the logo: the loaded bank's name, previous/next and the bank menu.
    BankBrowser bankBrowser { processor };

    // Below the logo.
    CompactSelectorLookAndFeel compactSelectorLookAndFeel;
    juce::TextButton playButton { "Play" };
    juce::Label keyModeCaption;
    juce::ComboBox keyModeSelector;
    vrell::Binding keyModeBinding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LogoColumnPanel)
};

/*
 * Builds the logo column's controls: the bank browser, the Play button and the Key Mode caption
 * and selector, all placed at fixed design coordinates. The Play button only reports clicks
 * through onPlayButton. The window later calls showPlayPanelOpen so that the button's lit state
 * follows the panel. The selector is bound to the key mode parameter and drawn with the compact
 * look.
 */
#include "LogoColumnPanel.h"

LogoColumnPanel::LogoColumnPanel (VrellAudioProcessor& p) : processor (p)
{
    using namespace vrell;
    setInterceptsMouseClicks (false, true);

    // The button leaves the keyboard focus where it is, so that the note keys keep playing.
    playButton.setComponentID ("playButton");
    playButton.setTooltip ("Play settings: key mode, arpeggio and more (Escape closes them)");
    playButton.setWantsKeyboardFocus (false);
    playButton.setMouseClickGrabsKeyboardFocus (false);
    playButton.onClick = [this]
    {
        if (onPlayButton)
            onPlayButton();
    };
    addAndMakeVisible (playButton);

    keyModeCaption.setText ("Key Mode", juce::dontSendNotification);
    keyModeCaption.setComponentID ("keyModeLabel");
    keyModeCaption.setJustificationType (juce::Justification::centredRight);
    keyModeCaption.setBorderSize ({ 0, 0, 0, 3 });
    keyModeCaption.setMinimumHorizontalScale (0.8f);
    addAndMakeVisible (keyModeCaption);

    // Item IDs start at 1 because a selector treats ID 0 as no selection.
    for (int i = 0; i < static_cast<int> (std::size (kKeyModeNames)); ++i)
        keyModeSelector.addItem (kKeyModeNames[i], i + 1);
    keyModeSelector.setTooltip ("Key Mode: one key (Mono), an arpeggio of the held keys, or three voices (Poly)");
    keyModeSelector.setLookAndFeel (&compactSelectorLookAndFeel);
    addAndMakeVisible (keyModeSelector);
    keyModeBinding = bindParameter (processor.getParameters(), ParamIDs::keyMode, keyModeSelector);

    bankBrowser.setComponentID ("bankBrowser");
    addAndMakeVisible (bankBrowser);
}

LogoColumnPanel::~LogoColumnPanel()
{
    // The binding goes while the selector still exists. Then the selector drops its pointer to the
    // compact look before any member is destroyed.
    keyModeBinding.reset();
    keyModeSelector.setLookAndFeel (nullptr);
}

void LogoColumnPanel::showPlayPanelOpen (bool open)
{
    // No notification is sent, so setting the state never runs onClick and never reopens or closes
    // the panel.
    playButton.setToggleState (open, juce::dontSendNotification);
}

void LogoColumnPanel::resized()
{
    // Coordinates are design units, because this panel spans the whole design surface.
    bankBrowser.setBounds (654, 232, 190, 24);

    // The strip below the logo, x 654 to 826 and y 306 to 328 of the design; the resize corner
    // stays clear to its right.
    playButton.setBounds (654, 306, 44, 22);
    keyModeCaption.setBounds (700, 306, 56, 22);
    keyModeSelector.setBounds (758, 306, 68, 22);
}

/*
 * Builds the toggle and the octave label, neither of which takes the keyboard focus, and ties them
 * to the keyboard. A click on the button sets the switch, and a press on the label steps the
 * octave through OctaveClicks. The keyboard's onChange redraws both through refresh.
 */
#include "ComputerKeysSwitch.h"

#include "LarkvaneLookAndFeel.h"

ComputerKeysSwitch::ComputerKeysSwitch (ComputerKeyboard& k) : keyboard (k)
{
    button.setButtonText ("Keys");
    button.setClickingTogglesState (true);
    button.setWantsKeyboardFocus (false);
    button.setMouseClickGrabsKeyboardFocus (false);
    button.setColour (juce::TextButton::buttonOnColourId, vrell::palette::accent);
    button.setTooltip ("Play from the computer keyboard: Z S X D C V G B H N J M and Q 2 W 3 E R 5 T 6 Y 7 U I, "
                       "[ and ] for the octave. Turn it off when your DAW's own shortcuts need these keys.");
    // The click has already toggled the button, so its new state is the switch's new state.
    button.onClick = [this] { keyboard.setOn (button.getToggleState()); };
    addAndMakeVisible (button);

    octaveLabel.setJustificationType (juce::Justification::centred);
    octaveLabel.setFont (juce::Font (12.0f));
    octaveLabel.setTooltip ("The octave the lower letter row starts from: [ and ] change it (or click, Shift+click).");
    octaveLabel.setWantsKeyboardFocus (false);
    octaveLabel.setMouseClickGrabsKeyboardFocus (false);
    octaveLabel.setComponentID ("computerKeysOctave");
    button.setComponentID ("computerKeysButton");
    octaveLabel.addMouseListener (&octaveClicks, false);
    addAndMakeVisible (octaveLabel);

    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    // The keyboard holds one onChange; this takes it, and the destructor clears it so the keyboard
    // never calls into a destroyed switch.
    keyboard.onChange = [this] { refresh(); };
    refresh();
}

ComputerKeysSwitch::~ComputerKeysSwitch()
{
    keyboard.onChange = nullptr;
    octaveLabel.removeMouseListener (&octaveClicks);
}

void ComputerKeysSwitch::resized()
{
    auto area = getLocalBounds();
    button.setBounds (area.removeFromLeft (40));
    octaveLabel.setBounds (area);
}

void ComputerKeysSwitch::refresh()
{
    // No notification, so showing the state does not run onClick and set the switch again.
    button.setToggleState (keyboard.isOn(), juce::dontSendNotification);
    octaveLabel.setText ("Oct " + juce::String (keyboard.getOctave()), juce::dontSendNotification);
    octaveLabel.setColour (juce::Label::textColourId, keyboard.isOn() ? juce::Colours::white : vrell::palette::dimmedText);
}

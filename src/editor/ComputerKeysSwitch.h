#pragma once

// The computer keyboard's switch and its octave, in the corner above the Sample knob: a small
// toggle ("Keys") and the octave the letter rows start from. Clicking the octave steps it up
// (down with Shift); neither control takes the keyboard focus from the grid.

#include "ComputerKeyboard.h"

class ComputerKeysSwitch : public juce::Component
{
public:
    explicit ComputerKeysSwitch (ComputerKeyboard&);
    ~ComputerKeysSwitch() override;

    void resized() override;
    // Shows the keyboard's switch and octave as they are.
    void refresh();

private:
    ComputerKeyboard& keyboard;
    juce::TextButton button;
    juce::Label octaveLabel;

    struct OctaveClicks : juce::MouseListener
    {
        explicit OctaveClicks (ComputerKeyboard& k) : keyboard (k) {}
        void mouseDown (const juce::MouseEvent& e) override
        {
            keyboard.setOctave (keyboard.getOctave() + (e.mods.isShiftDown() ? -1 : 1));
        }
        ComputerKeyboard& keyboard;
    } octaveClicks { keyboard };

    JUCE_DECLARE_NON_COPYABLE (ComputerKeysSwitch)
};

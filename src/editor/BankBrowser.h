#pragma once

// The bank row above the logo: the name of the bank loaded last (with " *" once it has been
// edited since), buttons for the previous and next factory bank, and a menu of the factory banks
// and the bank folder's own files. Every load is one undo step (the processor's loads).

#include "PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

class BankBrowser : public juce::Component,
                    private juce::Timer
{
public:
    explicit BankBrowser (VrellAudioProcessor&);
    ~BankBrowser() override;

    // Menu item IDs: program p is p + 1; the bank folder's files follow from kFirstFileItem.
    static constexpr int kFirstFileItem = 1000;

    // The menu as the name button opens it, with the bank folder read afresh.
    juce::PopupMenu buildMenu();
    // Acts on an item the menu returned (0: dismissed).
    void choose (int itemId);
    // Loads the factory bank `delta` places from the current one, wrapping round.
    void stepProgram (int delta);
    // Name and changed mark as shown now.
    juce::String shownName() const { return nameButton.getButtonText(); }

    void resized() override;

private:
    void timerCallback() override;
    void refresh();
    void showMenu();

    VrellAudioProcessor& processor;
    juce::TextButton previousButton { "<" }, nameButton, nextButton { ">" };
    juce::Array<juce::File> folderFiles;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BankBrowser)
};

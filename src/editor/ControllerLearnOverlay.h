#pragma once

// MIDI learn in the window. A transparent layer over the whole editor that takes a mouse press
// only where the controls must not see it: a right-click or a Ctrl+click on a control that sets
// a parameter opens the learn menu,
// and any press while a control waits for its controller cancels the waiting. Everything else
// passes through to the controls beneath. Controls are found by the parameter ID their binding
// marks them with (ParameterBinding.h). It also draws the marks: a small dot at the corner of
// every mapped control, with its controller's number, and an outline around the control that
// waits.

#include "ControllerMappings.h"
#include "ControllerMoves.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ControllerLearnOverlay : public juce::Component,
                               private juce::ChangeListener,
                               private juce::FocusChangeListener,
                               private juce::Timer
{
public:
    ControllerLearnOverlay (vrell::ControllerMappings&, vrell::ControllerMoves&);
    ~ControllerLearnOverlay() override;

    // The parameter a control sets (its index in the parameter table), or -1.
    static int parameterOf (const juce::Component&);

    // The control under a point of this layer that sets a parameter (the control or the nearest
    // of its parents that does), or null.
    juce::Component* controlAt (juce::Point<int>) const;
    // The control that sets the parameter, or null.
    juce::Component* controlFor (int parameter) const;

    // The menu of a control; opened by a right-click or Ctrl+click on it.
    void showMenuFor (juce::Component& control);
    // The menu's text for each mapping, in controller order: "CC 74: Global Noise".
    juce::StringArray mappingTexts() const;

    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    // While a control waits, this layer holds the keyboard focus: Escape cancels the waiting
    // before any control sees it, and every other key goes on to the window as before.
    bool keyPressed (const juce::KeyPress&) override;

    // The menu item IDs, for the tests.
    enum MenuItem
    {
        learnItem = 1,
        cancelItem,
        forgetItem,
        forgetAllItem,
        firstMappingItem = 100
    };

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { repaint(); }
    // While a control waits, the focus stays here, so that Escape reaches this layer: the window
    // system hands the focus back to the control that had it before the menu opened a moment
    // after the menu has gone (and the layer cannot take it while the menu's window has it).
    void globalFocusChanged (juce::Component* focused) override;
    void timerCallback() override;
    void learningChanged();
    void collectControls (juce::Component& root, std::vector<juce::Component*>& found) const;
    void menuChosen (int parameter, int result);

    // Where the keyboard focus was when the waiting began; it goes back there.
    juce::Component::SafePointer<juce::Component> focusBefore;

    vrell::ControllerMappings& mappings;
    vrell::ControllerMoves& moves;
    bool outlineOn = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControllerLearnOverlay)
};

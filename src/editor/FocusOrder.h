#pragma once

// The window's Tab order: only the places that show the musician where the keys go. The knobs'
// text boxes, the buttons and the selector show no sign of the keyboard focus, so Tab never lands
// in them unseen (a knob's text box would take the keys typed next); a click still opens or
// presses each of them as before.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class FocusOrder : public juce::ComponentTraverser
{
public:
    // `stops` in the order Tab visits them; each takes part while it is showing, enabled and
    // wants the keyboard focus.
    explicit FocusOrder (std::vector<juce::Component*> stops);

    juce::Component* getDefaultComponent (juce::Component* parent) override;
    juce::Component* getNextComponent (juce::Component* current) override;
    juce::Component* getPreviousComponent (juce::Component* current) override;
    std::vector<juce::Component*> getAllComponents (juce::Component* parent) override;

private:
    juce::Component* neighbour (juce::Component* current, int direction);

    std::vector<juce::Component*> stops;
};

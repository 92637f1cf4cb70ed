#include "FocusOrder.h"

#include <algorithm>

FocusOrder::FocusOrder (std::vector<juce::Component*> s) : stops (std::move (s)) {}

std::vector<juce::Component*> FocusOrder::getAllComponents (juce::Component* parent)
{
    std::vector<juce::Component*> open;
    for (auto* stop : stops)
        if (stop->isShowing() && stop->isEnabled() && stop->getWantsKeyboardFocus()
            && (parent == nullptr || parent == stop || parent->isParentOf (stop)))
            open.push_back (stop);
    return open;
}

juce::Component* FocusOrder::getDefaultComponent (juce::Component* parent)
{
    const auto open = getAllComponents (parent);
    return open.empty() ? nullptr : open.front();
}

juce::Component* FocusOrder::neighbour (juce::Component* current, int direction)
{
    // Anywhere else (a control that was clicked), Tab goes to the first stop, Shift+Tab to the
    // last: the framework takes them from getAllComponents when there is no neighbour.
    const auto open = getAllComponents (nullptr);
    const auto at = std::find (open.begin(), open.end(), current);
    if (at == open.end())
        return nullptr;

    const auto index = (at - open.begin()) + direction;
    return index >= 0 && index < static_cast<std::ptrdiff_t> (open.size()) ? open[static_cast<size_t> (index)] : nullptr;
}

juce::Component* FocusOrder::getNextComponent (juce::Component* current) { return neighbour (current, 1); }
juce::Component* FocusOrder::getPreviousComponent (juce::Component* current) { return neighbour (current, -1); }

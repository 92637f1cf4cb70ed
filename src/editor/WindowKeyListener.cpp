/*
 * Attaches this key listener to a window and, when that window sits inside another top-level
 * component, to that top level too, detaching from both first.
 */
#include "WindowKeyListener.h"

void WindowKeyListener::stopListening()
{
    if (window != nullptr)
        window->removeKeyListener (this);
    if (topLevel != nullptr)
        topLevel->removeKeyListener (this);
    window = nullptr;
    topLevel = nullptr;
}

void WindowKeyListener::listenTo (juce::Component& newWindow)
{
    // Detaching first means a repeated call leaves no listener on the previous window or its
    // previous top level.
    stopListening();
    window = &newWindow;
    newWindow.addKeyListener (this);

    // Skipped when the window is its own top level, since it was just listened to.
    if (auto* top = newWindow.getTopLevelComponent(); top != &newWindow)
    {
        topLevel = top;
        top->addKeyListener (this);
    }
}

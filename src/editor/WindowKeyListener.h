#pragma once

// A key listener on the window and on the top-level window around it (a host's or the
// standalone's), so that its keys work wherever the keyboard focus is inside the window, and
// also when nothing has it.

#include <juce_gui_basics/juce_gui_basics.h>

class WindowKeyListener : public juce::KeyListener
{
public:
    WindowKeyListener() = default;
    ~WindowKeyListener() override { stopListening(); }

    // Listens on `window` and on its current top-level component; call again when the window
    // moves into another parent.
    void listenTo (juce::Component& window);

protected:
    void stopListening();

    juce::Component::SafePointer<juce::Component> window, topLevel;

private:
    JUCE_DECLARE_NON_COPYABLE (WindowKeyListener)
};

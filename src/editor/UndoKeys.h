#pragma once

// The window's undo keys: Ctrl+Z undoes a bank change, Ctrl+Shift+Z and Ctrl+Y redo, wherever
// the keyboard focus is inside the window (see WindowKeyListener); never while a text entry has
// the focus, where the keys keep their text meaning.

#include "WindowKeyListener.h"

#include <functional>

class UndoKeys : public WindowKeyListener
{
public:
    UndoKeys (std::function<void()> undo, std::function<void()> redo);

    bool keyPressed (const juce::KeyPress&, juce::Component*) override;

private:
    std::function<void()> undo, redo;

    JUCE_DECLARE_NON_COPYABLE (UndoKeys)
};

#pragma once

// The window's undo keys: Ctrl+Z undoes a bank change, Ctrl+Shift+Z and Ctrl+Y redo. They are
// heard on the window itself and on the top-level window around it (a host's or the
// standalone's), so they work wherever the keyboard focus is inside, and also when nothing has
// it; never while a text entry has the focus, where the keys keep their text meaning.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class UndoKeys : public juce::KeyListener
{
public:
    UndoKeys (std::function<void()> undo, std::function<void()> redo);
    ~UndoKeys() override;

    // Listens on `window` and on its current top-level component; call again when the window
    // moves into another parent.
    void listenTo (juce::Component& window);

    bool keyPressed (const juce::KeyPress&, juce::Component*) override;

private:
    void stopListening();

    std::function<void()> undo, redo;
    juce::Component::SafePointer<juce::Component> window, topLevel;

    JUCE_DECLARE_NON_COPYABLE (UndoKeys)
};

#include "UndoKeys.h"

UndoKeys::UndoKeys (std::function<void()> undoFunction, std::function<void()> redoFunction)
    : undo (std::move (undoFunction)), redo (std::move (redoFunction))
{
}

bool UndoKeys::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // A text entry that passes a key on (its own undo had nothing to take back) keeps it.
    if (dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr)
        return false;

    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;

    if (key == juce::KeyPress ('z', ctrl, 0))
    {
        undo();
        return true;
    }

    if (key == juce::KeyPress ('z', ctrl | shift, 0) || key == juce::KeyPress ('y', ctrl, 0))
    {
        redo();
        return true;
    }

    return false;
}

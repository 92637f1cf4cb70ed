/*
 * Holds a whole-number value that the user changes by dragging up or down or by typing it after a
 * double click. Every change goes through constrain, which clamps to minimum and maximum and
 * rounds, and is then reported through onValueChange. A drag and a text entry each keep a gesture
 * flag, and setGesture merges the two so onGestureStart and onGestureEnd fire once around any span
 * in which either is open. The entry is closed by Return or loss of focus (commit) or by Escape
 * (discard), and is deleted later on the message loop.
 */
#include "ValueDragBox.h"
#include "LarkvaneLookAndFeel.h"

#include <cmath>

ValueDragBox::ValueDragBox()
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

ValueDragBox::~ValueDragBox()
{
    // An entry still open is discarded, not committed: the owner may be half gone already. Any
    // entry, open or closed and waiting for the message loop, is deleted with the box.
    textEntry = nullptr;
    deleteAllChildren();

    // A gesture still open when the box goes away is ended here, so every start reported to the
    // owner gets its end.
    if ((dragGesture || entryGesture) && onGestureEnd)
        onGestureEnd();
}

// The two flags count as a single gesture: if a drag is open when an entry opens, no second start
// fires, and the end fires only when the last of them closes.
void ValueDragBox::setGesture (bool& part, bool open)
{
    const bool wasOpen = dragGesture || entryGesture;
    part = open;
    const bool isOpen = dragGesture || entryGesture;

    if (isOpen && ! wasOpen && onGestureStart)
        onGestureStart();
    else if (wasOpen && ! isOpen && onGestureEnd)
        onGestureEnd();
}

double ValueDragBox::constrain (double candidate) const
{
    // Clamped first and then rounded, so with a range of 0 to 15 a candidate of 15.6 gives 15 and
    // 7.5 gives 8.
    return std::round (juce::jlimit (minimum, maximum, candidate));
}

void ValueDragBox::setFromUser (double candidate)
{
    value = constrain (candidate);
    repaint();
    // onValueChange is called even when the value did not change.
    if (onValueChange)
        onValueChange (value);
}

void ValueDragBox::mouseDown (const juce::MouseEvent& e)
{
    if (! enabled)
        return;

    // The press position and value are kept so that each drag step is measured from the press, not
    // added to the previous step.
    dragStartY = e.getPosition().y;
    dragStartValue = value;
    setGesture (dragGesture, true);
}

void ValueDragBox::mouseUp (const juce::MouseEvent&)
{
    // Also when the box was disabled in mid-drag: a begun gesture always ends.
    setGesture (dragGesture, false);
}

void ValueDragBox::mouseDrag (const juce::MouseEvent& e)
{
    if (! enabled)
        return;

    // Moving up gives a positive dy, which raises the value.
    const auto dy = static_cast<float> (dragStartY - e.getPosition().y);

    if (e.mods.isShiftDown())
    {
        // With Shift held, each pixel is one unit, ignoring the skew.
        setFromUser (dragStartValue + dy);
        return;
    }

    // 200 pixels of travel cover the whole range along p^skew.
    const double range = maximum - minimum;
    // The start value is turned back into a position p0; with range 0 to 100 and skew 2, a start
    // of 25 gives p0 = 0.5, and 20 pixels up gives p = 0.6 and a value of 36; an empty range gives
    // the minimum.
    const double p0 = range > 0.0 ? std::pow ((dragStartValue - minimum) / range, 1.0 / skew) : 0.0;
    const double p = juce::jlimit (0.0, 1.0, p0 + static_cast<double> (dy) / 200.0);
    setFromUser (minimum + range * std::pow (p, skew));
}

void ValueDragBox::mouseDoubleClick (const juce::MouseEvent&)
{
    // Only one entry exists at a time; a double click while one is open does nothing.
    if (! enabled || textEntry != nullptr)
        return;

    auto* entry = new juce::TextEditor();
    textEntry = entry;

    entry->setBounds (0, getHeight() / 2 - 11, getWidth(), 22);
    entry->setFont (juce::Font (12.0f, juce::Font::plain));
    entry->setJustification (juce::Justification::centred);
    entry->setColour (juce::TextEditor::backgroundColourId, vrell::palette::fieldFill);
    entry->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    entry->setColour (juce::TextEditor::outlineColourId, vrell::palette::accent);
    entry->setColour (juce::TextEditor::focusedOutlineColourId, vrell::palette::accent);
    // Only digits are accepted, up to 10 characters, so a minus sign cannot be typed; whatever is
    // typed is clamped on commit.
    entry->setInputRestrictions (10, "0123456789");
    entry->setText (juce::String (static_cast<juce::int64> (value)), false);
    entry->selectAll();

    // Each callback carries its own entry, so closeTextEntry can ignore a call from an entry that
    // is no longer current.
    entry->onReturnKey = [this, entry] { closeTextEntry (*entry, true); };
    entry->onFocusLost = [this, entry] { closeTextEntry (*entry, true); };
    entry->onEscapeKey = [this, entry] { closeTextEntry (*entry, false); };

    setGesture (entryGesture, true);
    addAndMakeVisible (entry);
    entry->grabKeyboardFocus();
}

void ValueDragBox::closeTextEntry (juce::TextEditor& entry, bool commit)
{
    // Hiding the entry takes its focus away, which calls back here: only the first close counts.
    if (textEntry != &entry)
        return;
    // The entry is cleared before committing, so the focus-loss call that hiding the entry causes
    // returns early.
    textEntry = nullptr;

    if (commit)
        setFromUser (entry.getText().getDoubleValue());
    setGesture (entryGesture, false);

    entry.setVisible (false);
    // Deletion waits for the message loop because this may run inside the entry's own callback;
    // the SafePointer makes the deferred delete do nothing if the destructor's deleteAllChildren
    // has already deleted the entry.
    juce::MessageManager::callAsync ([doomed = juce::Component::SafePointer<juce::TextEditor> (&entry)]
                                     { delete doomed.getComponent(); });
}

void ValueDragBox::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (vrell::palette::fieldFill);
    g.fillRoundedRectangle (bounds, 4.0f);

    // A disabled box draws a faint outline and dimmed text instead of the accent colour and white.
    g.setColour (enabled ? vrell::palette::accent : juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.28f));
    g.drawRoundedRectangle (bounds.reduced (0.75f), 4.0f, 1.5f);

    g.setColour (enabled ? juce::Colours::white : vrell::palette::dimmedText);
    g.setFont (juce::Font (12.0f, juce::Font::plain));
    // The value is shown as a whole number with no fraction.
    g.drawText (juce::String (static_cast<juce::int64> (value)), bounds, juce::Justification::centred, false);
}

#pragma once

// A numeric field for a wide integer range: a vertical drag moves the value along a cubic
// curve (fine steps near the bottom, fast near the top), Shift gives one unit per pixel, and a
// double-click opens an in-place entry for typing the number. Each drag and each entry is one
// change gesture, so that a host's touch and latch automation record it.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class ValueDragBox : public juce::Component
{
public:
    ValueDragBox();
    ~ValueDragBox() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // The open text entry, or null when none is open.
    juce::TextEditor* getTextEntry() const noexcept { return textEntry.getComponent(); }

    // Called after every change the user makes, with the new value.
    std::function<void (double)> onValueChange;

    // A gesture begins at a press or when the entry opens, and ends at the release or when the
    // entry closes (committed or not). Overlapping ones, a press while the entry is open, make
    // one gesture. An open gesture ends when the box goes away.
    std::function<void()> onGestureStart;
    std::function<void()> onGestureEnd;

    double value = 0.0;
    double minimum = 0.0;
    double maximum = 65535.0;
    bool enabled = true;

private:
    double constrain (double candidate) const;
    void setFromUser (double candidate);
    void closeTextEntry (juce::TextEditor&, bool commit);
    void setGesture (bool& part, bool open);

    int dragStartY = 0;
    double dragStartValue = 0.0;
    double skew = 3.0;
    bool dragGesture = false;
    bool entryGesture = false;

    // The entry is owned by the component tree as this box's child and deletes itself, later,
    // from the message loop: its own key and focus handlers are still on the stack when it
    // closes. This pointer only tells which entry is the live one.
    juce::Component::SafePointer<juce::TextEditor> textEntry;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueDragBox)
};

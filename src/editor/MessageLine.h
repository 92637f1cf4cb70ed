#pragma once

// One short line that tells the musician what went wrong (a file that would not load or save),
// shown over the foot of the grid for a few seconds. A click on it puts it away and does nothing
// else, so no click reaches a cell the line hides. It never takes the keys.

#include <juce_gui_basics/juce_gui_basics.h>

class MessageLine : public juce::Component,
                    private juce::Timer
{
public:
    static constexpr int shownMilliseconds = 4000;

    MessageLine();

    // Shows the text (replacing one still shown) and hides it after shownMilliseconds.
    void show (const juce::String& text);
    const juce::String& getText() const noexcept { return text; }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    void timerCallback() override;

    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageLine)
};

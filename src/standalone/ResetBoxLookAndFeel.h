#pragma once

// The look of the standalone's question boxes: the framework's own, except that the box's sign
// (the warning triangle) is drawn whole, inside the box, in the column left of the text, where
// the framework's look draws it half outside the box's top left corner and over the title.

#include <juce_gui_basics/juce_gui_basics.h>

class ResetBoxLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // The sign's square, in the box's coordinates, for a box whose text starts in `textArea`.
    static juce::Rectangle<float> signArea (juce::Rectangle<int> textArea);

    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
};

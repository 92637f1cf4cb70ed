#pragma once

// The window's look: a dark palette with one cyan accent, the embedded Roboto at 12 units for
// every text, and thin arc knobs with a short pointer.

#include <juce_gui_basics/juce_gui_basics.h>

namespace vrell
{
// Text in the embedded Roboto Bold. A font that only asks for bold would be drawn with the
// regular face: the framework resolves every sans-serif request to the one default typeface.
juce::Font boldFont (float height);
} // namespace vrell

namespace vrell::palette
{
inline const juce::Colour windowBackground { 30, 33, 40 };
inline const juce::Colour fieldFill { 40, 44, 53 };
inline const juce::Colour buttonFill { 45, 50, 60 };
inline const juce::Colour accent = juce::Colour::fromFloatRGBA (0.0f, 0.8f, 1.0f, 1.0f);
inline const juce::Colour dimmedText = juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.3f);
inline const juce::Colour hairline = juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.2f);
} // namespace vrell::palette

class LarkvaneLookAndFeel : public juce::LookAndFeel_V4
{
public:
    LarkvaneLookAndFeel();
    ~LarkvaneLookAndFeel() override;

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Font getLabelFont (juce::Label&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // The three strokes of a knob, in the order they are drawn, with their colours.
    struct KnobStroke
    {
        juce::Path path;
        juce::Colour colour;
        juce::PathStrokeType stroke;
    };
    struct KnobDrawing
    {
        float radius;
        juce::Point<float> centre;
        KnobStroke track, valueArc, pointer;
    };
    static KnobDrawing layoutKnob (float x, float y, float width, float height, float sliderPos,
                                   float rotaryStartAngle, float rotaryEndAngle, bool enabled);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LarkvaneLookAndFeel)
};

/*
 * Sets up the window's look: embedded Roboto fonts, the palette's colours for labels, buttons,
 * selectors and slider text boxes, and the knob drawing. layoutKnob computes a knob's geometry and
 * strokes as plain data, and drawRotarySlider only strokes them. layoutKnob is static, so the
 * geometry can be checked without a Graphics context.
 */
#include "LarkvaneLookAndFeel.h"

#include "BinaryData.h"

namespace
{
// One height shared by the button, menu, selector and label fonts, so all the window's text
// matches.
constexpr float kTextHeight = 12.0f;

void installEmbeddedTypeface()
{
    // Every font that names the default sans-serif typeface is resolved through the
    // process-wide default look and feel, so installing Roboto there reaches all text,
    // including the host-scaled OK button and the grid, which have no look and feel of ours.
    auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::RobotoRegular_ttf,
                                                             static_cast<size_t> (BinaryData::RobotoRegular_ttfSize));
    // If the embedded font cannot be made, the default typeface stays as it was and text still
    // draws.
    if (typeface != nullptr)
        juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (typeface);
}
} // namespace

juce::Font vrell::boldFont (float height)
{
    // Made once, on first use, and shared by every window of the process.
    static const juce::Typeface::Ptr bold = juce::Typeface::createSystemTypefaceFor (
        BinaryData::RobotoBold_ttf, static_cast<size_t> (BinaryData::RobotoBold_ttfSize));

    // Without the embedded bold face, this falls back to the framework's own bold style at the
    // same height.
    if (bold == nullptr)
        return juce::Font (height, juce::Font::bold);

    return juce::Font (bold).withHeight (height);
}

LarkvaneLookAndFeel::LarkvaneLookAndFeel()
{
    // Each construction installs the typeface again on the process-wide default look.
    installEmbeddedTypeface();

    using namespace vrell;
    setColour (juce::ResizableWindow::backgroundColourId, palette::windowBackground);
    setColour (juce::Label::textColourId, juce::Colours::white);
    setColour (juce::ComboBox::backgroundColourId, palette::buttonFill);
    setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    // Transparent outline and background leave only the number visible under each knob.
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x00000000));
    setColour (juce::TextButton::buttonColourId, palette::buttonFill);
    setColour (juce::TextButton::buttonOnColourId, palette::accent);
    setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    setColour (juce::TextButton::textColourOnId, palette::windowBackground);
}

LarkvaneLookAndFeel::~LarkvaneLookAndFeel() = default;

juce::Font LarkvaneLookAndFeel::getTextButtonFont (juce::TextButton&, int) { return juce::Font (kTextHeight, juce::Font::plain); }
juce::Font LarkvaneLookAndFeel::getPopupMenuFont() { return juce::Font (kTextHeight, juce::Font::plain); }
juce::Font LarkvaneLookAndFeel::getComboBoxFont (juce::ComboBox&) { return juce::Font (kTextHeight, juce::Font::plain); }
juce::Font LarkvaneLookAndFeel::getLabelFont (juce::Label&) { return juce::Font (kTextHeight, juce::Font::plain); }

LarkvaneLookAndFeel::KnobDrawing LarkvaneLookAndFeel::layoutKnob (float x, float y, float width, float height,
                                                                  float sliderPos, float rotaryStartAngle,
                                                                  float rotaryEndAngle, bool enabled)
{
    // A disabled knob draws its track and pointer at 30 percent opacity, and its value arc in a
    // faint white instead of the accent.
    const float alpha = enabled ? 1.0f : 0.3f;
    // The radius leaves 6 units inside the smaller side for the strokes: an 80 by 66 area gives a
    // radius of 27.
    const float radius = juce::jmin (width, height) * 0.5f - 6.0f;
    const juce::Point<float> centre { x + width * 0.5f, y + height * 0.5f };
    // sliderPos runs from 0 to 1 across the rotary range: with a start of -2.5, an end of 2.5 and
    // a position of 0.5, the pointer sits at angle 0, straight up.
    const float pointerAngle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    const juce::PathStrokeType arcStroke (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const juce::PathStrokeType valueStroke (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    KnobDrawing knob { radius, centre,
                       { {}, juce::Colours::white.withAlpha (0.8f * alpha), arcStroke },
                       { {}, enabled ? vrell::palette::accent : juce::Colours::white.withAlpha (0.2f), valueStroke },
                       { {}, juce::Colours::white.withAlpha (alpha), juce::PathStrokeType (2.0f) } };

    // The track covers the whole rotary range, and the value arc covers only the range from the
    // start up to the pointer.
    knob.track.path.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    knob.valueArc.path.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, rotaryStartAngle, pointerAngle, true);

    // The pointer is a 4-unit tick drawn straight up, 2 to 6 units inside the rim, and then
    // rotated about the centre to the pointer angle.
    knob.pointer.path.startNewSubPath (centre.x, centre.y - radius + 2.0f);
    knob.pointer.path.lineTo (centre.x, centre.y - radius + 6.0f);
    knob.pointer.path.applyTransform (juce::AffineTransform::rotation (pointerAngle, centre.x, centre.y));
    return knob;
}

void LarkvaneLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                            float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto knob = layoutKnob (static_cast<float> (x), static_cast<float> (y), static_cast<float> (width),
                                  static_cast<float> (height), sliderPos, rotaryStartAngle, rotaryEndAngle,
                                  slider.isEnabled());

    // Order matters: the value arc is stroked over the track, and the pointer goes on top of both.
    for (const auto* part : { &knob.track, &knob.valueArc, &knob.pointer })
    {
        g.setColour (part->colour);
        g.strokePath (part->path, part->stroke);
    }
}

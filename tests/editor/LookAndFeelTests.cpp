// The window's look: the knob's geometry and colours, the 12-unit fonts, and Roboto as the
// typeface every default font resolves to.

#include "EditorTestSupport.h"

#include <cmath>

namespace
{
// Halfway between these angles is 2π, where the pointer stands straight up. The sweep between them
// is 1.6π.
constexpr float kStart = juce::MathConstants<float>::pi * 1.2f; // the framework's default rotary angles
constexpr float kEnd = juce::MathConstants<float>::pi * 2.8f;

// The end points of the pointer stroke.
std::pair<juce::Point<float>, juce::Point<float>> pointerEnds (const juce::Path& pointer)
{
    // Collects the first point of each path element. A single stroke gives one start point and one
    // line end.
    juce::Path::Iterator it (pointer);
    std::vector<juce::Point<float>> points;
    while (it.next())
        points.emplace_back (it.x1, it.y1);
    // More than two would mean the pointer is drawn as more than a single line segment.
    EXPECT_EQ (points.size(), 2u);
    return { points.front(), points.back() };
}

// Both coordinates must agree within 1e-4.
void expectNear (juce::Point<float> actual, juce::Point<float> expected)
{
    EXPECT_NEAR (actual.x, expected.x, 1.0e-4f);
    EXPECT_NEAR (actual.y, expected.y, 1.0e-4f);
}
} // namespace

TEST (Knob, GeometryFollowsTheDrawingArea)
{
    // 50 x 51: radius 25 - 6, centre (x + 25, y + 25.5).
    const auto knob = LarkvaneLookAndFeel::layoutKnob (10.0f, 20.0f, 50.0f, 51.0f, 0.5f, kStart, kEnd, true);
    EXPECT_FLOAT_EQ (knob.radius, 19.0f);
    expectNear (knob.centre, { 35.0f, 45.5f });

    // Half way between the default angles the pointer stands straight up, 17 to 13 above the centre.
    const auto [outer, inner] = pointerEnds (knob.pointer.path);
    // The pointer runs from 2 to 6 units inside the radius of 19, that is 17 and 13 from the
    // centre.
    expectNear (outer, { 35.0f, 45.5f - 17.0f });
    expectNear (inner, { 35.0f, 45.5f - 13.0f });

    // The track is the full arc on the radius; it reaches the top of the circle.
    const auto track = knob.track.path.getBounds();
    // The arc from 1.2π to 2.8π passes through 2π, so its bounds reach the circle's top at 45.5 -
    // 19 = 26.5 and are centred on x 35.
    EXPECT_NEAR (track.getY(), 45.5f - 19.0f, 0.01f);
    EXPECT_NEAR (track.getCentreX(), 35.0f, 0.01f);
}

TEST (Knob, PointerAndValueArcFollowThePosition)
{
    struct Case { float position; float angle; };
    // The third case is 1.2π + 0.25 x 1.6π = 1.6π.
    for (const auto c : { Case { 0.0f, kStart }, Case { 1.0f, kEnd }, Case { 0.25f, kStart + 0.25f * (kEnd - kStart) } })
    {
        const auto knob = LarkvaneLookAndFeel::layoutKnob (0.0f, 0.0f, 50.0f, 50.0f, c.position, kStart, kEnd, true);
        const auto [outer, inner] = pointerEnds (knob.pointer.path);
        // Angles run clockwise from twelve o'clock, so a point at radius r is (cx + r sin a, cy -
        // r cos a).
        expectNear (outer, { 25.0f + 17.0f * std::sin (c.angle), 25.0f - 17.0f * std::cos (c.angle) });
        expectNear (inner, { 25.0f + 13.0f * std::sin (c.angle), 25.0f - 13.0f * std::cos (c.angle) });
    }

    const auto atStart = LarkvaneLookAndFeel::layoutKnob (0.0f, 0.0f, 50.0f, 50.0f, 0.0f, kStart, kEnd, true);
    // At position 0 the value arc has zero length, so its bounds collapse to nearly a point.
    EXPECT_LT (atStart.valueArc.path.getBounds().getWidth(), 0.01f);
    EXPECT_LT (atStart.valueArc.path.getBounds().getHeight(), 0.01f);

    const auto atEnd = LarkvaneLookAndFeel::layoutKnob (0.0f, 0.0f, 50.0f, 50.0f, 1.0f, kStart, kEnd, true);
    // At position 1 the value arc covers the whole track, so their bounds match exactly.
    EXPECT_EQ (atEnd.valueArc.path.getBounds(), atEnd.track.path.getBounds());
}

TEST (Knob, StrokesAndColoursForEnabledAndDisabled)
{
    const auto on = LarkvaneLookAndFeel::layoutKnob (0.0f, 0.0f, 50.0f, 50.0f, 0.5f, kStart, kEnd, true);
    EXPECT_EQ (on.track.colour, juce::Colours::white.withAlpha (0.8f));
    EXPECT_EQ (on.valueArc.colour, juce::Colour (0, 204, 255));
    EXPECT_EQ (on.pointer.colour, juce::Colours::white);
    EXPECT_EQ (on.track.stroke, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    EXPECT_EQ (on.valueArc.stroke, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // The pointer uses the default joint and end styles at width 2.
    EXPECT_EQ (on.pointer.stroke, juce::PathStrokeType (2.0f));

    // Disabled knobs keep the same geometry and only fade: 0.24, 0.2 and 0.3 alpha.
    const auto off = LarkvaneLookAndFeel::layoutKnob (0.0f, 0.0f, 50.0f, 50.0f, 0.5f, kStart, kEnd, false);
    EXPECT_EQ (off.track.colour, juce::Colours::white.withAlpha (0.24f));
    EXPECT_EQ (off.valueArc.colour, juce::Colours::white.withAlpha (0.2f));
    EXPECT_EQ (off.pointer.colour, juce::Colours::white.withAlpha (0.3f));
}

TEST (Knob, DrawsOnlyArcsAndPointer)
{
    LarkvaneLookAndFeel lookAndFeel;
    juce::Slider slider;
    juce::Image image (juce::Image::ARGB, 50, 50, true);
    {
        juce::Graphics g (image);
        // Position 1 draws the full cyan value arc over the track.
        lookAndFeel.drawRotarySlider (g, 0, 0, 50, 50, 1.0f, kStart, kEnd, slider);
    }
    // The top of the circle (radius 19 above the centre) lies on the full value arc: cyan.
    const auto top = image.getPixelAt (25, 6);
    EXPECT_GT (top.getAlpha(), 200);
    EXPECT_LT (top.getRed(), 60);
    EXPECT_GT (top.getBlue(), 200);
    // No body: the centre and the corners stay empty.
    EXPECT_EQ (image.getPixelAt (25, 25).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0);
}

TEST (LookAndFeel, TwelveUnitFontsInTheEmbeddedRoboto)
{
    LarkvaneLookAndFeel lookAndFeel;
    AboutButtonLookAndFeel okLookAndFeel;
    // The OK button's font scales with this field.
    okLookAndFeel.scale = 2.0f;

    juce::Label label;
    juce::ComboBox combo;
    juce::TextButton button;
    for (const auto& font : { lookAndFeel.getLabelFont (label), lookAndFeel.getComboBoxFont (combo),
                              lookAndFeel.getPopupMenuFont(), lookAndFeel.getTextButtonFont (button, 20) })
    {
        EXPECT_FLOAT_EQ (font.getHeight(), 12.0f);
        EXPECT_FALSE (font.isBold());
    }
    // 12 x 2 = 24.
    EXPECT_FLOAT_EQ (okLookAndFeel.getTextButtonFont (button, 40).getHeight(), 24.0f);

    // Any font naming the default sans-serif typeface draws in Roboto, also outside our
    // components.
    EXPECT_EQ (juce::Font (12.0f).getTypefacePtr()->getName(), "Roboto");
    EXPECT_EQ (juce::Font (11.0f, juce::Font::bold).getTypefacePtr()->getName(), "Roboto");
}

TEST (LookAndFeel, ColourTable)
{
    LarkvaneLookAndFeel lookAndFeel;
    // The two 0x00000000 entries are fully transparent black, the same as transparentBlack.
    const std::pair<int, juce::Colour> colours[] = {
        { juce::ResizableWindow::backgroundColourId, juce::Colour (30, 33, 40) },
        { juce::Label::textColourId, juce::Colours::white },
        { juce::ComboBox::backgroundColourId, juce::Colour (45, 50, 60) },
        { juce::ComboBox::outlineColourId, juce::Colours::transparentBlack },
        { juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000) },
        { juce::Slider::textBoxBackgroundColourId, juce::Colour (0x00000000) },
        { juce::TextButton::buttonColourId, juce::Colour (45, 50, 60) },
        { juce::TextButton::buttonOnColourId, juce::Colour (0, 204, 255) },
        { juce::TextButton::textColourOffId, juce::Colours::white },
        { juce::TextButton::textColourOnId, juce::Colour (30, 33, 40) },
    };
    for (const auto& [id, colour] : colours)
        EXPECT_EQ (lookAndFeel.findColour (id), colour) << std::hex << id;
}

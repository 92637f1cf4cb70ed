// The strip below the logo: the Play button and the Key Mode selector under its caption, where
// they sit (clear of the about button and the resize corner, at every scale); the chord
// settings, there and in the Play panel, list their choices and follow the parameters.

#include "EditorTestSupport.h"

using namespace vrell::test;

namespace
{
// Left to right.
const char* const kStripControls[] = { "playButton", "keyModeLabel", "keyMode" };

// A component's bounds in the window, in design units.
juce::Rectangle<float> inDesignUnits (const OpenEditor& editor, juce::Component& c)
{
    const float scale = static_cast<float> (editor->getWidth()) / 850.0f;
    const auto area = editor->getLocalArea (&c, c.getLocalBounds().toFloat());
    return { area.getX() / scale, area.getY() / scale, area.getWidth() / scale, area.getHeight() / scale };
}
} // namespace

TEST (KeyModeStrip, CaptionedControlsSitInTheStripBelowTheLogoAtEveryScale)
{
    for (int width : { 850, 1275, 2550 })
    {
        VrellAudioProcessor processor;
        processor.lastEditorWidth = width;
        OpenEditor editor (processor);
        ASSERT_EQ (editor->getWidth(), width);
        const auto strip = juce::Rectangle<float> (654.0f, 306.0f, 172.0f, 22.0f);
        const auto about = editor.find ("aboutButton").getBounds().toFloat();
        const auto corner = editor.find ("resizer").getBounds().toFloat();

        juce::Rectangle<float> previous;
        for (const char* id : kStripControls)
        {
            auto& control = editor.find (id);
            const auto bounds = inDesignUnits (editor, control);
            EXPECT_TRUE (control.isVisible()) << id;
            EXPECT_TRUE (strip.expanded (0.01f).contains (bounds)) << id << " at " << width << ": " << bounds.toString();
            EXPECT_FALSE (editor->getLocalArea (&control, control.getLocalBounds().toFloat()).intersects (about)) << id;
            EXPECT_FALSE (editor->getLocalArea (&control, control.getLocalBounds().toFloat()).intersects (corner)) << id;
            EXPECT_FALSE (bounds.intersects (previous)) << id;
            EXPECT_GE (bounds.getX(), previous.getRight()) << id;
            previous = bounds;
        }
        EXPECT_GE (inDesignUnits (editor, editor.find ("keyMode")).getWidth(), 56.0f);

        // The caption reads whole, in the window's text size, beside the selector it names.
        auto& caption = editor.find<juce::Label> ("keyModeLabel");
        EXPECT_EQ (caption.getText(), "Key Mode");
        const auto font = caption.getLookAndFeel().getLabelFont (caption);
        EXPECT_GE (font.getHeight(), 11.0f);
        EXPECT_LE (font.getStringWidthFloat (caption.getText()) + static_cast<float> (caption.getBorderSize().getLeftAndRight()),
                   static_cast<float> (caption.getWidth()));
        EXPECT_TRUE (caption.getJustificationType().testFlags (juce::Justification::right));
    }
}

TEST (KeyModeStrip, SelectorsListTheirChoicesAndFollowTheParameters)
{
    VrellAudioProcessor processor;
    OpenEditor editor (processor);

    // The strip's selector; the arpeggio's speed and order in the Play panel.
    auto& mode = editor.find<juce::ComboBox> ("keyMode");
    auto& speed = find<juce::Slider> (editor.find ("playPanel"), "arpSpeed");
    auto& order = find<juce::ComboBox> (editor.find ("playPanel"), "arpOrder");
    ASSERT_EQ (mode.getNumItems(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (mode.getItemText (i), vrell::kKeyModeNames[i]);
    EXPECT_EQ (speed.getMinimum(), 1.0);
    EXPECT_EQ (speed.getMaximum(), 16.0);
    EXPECT_EQ (speed.getInterval(), 1.0);
    ASSERT_EQ (order.getNumItems(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (order.getItemText (i), vrell::kArpOrderNames[i]);

    // Fresh: Mono, one tick, Up.
    EXPECT_EQ (mode.getText(), "Mono");
    EXPECT_EQ (speed.getTextFromValue (speed.getValue()), "1 tick");
    EXPECT_EQ (order.getText(), "Up");

    // The window writes the parameters...
    mode.setSelectedItemIndex (1, juce::sendNotificationSync);
    speed.setValue (5.0, juce::sendNotificationSync);
    order.setSelectedItemIndex (3, juce::sendNotificationSync);
    EXPECT_EQ (parameterValue (processor, "keyMode"), 1.0f);
    EXPECT_EQ (parameterValue (processor, "arpSpeed"), 5.0f);
    EXPECT_EQ (parameterValue (processor, "arpOrder"), 3.0f);

    // ...and the host's changes reach the window.
    setParameter (processor, "keyMode", 2.0f);
    setParameter (processor, "arpSpeed", 16.0f);
    setParameter (processor, "arpOrder", 2.0f);
    runMessageLoop (50);
    EXPECT_EQ (mode.getText(), "Poly");
    EXPECT_EQ (speed.getTextFromValue (speed.getValue()), "16 ticks");
    EXPECT_EQ (order.getText(), "Up-Down");

    // The longest texts, for the eye: the strip is kept among the test artefacts.
    setParameter (processor, "keyMode", 1.0f);
    setParameter (processor, "arpOrder", 3.0f);
    runMessageLoop (50);
    EXPECT_EQ (order.getText(), "As Played");
    const auto folder = juce::SystemStats::getEnvironmentVariable ("VRELL_TEST_ARTEFACTS", {});
    if (folder.isNotEmpty())
    {
        const auto strip = editor->createComponentSnapshot ({ 640, 296, 210, 38 }, true, 4.0f);
        const auto file = juce::File (folder).getChildFile ("key-mode-strip.png");
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (strip, out));
    }
}

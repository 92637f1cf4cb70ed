// The key mode, arpeggio speed and arpeggio order selectors: where they sit (the strip below the
// logo, clear of the about button and the resize corner, at every scale), what they list, and
// that they and the parameters follow each other.

#include "EditorTestSupport.h"

using namespace vrell::test;

namespace
{
const char* const kSelectors[] = { "keyMode", "arpSpeed", "arpOrder" };

// A component's bounds in the window, in design units.
juce::Rectangle<float> inDesignUnits (const OpenEditor& editor, juce::Component& c)
{
    const float scale = static_cast<float> (editor->getWidth()) / 850.0f;
    const auto area = editor->getLocalArea (&c, c.getLocalBounds().toFloat());
    return { area.getX() / scale, area.getY() / scale, area.getWidth() / scale, area.getHeight() / scale };
}
} // namespace

TEST (KeyModeStrip, SelectorsSitInTheStripBelowTheLogoAtEveryScale)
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
        for (const char* id : kSelectors)
        {
            auto& selector = editor.find<juce::ComboBox> (id);
            const auto bounds = inDesignUnits (editor, selector);
            EXPECT_TRUE (selector.isVisible()) << id;
            EXPECT_TRUE (strip.expanded (0.01f).contains (bounds)) << id << " at " << width << ": " << bounds.toString();
            EXPECT_GE (bounds.getWidth(), 50.0f) << id;
            EXPECT_FALSE (editor->getLocalArea (&selector, selector.getLocalBounds().toFloat()).intersects (about)) << id;
            EXPECT_FALSE (editor->getLocalArea (&selector, selector.getLocalBounds().toFloat()).intersects (corner)) << id;
            EXPECT_FALSE (bounds.intersects (previous)) << id;
            previous = bounds;
        }
    }
}

TEST (KeyModeStrip, SelectorsListTheirChoicesAndFollowTheParameters)
{
    VrellAudioProcessor processor;
    OpenEditor editor (processor);

    auto& mode = editor.find<juce::ComboBox> ("keyMode");
    auto& speed = editor.find<juce::ComboBox> ("arpSpeed");
    auto& order = editor.find<juce::ComboBox> ("arpOrder");
    ASSERT_EQ (mode.getNumItems(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (mode.getItemText (i), vrell::kKeyModeNames[i]);
    ASSERT_EQ (speed.getNumItems(), 16);
    EXPECT_EQ (speed.getItemText (0), "1 tick");
    EXPECT_EQ (speed.getItemText (15), "16 ticks");
    ASSERT_EQ (order.getNumItems(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (order.getItemText (i), vrell::kArpOrderNames[i]);

    // Fresh: Mono, one tick, Up.
    EXPECT_EQ (mode.getText(), "Mono");
    EXPECT_EQ (speed.getText(), "1 tick");
    EXPECT_EQ (order.getText(), "Up");

    // The window writes the parameters...
    mode.setSelectedItemIndex (1, juce::sendNotificationSync);
    speed.setSelectedItemIndex (4, juce::sendNotificationSync);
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
    EXPECT_EQ (speed.getText(), "16 ticks");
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

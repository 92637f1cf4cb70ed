// The about panel's version comes from the build's one version; the manual value's text entry
// keeps the box's cyan outline while it has the focus.

#include "EditorTestSupport.h"
#include "support/Display.h"

using namespace vrell::test;

TEST (Polish, AboutPanelShowsTheProjectVersion)
{
    // The version as the top-level build file declares it.
    const auto buildFile = juce::File (VRELL_TEST_SOURCE_ROOT).getChildFile ("CMakeLists.txt");
    const auto declaration = buildFile.loadFileAsString().fromFirstOccurrenceOf ("project(Vrell VERSION ", false, false);
    const auto version = declaration.upToFirstOccurrenceOf (" ", false, false);
    ASSERT_TRUE (version.containsOnly ("0123456789.") && version.isNotEmpty()) << version;

    EXPECT_EQ (AboutOverlay::versionLine(), "Version " + version);
}

TEST (Polish, ValueEntryKeepsTheCyanOutlineWhileFocused)
{
    // Keyboard focus, menus and windows need a display.
    if (! testing_support::displayAvailable())
        GTEST_SKIP() << testing_support::kNeedsDisplay;
    VrellAudioProcessor processor;
    setParameter (processor, "envMode", 1.0f);
    setParameter (processor, "envShape", 0.0f);
    OpenEditor editor (processor);
    editor->addToDesktop (0);
    editor->setVisible (true);
    runMessageLoop (50);
    if (editor->getPeer() == nullptr)
        GTEST_SKIP() << "no display";

    auto& box = editor.find<ValueDragBox> ("manualEnvVal");
    box.mouseDoubleClick (mouseEvent (box, { 5.0f, 5.0f }, { 5.0f, 5.0f }, {}, 2));
    auto* entry = box.getTextEntry();
    ASSERT_NE (entry, nullptr);
    runMessageLoop (20);
    ASSERT_TRUE (entry->hasKeyboardFocus (false));

    const auto image = entry->createComponentSnapshot (entry->getLocalBounds(), false, 1.0f);
    const auto cyan = vrell::palette::accent;
    for (const auto& point : { juce::Point<int> (0, image.getHeight() / 2), juce::Point<int> (image.getWidth() / 2, 0),
                               juce::Point<int> (image.getWidth() - 1, image.getHeight() / 2) })
        EXPECT_EQ (image.getPixelAt (point.x, point.y), cyan) << point.toString();

    editor->removeFromDesktop();
}

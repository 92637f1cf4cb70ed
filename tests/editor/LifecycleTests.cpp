// The window's life beside a running processor: opened, resized and closed many times while
// another thread renders audio and automates parameters; the playing-step poll; and a
// rendered picture of the whole window for a reviewer to look at.

#include "EditorTestSupport.h"
#include "support/Display.h"

#include <atomic>
#include <thread>

using namespace vrell::test;

TEST (Lifecycle, OpenResizeCloseWhileAudioRendersAndTheHostAutomates)
{
    VrellAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        int n = 0;
        while (running.load())
        {
            midi.clear();
            if (n % 8 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + n % 24, 0.8f), 10);
            if (n % 8 == 5)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 100);
            processor.processBlock (buffer, midi);
            blocks.fetch_add (1);
            ++n;
        }
    });
    std::thread automation ([&]
    {
        int n = 0;
        while (running.load())
        {
            setParameter (processor, "manualEnvVal", static_cast<float> ((n * 977) % 65536));
            setParameter (processor, "envMode", static_cast<float> (n % 2));
            setParameter (processor, "cmdType", static_cast<float> (n % 9));
            ++n;
            juce::Thread::sleep (1);
        }
    });

    const int widths[] = { 850, 1275, 2550, 1000, 1700 };
    for (int round = 0; round < 30; ++round)
    {
        OpenEditor editor (processor);
        for (const int w : widths)
        {
            editor->setSize (w, static_cast<int> (std::lround (w / VrellAudioProcessorEditor::aspectRatio)));
            runMessageLoop (1);
        }
        // The editor's poll and the grid's timer both get a turn.
        runMessageLoop (round % 5 == 0 ? 60 : 2);
        EXPECT_EQ (editor->getWidth(), 1700);
    }

    running.store (false);
    audio.join();
    automation.join();
    runMessageLoop (10); // deliver whatever was posted to editors now closed

    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (processor.lastEditorWidth, 1700);
    EXPECT_EQ (processor.lastEditorHeight, 668);
}

TEST (Lifecycle, WindowIsOpaqueAndBufferedToAnImage)
{
    VrellAudioProcessor processor;
    OpenEditor editor (processor);
    EXPECT_TRUE (editor->isOpaque());
    EXPECT_NE (editor->getCachedComponentImage(), nullptr);
}

// On Linux a host embeds the window in one of its own X windows; keys typed while a text
// entry has the focus must reach that entry. Checked on a top-level window and on one
// embedded in a stand-in host window.
TEST (Lifecycle, KeysGoToTheFocusedTextEntry)
{
    // Keyboard focus, menus and windows need a display.
    if (! testing_support::displayAvailable())
        GTEST_SKIP() << testing_support::kNeedsDisplay;
    for (const bool embedded : { false, true })
    {
        SCOPED_TRACE (embedded ? "embedded" : "top level");
        VrellAudioProcessor processor;
        setParameter (processor, "envMode", 1.0f);
        setParameter (processor, "envShape", 0.0f);

        juce::Component hostWindow;
        hostWindow.setBounds (0, 0, 900, 400);
        OpenEditor editor (processor);
        if (embedded)
        {
            hostWindow.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            hostWindow.setVisible (true);
            runMessageLoop (20);
            if (hostWindow.getPeer() == nullptr)
                GTEST_SKIP() << "no display";
            editor->addToDesktop (0, hostWindow.getPeer()->getNativeHandle());
        }
        else
        {
            editor->addToDesktop (0);
        }
        editor->setVisible (true);
        runMessageLoop (50);
        auto* peer = editor->getPeer();
        if (peer == nullptr)
            GTEST_SKIP() << "no display";

        const auto typeKeys = [peer] (const juce::String& text)
        {
            for (const auto c : text)
                peer->handleKeyPress (juce::KeyPress (static_cast<int> (c), {}, c));
            peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
            runMessageLoop (20);
        };

        // The manual value's own entry.
        auto& box = editor.find<ValueDragBox> ("manualEnvVal");
        box.mouseDoubleClick (mouseEvent (box, { 5.0f, 5.0f }, { 5.0f, 5.0f }, {}, 2));
        auto* entry = box.getTextEntry();
        ASSERT_NE (entry, nullptr);
        runMessageLoop (20);
        EXPECT_TRUE (entry->hasKeyboardFocus (false));
        typeKeys ("4321");
        EXPECT_EQ (box.value, 4321.0);
        EXPECT_EQ (parameterValue (processor, "manualEnvVal"), 4321.0f);

        // A knob's text box.
        setParameter (processor, "envMode", 0.0f);
        auto& ratio = editor.find<juce::Slider> ("ratioIdx");
        ratio.showTextBox();
        runMessageLoop (20);
        typeKeys ("3:2");
        EXPECT_EQ (parameterValue (processor, "ratioIdx"), 7.0f);

        editor->removeFromDesktop();
        hostWindow.removeFromDesktop();
    }
}

namespace
{
void writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}
} // namespace

TEST (Snapshot, WholeWindowAtScaleOneAndTwo)
{
    const auto folder = juce::File (juce::SystemStats::getEnvironmentVariable (
        "VRELL_TEST_ARTEFACTS", juce::File::getCurrentWorkingDirectory().getChildFile ("test-artefacts").getFullPathName()));
    ASSERT_TRUE (folder.createDirectory());

    VrellAudioProcessor processor;
    setParameter (processor, "envShape", 1.0f);
    setParameter (processor, "ratioIdx", 2.0f);
    setParameter (processor, "patternNoise", 6.0f);
    setParameter (processor, "noteVol", 12.0f);
    setParameter (processor, "cmdType", 1.0f);
    setParameter (processor, "cmdSpeed", 3.0f);
    setParameter (processor, "cmdSteps", 40.0f);

    for (const int scale : { 1, 2 })
    {
        processor.lastEditorWidth = 850 * scale;
        OpenEditor editor (processor);
        ASSERT_EQ (editor->getWidth(), 850 * scale);
        runMessageLoop (20);

        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        ASSERT_EQ (image.getWidth(), 850 * scale);
        ASSERT_EQ (image.getHeight(), 334 * scale);

        // Window background in the control row's margin, and the near-white logo on the right.
        EXPECT_EQ (image.getPixelAt (1, image.getHeight() - 1), juce::Colour (30, 33, 40));
        int logoPixels = 0;
        for (int y = 240 * scale; y < 330 * scale; ++y)
            for (int x = 660 * scale; x < 845 * scale; ++x)
                logoPixels += image.getPixelAt (x, y).getBrightness() > 0.9f ? 1 : 0;
        EXPECT_GT (logoPixels, 100 * scale * scale);

        writePng (image, folder.getChildFile ("editor-scale" + juce::String (scale) + ".png"));

        // The about panel over the window: a dark veil, the card in the middle.
        editor.find<juce::Button> ("aboutButton").triggerClick();
        runMessageLoop (5);
        const auto about = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        EXPECT_EQ (about.getPixelAt (345 * scale, 140 * scale), juce::Colour (40, 44, 53));
        EXPECT_LT (about.getPixelAt (10, 10).getBrightness(), image.getPixelAt (10, 10).getBrightness());
        writePng (about, folder.getChildFile ("editor-about-scale" + juce::String (scale) + ".png"));
    }
}

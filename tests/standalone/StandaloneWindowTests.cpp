// The standalone instrument's window as a musician meets it: it reopens at the size it was
// left, and "Reset to default state" in its Options menu asks first, wiping the bank and every
// knob only when the musician says Reset.

#include "PluginProcessor.h"
#include "standalone/StandaloneWindow.h"
#include "support/MessagePump.h"
#include "support/Display.h"

#include <gtest/gtest.h>

namespace
{
void runMessageLoop (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);
    do
    {
        testing_support::deliverPostedMessages();
        juce::Thread::sleep (1);
    } while (juce::Time::getMillisecondCounter() < end);
}

template <typename Type>
Type* findOnDesktop (std::function<bool (Type&)> matches)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* typed = dynamic_cast<Type*> (desktop.getComponent (i)); typed != nullptr && matches (*typed))
            return typed;
    return nullptr;
}

juce::TextButton* findButton (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
            return button;
    return nullptr;
}

struct StandaloneWindow : ::testing::Test
{
    StandaloneWindow()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Vrell";
        options.filenameSuffix = ".settings";
        settings = std::make_unique<juce::PropertiesFile> (folder.getChildFile ("Vrell.settings"), options);
    }

    ~StandaloneWindow() override
    {
        window.reset();
        settings.reset();
        folder.deleteRecursively();
    }

    // Opens the window as the application does; answers false without a display.
    bool open()
    {
        juce::Array<VrellStandaloneWindow::PluginInOuts> channels;
        channels.add ({ 0, 2 });
        window = std::make_unique<VrellStandaloneWindow> ("Vrell", settings.get(), channels, false);
        window->setVisible (true);
        runMessageLoop (100);
        return window->getPeer() != nullptr;
    }

    VrellAudioProcessor& processor() const { return *dynamic_cast<VrellAudioProcessor*> (window->getAudioProcessor()); }
    juce::AudioProcessorEditor& editor() const { return *window->getAudioProcessor()->getActiveEditor(); }

    // Options, then the menu's last item, as the keyboard picks it; answers the box that asks.
    juce::AlertWindow* chooseReset()
    {
        auto* options = findButton (*window, "Options");
        if (options == nullptr)
            return nullptr;
        // The menu stays open only while this program has the focus, as a musician's click gives it.
        window->toFront (true);
        runMessageLoop (50);
        options->triggerClick();
        runMessageLoop (100);
        auto* menu = findOnDesktop<juce::Component> ([] (juce::Component& c) { return c.getName() == "menu" && c.isShowing(); });
        if (menu == nullptr)
            return nullptr;
        menu->keyPressed (juce::KeyPress (juce::KeyPress::upKey));
        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        runMessageLoop (200);
        return findOnDesktop<juce::AlertWindow> ([] (juce::AlertWindow& w) { return w.isShowing(); });
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("vrell-standalone-test-" + juce::Uuid().toString());
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<VrellStandaloneWindow> window;
};
} // namespace

TEST_F (StandaloneWindow, ReopensAtTheSizeItWasLeft)
{
    // Keyboard focus, menus and windows need a display.
    if (! testing_support::displayAvailable())
        GTEST_SKIP() << testing_support::kNeedsDisplay;
    if (! open())
        GTEST_SKIP() << "no display";
    EXPECT_EQ (editor().getWidth(), 850) << "a first start opens at the design size";

    for (const int width : { 1275, 850 })
    {
        SCOPED_TRACE (width);
        editor().setSize (width, juce::roundToInt (width / (850.0 / 334.0)));
        runMessageLoop (50);
        const auto place = window->getPosition();
        window.reset();

        ASSERT_TRUE (open());
        EXPECT_EQ (editor().getWidth(), width);
        EXPECT_GE (window->getContentComponent()->getWidth(), width) << "the window holds the whole editor";
        EXPECT_EQ (window->getPosition(), place) << "and stays where it was";
    }
}

TEST_F (StandaloneWindow, ResetAsksFirstAndWipesOnlyOnReset)
{
    // Keyboard focus, menus and windows need a display.
    if (! testing_support::displayAvailable())
        GTEST_SKIP() << testing_support::kNeedsDisplay;
    if (! open())
        GTEST_SKIP() << "no display";
    editor().setSize (1275, 501);

    const struct
    {
        const char* answer;
        bool wiped;
    } cases[] = { { "Cancel", false }, { "Reset", true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.answer);
        auto* volume = processor().getParameters().getParameter ("noteVol");
        volume->setValueNotifyingHost (volume->convertTo0to1 (5.0f));
        processor().bank.sampleNames.set (0, "My Kick");

        auto* box = chooseReset();
        ASSERT_NE (box, nullptr) << "the reset must ask first";
        EXPECT_EQ (box->getName(), "Reset to default state");
        EXPECT_EQ (processor().bank.sampleNames.get (0), "My Kick") << "nothing happens while it asks";

        auto* answer = findButton (*box, c.answer);
        ASSERT_NE (answer, nullptr);
        answer->triggerClick();
        runMessageLoop (200);

        EXPECT_EQ (processor().bank.sampleNames.get (0) != "My Kick", c.wiped);
        EXPECT_EQ (processor().getParameters().getRawParameterValue ("noteVol")->load(), c.wiped ? 15.0f : 5.0f);
        EXPECT_EQ (editor().getWidth(), 1275) << "the window keeps its size";
    }
}

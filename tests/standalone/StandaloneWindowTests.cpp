// The standalone instrument's window as a musician meets it: it reopens at the size it was
// left; "Reset to default state" in its Options menu asks first, in a box whose sign is drawn
// whole, wiping the bank and every knob only when the musician says Reset; its strip of keys
// lights every key that sounds, whatever played it.

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "standalone/KeyStripWindow.h"
#include "standalone/StandaloneWindow.h"
#include "support/MessagePump.h"
#include "support/Display.h"

#include <gtest/gtest.h>

#include <set>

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

    // Keyboard focus, menus and windows need a display.
    void SetUp() override
    {
        if (! testing_support::displayAvailable())
            GTEST_SKIP() << testing_support::kNeedsDisplay;
    }

    ~StandaloneWindow() override
    {
        window.reset();
        settings.reset();
        folder.deleteRecursively();
    }

    // Opens the window as the application does (with its strip of keys, or without); answers
    // false without a display.
    bool open (bool withKeyStrip = false)
    {
        juce::Array<VrellStandaloneWindow::PluginInOuts> channels;
        channels.add ({ 0, 2 });
        if (withKeyStrip)
            window = std::make_unique<KeyStripWindow> ("Vrell", settings.get(), channels, false);
        else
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

namespace
{
// The tempo the instrument hears from the standalone: no song position, no transport.
double heardTempo (VrellAudioProcessor& processor)
{
    auto* head = processor.getPlayHead();
    if (head == nullptr)
        return 0.0;
    const auto position = head->getPosition();
    EXPECT_TRUE (position.hasValue() && ! position->getIsPlaying() && ! position->getPpqPosition().hasValue());
    return position.hasValue() ? position->getBpm().orFallback (0.0) : 0.0;
}

juce::Slider* tempoField (juce::Component& window)
{
    return dynamic_cast<juce::Slider*> (window.findChildWithID ("tempo"));
}

TEST_F (StandaloneWindow, TheTempoFieldIsTheHostTempoAndIsKept)
{
    if (! open())
        GTEST_SKIP() << "no display";
    auto* field = tempoField (*window);
    ASSERT_NE (field, nullptr);
    EXPECT_TRUE (field->isShowing());
    EXPECT_EQ (field->getValue(), 125.0) << "a first start plays at 125 BPM";
    EXPECT_EQ (heardTempo (processor()), 125.0);
    EXPECT_FALSE (field->getBounds().intersects (window->getContentComponent()->getBounds()))
        << "the field leaves the editor alone";

    field->setValue (97.0, juce::sendNotificationSync);
    EXPECT_EQ (heardTempo (processor()), 97.0);
    window.reset();

    ASSERT_TRUE (open());
    ASSERT_NE (tempoField (*window), nullptr);
    EXPECT_EQ (tempoField (*window)->getValue(), 97.0) << "kept in the settings";
    EXPECT_EQ (heardTempo (processor()), 97.0);

    // A fresh instrument after a reset hears it too.
    auto* box = chooseReset();
    ASSERT_NE (box, nullptr);
    findButton (*box, "Reset")->triggerClick();
    runMessageLoop (200);
    EXPECT_EQ (heardTempo (processor()), 97.0);
}
} // namespace
// The box's sign: whole, inside the box, in its own column left of the title and the message.
TEST_F (StandaloneWindow, TheResetBoxDrawsItsSignWholeBesideTheText)
{
    if (! open())
        GTEST_SKIP() << "no display";
    auto* box = chooseReset();
    ASSERT_NE (box, nullptr);
    const auto picture = box->createComponentSnapshot (box->getLocalBounds(), true, 1.0f);

    // The sign's red, and the text's white, where they are.
    juce::Rectangle<int> sign;
    int textLeft = picture.getWidth();
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const auto c = picture.getPixelAt (x, y);
            if (c.getRed() > c.getGreen() + 40 && c.getRed() > c.getBlue() + 40)
                sign = sign.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : sign.getUnion ({ x, y, 1, 1 });
            else if (c.getBrightness() > 0.8f && y < picture.getHeight() / 2)
                textLeft = juce::jmin (textLeft, x);
        }

    ASSERT_FALSE (sign.isEmpty()) << "a warning sign";
    EXPECT_GE (sign.getX(), 4) << "clear of the box's left edge: " << sign.toString();
    EXPECT_GE (sign.getY(), 4) << "clear of the box's top edge: " << sign.toString();
    EXPECT_GE (sign.getWidth(), 40);
    EXPECT_NEAR (sign.getWidth(), sign.getHeight(), 8) << "the whole triangle";
    EXPECT_LT (sign.getRight(), textLeft) << "left of the title and the message";

    findButton (*box, "Cancel")->triggerClick();
    runMessageLoop (100);
}

// Keys from the computer keyboard, from a MIDI keyboard and from the strip itself all light on
// the strip while they sound, in every key mode, and go dark when they stop.
TEST_F (StandaloneWindow, TheKeyStripLightsEverySoundingKeyWhateverPlayedIt)
{
    if (! open (true))
        GTEST_SKIP() << "no display";
    auto& strip = dynamic_cast<KeyStripWindow&> (*window);
    // The test plays the audio thread's part, block by block.
    window->getPluginHolder()->stopPlaying();
    processor().prepareToPlay (44100.0, 512);

    auto& keys = dynamic_cast<VrellAudioProcessorEditor&> (editor()).getComputerKeyboard();
    std::set<int> down;
    keys.isKeyDown = [&down] (int code) { return down.count (code) > 0; };
    keys.windowHasFocus = [] { return true; };
    keys.releaseGraceMs = 0;
    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);

    juce::MidiKeyboardComponent* shown = nullptr;
    for (auto* child : window->getChildren())
        if (child->getComponentID() == "keyStrip")
            shown = dynamic_cast<juce::MidiKeyboardComponent*> (child);
    ASSERT_NE (shown, nullptr);

    const auto block = [this] (juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> buffer (2, 512);
        processor().processBlock (buffer, midi);
        runMessageLoop (80); // the strip looks 30 times a second
    };
    // The key's colour as drawn, low on the key where no black key covers it.
    const auto colourOf = [shown] (int note)
    {
        const auto key = shown->getRectangleForKey (note);
        const auto picture = shown->createComponentSnapshot (shown->getLocalBounds(), true, 1.0f);
        return picture.getPixelAt (juce::roundToInt (key.getCentreX()), juce::roundToInt (key.getBottom() - 4.0f));
    };
    const auto lit = [&] (std::initializer_list<int> notes)
    {
        for (int note = KeyStripWindow::kLowestNote; note <= KeyStripWindow::kHighestNote; ++note)
        {
            const bool want = std::find (notes.begin(), notes.end(), note) != notes.end();
            if (strip.showsSounding (note) != want)
                return false;
        }
        return true;
    };

    const int letterNote = keys.noteFor ('z');
    ASSERT_GE (letterNote, KeyStripWindow::kLowestNote);
    const auto dark = colourOf (letterNote);

    // The computer keyboard.
    down.insert ('z');
    peer->handleKeyPress (juce::KeyPress ('z', {}, 'z'));
    block();
    EXPECT_TRUE (lit ({ letterNote }));
    EXPECT_NE (colourOf (letterNote), dark) << "drawn lit";
    down.erase ('z');
    peer->handleKeyUpOrDown (false);
    runMessageLoop (20);
    block();
    EXPECT_TRUE (lit ({}));
    EXPECT_EQ (colourOf (letterNote), dark);

    // A MIDI keyboard; in Mono the newest of two held keys sounds, and lights alone.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, 0.8f), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 67, 0.8f), 10);
    block (midi);
    EXPECT_TRUE (lit ({ 67 }));

    // Poly: every voice's key; Arpeggio: every key of the cycle.
    for (const auto& [mode, name] : { std::pair { 2.0f, "Poly" }, std::pair { 1.0f, "Arpeggio" } })
    {
        SCOPED_TRACE (name);
        auto* keyMode = processor().getParameters().getParameter ("keyMode");
        keyMode->setValueNotifyingHost (keyMode->convertTo0to1 (mode));
        juce::MidiBuffer chord;
        chord.addEvent (juce::MidiMessage::noteOff (1, 64), 0);
        chord.addEvent (juce::MidiMessage::noteOff (1, 67), 0);
        chord.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 1);
        chord.addEvent (juce::MidiMessage::noteOn (1, 64, 0.8f), 2);
        chord.addEvent (juce::MidiMessage::noteOn (1, 67, 0.8f), 3);
        block (chord);
        block();
        EXPECT_TRUE (lit ({ 60, 64, 67 }));
        juce::MidiBuffer off;
        for (int note : { 60, 64, 67 })
            off.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        block (off);
        EXPECT_TRUE (lit ({}));
        chord.clear();
        chord.addEvent (juce::MidiMessage::noteOn (1, 64, 0.8f), 0);
        chord.addEvent (juce::MidiMessage::noteOn (1, 67, 0.8f), 0);
        block (chord);
    }
}

// The controllers learnt in the standalone belong to the musician's controller: they outlive a
// restart (the settings file read afresh) and a reset, and forgetting them outlives a restart.
TEST_F (StandaloneWindow, KeepsItsControllerMappingsAcrossARestartAndAReset)
{
    if (! open())
        GTEST_SKIP() << "no display";
    const int noise = vrell::parameterIndex (vrell::ParamIDs::patternNoise);
    const auto mapped = std::vector<std::pair<int, int>> { { 74, noise } };

    auto restart = [this]
    {
        window.reset();
        ASSERT_TRUE (settings->save());
        juce::PropertiesFile::Options options;
        options.applicationName = "Vrell";
        options.filenameSuffix = ".settings";
        settings = std::make_unique<juce::PropertiesFile> (folder.getChildFile ("Vrell.settings"), options);
        ASSERT_TRUE (open());
    };

    processor().controllerMappings.map (74, noise);
    runMessageLoop (100);
    restart();
    EXPECT_EQ (processor().controllerMappings.entries(), mapped);

    auto* box = chooseReset();
    ASSERT_NE (box, nullptr);
    auto* reset = findButton (*box, "Reset");
    ASSERT_NE (reset, nullptr);
    reset->triggerClick();
    runMessageLoop (200);
    EXPECT_EQ (processor().controllerMappings.entries(), mapped) << "a reset keeps the mappings";

    processor().controllerMappings.forgetAll();
    runMessageLoop (100);
    restart();
    EXPECT_TRUE (processor().controllerMappings.isEmpty());
}

// MIDI learn through the real window, driven through its native peer as the window server
// delivers events: a right-click or Ctrl+click on any control that sets a parameter opens its
// menu (and leaves the control alone), Learn waits for the next controller that moves, Escape or
// another click cancels, a controller learnt again moves to the new control, Forget and Forget
// all take mappings off, and the window marks the mapped controls and lists every mapping.

#include "EditorTestSupport.h"
#include "support/Display.h"
#include "editor/ControllerLearnOverlay.h"
#include "editor/ParameterBinding.h"

#include <set>

using namespace vrell::test;

namespace
{
constexpr int kNoise = vrell::parameterIndex (vrell::ParamIDs::patternNoise);
constexpr int kVolume = vrell::parameterIndex (vrell::ParamIDs::noteVol);

ControllerLearnOverlay& overlayOf (juce::Component& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* overlay = dynamic_cast<ControllerLearnOverlay*> (child))
            return *overlay;
    throw std::runtime_error ("no learn overlay");
}

// The menu windows open on the desktop, newest last.
std::vector<juce::Component*> openMenus()
{
    std::vector<juce::Component*> menus;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isShowing())
            menus.push_back (c);
    return menus;
}

// The items of a menu window as a screen reader reads them.
std::vector<std::pair<juce::String, juce::AccessibilityHandler*>> itemsOf (juce::Component& menu)
{
    std::vector<std::pair<juce::String, juce::AccessibilityHandler*>> items;
    std::function<void (juce::Component&)> walk = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle().isNotEmpty())
                items.emplace_back (handler->getTitle(), handler);
            walk (*child);
        }
    };
    walk (menu);
    return items;
}

juce::StringArray titlesOf (juce::Component& menu)
{
    juce::StringArray titles;
    for (const auto& [title, handler] : itemsOf (menu))
        titles.add (title);
    return titles;
}

struct LearnWindow
{
    explicit LearnWindow (VrellAudioProcessor& p) : processor (p), editor (p)
    {
        processor.prepareToPlay (44100.0, 512);
        editor->addToDesktop (0);
        editor->setVisible (true);
        runMessageLoop (50);
        peer = editor->getPeer();
    }

    ~LearnWindow()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        runMessageLoop (20);
        editor->removeFromDesktop();
    }

    juce::Component& control (const char* parameterID) { return editor.find (parameterID); }

    // The X11 peer records the buttons and keys held in the current modifiers before it looks
    // for the component under the mouse; the synthesized events do the same.
    void press (juce::Point<float> where, juce::ModifierKeys mods)
    {
        // A menu stays open only while this program has the focus, as a musician's click gives it.
        editor->toFront (true);
        runMessageLoop (20);
        clock += 1000;
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, mods,
                                juce::MouseInputSource::defaultPressure, 0.0f, clock);
        juce::ModifierKeys::currentModifiers = mods.withoutMouseButtons();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, mods.withoutMouseButtons(),
                                juce::MouseInputSource::defaultPressure, 0.0f, clock + 30);
        juce::ModifierKeys::currentModifiers = {};
        runMessageLoop (60);
    }

    juce::Point<float> centreOf (juce::Component& c) const
    {
        return editor->getLocalArea (&c, c.getLocalBounds()).getCentre().toFloat();
    }

    void rightClick (juce::Component& c) { press (centreOf (c), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)); }
    void ctrlClick (juce::Component& c)
    {
        press (centreOf (c), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    }
    void leftClick (juce::Point<float> where) { press (where, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)); }

    // Picks the item of the newest open menu whose title starts with `title`, as a screen reader
    // (or a click) does; false when no menu is open or it has no such item.
    bool choose (const juce::String& title)
    {
        const auto menus = openMenus();
        if (menus.empty())
            return false;
        for (const auto& [text, handler] : itemsOf (*menus.back()))
            if (text.startsWith (title))
            {
                if (! handler->getActions().invoke (juce::AccessibilityActionType::press))
                    return false;
                runMessageLoop (60);
                return true;
            }
        return false;
    }

    // A controller message played by the host, then a moment for the window's timers.
    void moveController (int controller, int value, int channel = 1)
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, controller, value), 17);
        processor.processBlock (buffer, midi);
        runMessageLoop (120);
    }

    int learning() { return processor.getControllerMoves().learningParameter(); }

    // The X server hands the window's focus back to the control that had it before the menu
    // opened, a moment after the menu has gone (later on a busy machine): true once the waiting
    // layer has held the keyboard focus through a tenth of a second, within two seconds.
    static bool waitingHoldsTheKeyboardFocus()
    {
        int held = 0;
        for (int waited = 0; waited < 2000 && held < 5; waited += 20)
        {
            runMessageLoop (20);
            const bool onLayer = dynamic_cast<ControllerLearnOverlay*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr;
            held = onLayer ? held + 1 : 0;
        }
        return held >= 5;
    }

    VrellAudioProcessor& processor;
    OpenEditor editor;
    juce::ComponentPeer* peer = nullptr;
    juce::int64 clock = juce::Time::currentTimeMillis();
};
} // namespace

TEST (MidiLearn, LearnRemapAndForgetThroughTheMenu)
{
    // Keyboard focus, menus and windows need a display.
    if (! testing_support::displayAvailable())
        GTEST_SKIP() << testing_support::kNeedsDisplay;
    VrellAudioProcessor processor;
    LearnWindow window (processor);
    auto& noise = window.control (vrell::ParamIDs::patternNoise);
    auto& volume = window.control (vrell::ParamIDs::noteVol);

    window.rightClick (noise);
    ASSERT_EQ (openMenus().size(), 1u) << "a right-click opens the menu";
    EXPECT_FALSE (titlesOf (*openMenus().back()).joinIntoString ("|").contains ("Forget CC"));
    ASSERT_TRUE (window.choose ("Learn MIDI controller"));
    EXPECT_EQ (window.learning(), kNoise);

    // Controllers that cannot be learnt are passed over; the next one that can is the one.
    window.moveController (64, 127);
    window.moveController (1, 20);
    EXPECT_EQ (window.learning(), kNoise);
    window.moveController (74, 0, 5);
    EXPECT_EQ (window.learning(), vrell::ControllerMappings::kNone);
    EXPECT_EQ (processor.controllerMappings.parameterFor (74), kNoise);

    // From now on the controller moves the knob, through the host.
    window.moveController (74, 127);
    EXPECT_EQ (parameterValue (processor, vrell::ParamIDs::patternNoise), 31.0f);
    EXPECT_EQ (dynamic_cast<juce::Slider&> (noise).getValue(), 31.0);

    // Ctrl+click opens the menu too; learning the same controller for Volume moves it there,
    // and while it waits the controller moves neither.
    window.ctrlClick (volume);
    ASSERT_TRUE (window.choose ("Learn MIDI controller"));
    window.moveController (74, 0);
    EXPECT_EQ (processor.controllerMappings.parameterFor (74), kVolume);
    EXPECT_EQ (processor.controllerMappings.controllerFor (kNoise), vrell::ControllerMappings::kNone);
    EXPECT_EQ (parameterValue (processor, vrell::ParamIDs::patternNoise), 31.0f) << "Noise stays where it was";
    EXPECT_EQ (parameterValue (processor, vrell::ParamIDs::noteVol), 15.0f);
    window.moveController (74, 64);
    EXPECT_EQ (parameterValue (processor, vrell::ParamIDs::noteVol), 8.0f);

    window.rightClick (volume);
    ASSERT_TRUE (window.choose ("Forget CC 74"));
    EXPECT_TRUE (processor.controllerMappings.isEmpty());
    window.moveController (74, 0);
    EXPECT_EQ (parameterValue (processor, vrell::ParamIDs::noteVol), 8.0f) << "a forgotten controller moves nothing";
}

TEST (MidiLearn, EscapeOrAnotherClickCancelsLearning)
{
    // Keyboard focus, menus and windows need a display.
    if (! testing_support::displayAvailable())
        GTEST_SKIP() << testing_support::kNeedsDisplay;
    VrellAudioProcessor processor;
    LearnWindow window (processor);
    auto& noise = window.control (vrell::ParamIDs::patternNoise);

    window.rightClick (noise);
    ASSERT_TRUE (window.choose ("Learn MIDI controller"));
    ASSERT_EQ (window.learning(), kNoise);
    EXPECT_TRUE (window.waitingHoldsTheKeyboardFocus());
    window.peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    runMessageLoop (20);
    EXPECT_EQ (window.learning(), vrell::ControllerMappings::kNone);

    // A click anywhere cancels and does nothing else: not even the switch under it toggles.
    window.rightClick (noise);
    ASSERT_TRUE (window.choose ("Learn MIDI controller"));
    auto& manual = window.control (vrell::ParamIDs::envMode);
    const float before = parameterValue (processor, vrell::ParamIDs::envMode);
    window.leftClick (window.centreOf (manual));
    EXPECT_EQ (window.learning(), vrell::ControllerMappings::kNone);
    EXPECT_EQ (parameterValue (processor, vrell::ParamIDs::envMode), before);

    // Cancelled twice: the controller maps nothing.
    window.moveController (74, 100);
    EXPECT_TRUE (processor.controllerMappings.isEmpty());

    // Once not waiting, a plain click reaches the switch again.
    window.leftClick (window.centreOf (manual));
    EXPECT_NE (parameterValue (processor, vrell::ParamIDs::envMode), before);
}

// Every control that sets a parameter, the Play panel's too and those each command and the
// manual envelope show, answers a right-click and a Ctrl+click with the menu, and neither
// changes any value.
TEST (MidiLearn, EveryControlThatSetsAParameterHasTheMenu)
{
    // Keyboard focus, menus and windows need a display.
    if (! testing_support::displayAvailable())
        GTEST_SKIP() << testing_support::kNeedsDisplay;
    VrellAudioProcessor processor;
    LearnWindow window (processor);
    window.leftClick (window.centreOf (window.editor.find ("playButton")));

    // Every parameter some control of the window sets, shown or not.
    std::set<juce::String> bound, tried;
    std::function<void (juce::Component&, bool)> walk = [&] (juce::Component& c, bool tryThem)
    {
        for (auto* child : c.getChildren())
        {
            const auto id = vrell::parameterIDOf (*child);
            if (id.isNotEmpty() && ! tryThem)
                bound.insert (id);
            if (id.isNotEmpty() && tryThem && child->isShowing() && tried.count (id) == 0)
            {
                tried.insert (id);
                const auto before = [&] { std::vector<float> v; for (const auto& info : vrell::kParameters) v.push_back (parameterValue (processor, info.id)); return v; }();
                for (bool ctrl : { false, true })
                {
                    SCOPED_TRACE ((id + (ctrl ? " Ctrl+click" : " right-click")).toStdString());
                    ctrl ? window.ctrlClick (*child) : window.rightClick (*child);
                    const auto menus = openMenus();
                    ASSERT_EQ (menus.size(), 1u);
                    EXPECT_TRUE (titlesOf (*menus.back()).contains (vrell::kParameters[vrell::parameterIndex (id.toRawUTF8())].name));
                    juce::PopupMenu::dismissAllActiveMenus();
                    runMessageLoop (30);
                }
                const auto after = [&] { std::vector<float> v; for (const auto& info : vrell::kParameters) v.push_back (parameterValue (processor, info.id)); return v; }();
                EXPECT_EQ (after, before) << id;
            }
            walk (*child, tryThem);
        }
    };
    walk (*window.editor, false);
    ASSERT_GE (bound.size(), 19u);

    // Each command shows knobs of its own; the manual envelope its value box.
    for (int command = 0; command <= 8; ++command)
        for (float manual : { 0.0f, 1.0f })
        {
            setParameter (processor, vrell::ParamIDs::cmdType, static_cast<float> (command));
            setParameter (processor, vrell::ParamIDs::envMode, manual);
            runMessageLoop (60);
            walk (*window.editor, true);
        }
    EXPECT_EQ (tried, bound);
}

TEST (MidiLearn, MappedControlsAreMarkedAndListed)
{
    // Keyboard focus, menus and windows need a display.
    if (! testing_support::displayAvailable())
        GTEST_SKIP() << testing_support::kNeedsDisplay;
    VrellAudioProcessor processor;
    LearnWindow window (processor);
    auto& noise = window.control (vrell::ParamIDs::patternNoise);
    auto& overlay = overlayOf (*window.editor);

    // The mark: a dot at the control's top right corner, there only while it is mapped.
    auto markShows = [&]
    {
        runMessageLoop (40);
        const auto area = window.editor->getLocalArea (&noise, noise.getLocalBounds());
        const auto scale = static_cast<float> (window.editor->getWidth()) / 850.0f;
        const auto dot = juce::Point<int> (area.getRight() - juce::roundToInt (3.5f * scale), area.getY() + juce::roundToInt (3.5f * scale));
        const auto image = window.editor->createComponentSnapshot ({ dot.x, dot.y, 1, 1 });
        const auto pixel = image.getPixelAt (0, 0);

        return pixel.getRed() > 200 && pixel.getGreen() > 130 && pixel.getGreen() < 190 && pixel.getBlue() < 100;
    };
    EXPECT_FALSE (markShows());
    processor.controllerMappings.map (74, kNoise);
    processor.controllerMappings.map (20, kVolume);
    EXPECT_TRUE (markShows());

    // The list: every mapping, in the menu of any control, with Forget all.
    EXPECT_EQ (overlay.mappingTexts(), juce::StringArray ({ "CC 20: Global Volume", "CC 74: Global Noise" }));
    window.rightClick (window.control (vrell::ParamIDs::envShape));
    ASSERT_TRUE (window.choose ("MIDI controller mappings"));
    const auto menus = openMenus();
    ASSERT_EQ (menus.size(), 2u) << "the list opens beside the menu";
    const auto listed = titlesOf (*menus.back());
    EXPECT_TRUE (listed.contains ("CC 20: Global Volume")) << listed.joinIntoString ("|");
    EXPECT_TRUE (listed.contains ("CC 74: Global Noise"));
    ASSERT_TRUE (window.choose ("Forget all"));
    EXPECT_TRUE (processor.controllerMappings.isEmpty());
    EXPECT_FALSE (markShows());
}

// Playing from the computer keyboard through the real window: each key of the tracker layout
// sounds its note within one block, a held key's repeats are no new notes, any order of presses
// and releases leaves no note hanging, focus loss and the switch release held keys, chords and
// text entries are never notes, the octave keys and the switch show in the window. The grid
// takes the arrows from anywhere in the window, is edited without the mouse, and an undo brings
// its change back into view.

#include "EditorTestSupport.h"
#include "support/Display.h"

#include <random>
#include <set>
#include <vector>

using namespace vrell::test;

namespace
{
using K = juce::KeyPress;

// The editor in a window of its own, with key presses and releases as the window system
// delivers them; the keys held down are the test's own record, read where the window system's
// would be.
struct KeyWindow
{
    explicit KeyWindow (VrellAudioProcessor& p) : processor (p), editor (p)
    {
        processor.prepareToPlay (44100.0, 512);
        editor->addToDesktop (0);
        editor->setVisible (true);
        runMessageLoop (50);
        peer = editor->getPeer();
        auto& keyboard = editor->getComputerKeyboard();
        keyboard.isKeyDown = [this] (int code) { return down.count (code) > 0; };
        keyboard.windowHasFocus = [this] { return focused; };
        keyboard.releaseGraceMs = 0;
    }

    ~KeyWindow() { editor->removeFromDesktop(); }

    void press (int code, juce::ModifierKeys mods = {})
    {
        down.insert (code);
        peer->handleKeyUpOrDown (true);
        const bool printable = code >= 32 && code < 127 && ! mods.isCtrlDown();
        peer->handleKeyPress (K (code, mods, printable ? static_cast<juce::juce_wchar> (code) : 0));
        runMessageLoop (2);
    }

    void release (int code)
    {
        down.erase (code);
        peer->handleKeyUpOrDown (false);
        runMessageLoop (2);
    }

    void tap (int code, juce::ModifierKeys mods = {})
    {
        press (code, mods);
        release (code);
    }

    void click (juce::Component& target)
    {
        const auto where = peer->getComponent().getLocalPoint (&target, target.getLocalBounds().getCentre().toFloat());
        const auto now = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where,
                                juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                juce::MouseInputSource::defaultPressure, 0.0f, now);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, 0.0f, now + 10);
        runMessageLoop (20);
    }

    // One block; answers whether it made any sound.
    bool block()
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        return buffer.getMagnitude (0, 0, 512) > 0.0f;
    }

    int sounding() const { return processor.getNoteStack().noteGate ? processor.getNoteStack().currentNote : -1; }

    VrellAudioProcessor& processor;
    OpenEditor editor;
    juce::ComponentPeer* peer = nullptr;
    std::set<int> down;
    bool focused = true;
};

const juce::ModifierKeys kCtrl { juce::ModifierKeys::ctrlModifier };
const juce::ModifierKeys kShift { juce::ModifierKeys::shiftModifier };
const juce::ModifierKeys kAlt { juce::ModifierKeys::altModifier };
} // namespace

TEST (ComputerKeyboard, EveryKeyOfTheLayoutSoundsItsNoteWithinOneBlock)
{
    VrellAudioProcessor processor;
    KeyWindow window (processor);
    if (window.peer == nullptr)
        GTEST_SKIP() << "no display";

    const char* const layout = "zsxdcvgbhnjmq2w3er5t6y7ui";
    for (int semitone = 0; layout[semitone] != 0; ++semitone)
    {
        SCOPED_TRACE (juce::String::charToString (layout[semitone]));
        window.press (layout[semitone]);
        EXPECT_TRUE (window.block()) << "sound in the first block";
        EXPECT_EQ (window.sounding(), 60 + semitone);
        window.release (layout[semitone]);
        window.block();
        EXPECT_EQ (window.sounding(), -1);
    }
}

TEST (ComputerKeyboard, RepeatsAreNoNewNotesAndNoOrderLeavesANoteHanging)
{
    VrellAudioProcessor processor;
    KeyWindow window (processor);
    if (window.peer == nullptr)
        GTEST_SKIP() << "no display";

    // A held key's repeated presses keep the sample running rather than striking it again.
    processor.bank.sampleLoopEnd[0].set (40);
    window.press ('z');
    for (int i = 0; i < 12; ++i)
        window.block();
    const int stepBefore = processor.playingStep.load();
    ASSERT_GT (stepBefore, 0);
    window.press ('z');
    window.press ('z');
    window.block();
    EXPECT_GE (processor.playingStep.load(), stepBefore);

    // The repeat as a release and a press of the same key at once is no new note either; a
    // release that stays one is let go after the grace time.
    auto& keyboard = window.editor->getComputerKeyboard();
    keyboard.releaseGraceMs = 25;
    for (int i = 0; i < 3; ++i)
    {
        window.release ('z');
        window.press ('z');
        window.block();
    }
    EXPECT_GE (processor.playingStep.load(), stepBefore);
    EXPECT_EQ (window.sounding(), 60);
    window.release ('z');
    window.block();
    EXPECT_EQ (window.sounding(), 60) << "not yet: it may still come back";
    runMessageLoop (60);
    window.block();
    EXPECT_EQ (window.sounding(), -1);
    keyboard.releaseGraceMs = 0;

    // Random presses, repeats and releases of four keys; the newest key still down sounds.
    const int keys[] = { 'z', 'x', 'q', '2' };
    const int notes[] = { 60, 62, 72, 73 };
    std::mt19937 random (23);
    std::vector<int> held;   // in the order they went down
    for (int action = 0; action < 400; ++action)
    {
        const int k = static_cast<int> (random() % 4);
        if (random() % 2 == 0)
        {
            if (std::find (held.begin(), held.end(), k) == held.end())
                held.push_back (k);
            window.press (keys[k]);
        }
        else if (std::find (held.begin(), held.end(), k) != held.end())
        {
            held.erase (std::find (held.begin(), held.end(), k));
            window.release (keys[k]);
        }
        if (random() % 3 == 0)
        {
            window.block();
            ASSERT_EQ (window.sounding(), held.empty() ? -1 : notes[held.back()]) << "action " << action;
        }
    }
    for (const int k : held)
        window.release (keys[k]);
    window.block();
    EXPECT_EQ (window.sounding(), -1);
    EXPECT_EQ (processor.getNoteStack().heldNoteCount, 0);
}

TEST (ComputerKeyboard, LosingTheFocusReleasesHeldKeys)
{
    // Keyboard focus, menus and windows need a display.
    if (! testing_support::displayAvailable())
        GTEST_SKIP() << testing_support::kNeedsDisplay;
    VrellAudioProcessor processor;
    KeyWindow window (processor);
    if (window.peer == nullptr)
        GTEST_SKIP() << "no display";

    // The window loses the focus while a component in it has it.
    window.editor.find ("trackerGrid").grabKeyboardFocus();
    window.press ('x');
    window.block();
    ASSERT_EQ (window.sounding(), 62);
    window.peer->handleFocusLoss();
    runMessageLoop (20);
    window.block();
    EXPECT_EQ (window.sounding(), -1);
    EXPECT_EQ (window.editor->getComputerKeyboard().numHeldKeys(), 0);
    window.down.clear();

    // The window system says the window lost the focus (nothing in it had it): the next poll
    // releases the key whose release went to another window.
    // The X server's own focus event for the new window may still be on its way (on a slow run,
    // a sanitizer's, it came this late) and give the grid its focus back, which would take the
    // key as an edit: unfocus until nothing has taken the focus for a while.
    for (int quiet = 0, rounds = 0; quiet < 4 && rounds < 100; ++rounds)
    {
        quiet = juce::Component::getCurrentlyFocusedComponent() == nullptr ? quiet + 1 : 0;
        juce::Component::unfocusAllComponents();
        runMessageLoop (25);
    }
    ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
    window.press ('c');
    window.block();
    ASSERT_EQ (window.sounding(), 64);
    window.focused = false;
    runMessageLoop (150);
    window.block();
    EXPECT_EQ (window.sounding(), -1);
}

TEST (ComputerKeyboard, ChordsAndTextEntriesAreNeverNotes)
{
    // Keyboard focus, menus and windows need a display.
    if (! testing_support::displayAvailable())
        GTEST_SKIP() << testing_support::kNeedsDisplay;
    VrellAudioProcessor processor;
    KeyWindow window (processor);
    if (window.peer == nullptr)
        GTEST_SKIP() << "no display";

    for (const auto mods : { kCtrl, kShift, kAlt })
    {
        window.tap ('x', mods);
        window.tap ('q', mods);
        EXPECT_FALSE (window.block());
        EXPECT_EQ (processor.getNoteStack().heldNoteCount, 0);
    }

    // Typing a name.
    auto& grid = window.editor.find ("trackerGrid");
    const auto nameAt = window.peer->getComponent().getLocalPoint (&grid, juce::Point<float> (150.0f, 12.0f));
    const auto now = juce::Time::currentTimeMillis();
    window.peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, nameAt,
                                   juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, now);
    window.peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, nameAt, {}, 1.0f, 0.0f, now + 10);
    runMessageLoop (20);
    ASSERT_NE (dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()), nullptr);
    window.tap ('z');
    EXPECT_FALSE (window.block());
}

TEST (ComputerKeyboard, TheSwitchAndTheOctaveShowAndAct)
{
    VrellAudioProcessor processor;
    KeyWindow window (processor);
    if (window.peer == nullptr)
        GTEST_SKIP() << "no display";

    auto& button = window.editor.find<juce::TextButton> ("computerKeysButton");
    auto& octave = window.editor.find<juce::Label> ("computerKeysOctave");
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (octave.getText(), "Oct 4");

    struct Case
    {
        std::vector<int> octaveKeys;
        const char* shown;
        int note;   // of Z
    };
    const Case cases[] = {
        { { ']' }, "Oct 5", 72 },
        { { '[', '[', '[' }, "Oct 2", 36 },
        { std::vector<int> (12, '['), "Oct 0", 12 },
        { std::vector<int> (12, ']'), "Oct 8", 108 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shown);
        for (const int k : c.octaveKeys)
            window.tap (k);
        EXPECT_EQ (octave.getText(), c.shown);
        window.press ('z');
        window.block();
        EXPECT_EQ (window.sounding(), c.note);
        window.release ('z');
    }
    EXPECT_EQ (processor.computerKeysOctave, 8) << "kept beside the processor for the next window";

    // At the top octave, the keys past note 127 play nothing.
    window.tap ('i');
    window.block();
    EXPECT_EQ (processor.getNoteStack().heldNoteCount, 0);

    // Off: a held key is released, and the letters play nothing.
    window.press ('z');
    window.block();
    window.click (button);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_FALSE (processor.computerKeysOn);
    window.block();
    EXPECT_EQ (window.sounding(), -1);
    window.release ('z');
    window.tap ('x');
    window.tap (']');
    EXPECT_FALSE (window.block());
    EXPECT_EQ (octave.getText(), "Oct 8");

    window.click (button);
    window.press ('x');
    window.block();
    EXPECT_EQ (window.sounding(), 110);
    window.release ('x');
}

TEST (ComputerKeyboard, AStepIsAuditionedAndEditedWithoutTheMouseAndUndoShowsIt)
{
    // Keyboard focus, menus and windows need a display.
    if (! testing_support::displayAvailable())
        GTEST_SKIP() << testing_support::kNeedsDisplay;
    VrellAudioProcessor processor;
    KeyWindow window (processor);
    if (window.peer == nullptr)
        GTEST_SKIP() << "no display";
    auto& grid = window.editor.find ("trackerGrid");
    auto& sampleKnob = window.editor.find<juce::Slider> ("sample");
    auto& bank = processor.bank;

    // Nothing has the focus: an arrow takes the grid's cursor, Ctrl+Down picks the next sample.
    juce::Component::unfocusAllComponents();
    window.tap (K::rightKey);
    EXPECT_TRUE (grid.hasKeyboardFocus (false));
    window.tap (K::downKey, kCtrl);
    window.tap (K::downKey, kCtrl);
    EXPECT_EQ (sampleKnob.getValue(), 3.0);

    // Step 17 of sample 3: volume A (the cursor starts on the volume row), noise 12, tone
    // offset -30, the T dot off, the ops' volume to "+".
    window.tap (K::pageDownKey);
    window.tap ('a');
    EXPECT_EQ (bank.envData[2][17].get(), 10);
    window.tap (K::leftKey);
    window.tap (K::downKey);
    window.tap ('1');
    window.tap ('2');
    window.tap (K::upKey);
    window.tap (K::upKey);
    window.tap ('3');
    window.tap ('0');
    window.tap ('-');
    window.tap (K::downKey);
    window.tap (K::downKey);
    window.tap (K::downKey);
    window.tap (K::spaceKey);
    for (int i = 0; i < 3; ++i)
        window.tap (K::tabKey);
    window.tap (K::returnKey);
    window.tap (K::returnKey);
    EXPECT_EQ (bank.noiseData[2][17].get(), 12);
    EXPECT_EQ (bank.valData[2][17].get(), -30);
    EXPECT_EQ (bank.maskTData[2][17].get(), 0);
    EXPECT_EQ (bank.ops[2][17][vrell::opsVol].get(), 2);

    // The notes still play while the grid has the focus.
    window.press ('v');
    window.block();
    EXPECT_EQ (window.sounding(), 65);
    window.release ('v');

    // Back on sample 1, page 1: the undo shows sample 3 and the step it changed.
    window.tap (K::upKey, kCtrl);
    window.tap (K::upKey, kCtrl);
    window.tap (K::homeKey);
    ASSERT_EQ (sampleKnob.getValue(), 1.0);
    window.tap ('z', kCtrl);
    EXPECT_EQ (bank.ops[2][17][vrell::opsVol].get(), 1);
    EXPECT_EQ (sampleKnob.getValue(), 3.0);
    EXPECT_EQ (processor.currentSampleIndex.load(), 2);
    // The cursor is on the undone step, in the ops row: two rows down, a typed volume lands there.
    window.tap (K::downKey);
    window.tap (K::downKey);
    window.tap ('b');
    EXPECT_EQ (bank.envData[2][17].get(), 11);
}

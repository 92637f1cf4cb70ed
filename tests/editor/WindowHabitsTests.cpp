// What a musician's habits do in the window, driven through its native peer as the window
// server delivers them: Escape cancels a rename, a double-click on a switch of the ops row is
// one undo step, and Tab never takes the keys somewhere the musician cannot see.

#include "EditorTestSupport.h"
#include "support/Display.h"

using namespace vrell::test;

namespace
{
// Design units at scale one: the grid's corner is at (92, 2).
constexpr float kGridX = 92.0f, kGridY = 2.0f;
constexpr float kColumnWidth = (756.0f - 95.0f) / 16.0f;
// The sample name in the grid's header, and the ops row's thirds of step column 0.
const juce::Point<float> kSampleName { kGridX + 200.0f, kGridY + 12.0f };
const juce::Point<float> kVolumeSwitch { kGridX + 60.0f + kColumnWidth / 6.0f, kGridY + 35.0f };
const juce::Point<float> kToneSwitch { kGridX + 60.0f + kColumnWidth / 2.0f, kGridY + 35.0f };
const juce::Point<float> kBars { kGridX + 60.0f + 20.0f, kGridY + 65.0f + 20.0f };

struct ShownWindow
{
    explicit ShownWindow (VrellAudioProcessor& processor) : editor (processor)
    {
        editor->addToDesktop (0);
        editor->setVisible (true);
        runMessageLoop (50);
        peer = editor->getPeer();
    }

    ~ShownWindow() { editor->removeFromDesktop(); }

    void button (juce::Point<float> where, bool down, juce::int64 time)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where,
                                down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, 0.0f, time);
    }

    // `clicks` presses and releases in quick succession (two make a double-click).
    void click (juce::Point<float> where, int clicks = 1)
    {
        // Far enough from the last click that this one starts a count of its own.
        clock += 2000;
        for (int i = 0; i < clicks; ++i, clock += 100)
        {
            button (where, true, clock);
            button (where, false, clock + 30);
        }
        runMessageLoop (20);
    }

    void key (const juce::KeyPress& key)
    {
        peer->handleKeyPress (key);
        runMessageLoop (20);
    }

    void type (const juce::String& text)
    {
        for (const auto c : text)
            peer->handleKeyPress (juce::KeyPress (static_cast<int> (c), {}, c));
        runMessageLoop (20);
    }

    OpenEditor editor;
    juce::ComponentPeer* peer = nullptr;
    juce::int64 clock = juce::Time::currentTimeMillis();
};

const juce::KeyPress kUndo ('z', juce::ModifierKeys::ctrlModifier, 0);
} // namespace

TEST (WindowHabits, EscapeCancelsARenameAndReturnKeepsIt)
{
    // Keyboard focus, menus and windows need a display.
    if (! testing_support::displayAvailable())
        GTEST_SKIP() << testing_support::kNeedsDisplay;
    const struct
    {
        juce::KeyPress key;
        const char* nameAfter;
        size_t undoSteps;
    } cases[] = {
        { juce::KeyPress (juce::KeyPress::escapeKey), "Kick", 0 },
        { juce::KeyPress (juce::KeyPress::returnKey), "Zap", 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.nameAfter);
        VrellAudioProcessor processor;
        processor.bank.sampleNames.set (0, "Kick");
        ShownWindow shown (processor);
        if (shown.peer == nullptr)
            GTEST_SKIP() << "no display";

        shown.click (kSampleName);
        auto* entry = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
        ASSERT_NE (entry, nullptr) << "the press must open the rename entry";
        shown.type ("Zap");
        shown.key (c.key);

        EXPECT_EQ (processor.bank.sampleNames.get (0), c.nameAfter);
        EXPECT_FALSE (entry->isVisible());
        EXPECT_EQ (processor.bankHistory.numUndoSteps(), c.undoSteps);

        // The focus loss that follows later stores nothing either.
        runMessageLoop (50);
        EXPECT_EQ (processor.bank.sampleNames.get (0), c.nameAfter);
    }
}

TEST (WindowHabits, ADoubleClickOnAnOpsSwitchIsOneUndoStep)
{
    const struct
    {
        const char* name;
        juce::Point<float> where;
        int opsIndex;
        int valueAfter;
        size_t stepsAdded; // the tone switch flips there and back: nothing to undo
    } cases[] = {
        { "volume slide", kVolumeSwitch, vrell::opsVol, 2, 1 },
        { "tone shift", kToneSwitch, vrell::opsTone, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VrellAudioProcessor processor;
        auto& bars = processor.bank.envData[0][0];
        auto& ops = processor.bank.ops[0][0][static_cast<size_t> (c.opsIndex)];
        ASSERT_EQ (ops.get(), 0);
        ShownWindow shown (processor);
        if (shown.peer == nullptr)
            GTEST_SKIP() << "no display";

        // An edit before, which the double-click's undo must leave alone.
        shown.click (kBars);
        const int barsAfter = bars.get();
        ASSERT_EQ (processor.bankHistory.numUndoSteps(), 1u);

        shown.click (c.where, 2);
        EXPECT_EQ (ops.get(), c.valueAfter);
        EXPECT_EQ (processor.bankHistory.numUndoSteps(), 1u + c.stepsAdded);

        shown.key (kUndo);
        if (c.stepsAdded == 1)
        {
            EXPECT_EQ (ops.get(), 0) << "one undo takes the whole double-click back";
            EXPECT_EQ (bars.get(), barsAfter);
        }

        // Two single clicks far apart stay two steps.
        VrellAudioProcessor other;
        ShownWindow second (other);
        second.click (c.where);
        second.click (c.where);
        EXPECT_EQ (other.bankHistory.numUndoSteps(), 2u);
    }
}

TEST (WindowHabits, TabNeverOpensAKnobsTextBox)
{
    VrellAudioProcessor processor;
    ShownWindow shown (processor);
    if (shown.peer == nullptr)
        GTEST_SKIP() << "no display";

    auto& grid = shown.editor.find<TrackerGrid> ("trackerGrid");
    // The grid takes the keys for its own editing.
    grid.setWantsKeyboardFocus (true);
    auto& ornament = shown.editor.find<juce::Slider> ("ornament");
    const double ornamentBefore = ornament.getValue();

    const auto noKnobTextBoxOpen = [&shown]
    {
        std::function<bool (juce::Component&)> openBoxIn = [&] (juce::Component& c)
        {
            if (auto* label = dynamic_cast<juce::Label*> (&c); label != nullptr && label->getCurrentTextEditor() != nullptr)
                return true;
            for (auto* child : c.getChildren())
                if (openBoxIn (*child))
                    return true;
            return false;
        };
        return ! openBoxIn (*shown.editor);
    };

    const std::pair<const char*, juce::Component*> startingPoints[] = {
        { "grid", &grid },
        { "Perfect Pitch", &shown.editor.find ("perfectTune") },
        { "command selector", &shown.editor.find ("cmdType") },
        { "Manual", &shown.editor.find ("envMode") },
    };
    for (const auto& [name, start] : startingPoints)
        for (const bool backwards : { false, true })
        {
            SCOPED_TRACE (juce::String (name) + (backwards ? " Shift+Tab" : " Tab"));
            shown.editor->toFront (true);
            start->grabKeyboardFocus();
            runMessageLoop (20);
            shown.key (juce::KeyPress (juce::KeyPress::tabKey, backwards ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys(), 0));

            // The grid is the one place Tab goes (no focus at all means another program's
            // window, on the same test display, took it meanwhile).
            const auto* focused = juce::Component::getCurrentlyFocusedComponent();
            EXPECT_TRUE (focused == &grid || focused == nullptr) << focused->getComponentID();
            EXPECT_TRUE (noKnobTextBoxOpen());
            shown.type ("7");
            EXPECT_EQ (ornament.getValue(), ornamentBefore);
        }
}

// Undo and redo from the keyboard: Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y reach the bank's history
// while the window has the focus, on its own and embedded in a stand-in host window; keys
// typed into a text entry keep their text meaning; the history outlives the window.

#include "EditorTestSupport.h"
#include "support/Display.h"

using namespace vrell::test;

namespace
{
const juce::KeyPress kUndo ('z', juce::ModifierKeys::ctrlModifier, 0);
const juce::KeyPress kRedo ('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);
const juce::KeyPress kRedoY ('y', juce::ModifierKeys::ctrlModifier, 0);

// The grid sits 92 units right of and 2 below the window's corner at scale one; the point is
// in the envelope bars of the first step column, a quarter down.
const juce::Point<float> kBarPoint { 92.0f + 60.0f + 20.0f, 2.0f + 65.0f + 20.0f };

// A window of its own, one embedded in a host's native window, or a component inside a host's
// window (as the standalone and some wrappers hold it, where keys reach the outer window).
enum class Placement { topLevel, embedded, child };

struct ShownEditor
{
    ShownEditor (VrellAudioProcessor& processor, Placement placement) : editor (processor)
    {
        hostWindow.setBounds (0, 0, 900, 400);
        if (placement == Placement::child)
        {
            hostWindow.addAndMakeVisible (*editor);
            hostWindow.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            hostWindow.setVisible (true);
            runMessageLoop (50);
            peer = hostWindow.getPeer();
            return;
        }
        if (placement == Placement::embedded)
        {
            hostWindow.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            hostWindow.setVisible (true);
            runMessageLoop (20);
            if (hostWindow.getPeer() != nullptr)
                editor->addToDesktop (0, hostWindow.getPeer()->getNativeHandle());
        }
        else
        {
            editor->addToDesktop (0);
        }
        editor->setVisible (true);
        runMessageLoop (50);
        peer = editor->getPeer();
    }

    ~ShownEditor()
    {
        hostWindow.removeChildComponent (editor.editor.get());
        editor->removeFromDesktop();
        hostWindow.removeFromDesktop();
    }

    // A press and release of the left button, as the window server delivers them.
    void click (juce::Point<float> where)
    {
        where = peer->getComponent().getLocalPoint (editor.editor.get(), where);
        const auto now = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where,
                                juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                juce::MouseInputSource::defaultPressure, 0.0f, now);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, 0.0f, now + 10);
        runMessageLoop (20);
    }

    void key (const juce::KeyPress& key)
    {
        peer->handleKeyPress (key);
        runMessageLoop (10);
    }

    juce::Component hostWindow;
    OpenEditor editor;
    juce::ComponentPeer* peer = nullptr;
};
} // namespace

TEST (UndoKeys, UndoAndRedoAGridClickWhileTheWindowHasTheFocus)
{
    for (const auto placement : { Placement::topLevel, Placement::embedded, Placement::child })
    {
        SCOPED_TRACE (static_cast<int> (placement));
        VrellAudioProcessor processor;
        auto& cell = processor.bank.envData[0][0];
        const int before = cell.get();

        ShownEditor shown (processor, placement);
        if (shown.peer == nullptr)
            GTEST_SKIP() << "no display";

        shown.click (kBarPoint);
        const int after = cell.get();
        ASSERT_NE (after, before) << "the click must land in the bars";

        shown.key (kUndo);
        EXPECT_EQ (cell.get(), before);
        shown.key (kRedo);
        EXPECT_EQ (cell.get(), after);
        shown.key (kUndo);
        EXPECT_EQ (cell.get(), before);
        shown.key (kRedoY);
        EXPECT_EQ (cell.get(), after);

        // Other keys, and Z with other modifiers, are not undo.
        shown.key (juce::KeyPress ('z', {}, 'z'));
        shown.key (juce::KeyPress ('z', juce::ModifierKeys::altModifier, 0));
        EXPECT_EQ (cell.get(), after);
    }
}

TEST (UndoKeys, KeysTypedIntoATextEntryAreNotUndo)
{
    // Keyboard focus, menus and windows need a display.
    if (! testing_support::displayAvailable())
        GTEST_SKIP() << testing_support::kNeedsDisplay;
    VrellAudioProcessor processor;
    setParameter (processor, "envMode", 1.0f);
    setParameter (processor, "envShape", 0.0f);
    ShownEditor shown (processor, Placement::embedded);
    if (shown.peer == nullptr)
        GTEST_SKIP() << "no display";

    shown.click (kBarPoint);
    const int after = processor.bank.envData[0][0].get();
    ASSERT_TRUE (processor.bankHistory.canUndo());

    // The manual value's entry.
    auto& box = shown.editor.find<ValueDragBox> ("manualEnvVal");
    box.mouseDoubleClick (mouseEvent (box, { 5.0f, 5.0f }, { 5.0f, 5.0f }, {}, 2));
    ASSERT_NE (box.getTextEntry(), nullptr);
    runMessageLoop (20);
    ASSERT_TRUE (box.getTextEntry()->hasKeyboardFocus (false));
    for (const auto& key : { kUndo, kRedo, kRedoY })
        shown.key (key);
    EXPECT_EQ (processor.bank.envData[0][0].get(), after);
    EXPECT_TRUE (processor.bankHistory.canUndo());
    shown.key (juce::KeyPress (juce::KeyPress::escapeKey));

    // The grid's rename entry: Ctrl+Z there is the entry's own undo of the typing.
    shown.click ({ 92.0f + 200.0f, 2.0f + 12.0f });
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_NE (dynamic_cast<juce::TextEditor*> (focused), nullptr) << "the press must open the rename entry";
    shown.key (kUndo);
    shown.key (kRedoY);
    EXPECT_EQ (processor.bank.envData[0][0].get(), after);
    EXPECT_EQ (processor.bankHistory.numUndoSteps(), 1u);
}

TEST (UndoKeys, HistoryOutlivesAClosedWindow)
{
    VrellAudioProcessor processor;
    auto& cell = processor.bank.envData[0][0];
    const int before = cell.get();

    {
        ShownEditor shown (processor, Placement::topLevel);
        if (shown.peer == nullptr)
            GTEST_SKIP() << "no display";
        shown.click (kBarPoint);
        ASSERT_NE (cell.get(), before);
    }
    runMessageLoop (20);

    ShownEditor reopened (processor, Placement::child);
    ASSERT_NE (reopened.peer, nullptr);
    reopened.key (kUndo);
    EXPECT_EQ (cell.get(), before);
}

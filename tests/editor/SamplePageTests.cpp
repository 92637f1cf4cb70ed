// Through the window: a sample picked by its knob, its menu, Ctrl+Up/Down or the host opens on a
// page that shows steps it plays; and the keys' way through the ops row (one row for Up and
// Down, its three switches one by one with Left and Right).

#include "EditorTestSupport.h"
#include "support/Display.h"
#include "grid/GridRig.h"

using namespace vrell::test;

namespace
{
struct ShownGrid
{
    explicit ShownGrid (VrellAudioProcessor& p) : editor (p), grid (editor.find<TrackerGrid> ("trackerGrid"))
    {
        editor->addToDesktop (0);
        editor->setVisible (true);
        runMessageLoop (50);
        peer = editor->getPeer();
        grid.grabKeyboardFocus();
    }

    ~ShownGrid() { editor->removeFromDesktop(); }

    void key (int code, juce::ModifierKeys mods = {})
    {
        const bool printable = code >= 32 && code < 127 && mods.getRawFlags() == 0;
        peer->handleKeyPress (juce::KeyPress (code, mods, printable ? static_cast<juce::juce_wchar> (code) : 0));
        runMessageLoop (5);
    }

    int page() { return TrackerGridTestAccess { grid }.page(); }

    OpenEditor editor;
    TrackerGrid& grid;
    juce::ComponentPeer* peer = nullptr;
};

void setLoop (VrellAudioProcessor& processor, int sample, int start, int end)
{
    processor.bank.sampleLoopStart[sample - 1].set (start);
    processor.bank.sampleLoopEnd[sample - 1].set (end);
}
} // namespace

TEST (SamplePage, APickedSampleOpensWhereItsStepsPlay)
{
    VrellAudioProcessor processor;
    setLoop (processor, 1, 0, 63);
    setLoop (processor, 2, 0, 40);
    setLoop (processor, 3, 0, 12);  // thirteen steps, as the demo's Chord Square
    setLoop (processor, 4, 36, 39); // a loop on page 3 only
    ShownGrid shown (processor);
    if (shown.peer == nullptr)
        GTEST_SKIP() << "no display";
    auto& knob = shown.editor.find<juce::Slider> ("sample");

    struct Case
    {
        const char* how;
        int fromPage;
        std::function<void()> pick;
        int wantSample, wantPage;
    };
    const Case cases[] = {
        { "the knob, to a sample that ends before the page", 1, [&] { knob.setValue (3.0, juce::sendNotificationSync); }, 3, 0 },
        { "Ctrl+Down, to a sample whose loop is further on", 3, [&] { shown.key (juce::KeyPress::downKey, juce::ModifierKeys::ctrlModifier); }, 4, 2 },
        { "the menu, to a sample that plays on the page", 2, [&] { shown.grid.pick (false, 2); }, 2, 2 },
        { "the host, to a short sample", 2, [&] { setParameter (processor, "sample", 3.0f); }, 3, 0 },
        { "Ctrl+Up, to a sample that plays on the page", 2, [&] { shown.key (juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier); }, 2, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        TrackerGridTestAccess { shown.grid }.page() = c.fromPage;
        c.pick();
        runMessageLoop (20);
        EXPECT_EQ (processor.currentSampleIndex.load(), c.wantSample - 1);
        EXPECT_EQ (shown.page(), c.wantPage);
    }

    // The ornament knob moves no page.
    TrackerGridTestAccess { shown.grid }.page() = 3;
    shown.editor.find<juce::Slider> ("ornament").setValue (2.0, juce::sendNotificationSync);
    EXPECT_EQ (shown.page(), 3);
}

TEST (OpsRow, UpAndDownTakeItAsOneRowLeftAndRightReachEachSwitch)
{
    // Keyboard focus, menus and windows need a display.
    if (! testing_support::displayAvailable())
        GTEST_SKIP() << testing_support::kNeedsDisplay;
    VrellAudioProcessor processor;
    ShownGrid shown (processor);
    auto& ops = processor.bank.ops[0];
    using K = juce::KeyPress;

    // From the volume row: Up to the tone offset, Up into the ops row on its first switch.
    shown.key (K::upKey);
    shown.key (K::upKey);
    shown.key (K::upKey); // the top row: stays
    shown.key (K::spaceKey);
    EXPECT_EQ (ops[0][vrell::opsVol].get(), 1) << "the volume-slide switch";

    // Right: the tone switch, the noise/envelope switch, then the next step's volume slide.
    shown.key (K::rightKey);
    shown.key (K::spaceKey);
    EXPECT_EQ (ops[0][vrell::opsTone].get(), 1);
    shown.key (K::rightKey);
    shown.key (K::spaceKey);
    EXPECT_EQ (ops[0][vrell::opsEnv].get(), 1);
    shown.key (K::rightKey);
    shown.key (K::spaceKey);
    EXPECT_EQ (ops[1][vrell::opsVol].get(), 1);

    // Left comes back switch by switch; Down leaves the row from any switch, Up returns to it.
    shown.key (K::leftKey);
    shown.key (K::downKey);
    shown.key ('7');
    EXPECT_EQ (processor.bank.valData[0][0].get(), 7) << "the tone offset of the step";
    shown.key (K::upKey);
    shown.key (K::spaceKey);
    EXPECT_EQ (ops[0][vrell::opsEnv].get(), 0) << "back on the noise/envelope switch";
}

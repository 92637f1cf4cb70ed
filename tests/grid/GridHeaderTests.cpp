// The header: hit-testing against the areas that paint stores, the confirmation box,
// renaming, hovering, and the 30 Hz poll.

#include "GridRig.h"
#include "support/MessagePump.h"
#include "support/WindowManagerAtoms.h"
#include "support/Display.h"

#include <vector>

using namespace gridtest;

namespace
{
// Rounds the centre to whole pixels for the press helpers.
juce::Point<int> centreOf (juce::Rectangle<float> area)
{
    return area.getCentre().toInt();
}

// Every number of the bank and every name, to see that nothing at all changed.
std::vector<juce::String> snapshot (vrell::Bank& bank)
{
    // Every name, loop and cell of every sample and ornament slot as text, so two snapshots are
    // equal only when nothing in the bank changed.
    std::vector<juce::String> all;
    for (int i = 0; i < vrell::kNumSamples; ++i)
    {
        all.push_back (bank.sampleNames.get (i));
        all.push_back (juce::String (bank.sampleLoopStart[i].get()) + ":" + juce::String (bank.sampleLoopEnd[i].get()));
        for (int s = 0; s < vrell::kNumSteps; ++s)
            for (auto* column : { &bank.envData, &bank.noiseData, &bank.valData, &bank.maskTData, &bank.maskNData, &bank.maskEData })
                all.push_back (juce::String ((*column)[i][s].get()));
        for (int s = 0; s < vrell::kNumSteps; ++s)
            for (auto& element : bank.ops[i][s])
                all.push_back (juce::String (element.get()));
    }
    for (int k = 0; k < vrell::kNumOrnamentSlots; ++k)
    {
        all.push_back (bank.ornamentNames.get (k));
        all.push_back (juce::String (bank.ornamentLoopStart[k].get()) + ":" + juce::String (bank.ornamentLoopEnd[k].get()));
        for (auto& cell : bank.ornData[k])
            all.push_back (juce::String (cell.get()));
    }
    return all;
}

// Replaces the whole text the way typing over a selection does.
void typeInto (juce::TextEditor& editor, const juce::String& text)
{
    // Selecting all first makes the insert replace the text, with the editor's own length limit
    // applied.
    editor.selectAll();
    editor.insertTextAtCaret (text);
}

// The text editor reports Return and focus loss through posted messages; a window on screen
// also needs its server's events.
void deliverMessagesFor (int milliseconds)
{
    // Polls until the deadline, delivering posted messages every 5 ms.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
    {
        testing_support::deliverPostedMessages();
        juce::Thread::sleep (5);
    }
}
} // namespace

//==============================================================================
TEST_F (GridRig, HeaderHitsNothingBeforeTheFirstPaint)
{
    // Presses every second pixel along the header at y 12 before any paint, when every header area
    // is still empty.
    for (int x = 0; x < kWidth; x += 2)
    {
        press (x, 12);
        release (x, 12);
    }
    EXPECT_EQ (access.confirmKind(), 0);
    EXPECT_EQ (access.nameEditTarget(), 0);
    EXPECT_FALSE (access.showFileButtons());
    EXPECT_FALSE (access.nameEditor().isVisible());

    paintToImage();
    const auto reset = centreOf (access.buttonArea (3));
    press (reset.x, reset.y);
    // Reset asks first: kind 1 opens and button 3 counts as pressed.
    EXPECT_EQ (access.confirmKind(), 1);
    EXPECT_EQ (access.pressedButton(), 3);
}

//==============================================================================
struct ConfirmCase
{
    int view, button, expectedKind;
};

TEST_F (GridRig, ResetButtonsOnlyAskAndTheBoxBlocksEverythingElse)
{
    // Button 3 gives kind 1 in the sample view and 3 in the ornament view, button 4 gives 2 and 4.
    const ConfirmCase cases[] = { { 0, 3, 1 }, { 0, 4, 2 }, { 1, 3, 3 }, { 1, 4, 4 } };
    processor.currentOrnamentIndex = 2;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "view " << c.view << " button " << c.button);
        access.viewMode() = c.view;
        // Nonzero values so that an unwanted reset would show in the snapshot.
        bank.envData[0][3].set (9);
        bank.ornData[2][3].set (9);
        paintToImage();
        const auto before = snapshot (bank);

        const auto button = centreOf (access.buttonArea (c.button));
        click (button.x, button.y);
        ASSERT_EQ (access.confirmKind(), c.expectedKind);
        EXPECT_EQ (snapshot (bank), before) << "a reset only asks";

        // Paints again so the header areas are current while the box is open.
        paintToImage();
        const auto toggle = centreOf (access.buttonSetToggleArea());
        const auto name = centreOf (access.sampleNameArea());
        const juce::Point<int> elsewhere[] = {
            { 10, 40 }, { 10, 200 },                    // view strip
            toggle, name,                               // header
            { columnX (3), 35 }, { columnX (3), 100 },  // operations row and bars
            { columnX (3), maskRowY (0) },
            { kWidth - 30, 100 },                       // page arrow
            { kWidth / 2, kHeight / 2 + 30 },           // inside the box, between YES and NO
        };
        // Each point gets a Ctrl-click, a plain click and a double-click, none of which may change
        // anything while the box is open.
        for (const auto& p : elsewhere)
        {
            click (p.x, p.y, kCtrl);
            click (p.x, p.y);
            doubleClick (p.x, p.y);
        }
        EXPECT_EQ (access.confirmKind(), c.expectedKind) << "the box stays open";
        EXPECT_EQ (snapshot (bank), before);
        EXPECT_EQ (access.viewMode(), c.view);
        EXPECT_EQ (access.page(), 0);
        EXPECT_FALSE (access.showFileButtons());
        EXPECT_EQ (access.nameEditTarget(), 0);
        EXPECT_EQ (access.pendingSampleLoopStep(), -1);

        // NO: 115 .. 175 to the right of the box's left edge at (756 - 200) / 2, 45 .. 65 below its top.
        const int bx = (kWidth - 200) / 2, by = (kHeight - 80) / 2;
        // The NO button's left edge, which counts as inside it.
        click (bx + 115, by + 45);
        EXPECT_EQ (access.confirmKind(), 0);
        EXPECT_EQ (access.pressedButton(), -1);
        EXPECT_EQ (snapshot (bank), before) << "NO resets nothing";
    }
}

//==============================================================================
TEST_F (GridRig, RenamingStoresAtMostSixteenCharactersIntoTheCurrentEntry)
{
    // The name areas exist only after a paint.
    paintToImage();
    auto& editor = access.nameEditor();

    const auto sampleName = centreOf (access.sampleNameArea());
    click (sampleName.x, sampleName.y);
    ASSERT_EQ (access.nameEditTarget(), 1);
    EXPECT_TRUE (editor.isVisible());
    // The editor sits over the sample name area and starts with the stored name.
    EXPECT_EQ (editor.getBounds(), access.sampleNameArea().toNearestInt());
    EXPECT_EQ (editor.getText(), "Sample #1");

    typeInto (editor, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // Only the first 16 of 26 letters are kept.
    EXPECT_EQ (editor.getText(), "ABCDEFGHIJKLMNOP");

    // The next press stores the name and then acts as usual.
    click (columnX (2) - 10, 35);
    EXPECT_EQ (bank.sampleNames.get (0), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ (access.nameEditTarget(), 0);
    EXPECT_FALSE (editor.isVisible());
    // The same press also cycled the volume of step 2 from 0 to 1.
    EXPECT_EQ (bank.ops[0][2][vrell::opsVol].get(), 1);

    // The name goes to whichever sample is current when the edit ends; empty is allowed.
    click (sampleName.x, sampleName.y);
    // The editor is emptied and the current sample changed before the focus loss, so the empty
    // name goes to sample 5 and sample 0 keeps its name.
    typeInto (editor, {});
    processor.currentSampleIndex = 5;
    editor.onFocusLost();
    EXPECT_EQ (bank.sampleNames.get (5), "");
    EXPECT_EQ (bank.sampleNames.get (0), "ABCDEFGHIJKLMNOP");
    EXPECT_FALSE (editor.isVisible());

    // Ornaments: Return stores the name.
    processor.currentOrnamentIndex = 4;
    paintToImage();
    const auto ornamentName = centreOf (access.ornamentNameArea());
    click (ornamentName.x, ornamentName.y);
    ASSERT_EQ (access.nameEditTarget(), 2);
    EXPECT_EQ (editor.getText(), "Ornament #4");
    typeInto (editor, "Arp up");
    EXPECT_EQ (editor.getText(), "Arp up");
    // Return is reported through a posted message, so the name is stored only once messages are
    // delivered.
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    testing_support::deliverPostedMessages();
    EXPECT_EQ (bank.ornamentNames.get (4), "Arp up");
    EXPECT_EQ (access.nameEditTarget(), 0);
    EXPECT_FALSE (editor.isVisible());
}

TEST_F (GridRig, OrnamentZeroCannotBeRenamed)
{
    // Slot 0 opens no editor.
    processor.currentOrnamentIndex = 0;
    paintToImage();
    const auto ornamentName = centreOf (access.ornamentNameArea());
    click (ornamentName.x, ornamentName.y);
    EXPECT_EQ (access.nameEditTarget(), 0);
    EXPECT_FALSE (access.nameEditor().isVisible());

    // Nor by an edit that began on a real slot and ends after the slot changed to 0.
    processor.currentOrnamentIndex = 3;
    click (ornamentName.x, ornamentName.y);
    ASSERT_EQ (access.nameEditTarget(), 2);
    typeInto (access.nameEditor(), "Renamed");
    processor.currentOrnamentIndex = 0;
    // The edit began on slot 3 and ends with slot 0 current: slot 0 keeps "DISABLED" and slot 3
    // its earlier name.
    grid.commitNameEdit();
    EXPECT_EQ (bank.ornamentNames.get (0), "DISABLED");
    EXPECT_EQ (bank.ornamentNames.get (3), "Ornament #3");
}

TEST_F (GridRig, MovingFromOneNameToTheOtherKeepsTheSecondEditOpen)
{
    // Keyboard focus, menus and windows need a display.
    if (! testing_support::displayAvailable())
        GTEST_SKIP() << testing_support::kNeedsDisplay;
    // On screen, hiding the editor hands the focus away and its focus-loss notice arrives
    // later, after the press has already opened the next edit. The window itself does not take
    // the focus, so that the server's own focus notices, whenever they come, leave it with the
    // edit inside.
    ASSERT_TRUE (testing_support::windowManagerAtomsReady());
    // A plain component added to the desktop with no style flags holds the grid on screen.
    juce::Component window;
    window.setSize (kWidth, kHeight);
    window.addAndMakeVisible (grid);
    window.addToDesktop (0);
    window.setVisible (true);

    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    // Tries up to 500 times, 10 ms apart, until the server gives the window the focus.
    for (int attempt = 0; attempt < 500 && ! peer->isFocused(); ++attempt)
    {
        peer->grabFocus(); // only once the window is mapped
        deliverMessagesFor (10);
    }
    ASSERT_TRUE (peer->isFocused()) << "the server never gave the window the focus";

    processor.currentOrnamentIndex = 6;
    paintToImage();
    const auto sampleName = centreOf (access.sampleNameArea());
    const auto ornamentName = centreOf (access.ornamentNameArea());

    click (sampleName.x, sampleName.y);
    typeInto (access.nameEditor(), "Kick");
    ASSERT_TRUE (access.nameEditor().hasKeyboardFocus (false)) << "the edit must own the focus for this test";
    // Pressing the ornament name while the sample edit is open stores "Kick" and opens the
    // ornament edit, which must survive the late focus-loss notice.
    click (ornamentName.x, ornamentName.y);
    deliverMessagesFor (100);

    EXPECT_EQ (bank.sampleNames.get (0), "Kick");
    EXPECT_EQ (access.nameEditTarget(), 2);
    EXPECT_TRUE (access.nameEditor().isVisible());

    typeInto (access.nameEditor(), "Trill");
    access.nameEditor().giveAwayKeyboardFocus(); // a real loss of focus stores the name
    deliverMessagesFor (100);
    EXPECT_EQ (bank.ornamentNames.get (6), "Trill");
    EXPECT_EQ (access.nameEditTarget(), 0);

    // Takes the rig's grid out of the local window before the window goes out of scope.
    window.removeChildComponent (&grid);
}

//==============================================================================
TEST_F (GridRig, ToggleSwitchesButtonSetsAndHoverFollowsThePointer)
{
    paintToImage();
    // The width of button 1 in the edit set, to compare with the file set below.
    const auto editSetWidth = access.buttonArea (1).getWidth();
    const auto toggle = centreOf (access.buttonSetToggleArea());

    grid.mouseMove (event (toggle.x, toggle.y));
    // The toggle counts as button 5 for hover and press.
    EXPECT_EQ (access.hoverButton(), 5);
    press (toggle.x, toggle.y);
    // The set switches at the press, and button 5 counts as pressed until release.
    EXPECT_TRUE (access.showFileButtons());
    EXPECT_EQ (access.pressedButton(), 5);
    release (toggle.x, toggle.y);
    EXPECT_EQ (access.pressedButton(), -1);

    paintToImage();
    EXPECT_NE (access.buttonArea (1).getWidth(), editSetWidth) << "the file set has its own captions";
    EXPECT_EQ (access.buttonArea (4).getRight(), kWidth - 32.0f);

    for (int id = 1; id <= 4; ++id)
    {
        const auto centre = centreOf (access.buttonArea (id));
        grid.mouseMove (event (centre.x, centre.y));
        EXPECT_EQ (access.hoverButton(), id);
    }
    // Hover clears over the bars and when the pointer leaves the grid.
    grid.mouseMove (event (columnX (0), 100));
    EXPECT_EQ (access.hoverButton(), -1);

    const auto last = centreOf (access.buttonArea (4));
    grid.mouseMove (event (last.x, last.y));
    grid.mouseExit (event (last.x, last.y));
    EXPECT_EQ (access.hoverButton(), -1);

    // A second click switches back to the edit set.
    click (toggle.x, toggle.y);
    EXPECT_FALSE (access.showFileButtons());
}

TEST_F (GridRig, TimerFollowsPlayingStepAndAlt)
{
    processor.playingStep = 17;
    grid.timerCallback();
    EXPECT_EQ (access.shownStep(), 17);

    // currentModifiers is process-wide, so the test sets it for each poll and puts back the saved
    // value at the end.
    const auto saved = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::altModifier);
    grid.timerCallback();
    EXPECT_TRUE (access.altHeld());
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    grid.timerCallback();
    EXPECT_FALSE (access.altHeld());
    juce::ModifierKeys::currentModifiers = saved;
}

//==============================================================================
// The header buttons against the processor's own commands.

namespace
{
std::vector<int> sampleCells (vrell::Bank& bank, int i)
{
    // All columns and operation elements of sample i in step order, so two samples compare cell by
    // cell.
    std::vector<int> cells;
    for (int s = 0; s < vrell::kNumSteps; ++s)
    {
        for (auto* column : { &bank.envData, &bank.noiseData, &bank.valData, &bank.maskTData, &bank.maskNData, &bank.maskEData })
            cells.push_back ((*column)[i][s].get());
        for (auto& element : bank.ops[i][s])
            cells.push_back (element.get());
    }
    return cells;
}

std::vector<int> ornamentCells (vrell::Bank& bank, int slot)
{
    std::vector<int> cells;
    for (auto& cell : bank.ornData[slot])
        cells.push_back (cell.get());
    return cells;
}

// Writes values that differ from the defaults, e.g. step 0 gets noise 31 and value -200; the
// ornament gets -4 to 4.
void scribble (vrell::Bank& bank, int sample, int slot)
{
    for (int s = 0; s < vrell::kNumSteps; ++s)
    {
        bank.envData[sample][s].set (s % 16);
        bank.noiseData[sample][s].set (31 - s % 32);
        bank.valData[sample][s].set (s * 7 - 200);
        bank.maskNData[sample][s].set (s % 2);
        bank.ops[sample][s][vrell::opsVol].set (s % 3);
        bank.ornData[slot][s].set (s % 9 - 4);
    }
}
} // namespace

struct HeaderButtonRig : GridRig
{
    // Paints first because hit-testing uses the areas that paint stores.
    void pressButton (int id)
    {
        paintToImage();
        const auto centre = centreOf (access.buttonArea (id));
        click (centre.x, centre.y);
    }

    void confirm()
    {
        // The box is 200 × 80 and centred; the click lands in the middle of a 60 × 20 area 25
        // pixels in and 45 down, where the YES button is expected.
        const auto box = juce::Rectangle<int> ((kWidth - 200) / 2, (kHeight - 80) / 2, 200, 80);
        click (box.getX() + 25 + 30, box.getY() + 45 + 10);
    }
};

TEST_F (HeaderButtonRig, CopyAndPasteMoveTheShownSampleOrOrnament)
{
    // Keyboard focus, menus and windows need a display.
    if (! testing_support::displayAvailable())
        GTEST_SKIP() << testing_support::kNeedsDisplay;
    scribble (bank, 0, 2);
    bank.sampleNames.set (0, "Lead");
    bank.ornamentNames.set (2, "Trill");

    // In the sample view button 1 copies and button 2 pastes into the sample current at the paste,
    // name included.
    pressButton (1);
    processor.currentSampleIndex = 4;
    pressButton (2);
    EXPECT_EQ (sampleCells (bank, 4), sampleCells (bank, 0));
    EXPECT_EQ (bank.sampleNames.get (4), "Lead");

    access.viewMode() = 1;
    processor.currentOrnamentIndex = 2;
    pressButton (1);
    processor.currentOrnamentIndex = 9;
    pressButton (2);
    EXPECT_EQ (ornamentCells (bank, 9), ornamentCells (bank, 2));
    EXPECT_EQ (bank.ornamentNames.get (9), "Trill");
    // The ornament view copies and pastes only the ornament and its name.
    EXPECT_EQ (sampleCells (bank, 4), sampleCells (bank, 0)) << "the ornament view pastes no sample";
}

struct ResetCase
{
    int view, button;
    bool currentSampleReset, otherSampleReset, currentOrnamentReset, otherOrnamentReset;
};

TEST_F (HeaderButtonRig, YesRunsTheResetTheBoxAskedAbout)
{
    // Button 3 resets only the current sample or ornament, button 4 every one of the view's kind.
    const ResetCase cases[] = {
        { 0, 3, true, false, false, false },
        { 0, 4, true, true, false, false },
        { 1, 3, false, false, true, false },
        { 1, 4, false, false, true, true },
    };

    processor.currentSampleIndex = 1;
    processor.currentOrnamentIndex = 5;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "view " << c.view << " button " << c.button);
        // Current sample 1 and slot 5, and other sample 6 and slot 8, are filled again in each
        // case.
        scribble (bank, 1, 5);
        scribble (bank, 6, 8);
        const auto written = sampleCells (bank, 1);
        const auto writtenOrnament = ornamentCells (bank, 5);
        access.viewMode() = c.view;

        pressButton (c.button);
        EXPECT_EQ (sampleCells (bank, 1), written) << "nothing before YES";
        confirm();
        EXPECT_EQ (access.confirmKind(), 0);

        // Sample 15 is never filled, so it holds whatever untouched and reset samples look like;
        // reset ornaments are all zeros.
        const auto defaults = sampleCells (bank, 15); // never touched: the defaults or reset
        const std::vector<int> zeros (vrell::kNumSteps, 0);
        EXPECT_EQ (sampleCells (bank, 1) == defaults, c.currentSampleReset);
        EXPECT_EQ (sampleCells (bank, 6) == defaults, c.otherSampleReset);
        EXPECT_EQ (ornamentCells (bank, 5) == zeros, c.currentOrnamentReset);
        EXPECT_EQ (ornamentCells (bank, 8) == zeros, c.otherOrnamentReset);
        // The filled values must differ from the reset state, or the checks above could pass
        // without a reset.
        EXPECT_NE (written, defaults);
        EXPECT_NE (writtenOrnament, zeros);
    }
}

struct FileButtonCase
{
    int view, button;
    const char* title;
};

TEST_F (HeaderButtonRig, FileButtonsRunTheSaveOrLoadOfTheView)
{
    std::vector<juce::String> titles;
    // Records the dialog title and answers with an empty file, so each request is cancelled at
    // once.
    processor.commandSupport.launchFileDialog = [&] (const vrell::FileDialogRequest& request, vrell::FileDialogCompletion done)
    {
        titles.push_back (request.title);
        done (juce::File()); // cancelled
    };

    // Buttons 3 and 4 are Save All and Load All in both views; buttons 1 and 2 follow the view.
    const FileButtonCase cases[] = {
        { 0, 1, "Save Sample" }, { 0, 2, "Load Sample" }, { 0, 3, "Save All" }, { 0, 4, "Load All" },
        { 1, 1, "Save Ornament" }, { 1, 2, "Load Ornament" }, { 1, 3, "Save All" }, { 1, 4, "Load All" },
    };

    processor.currentOrnamentIndex = 3;
    access.showFileButtons() = true;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        titles.clear();
        access.viewMode() = c.view;
        paintToImage();
        const auto centre = centreOf (access.buttonArea (c.button));
        press (centre.x, centre.y);
        EXPECT_EQ (access.pressedButton(), c.button);
        release (centre.x, centre.y);
        // Each press and release gives exactly one request, and the file buttons never open the
        // confirmation box.
        EXPECT_EQ (titles, std::vector<juce::String> { c.title });
        EXPECT_EQ (access.confirmKind(), 0);
    }
}

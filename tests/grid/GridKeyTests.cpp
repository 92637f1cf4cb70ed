// The grid from the keyboard: the cursor's moves, values typed in each row's base, toggles,
// cleared, inserted and removed steps, steps copied and pasted, the sample and ornament picked
// by key and by name. Every key that changes cells is one undo step and one notice to the host.

#include "GridRig.h"
#include "support/Display.h"

#include <vector>

using namespace gridtest;

namespace
{
using K = juce::KeyPress;
// Modifier sets for the key helper. Ctrl with Shift together is what the pick test uses to step
// the ornament rather than the sample.
const juce::ModifierKeys kNoMods;
const juce::ModifierKeys kShiftKey { juce::ModifierKeys::shiftModifier };
const juce::ModifierKeys kCtrlKey { juce::ModifierKeys::ctrlModifier };
const juce::ModifierKeys kCtrlShift { juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier };

// A key as the window system hands it over: a character key carries its text.
K key (int code, juce::ModifierKeys mods = kNoMods)
{
    // ASCII 32 to 126 carry their own character as text, so Space does too. Arrows, Tab, Return
    // and other codes outside that range carry none and must be recognised by key code alone.
    const bool printable = code >= 32 && code < 127;
    return K (code, mods, printable ? static_cast<juce::juce_wchar> (code) : 0);
}

// Counts audioProcessorChanged calls that flag non-parameter state, the notice the grid sends
// after a cell edit. It registers in the constructor and unregisters in the destructor, so it must
// not outlive the processor.
struct StateChanges : juce::AudioProcessorListener
{
    explicit StateChanges (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~StateChanges() override { processor.removeListener (this); }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // Parameter-only change notices add nothing, so knob moves do not inflate the count.
        count += details.nonParameterStateChanged ? 1 : 0;
    }
    juce::AudioProcessor& processor;
    int count = 0;
};

// Fixture that adds typing helpers and a direct cursor setter to the grid rig.
struct GridKeys : GridRig
{
    // Presses every key in order and reports whether the grid consumed all of them.
    bool type (std::initializer_list<K> keys)
    {
        bool all = true;
        // keyPressed comes before "&& all", so a key that was refused never short-circuits the
        // presses after it.
        for (const auto& k : keys)
            all = grid.keyPressed (k) && all;
        return all;
    }
    // Feeds each character through key(), with no modifiers, up to the terminating NUL.
    bool typeText (const char* text)
    {
        bool all = true;
        for (const char* c = text; *c != 0; ++c)
            all = grid.keyPressed (key (*c)) && all;
        return all;
    }
    // Places the cursor without pressing keys and keeps the page in step with it at sixteen
    // columns per page: step 40 lands on page 2, step 63 on page 3.
    void at (int step, int row)
    {
        access.cursorStep() = step;
        access.cursorRow() = row;
        access.page() = step / 16;
    }
};
} // namespace

TEST_F (GridKeys, TheCursorMovesWithArrowsHomeEndPagesAndTab)
{
    // wantPage is only checked in the sample view.
    struct Case
    {
        const char* name;
        bool ornamentView;
        int step, row;
        std::vector<K> keys;
        int wantStep, wantRow, wantPage;
    };
    // The volume row is the neutral starting row for the step-movement cases.
    const int volume = TrackerGrid::rowVolume;
    // Worked examples: "page down and up" goes 3, then 19, then 35, then back to 19 on page 1.
    // "end" goes to the last step, 63 on page 3. In the ornament view Down adds sixteen, so 3 goes
    // to 19 and then 35.
    const Case cases[] = {
        { "right", false, 0, volume, { key (K::rightKey) }, 1, volume, 0 },
        { "right across a page", false, 15, volume, { key (K::rightKey) }, 16, volume, 1 },
        { "left stops at the start", false, 0, volume, { key (K::leftKey) }, 0, volume, 0 },
        { "end and home", false, 5, volume, { key (K::endKey) }, 63, volume, 3 },
        { "home", false, 40, volume, { key (K::homeKey) }, 0, volume, 0 },
        { "page down and up", false, 3, volume, { key (K::pageDownKey), key (K::pageDownKey), key (K::pageUpKey) }, 19, volume, 1 },
        { "page down stops at the end", false, 60, volume, { key (K::pageDownKey) }, 63, volume, 3 },
        { "up and down change the row", false, 2, volume, { key (K::upKey), key (K::upKey) }, 2, TrackerGrid::rowOpsVolume, 0 },
        // The ops row is one row for Up, Down and Tab; Left and Right walk its three switches.
        { "up stays in the ops row", false, 2, TrackerGrid::rowOpsTone, { key (K::upKey) }, 2, TrackerGrid::rowOpsTone, 0 },
        { "down leaves the ops row from any switch", false, 2, TrackerGrid::rowOpsTone, { key (K::downKey) }, 2, TrackerGrid::rowToneOffset, 0 },
        { "up comes back to the last switch", false, 2, TrackerGrid::rowOpsEnvelope, { key (K::downKey), key (K::upKey) }, 2, TrackerGrid::rowOpsEnvelope, 0 },
        { "right walks the switches into the next step", false, 2, TrackerGrid::rowOpsVolume,
          { key (K::rightKey), key (K::rightKey), key (K::rightKey) }, 3, TrackerGrid::rowOpsVolume, 0 },
        { "left walks back across a page", false, 16, TrackerGrid::rowOpsVolume, { key (K::leftKey) }, 15, TrackerGrid::rowOpsEnvelope, 0 },
        { "right stops at the last switch", false, 63, TrackerGrid::rowOpsEnvelope, { key (K::rightKey) }, 63, TrackerGrid::rowOpsEnvelope, 3 },
        { "shift right selects whole steps", false, 2, TrackerGrid::rowOpsTone, { key (K::rightKey, kShiftKey) }, 3, TrackerGrid::rowOpsTone, 0 },
        { "tab leaves the ops row in one press", false, 2, TrackerGrid::rowOpsVolume, { key (K::tabKey) }, 2, TrackerGrid::rowToneOffset, 0 },
        { "down stops at the last row", false, 2, TrackerGrid::rowMaskE, { key (K::downKey) }, 2, TrackerGrid::rowMaskE, 0 },
        { "tab goes round the rows", false, 2, TrackerGrid::rowMaskE, { key (K::tabKey) }, 2, TrackerGrid::rowOpsVolume, 0 },
        { "shift tab goes back", false, 2, TrackerGrid::rowOpsVolume, { key (K::tabKey, kShiftKey) }, 2, TrackerGrid::rowMaskE, 0 },
        { "ornament: down is sixteen steps", true, 3, volume, { key (K::downKey), key (K::downKey) }, 35, volume, 0 },
        { "ornament: up stops at the top", true, 3, volume, { key (K::upKey) }, 0, volume, 0 },
        { "ornament: tab goes round the rows", true, 50, volume, { key (K::tabKey) }, 2, volume, 0 },
    };

    for (const auto& c : cases)
    {
        // Names the failing case in the gtest output, since all cases share one loop.
        SCOPED_TRACE (c.name);
        // A non-zero ornament slot, so the ornament view has an editable ornament.
        processor.currentOrnamentIndex = 1;
        // The view mode and cursor are reset for every case because the grid's state carries over
        // from one case to the next.
        access.viewMode() = c.ornamentView ? 1 : 0;
        at (c.step, c.row);
        for (const auto& k : c.keys)
            EXPECT_TRUE (grid.keyPressed (k));
        EXPECT_EQ (access.cursorStep(), c.wantStep);
        EXPECT_EQ (access.cursorRow(), c.wantRow);
        if (! c.ornamentView)
        {
            EXPECT_EQ (access.page(), c.wantPage);
        }
    }
}

// Worked examples: noise "39" first gives 3, then 39 is over the limit, so entry restarts at 9.
// Tone "40957" reaches 4095 and the 7 restarts it. "12-" negates 12 to -12, and "-7+" makes -7
// positive again. Ornament "99" restarts at 9 because 99 is past 96.
TEST_F (GridKeys, ValuesAreTypedInTheBaseTheirRowShows)
{
    struct Case
    {
        const char* name;
        bool ornamentView;
        int row;
        const char* text;
        int want;
    };
    const Case cases[] = {
        { "volume in hex", false, TrackerGrid::rowVolume, "a", 10 },
        { "volume, capital hex", false, TrackerGrid::rowVolume, "F", 15 },
        { "noise in decimal", false, TrackerGrid::rowNoise, "25", 25 },
        { "noise past its limit starts afresh", false, TrackerGrid::rowNoise, "39", 9 },
        { "tone offset", false, TrackerGrid::rowToneOffset, "1234", 1234 },
        { "tone offset, sign after the digits", false, TrackerGrid::rowToneOffset, "12-", -12 },
        { "tone offset, sign first", false, TrackerGrid::rowToneOffset, "-5", -5 },
        { "tone offset, plus drops the sign", false, TrackerGrid::rowToneOffset, "-7+", 7 },
        { "tone offset past 4095 starts afresh", false, TrackerGrid::rowToneOffset, "40957", 7 },
        { "ornament", true, 0, "-40", -40 },
        { "ornament past 96 starts afresh", true, 0, "99", 9 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The ornament cases write into slot 2, which is the ornData[2] checked below.
        processor.currentOrnamentIndex = 2;
        access.viewMode() = c.ornamentView ? 1 : 0;
        // Step 5 leaves room to see the volume row's advance to step 6.
        at (5, c.row);
        // Without this, a case's digits would extend the entry left open by the previous case.
        grid.focusLost (juce::Component::focusChangedDirectly);   // no entry left open from before
        EXPECT_TRUE (typeText (c.text));

        // Where each row's value lives: the volume row's value is in envData, noise is in
        // noiseData, and the tone offset is in valData, all for sample 0 at step 5.
        vrell::Cell* cells[] = { &bank.ornData[2][5], &bank.envData[0][5], &bank.noiseData[0][5], &bank.valData[0][5] };
        // The ornament view wins over the row. Any sample row that is neither volume nor noise
        // maps to valData.
        const int which = c.ornamentView ? 0 : c.row == TrackerGrid::rowVolume ? 1 : c.row == TrackerGrid::rowNoise ? 2 : 3;
        EXPECT_EQ (cells[which]->get(), c.want);
        // A volume is one digit: the cursor goes on to the next step. Other rows keep it.
        EXPECT_EQ (access.cursorStep(), c.row == TrackerGrid::rowVolume && ! c.ornamentView ? 6 : 5);
    }

    // Keys that are no value in the cursor's row are left to others (the notes).
    at (5, TrackerGrid::rowVolume);
    // The last case left the ornament view on, so the sample view is restored here.
    access.viewMode() = 0;
    // 'z' is no hex digit, and the volume row has no sign, so both keys go unconsumed.
    EXPECT_FALSE (grid.keyPressed (key ('z')));
    EXPECT_FALSE (grid.keyPressed (key ('-')));
    // A mask row takes no digits.
    at (5, TrackerGrid::rowMaskT);
    EXPECT_FALSE (grid.keyPressed (key ('5')));
    access.viewMode() = 1;
    processor.currentOrnamentIndex = 0;
    EXPECT_FALSE (grid.keyPressed (key ('5'))) << "the fixed slot 0 is never edited";
    // The refused key left slot 0's cell untouched.
    EXPECT_EQ (bank.ornData[0][5].get(), 0);
}

TEST_F (GridKeys, EveryKeyEditIsOneUndoStepAndOneNoticeToTheHost)
{
    StateChanges host (processor);
    at (0, TrackerGrid::rowToneOffset);
    // Baseline count, so that undo steps recorded while the fixture was set up do not matter.
    const auto steps = processor.bankHistory.numUndoSteps();

    // Three keys, three edits: 1, then 12, then -12. Each edit is its own undo step and its own
    // host notice.
    EXPECT_TRUE (typeText ("12-"));
    EXPECT_EQ (processor.bankHistory.numUndoSteps(), steps + 3);
    EXPECT_EQ (host.count, 3);

    // A key that changes nothing records nothing and tells nobody.
    at (0, TrackerGrid::rowVolume);
    // Step 0's volume already holds 15, so typing 'f' (15) below changes nothing.
    bank.envData[0][0].set (15);
    // The key is still consumed even though no cell changes.
    EXPECT_TRUE (grid.keyPressed (key ('f')));
    EXPECT_EQ (processor.bankHistory.numUndoSteps(), steps + 3);
    EXPECT_EQ (host.count, 3);

    // Undo reverts only the last recorded edit, the sign, which brings the tone offset back to 12.
    ASSERT_TRUE (processor.undoBankChange());
    EXPECT_EQ (bank.valData[0][0].get(), 12);
}

TEST_F (GridKeys, SpaceAndReturnToggleDotsAndCycleOps)
{
    struct Case
    {
        int row;
        // Captureless lambdas convert to this function pointer, which picks each case's cell out
        // of the bank.
        vrell::Cell& (*cell) (vrell::Bank&);
        // The ops volume switch cycles through three states, while the tone and envelope switches
        // have two. The masks start set, so the first press clears them.
        std::vector<int> values;   // after each press
    };
    const Case cases[] = {
        { TrackerGrid::rowOpsVolume, [] (vrell::Bank& b) -> vrell::Cell& { return b.ops[0][7][vrell::opsVol]; }, { 1, 2, 0 } },
        { TrackerGrid::rowOpsTone, [] (vrell::Bank& b) -> vrell::Cell& { return b.ops[0][7][vrell::opsTone]; }, { 1, 0 } },
        { TrackerGrid::rowOpsEnvelope, [] (vrell::Bank& b) -> vrell::Cell& { return b.ops[0][7][vrell::opsEnv]; }, { 1, 0 } },
        { TrackerGrid::rowMaskT, [] (vrell::Bank& b) -> vrell::Cell& { return b.maskTData[0][7]; }, { 0, 1 } },
        { TrackerGrid::rowMaskN, [] (vrell::Bank& b) -> vrell::Cell& { return b.maskNData[0][7]; }, { 0, 1 } },
        { TrackerGrid::rowMaskE, [] (vrell::Bank& b) -> vrell::Cell& { return b.maskEData[0][7]; }, { 0, 1 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        at (7, c.row);
        for (size_t i = 0; i < c.values.size(); ++i)
        {
            // Space and Return alternate, showing that both keys toggle the same way.
            EXPECT_TRUE (grid.keyPressed (key (i % 2 == 0 ? K::spaceKey : K::returnKey)));
            EXPECT_EQ (c.cell (bank).get(), c.values[i]);
        }
    }

    at (7, TrackerGrid::rowVolume);
    // The volume row draws bars, so Space there is left unconsumed.
    EXPECT_FALSE (grid.keyPressed (key (K::spaceKey))) << "nothing to toggle in the bars";
}

TEST_F (GridKeys, DeleteInsertAndBackspaceWorkOnWholeSteps)
{
    // Steps 0..5 numbered in every row that holds a number.
    const auto number = [this]
    {
        // Steps 0 to 5 get tone offsets of 100 plus the step, noise of the step plus 1, and volume
        // 9. Every later step is zeroed.
        for (int s = 0; s < 64; ++s)
        {
            bank.valData[0][s].set (s < 6 ? 100 + s : 0);
            bank.noiseData[0][s].set (s < 6 ? s + 1 : 0);
            bank.envData[0][s].set (s < 6 ? 9 : 0);
        }
    };
    const auto values = [this]
    {
        std::vector<int> v;
        // Only the first seven tone offsets are compared, which is enough to see any shift.
        for (int s = 0; s < 7; ++s)
            v.push_back (bank.valData[0][s].get());
        return v;
    };

    number();
    at (2, TrackerGrid::rowVolume);
    // Delete clears step 2 in place without shifting: volume becomes 0 and the T mask returns to
    // set.
    EXPECT_TRUE (grid.keyPressed (key (K::deleteKey)));
    EXPECT_EQ (values(), (std::vector<int> { 100, 101, 0, 103, 104, 105, 0 }));
    EXPECT_EQ (bank.envData[0][2].get(), 0);
    EXPECT_EQ (bank.maskTData[0][2].get(), 1);

    // A selection made with Shift and the arrows is cleared whole; step 0 takes its own
    // default volume.
    number();
    at (3, TrackerGrid::rowVolume);
    // From step 3, three Shift+Left presses select steps 0 to 3, and Delete clears all four. Step
    // 0 comes back with volume 15, the others with 0.
    EXPECT_TRUE (type ({ key (K::leftKey, kShiftKey), key (K::leftKey, kShiftKey), key (K::leftKey, kShiftKey), key (K::deleteKey) }));
    EXPECT_EQ (values(), (std::vector<int> { 0, 0, 0, 0, 104, 105, 0 }));
    EXPECT_EQ (bank.envData[0][0].get(), 15);
    EXPECT_EQ (bank.envData[0][1].get(), 0);

    number();
    at (2, TrackerGrid::rowVolume);
    // Insert opens an empty step at 2 and pushes the rest right, so 105 lands on step 6 and step
    // 5's noise of 6 moves with it.
    EXPECT_TRUE (grid.keyPressed (key (K::insertKey)));
    EXPECT_EQ (values(), (std::vector<int> { 100, 101, 0, 102, 103, 104, 105 }));
    EXPECT_EQ (bank.noiseData[0][6].get(), 6) << "every row moves with its step";

    number();
    // Marking step 63 shows the tail being pulled in: its 77 moves to 62 and step 63 empties.
    bank.valData[0][63].set (77);
    at (2, TrackerGrid::rowVolume);
    // Backspace removes the cursor's own step, so 102 disappears and the steps after it close up.
    EXPECT_TRUE (grid.keyPressed (key (K::backspaceKey)));
    EXPECT_EQ (values(), (std::vector<int> { 100, 101, 103, 104, 105, 0, 0 }));
    EXPECT_EQ (bank.valData[0][62].get(), 77);
    EXPECT_EQ (bank.valData[0][63].get(), 0);

    // The ornament view shifts the ornament's steps.
    processor.currentOrnamentIndex = 4;
    access.viewMode() = 1;
    bank.ornData[4][0].set (5);
    bank.ornData[4][1].set (7);
    at (0, 0);
    EXPECT_TRUE (grid.keyPressed (key (K::insertKey)));
    EXPECT_EQ (bank.ornData[4][0].get(), 0);
    EXPECT_EQ (bank.ornData[4][1].get(), 5);
    EXPECT_EQ (bank.ornData[4][2].get(), 7);
}

TEST_F (GridKeys, CopiedStepsPasteAtTheCursorWithinTheBank)
{
    // Steps 0 to 3 get tone offsets of 10, 20, 30 and 40, with N cleared and ops volume set to 2.
    for (int s = 0; s < 4; ++s)
    {
        bank.valData[0][s].set (10 * (s + 1));
        bank.maskNData[0][s].set (0);
        bank.ops[0][s][vrell::opsVol].set (2);
    }
    at (1, TrackerGrid::rowToneOffset);
    // From step 1, two Shift+Right presses select steps 1 to 3, so Ctrl+C copies 20, 30 and 40.
    EXPECT_TRUE (type ({ key (K::rightKey, kShiftKey), key (K::rightKey, kShiftKey), key ('c', kCtrlKey) }));

    // Into another sample, at its step 62: what passes the end is dropped.
    EXPECT_TRUE (grid.keyPressed (key (K::downKey, kCtrlKey)));
    ASSERT_EQ (currentSample(), 1);
    at (62, TrackerGrid::rowToneOffset);
    const auto steps = processor.bankHistory.numUndoSteps();
    // Pasting at 62 writes 20 and 30 into steps 62 and 63. The 40 would fall past step 63 and is
    // dropped.
    EXPECT_TRUE (grid.keyPressed (key ('v', kCtrlKey)));
    EXPECT_EQ (bank.valData[1][62].get(), 20);
    EXPECT_EQ (bank.valData[1][63].get(), 30);
    EXPECT_EQ (bank.maskNData[1][62].get(), 0);
    EXPECT_EQ (bank.ops[1][63][vrell::opsVol].get(), 2);
    EXPECT_EQ (processor.bankHistory.numUndoSteps(), steps + 1) << "a paste is one step";

    // Sample steps do not paste into an ornament.
    processor.currentOrnamentIndex = 3;
    access.viewMode() = 1;
    at (0, 0);
    // The paste key is consumed, but the ornament stays as it was.
    EXPECT_TRUE (grid.keyPressed (key ('v', kCtrlKey)));
    EXPECT_EQ (bank.ornData[3][0].get(), 0);
}

TEST_F (GridKeys, CtrlKeysAndTheNameMenusPickLikeTheKnobsAndSwitchTheView)
{
    // Keyboard focus, menus and windows need a display.
    if (! testing_support::displayAvailable())
        GTEST_SKIP() << testing_support::kNeedsDisplay;
    // The sample parameter runs one above the bank index: after two Ctrl+Down presses it reads 3
    // while the sample index is 2.
    auto& parameters = processor.getParameters();
    const auto sampleValue = [&] { return parameters.getRawParameterValue ("sample")->load(); };
    const auto ornamentValue = [&] { return parameters.getRawParameterValue ("ornament")->load(); };

    EXPECT_TRUE (grid.keyPressed (key (K::downKey, kCtrlKey)));
    EXPECT_TRUE (grid.keyPressed (key (K::downKey, kCtrlKey)));
    EXPECT_EQ (sampleValue(), 3.0f);
    EXPECT_EQ (currentSample(), 2);
    // The ornament parameter starts at 0 here, so Ctrl+Shift+Up cannot go lower.
    EXPECT_TRUE (grid.keyPressed (key (K::upKey, kCtrlShift)));
    EXPECT_EQ (ornamentValue(), 0.0f) << "stops at the first slot";
    EXPECT_TRUE (grid.keyPressed (key (K::downKey, kCtrlShift)));
    EXPECT_EQ (ornamentValue(), 1.0f);

    // Ctrl+Tab switches the view, and back.
    EXPECT_TRUE (grid.keyPressed (key (K::tabKey, kCtrlKey)));
    EXPECT_EQ (access.viewMode(), 1);
    EXPECT_TRUE (grid.keyPressed (key (K::tabKey, kCtrlKey)));
    EXPECT_EQ (access.viewMode(), 0);

    // Bank index 5 is menu item 6, because item IDs follow the parameter value.
    bank.sampleNames.set (5, "Snare");
    const auto menu = grid.pickMenu (false);
    int items = 0, ticked = 0;
    // Walks the whole menu. Only the current sample, item 3, may be ticked.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        ++items;
        ticked += item.isTicked ? 1 : 0;
        if (item.itemID == 6)
        {
            EXPECT_TRUE (item.text.contains ("Snare"));
        }
        if (item.isTicked)
        {
            EXPECT_EQ (item.itemID, 3);
        }
    }
    EXPECT_EQ (items, 16);
    EXPECT_EQ (ticked, 1);

    // pick sets the parameter to the item ID, and the grid follows: value 6 selects bank index 5.
    grid.pick (false, 6);
    EXPECT_EQ (sampleValue(), 6.0f);
    EXPECT_EQ (currentSample(), 5);
    grid.pick (true, 16);
    EXPECT_EQ (ornamentValue(), 16.0f);

    // The number in the header opens the menu; the name beside it still renames.
    paintToImage();
    press (static_cast<int> (access.sampleNumberArea().getCentreX()), 12);
    release (static_cast<int> (access.sampleNumberArea().getCentreX()), 12);
    // Target 0 means no rename editor opened, because the click went to the menu instead.
    EXPECT_EQ (access.nameEditTarget(), 0);
    // Closes the menu the click opened so it does not outlive the test.
    juce::PopupMenu::dismissAllActiveMenus();
}

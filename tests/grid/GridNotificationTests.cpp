// The host hears of grid edits once per completed gesture or rename, and only when a cell or
// a name changed: never on a mouse move.

#include "GridRig.h"

using namespace gridtest;

namespace
{
// Counts the host notifications that say "non-parameter state changed".
struct StateChanges : juce::AudioProcessorListener
{
    explicit StateChanges (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~StateChanges() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        count += details.nonParameterStateChanged ? 1 : 0;
    }

    juce::AudioProcessor& processor;
    int count = 0;
};

juce::Point<int> centreOf (juce::Rectangle<float> area) { return area.getCentre().toInt(); }
} // namespace

TEST_F (GridRig, DragAcrossTwentyCellsNotifiesOnceAtTheRelease)
{
    StateChanges host (processor);
    const auto before = processor.getParameters().state.getProperty ("trackerDataVersion");

    // A mask drag from a set T dot: along the T row over all sixteen columns, down into the
    // N row and back over four more. Every cell it passes is cleared.
    press (columnX (0), maskRowY (0));
    for (int col = 1; col < 16; ++col)
        drag (columnX (col), maskRowY (0));
    for (int col = 15; col >= 12; --col)
        drag (columnX (col), maskRowY (1));
    EXPECT_EQ (host.count, 0) << "nothing while the drag goes on";

    release (columnX (12), maskRowY (1));
    EXPECT_EQ (host.count, 1);
    int cleared = 0;
    for (int s = 0; s < 16; ++s)
        cleared += (bank.maskTData[0][s].get() == 0 ? 1 : 0) + (bank.maskNData[0][s].get() == 0 ? 1 : 0);
    EXPECT_EQ (cleared, 20);
    EXPECT_NE (processor.getParameters().state.getProperty ("trackerDataVersion"), before);

    // Pointer moves afterwards are no edits.
    for (int col = 0; col < 16; ++col)
        grid.mouseMove (event (columnX (col), maskRowY (0)));
    EXPECT_EQ (host.count, 1);
}

TEST_F (GridRig, ClicksThatChangeNothingNotifyNothing)
{
    StateChanges host (processor);
    paintToImage();

    click (columnX (0), 65);                    // step 0's volume is 15 already: the top gives 15
    click (columnX (3), 55);                    // a value-row press without a drag
    click (30, 100);                            // the page arrow: the view, not the bank
    click (columnX (0), 70, kCtrl);             // a first loop click on the loop there is, 0..0
    click (columnX (0), 70, kCtrl);             // and its second
    click (59, 100);                            // left of the columns
    click (10, 40);                             // the view strip
    const auto toggle = centreOf (access.buttonSetToggleArea());
    click (toggle.x, toggle.y);                 // the header's button set
    EXPECT_EQ (host.count, 0);
    EXPECT_EQ (bank.sampleLoopStart[0].get(), 0);
    EXPECT_EQ (bank.sampleLoopEnd[0].get(), 0);

    // A value drag that comes back to where it began changed the cell for a while: it counts.
    press (columnX (4), 55);
    drag (columnX (4), 45);
    drag (columnX (4), 55);
    release (columnX (4), 55);
    EXPECT_EQ (bank.valData[0][4].get(), 0);
    EXPECT_EQ (host.count, 1);
}

TEST_F (GridRig, EveryKindOfEditNotifiesOncePerGesture)
{
    StateChanges host (processor);
    paintToImage();
    int expected = 0;

    click (columnX (2), 30);                            // operations row: a volume step
    EXPECT_EQ (host.count, ++expected);
    click (columnX (2), 100);                           // a bar press
    EXPECT_EQ (host.count, ++expected);
    click (columnX (5), 70, kCtrl);                     // loop, first click
    EXPECT_EQ (host.count, ++expected);
    click (columnX (9), 70, kCtrl);                     // and second
    EXPECT_EQ (host.count, ++expected);
    EXPECT_EQ (bank.sampleLoopEnd[0].get(), 9);

    press (columnX (6), 55);                            // value drag
    drag (columnX (6), 40);
    drag (columnX (6), 20);
    release (columnX (6), 20);
    EXPECT_EQ (host.count, ++expected);

    // A double-click in the value row: its two presses change nothing, the double-click zeroes.
    click (columnX (6), 55);
    click (columnX (6), 55);
    doubleClick (columnX (6), 55);
    EXPECT_EQ (bank.valData[0][6].get(), 0);
    EXPECT_EQ (host.count, ++expected);
    doubleClick (columnX (6), 55);                      // zero already
    EXPECT_EQ (host.count, expected);

    processor.currentOrnamentIndex = 2;
    access.viewMode() = 1;
    press (columnX (1), ornamentRowY (0));              // ornament drag
    drag (columnX (1), ornamentRowY (0) - 30);
    release (columnX (1), ornamentRowY (0) - 30);
    EXPECT_EQ (host.count, ++expected);
}

TEST_F (GridRig, ARenameNotifiesOnceWhenTheNameChanged)
{
    StateChanges host (processor);
    paintToImage();
    const auto name = centreOf (access.sampleNameArea());

    click (name.x, name.y);
    ASSERT_EQ (access.nameEditTarget(), 1);
    access.nameEditor().setText ("Bass");
    access.nameEditor().setText ("Bass 2");
    EXPECT_EQ (host.count, 0) << "nothing while typing";
    grid.commitNameEdit();
    EXPECT_EQ (bank.sampleNames.get (0), "Bass 2");
    EXPECT_EQ (host.count, 1);

    click (name.x, name.y);
    grid.commitNameEdit();                              // the same name again
    EXPECT_EQ (host.count, 1);
    grid.commitNameEdit();                              // no edit open
    EXPECT_EQ (host.count, 1);
}

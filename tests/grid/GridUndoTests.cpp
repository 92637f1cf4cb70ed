// Undo and redo over a long mix of what a musician does to the bank: each completed action is
// one step, undoing everything gives back the start cell for cell and name for name, redoing
// everything gives back the end, and a new action after an undo drops what could be redone.

#include "GridRig.h"
#include "bank/BankTestSupport.h"
#include "bank/BankFiles.h"
#include "bank/Documents.h"
#include "bank/JsonText.h"
#include "editor/TrackerGridLayout.h"
#include "support/Display.h"

using namespace gridtest;

namespace
{
struct GridUndo : GridRig
{
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("vrell-undo-test", "", false);

    GridUndo()
    {
        folder.createDirectory();
        // The dialogs close at once with the file the test names.
        processor.commandSupport.launchFileDialog = [this] (const vrell::FileDialogRequest&, vrell::FileDialogCompletion done)
        { done (nextChoice); };
    }

    ~GridUndo() override { folder.deleteRecursively(); }

    // Runs one action and checks that it made exactly one step.
    template <typename Action>
    void step (const char* what, Action&& action)
    {
        const auto before = processor.bankHistory.numUndoSteps();
        action();
        banktest::deliverPostedMessages();
        EXPECT_EQ (processor.bankHistory.numUndoSteps(), before + 1) << what;
        EXPECT_EQ (processor.bankHistory.numRedoSteps(), 0u) << what;
        ++actions;
    }

    void rename (int newSample, const juce::String& name)
    {
        processor.currentSampleIndex = newSample;
        paintToImage();
        const auto area = access.sampleNameArea().getCentre().toInt();
        click (area.x, area.y);
        access.nameEditor().setText (name, false);
        grid.commitNameEdit();
    }

    juce::File nextChoice;
    size_t actions = 0;
};
} // namespace

TEST_F (GridUndo, LongMixedSequenceUndoesToTheStartAndRedoesToTheEnd)
{
    // Keyboard focus, menus and windows need a display.
    if (! testing_support::displayAvailable())
        GTEST_SKIP() << testing_support::kNeedsDisplay;
    // A bank file and a sample file to load, and a start that is not the defaults.
    vrell::Bank other;
    banktest::fillDistinct (other, 7);
    const auto bankFile = folder.getChildFile ("other.vrellall");
    const auto sampleFile = folder.getChildFile ("one.vrellsmp");
    ASSERT_TRUE (vrell::saveDocumentFile (bankFile, vrell::kBankFileExtension, vrell::toJsonText (vrell::bankDocument (other))));
    ASSERT_TRUE (vrell::saveDocumentFile (sampleFile, vrell::kSampleFileExtension, vrell::toJsonText (vrell::sampleDocument (other, 9))));
    banktest::fillDistinct (bank, 3);
    for (int i = 0; i < vrell::kNumSamples; ++i)
        for (int s = 0; s < vrell::kNumSteps; ++s)
            for (auto* column : { &bank.valData, &bank.envData, &bank.noiseData, &bank.maskTData })
                (*column)[i][s].set (s % 5);
    const auto start = banktest::snapshot (bank);

    for (int round = 0; round < 3; ++round)
    {
        processor.currentSampleIndex = round * 4 + 1;
        access.viewMode() = 0;
        access.page() = round;
        const int col = 3 + round;

        step ("bar drag", [&] {
            press (columnX (col), 80);
            for (int c = col; c < col + 5; ++c)
                drag (columnX (c), 80 + 9 * (c - col));
            release (columnX (col + 4), 120);
        });
        step ("noise bar with Alt", [&] { click (columnX (col), 100, kAlt); });
        step ("mask drag", [&] {
            press (columnX (col), maskRowY (round));
            drag (columnX (col + 3), maskRowY (round));
            release (columnX (col + 3), maskRowY (round));
        });
        step ("ops click", [&] { click (columnX (col) - 10, 35); });
        step ("value drag", [&] {
            press (columnX (col + 1), 55);
            drag (columnX (col + 1), 20);
            drag (columnX (col + 1), -40, kShift); // a modifier change counts on from here
            drag (columnX (col + 1), -70, kShift);
            release (columnX (col + 1), -70, kShift);
        });
        step ("double-click", [&] {
            click (columnX (col + 1), 55);
            press (columnX (col + 1), 55);
            doubleClick (columnX (col + 1), 55);
            release (columnX (col + 1), 55);
        });
        step ("loop start", [&] { click (columnX (col), 90, kCtrl); });
        step ("loop end", [&] { click (columnX (col + 6), 90, kCtrl); });
        step ("rename", [&] { rename (round + 2, "Name " + juce::String (round)); });

        step ("paste", [&] {
            juce::SystemClipboard::copyTextToClipboard (vrell::toJsonText (vrell::sampleDocument (other, round)));
            processor.pasteSampleFromClipboard();
        });
        step ("reset sample", [&] { processor.resetCurrentSample(); });

        // Ornaments.
        processor.currentOrnamentIndex = round + 2;
        access.viewMode() = 1;
        step ("ornament drag", [&] {
            press (columnX (col), ornamentRowY (1));
            drag (columnX (col), ornamentRowY (1) - 60);
            release (columnX (col), ornamentRowY (1) - 60);
        });
        step ("ornament double-click", [&] {
            press (columnX (col), ornamentRowY (1));
            doubleClick (columnX (col), ornamentRowY (1));
            release (columnX (col), ornamentRowY (1));
        });
        step ("second ornament drag", [&] {
            press (columnX (col), ornamentRowY (2));
            drag (columnX (col), ornamentRowY (2) + 40);
            release (columnX (col), ornamentRowY (2) + 40);
        });
        step ("reset all ornaments through the confirmation", [&] {
            access.confirmKind() = 4;
            const auto yes = vrell::gridlayout::yesBox (vrell::gridlayout::confirmBox (kWidth, kHeight)).getCentre().toInt();
            click (yes.x, yes.y);
        });

        nextChoice = sampleFile;
        step ("load sample", [&] { processor.loadSampleFromFile(); });
        nextChoice = bankFile;
        if (round == 1)
            step ("load all", [&] { processor.loadAllFromFile(); });
        step ("reset all samples", [&] { processor.resetAllSamples(); });
    }

    const auto end = banktest::snapshot (bank);
    ASSERT_FALSE (end == start);
    ASSERT_GE (actions, 40u);

    size_t undone = 0;
    while (processor.undoBankChange())
        ++undone;
    EXPECT_EQ (undone, actions);
    EXPECT_TRUE (banktest::snapshot (bank) == start);

    size_t redone = 0;
    while (processor.redoBankChange())
        ++redone;
    EXPECT_EQ (redone, actions);
    EXPECT_TRUE (banktest::snapshot (bank) == end);

    // Three back, then a new action: nothing left to redo, and undo walks the new path.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE (processor.undoBankChange());
    const auto middle = banktest::snapshot (bank);
    access.viewMode() = 0;
    step ("new action", [&] { click (columnX (1), 90); });
    EXPECT_FALSE (processor.redoBankChange());
    ASSERT_TRUE (processor.undoBankChange());
    EXPECT_TRUE (banktest::snapshot (bank) == middle);
}

TEST_F (GridUndo, GesturesThatChangeNothingMakeNoStep)
{
    // Page arrows, view strip, a Ctrl-free drag that comes back to where it started, a copy.
    click (40, 90);
    click (10, 200);
    access.viewMode() = 0;
    press (columnX (2), 55);
    drag (columnX (2), 0);
    drag (columnX (2), 56);
    release (columnX (2), 56);
    processor.copySampleToClipboard();
    EXPECT_FALSE (processor.bankHistory.canUndo());
}

TEST_F (GridUndo, APressWithoutReleaseEndsAtTheNextPress)
{
    press (columnX (1), 80);
    press (columnX (2), 80);
    release (columnX (2), 80);
    EXPECT_EQ (processor.bankHistory.numUndoSteps(), 2u);
}

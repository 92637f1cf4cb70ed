// The processor's bank commands: resets, the change stamp, the real clipboard (under Xvfb) and
// the file commands with their dialogs replaced by a recorder.

#include "BankTestSupport.h"
#include "bank/BankFiles.h"
#include "bank/Documents.h"
#include "bank/JsonText.h"
#include "support/Display.h"

#include <gtest/gtest.h>

using namespace vrell;
using banktest::HostNotifications;
using banktest::snapshot;

namespace
{
// Stands in for the desktop's file dialog: records what was asked for and lets the test close
// the dialog later with a file of its choice.
struct DialogRecorder
{
    // Replaces the processor's file-dialog launcher, so nothing appears on screen. Each request is
    // stored together with its completion, and the test decides when the dialog "closes" and with
    // which file.
    explicit DialogRecorder (VrellAudioProcessor& processor)
    {
        processor.commandSupport.launchFileDialog = [this] (const FileDialogRequest& request, FileDialogCompletion done)
        {
            requests.push_back (request);
            completions.push_back (std::move (done));
        };
    }

    // Answers the most recent request first. ASSERT_FALSE here returns only from close, not from
    // the test. The completion is moved out and popped before it runs, so a completion that starts
    // another dialog pushes onto a vector that is already consistent.
    void close (const juce::File& file)
    {
        ASSERT_FALSE (completions.empty());
        auto done = std::move (completions.back());
        completions.pop_back();
        done (file);
    }

    std::vector<FileDialogRequest> requests;
    std::vector<FileDialogCompletion> completions;
};

// Reads the change stamp from the parameter tree. A void var means the processor has never been
// stamped.
juce::var stamp (VrellAudioProcessor& processor)
{
    return processor.getParameters().state.getProperty ("trackerDataVersion");
}

struct CommandTest : ::testing::Test
{
    void SetUp() override
    {
        // Messages left over from earlier tests are delivered first, so none of them arrives while
        // this test is counting.
        banktest::deliverPostedMessages();
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("vrell-bank-test", "", false);
};

// The system clipboard lives in the display's server.
struct ClipboardTest : CommandTest
{
    // Without a display the clipboard test is reported as skipped rather than failed, and the base
    // SetUp does not run.
    void SetUp() override
    {
        if (! testing_support::displayAvailable())
            GTEST_SKIP() << testing_support::kNeedsDisplay;
        CommandTest::SetUp();
    }
};
} // namespace

// The stamp has to fall between two millisecond-counter readings taken around
// markTrackerDataDirty. It must also raise exactly one notification whose only flag is
// nonParameterStateChanged.
TEST_F (CommandTest, ChangeStampTellsTheHostOnlyAboutStateWithoutParameters)
{
    VrellAudioProcessor processor;
    HostNotifications host (processor);

    const auto before = static_cast<juce::int64> (juce::Time::getMillisecondCounter());
    processor.markTrackerDataDirty();
    const auto after = static_cast<juce::int64> (juce::Time::getMillisecondCounter());

    const auto value = stamp (processor);
    ASSERT_TRUE (value.isInt64());
    EXPECT_GE (static_cast<juce::int64> (value), before);
    EXPECT_LE (static_cast<juce::int64> (value), after);
    EXPECT_EQ (host.stateChanges, 1);
    EXPECT_EQ (host.otherChanges, 0);
}

TEST_F (CommandTest, ResetsClearStepsAndKeepNamesAndLoops)
{
    VrellAudioProcessor processor;
    HostNotifications host (processor);
    auto& bank = processor.bank;
    banktest::fillDistinct (bank, 5);
    const auto filled = snapshot (bank);

    // A default sample has env 15 on step 0 and 0 on every later step, all three masks at 1, and
    // noise, value and every ops column at 0.
    const auto sampleIsDefault = [&bank] (int i)
    {
        for (int s = 0; s < kNumSteps; ++s)
            if (bank.envData[i][s].get() != (s == 0 ? 15 : 0) || bank.noiseData[i][s].get() != 0
                || bank.valData[i][s].get() != 0 || bank.maskTData[i][s].get() != 1
                || bank.maskNData[i][s].get() != 1 || bank.maskEData[i][s].get() != 1
                || bank.ops[i][s][opsVol].get() != 0 || bank.ops[i][s][opsTone].get() != 0
                || bank.ops[i][s][opsEnv].get() != 0)
                return false;
        return true;
    };
    const auto ornamentIsClear = [&bank] (int k)
    {
        for (const auto& cell : bank.ornData[k])
            if (cell.get() != 0)
                return false;
        return true;
    };

    processor.currentSampleIndex = 6;
    processor.resetCurrentSample();
    EXPECT_TRUE (sampleIsDefault (6));
    // Resetting the current sample touches that sample only; its neighbour keeps its filled values
    // and sample 6 keeps its name.
    EXPECT_FALSE (sampleIsDefault (5));
    EXPECT_EQ (bank.sampleNames.get (6), "S5-6");

    processor.currentSampleIndex = 9;
    processor.resetAllSamples();
    // resetAllSamples clears every sample but leaves the selected index where it was.
    EXPECT_EQ (processor.currentSampleIndex.load(), 9);
    for (int i = 0; i < kNumSamples; ++i)
        EXPECT_TRUE (sampleIsDefault (i));

    // Slot 0 is touched by neither ornament reset; put something there to see.
    bank.ornData[0][7].set (3);
    // With slot 0 selected, the reset leaves ornData untouched, yet it still notifies, as the
    // count at the end shows.
    processor.currentOrnamentIndex = 0;
    processor.resetCurrentOrnament();
    EXPECT_EQ (bank.ornData[0][7].get(), 3);
    EXPECT_FALSE (ornamentIsClear (1));

    processor.currentOrnamentIndex = 2;
    processor.resetCurrentOrnament();
    EXPECT_TRUE (ornamentIsClear (2));
    EXPECT_FALSE (ornamentIsClear (3));

    processor.resetAllOrnaments();
    for (int k = 1; k < kNumOrnamentSlots; ++k)
        EXPECT_TRUE (ornamentIsClear (k));
    EXPECT_EQ (bank.ornData[0][7].get(), 3);

    const auto after = snapshot (bank);
    EXPECT_EQ (after.names, filled.names);
    // In the snapshot, loop points come last: two cells for each of the 16 samples, then two for
    // each of the 17 ornament slots. Every cell from this index on is a loop point and must be
    // unchanged.
    const auto loopsAt = filled.cells.size() - 2 * 16 - 2 * 17;
    EXPECT_TRUE (std::equal (after.cells.begin() + (long) loopsAt, after.cells.end(), filled.cells.begin() + (long) loopsAt));

    // The five resets are sample 6, all samples, slot 0, slot 2 and all ornaments, so the count is
    // 5.
    EXPECT_EQ (host.stateChanges, 5); // every reset notifies, the one with slot 0 too
}

TEST_F (ClipboardTest, CopiedSampleAndOrnamentPasteIntoAnotherPlace)
{
    VrellAudioProcessor processor;
    HostNotifications host (processor);
    auto& bank = processor.bank;
    banktest::fillDistinct (bank, 6);

    processor.currentSampleIndex = 2;
    processor.copySampleToClipboard();
    // The copy puts sample 2's JSON document on the system clipboard as text.
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), toJsonText (sampleDocument (bank, 2)));

    processor.currentSampleIndex = 11;
    processor.pasteSampleFromClipboard();
    EXPECT_EQ (host.stateChanges, 1);
    EXPECT_EQ (bank.sampleNames.get (11), "S6-2");
    // A pasted sample brings its name and its loop points along with its steps.
    EXPECT_EQ (bank.sampleLoopEnd[11].get(), bank.sampleLoopEnd[2].get());
    for (int s = 0; s < kNumSteps; ++s)
    {
        EXPECT_EQ (bank.envData[11][s].get(), bank.envData[2][s].get());
        EXPECT_EQ (bank.maskEData[11][s].get(), bank.maskEData[2][s].get());
        EXPECT_EQ (bank.ops[11][s][opsTone].get(), bank.ops[2][s][opsTone].get());
    }

    processor.currentOrnamentIndex = 3;
    processor.copyOrnamentToClipboard();
    // The target's loop start is read before the paste, because an ornament paste is expected to
    // take the steps and the name but keep the target's loop points.
    const auto loopStart = bank.ornamentLoopStart[8].get();
    processor.currentOrnamentIndex = 8;
    processor.pasteOrnamentFromClipboard();
    EXPECT_EQ (host.stateChanges, 2);
    EXPECT_EQ (bank.ornamentNames.get (8), "O6-3");
    EXPECT_EQ (bank.ornamentLoopStart[8].get(), loopStart); // the target keeps its loop points
    for (int s = 0; s < kNumSteps; ++s)
        EXPECT_EQ (bank.ornData[8][s].get(), bank.ornData[3][s].get());
}

TEST_F (ClipboardTest, ForeignTextOrSlotZeroChangesAndNotifiesNothing)
{
    VrellAudioProcessor processor;
    HostNotifications host (processor);
    DialogRecorder dialogs (processor);
    auto& bank = processor.bank;
    banktest::fillDistinct (bank, 7);
    const auto before = snapshot (bank);

    // Plain text and a whole-bank document must be refused by both paste commands; the sample
    // document below must be refused by the ornament paste.
    const juce::String foreign[] = {
        "plain words",
        toJsonText (bankDocument (bank)),
    };
    processor.currentSampleIndex = 1;
    processor.currentOrnamentIndex = 1;
    for (const auto& text : foreign)
    {
        juce::SystemClipboard::copyTextToClipboard (text);
        processor.pasteSampleFromClipboard();
        processor.pasteOrnamentFromClipboard();
    }
    juce::SystemClipboard::copyTextToClipboard (toJsonText (sampleDocument (bank, 4)));
    processor.pasteOrnamentFromClipboard();

    // With slot 0, the ornament commands do nothing at all: the clipboard keeps its text, no
    // dialog opens, nothing is stamped.
    processor.currentOrnamentIndex = 0;
    // The marker text shows whether the copy on slot 0 wrote to the clipboard.
    juce::SystemClipboard::copyTextToClipboard ("keep me");
    processor.copyOrnamentToClipboard();
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "keep me");
    juce::SystemClipboard::copyTextToClipboard (toJsonText (ornamentClipboardDocument (bank, 5)));
    processor.pasteOrnamentFromClipboard();
    processor.saveOrnamentToFile();
    processor.loadOrnamentFromFile();
    // The slot 0 save and load must not even open a dialog.
    EXPECT_TRUE (dialogs.requests.empty());

    banktest::deliverPostedMessages();
    EXPECT_TRUE (snapshot (bank) == before);
    EXPECT_EQ (host.stateChanges, 0);
    // No command in this test may stamp the processor, so the property is still void.
    EXPECT_TRUE (stamp (processor).isVoid());
}

TEST_F (CommandTest, DialogsAskForTheirKindOfFile)
{
    VrellAudioProcessor processor;
    DialogRecorder dialogs (processor);
    processor.currentOrnamentIndex = 1;

    // Each row holds a command as a member-function pointer, with the title, pattern and mode its
    // dialog request must carry.
    const struct { void (VrellAudioProcessor::*command)(); const char* title; const char* pattern; bool saving; } cases[] = {
        { &VrellAudioProcessor::loadSampleFromFile, "Load Sample", "*.vrellsmp", false },
        { &VrellAudioProcessor::loadOrnamentFromFile, "Load Ornament", "*.vrellorn", false },
        { &VrellAudioProcessor::loadAllFromFile, "Load All", "*.vrellall", false },
        { &VrellAudioProcessor::saveSampleToFile, "Save Sample", "*.vrellsmp", true },
        { &VrellAudioProcessor::saveOrnamentToFile, "Save Ornament", "*.vrellorn", true },
        { &VrellAudioProcessor::saveAllToFile, "Save All", "*.vrellall", true },
    };

    for (const auto& c : cases)
    {
        (processor.*c.command)();
        // An ASSERT stops the test here, so back() is never called on an empty vector when a
        // command asks for no dialog.
        ASSERT_EQ (dialogs.requests.size(), 1u) << c.title;
        const auto& request = dialogs.requests.back();
        EXPECT_EQ (request.title, c.title);
        EXPECT_EQ (request.pattern, c.pattern);
        const int mode = c.saving ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode;
        EXPECT_EQ (request.flags(), mode | juce::FileBrowserComponent::canSelectFiles) << c.title;
        // Both vectors are cleared so each case sees only its own request; the dropped completion
        // is never called.
        dialogs.requests.clear();
        dialogs.completions.clear();
    }
}

TEST_F (CommandTest, SavesForceTheExtensionAndWriteTheBankOfTheMoment)
{
    VrellAudioProcessor processor;
    DialogRecorder dialogs (processor);
    auto& bank = processor.bank;
    bank.sampleNames.set (0, juce::String::fromUTF8 ("b\xc3\xa4ss"));
    // The expected text is taken before the dialog opens, because the file must hold the bank as
    // it was when the save started.
    const auto expected = toJsonText (sampleDocument (bank, 0));

    processor.saveSampleToFile();
    bank.envData[0][0].set (3); // edits while the dialog is open are not saved
    // The picked name has the wrong extension; the file must be written as lead.vrellsmp, and no
    // lead.vrellorn may appear.
    dialogs.close (folder.getChildFile ("lead.vrellorn"));

    const auto written = folder.getChildFile ("lead.vrellsmp");
    EXPECT_FALSE (folder.getChildFile ("lead.vrellorn").exists());
    ASSERT_TRUE (written.existsAsFile());
    juce::MemoryBlock bytes;
    ASSERT_TRUE (written.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), expected);
    // The first byte is the opening brace, not a byte-order mark.
    EXPECT_EQ (static_cast<const char*> (bytes.getData())[0], '{'); // no byte-order mark
    EXPECT_TRUE (bytes.toString().contains ("\r\n"));
    EXPECT_TRUE (bytes.toString().contains (juce::String::fromUTF8 ("\"b\xc3\xa4ss\"")));

    // Over an existing file without asking; a missing folder or a cancelled dialog writes nothing.
    processor.saveSampleToFile();
    // A bare name gets the extension and overwrites lead.vrellsmp. This save started after the
    // edit, so the file now holds the 3 in envData.
    dialogs.close (folder.getChildFile ("lead"));
    EXPECT_TRUE (written.loadFileAsString().contains ("\"envData\": [\r\n      3,"));

    processor.saveAllToFile();
    // A path in a folder that does not exist writes nothing and does not create the folder.
    dialogs.close (folder.getChildFile ("missing/all.vrellall"));
    EXPECT_FALSE (folder.getChildFile ("missing").exists());

    processor.currentOrnamentIndex = 16;
    processor.saveOrnamentToFile();
    dialogs.close (juce::File());
    processor.saveOrnamentToFile();
    dialogs.close (folder.getChildFile ("arp.txt"));
    // Only two files exist: lead.vrellsmp and arp.vrellorn, renamed from arp.txt. The cancelled
    // ornament save wrote nothing.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 2);
    // Saved ornament files use the file document, not the clipboard document used by the clipboard
    // test.
    EXPECT_EQ (folder.getChildFile ("arp.vrellorn").loadFileAsString(), toJsonText (ornamentFileDocument (bank, 16)));
}

TEST_F (CommandTest, LoadsReadTheIndexWhenTheDialogClosesAndAnnounceLater)
{
    VrellAudioProcessor processor;
    HostNotifications host (processor);
    DialogRecorder dialogs (processor);
    auto& bank = processor.bank;

    Bank source;
    banktest::fillDistinct (source, 8);
    const auto sampleFile = folder.getChildFile ("a.vrellsmp");
    const auto ornamentFile = folder.getChildFile ("a.vrellorn");
    const auto allFile = folder.getChildFile ("a.vrellall");
    ASSERT_TRUE (saveDocumentFile (sampleFile, kSampleFileExtension, toJsonText (sampleDocument (source, 3))));
    ASSERT_TRUE (saveDocumentFile (ornamentFile, kOrnamentFileExtension, toJsonText (ornamentFileDocument (source, 3))));
    ASSERT_TRUE (saveDocumentFile (allFile, kBankFileExtension, toJsonText (bankDocument (source))));

    processor.currentSampleIndex = 1;
    processor.loadSampleFromFile();
    // The index changes while the dialog is open, and the sample must land in slot 9. This shows
    // the index is read when the dialog closes, not when it opens.
    processor.currentSampleIndex = 9;
    dialogs.close (sampleFile);
    EXPECT_EQ (bank.sampleNames.get (9), "S8-3");
    // Sample 1, selected when the dialog opened, keeps its own name.
    EXPECT_EQ (bank.sampleNames.get (1), "Sample #2");
    EXPECT_EQ (host.stateChanges, 0); // the announcement is posted, not made in the callback
    banktest::deliverPostedMessages();
    EXPECT_EQ (host.stateChanges, 1);
    EXPECT_FALSE (stamp (processor).isVoid());

    processor.currentOrnamentIndex = 4;
    processor.loadOrnamentFromFile();
    processor.currentOrnamentIndex = 12;
    dialogs.close (ornamentFile);
    EXPECT_EQ (bank.ornamentNames.get (12), "O8-3");
    EXPECT_EQ (bank.ornamentLoopEnd[12].get(), source.ornamentLoopEnd[3].get());
    banktest::deliverPostedMessages();
    EXPECT_EQ (host.stateChanges, 2);

    processor.loadAllFromFile();
    dialogs.close (allFile);
    banktest::deliverPostedMessages();
    EXPECT_EQ (host.stateChanges, 3);
    // After a whole-bank load, every cell and name equals the source bank.
    EXPECT_TRUE (snapshot (bank) == snapshot (source));
}

TEST_F (CommandTest, LoadsOfForeignOrMissingFilesChangeNothing)
{
    VrellAudioProcessor processor;
    HostNotifications host (processor);
    DialogRecorder dialogs (processor);
    const auto before = snapshot (processor.bank);

    // A sample document saved under the ornament extension must still be refused by the ornament
    // and bank loads, because what a file holds decides, not its name.
    const auto sampleFile = folder.getChildFile ("s.vrellorn"); // extensions play no part
    ASSERT_TRUE (sampleFile.replaceWithText (toJsonText (sampleDocument (processor.bank, 0)).replace ("Sample #1", "moved")));
    const auto words = folder.getChildFile ("words.vrellall");
    ASSERT_TRUE (words.replaceWithText ("plain words"));

    processor.currentOrnamentIndex = 2;
    // The five inputs are a sample document, plain text, a missing file, a folder and an empty
    // File (a cancel). None of them may change the bank or notify.
    for (const auto& file : { sampleFile, words, folder.getChildFile ("none.vrellorn"), folder, juce::File() })
    {
        processor.loadOrnamentFromFile();
        dialogs.close (file);
        processor.loadAllFromFile();
        dialogs.close (file);
    }
    banktest::deliverPostedMessages();
    EXPECT_EQ (host.stateChanges, 0);

    // The sample load announces any existing file, whatever it holds, but nothing else.
    for (const auto& file : { words, folder.getChildFile ("none.vrellsmp"), juce::File() })
    {
        processor.loadSampleFromFile();
        dialogs.close (file);
    }
    banktest::deliverPostedMessages();
    // Of those three sample loads, only the existing file announces, so the count is 1 while the
    // bank stays as it was.
    EXPECT_EQ (host.stateChanges, 1);
    EXPECT_TRUE (snapshot (processor.bank) == before);

    // An ornament load whose dialog closes after the selection went to "no ornament" has nowhere to go.
    processor.loadOrnamentFromFile();
    // The selection moves to slot 0 before the dialog closes, so the valid ornament file that
    // follows is dropped.
    processor.currentOrnamentIndex = 0;
    const auto ornamentFile = folder.getChildFile ("o.vrellorn");
    ASSERT_TRUE (saveDocumentFile (ornamentFile, kOrnamentFileExtension, toJsonText (ornamentFileDocument (processor.bank, 2)).replace ("Ornament #2", "x")));
    dialogs.close (ornamentFile);
    banktest::deliverPostedMessages();
    EXPECT_TRUE (snapshot (processor.bank) == before);
    EXPECT_EQ (host.stateChanges, 1);
}

TEST_F (CommandTest, LateCallbacksLeaveAGoneProcessorAlone)
{
    const auto file = folder.getChildFile ("x.vrellall");
    Bank source;
    ASSERT_TRUE (saveDocumentFile (file, kBankFileExtension, toJsonText (bankDocument (source))));

    // pending keeps a completion alive past the end of the processor's scope.
    FileDialogCompletion pending;
    std::shared_ptr<const std::atomic<bool>> alive;
    {
        VrellAudioProcessor processor;
        // The shared flag is true while the processor lives and is expected to read false after
        // its destructor, which late callbacks can check.
        alive = processor.commandSupport.alive.share();
        EXPECT_TRUE (alive->load());
        processor.commandSupport.launchFileDialog = [&pending] (const FileDialogRequest&, FileDialogCompletion done) { pending = std::move (done); };
        processor.loadAllFromFile();

        // A load whose announcement is still queued when the processor goes.
        DialogRecorder dialogs (processor);
        // The recorder replaced the launcher above, so this second load completes right away,
        // while the first load's completion stays in pending.
        processor.loadAllFromFile();
        dialogs.close (file);
    }

    EXPECT_FALSE (alive->load());
    pending (file); // must not reach into the gone processor's bank
    // The announcement queued by the second load is delivered after the processor is gone; the
    // test passes if this does not touch the destroyed processor.
    banktest::deliverPostedMessages();
}

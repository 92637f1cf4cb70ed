// The window's one-line messages: a load that finds no document of its kind and a save that
// cannot be written say so for a few seconds, a document of another kind says where it goes, a
// paste without a document and a command on ornament 0 say why nothing happened; a cancelled
// dialog and a good load say nothing; a click on the line puts it away and reaches no cell under
// it; a failed save leaves the dialog's folder where it was.

#include "EditorTestSupport.h"
#include "bank/BankFiles.h"
#include "bank/Documents.h"
#include "bank/JsonText.h"
#include "support/Display.h"

using namespace vrell::test;

namespace
{
struct Messages : ::testing::Test
{
    // The temporary folder is created before any case writes into it, and the file dialog is
    // replaced by a stub. The stub answers at once, so a case chooses the file, or an empty one,
    // without any window opening.
    Messages()
    {
        folder.createDirectory();
        // The stub runs `done` before it returns. After `command()` the answer has therefore
        // already been given, and `after` only has to let the message loop run.
        processor.commandSupport.launchFileDialog = [this] (const vrell::FileDialogRequest& request, vrell::FileDialogCompletion done)
        {
            // `openedIn` records the folder each dialog was asked to open in.
            // `AFailedSaveLeavesTheDialogWhereItWas` relies on it, and a case that clears it
            // beforehand can tell whether any dialog opened.
            openedIn = request.folder;
            done (nextChoice);
        };
    }

    // Deleting recursively also removes the directories that tests create to occupy a file's name,
    // such as `taken.vrellall`.
    ~Messages() override { folder.deleteRecursively(); }

    // What the line shows once the dialog has closed with `file`, or "" when it is hidden.
    template <typename Command>
    juce::String after (const juce::File& file, Command&& command)
    {
        // Hiding the line first means that a message left over from the previous command cannot be
        // read as this command's answer.
        line.setVisible (false);
        nextChoice = file;
        command();
        // The message loop gets a turn, so anything the command posts has reached the line before
        // it is read.
        runMessageLoop (10);
        return line.isVisible() ? line.getText() : juce::String();
    }

    // A name of its own: the cases run side by side, each in its own program.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("vrell-message-test-" + juce::Uuid().toString());
    // `nextChoice` is what the stubbed dialog answers next. An empty `File` stands for a cancelled
    // dialog.
    juce::File nextChoice, openedIn;
    VrellAudioProcessor processor;
    OpenEditor editor { processor };
    // Members are built in declaration order, so `processor`, then `editor`, then `line`. Moving
    // `line` above `editor` would bind the reference to a window that has not been built yet.
    MessageLine& line = editor.find<MessageLine> ("messageLine");
};
} // namespace

TEST_F (Messages, EachFailedLoadOrSaveIsNamedAndNothingElseIs)
{
    const auto sampleFile = folder.getChildFile ("kick.vrellsmp");
    const auto bankFile = folder.getChildFile ("set.vrellall");
    // Dropping the last 40 characters of valid sample text leaves a file with the right extension
    // whose text is cut off. It should get the "Damaged" message, not "Not a Vrell sample".
    const auto damaged = folder.getChildFile ("cut.vrellsmp");
    const auto sampleText = vrell::toJsonText (vrell::sampleDocument (processor.bank, 0));
    ASSERT_TRUE (vrell::saveDocumentFile (sampleFile, vrell::kSampleFileExtension, sampleText));
    ASSERT_TRUE (vrell::saveDocumentFile (bankFile, vrell::kBankFileExtension, vrell::toJsonText (vrell::bankDocument (processor.bank))));
    ASSERT_TRUE (damaged.replaceWithText (sampleText.dropLastCharacters (40)));
    // A directory named `taken.vrellall` occupies the name that saving `taken` writes to. The save
    // adds the extension, as the `new` case shows, and so it fails.
    ASSERT_TRUE (folder.getChildFile ("taken.vrellall").createDirectory());
    // Ornament 2 is chosen because ornament 0 refuses loads with its own message, which would hide
    // the message under test.
    processor.currentOrnamentIndex = 2;
    const auto loadAll = [this] { processor.loadAllFromFile(); };
    const auto loadSample = [this] { processor.loadSampleFromFile(); };
    const auto loadOrnament = [this] { processor.loadOrnamentFromFile(); };
    const auto saveAll = [this] { processor.saveAllToFile(); };

    ASSERT_TRUE (folder.getChildFile ("song.wav").replaceWithText ("RIFF"));
    EXPECT_EQ (after (folder.getChildFile ("song.wav"), loadAll), "Not a Vrell bank: song.wav");
    EXPECT_EQ (after (sampleFile, loadAll), "kick.vrellsmp is a sample file: open it with Load in the sample view");
    EXPECT_EQ (after (bankFile, loadOrnament), "set.vrellall is a bank file: open it with Load All");
    EXPECT_EQ (after (damaged, loadSample), "Damaged Vrell sample: cut.vrellsmp");
    EXPECT_EQ (after (folder.getChildFile ("taken"), saveAll), "Could not save taken.vrellall: a folder has that name");
    // Only failures have run so far; the good loads come later. An undo step here would mean that
    // a failed load had touched the bank.
    EXPECT_FALSE (processor.bankHistory.canUndo()) << "a failed load changes nothing";

    // Cancelled dialogs and good loads and saves say nothing.
    EXPECT_EQ (after ({}, loadAll), "");
    // A cancelled save must neither write a file nor show a message.
    EXPECT_EQ (after ({}, saveAll), "");
    EXPECT_EQ (after (bankFile, loadAll), "");
    EXPECT_EQ (after (sampleFile, loadSample), "");
    EXPECT_EQ (after (folder.getChildFile ("new"), saveAll), "");
    // The dialog answered `new`, and the save wrote `new.vrellall`, adding the bank extension
    // itself.
    EXPECT_TRUE (folder.getChildFile ("new.vrellall").existsAsFile());
}

TEST_F (Messages, ADocumentOfAnotherKindSaysWhereItGoes)
{
    // Ornament 2 again, so that the ornament loads reach the file check instead of the ornament-0
    // message.
    processor.currentOrnamentIndex = 2;
    const std::pair<const char*, juce::String> files[] = {
        { "kick.vrellsmp", vrell::toJsonText (vrell::sampleDocument (processor.bank, 0)) },
        { "arp.vrellorn", vrell::toJsonText (vrell::ornamentFileDocument (processor.bank, 2)) },
        { "set.vrellall", vrell::toJsonText (vrell::bankDocument (processor.bank)) },
    };
    for (const auto& [name, text] : files)
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText (text));

    // These are declared as `std::function` because each case holds a const reference to one. The
    // functions must therefore be declared before `cases` and outlive it.
    const std::function<void()> loadSample = [this] { processor.loadSampleFromFile(); };
    const std::function<void()> loadOrnament = [this] { processor.loadOrnamentFromFile(); };
    const std::function<void()> loadAll = [this] { processor.loadAllFromFile(); };
    const struct
    {
        const char* file;
        const std::function<void()>& command;
        const char* message;
    } cases[] = {
        { "kick.vrellsmp", loadAll, "kick.vrellsmp is a sample file: open it with Load in the sample view" },
        { "kick.vrellsmp", loadOrnament, "kick.vrellsmp is a sample file: open it with Load in the sample view" },
        { "arp.vrellorn", loadAll, "arp.vrellorn is an ornament file: open it with Load in the ornament view" },
        { "arp.vrellorn", loadSample, "arp.vrellorn is an ornament file: open it with Load in the ornament view" },
        { "set.vrellall", loadSample, "set.vrellall is a bank file: open it with Load All" },
        { "set.vrellall", loadOrnament, "set.vrellall is a bank file: open it with Load All" },
        { "kick.vrellsmp", loadSample, "" },
        { "arp.vrellorn", loadOrnament, "" },
        { "set.vrellall", loadAll, "" },
    };
    // The three matching loads at the end read back documents made from this same bank. The
    // closing comparison therefore shows that the six refused loads left the bank untouched and
    // the good ones restored the same contents.
    const auto bankBefore = vrell::toJsonText (vrell::bankDocument (processor.bank));
    for (const auto& c : cases)
    {
        // The trace names the file in any failure, because three cases share each file.
        SCOPED_TRACE (c.file);
        EXPECT_EQ (after (folder.getChildFile (c.file), c.command), c.message);
    }
    EXPECT_EQ (vrell::toJsonText (vrell::bankDocument (processor.bank)), bankBefore);
}

TEST_F (Messages, PasteWithoutADocumentAndOrnamentZeroSayWhyNothingHappened)
{
    // Keyboard focus, menus and windows need a display.
    if (! testing_support::displayAvailable())
        GTEST_SKIP() << testing_support::kNeedsDisplay;
    const auto sampleText = vrell::toJsonText (vrell::sampleDocument (processor.bank, 0));
    // Ornament 1 goes onto the clipboard in its clipboard form, which is the form the paste
    // command reads.
    const auto ornamentText = vrell::toJsonText (vrell::ornamentClipboardDocument (processor.bank, 1));
    const auto pasteSample = [this] { processor.pasteSampleFromClipboard(); };
    const auto pasteOrnament = [this] { processor.pasteOrnamentFromClipboard(); };
    // Pasting reads the system clipboard, not a file, so the dialog's answer is left empty.
    const auto withClipboard = [this] (const juce::String& text, auto command)
    {
        juce::SystemClipboard::copyTextToClipboard (text);
        return after ({}, command);
    };

    // A nonzero ornament is selected so that the ornament pastes reach the clipboard check.
    // Ornament 0 has its own message, tested below.
    processor.currentOrnamentIndex = 1;
    EXPECT_EQ (withClipboard ("shopping list", pasteSample), "Nothing to paste: the clipboard holds no Vrell sample");
    EXPECT_EQ (withClipboard ("shopping list", pasteOrnament), "Nothing to paste: the clipboard holds no Vrell ornament");
    EXPECT_EQ (withClipboard (ornamentText, pasteSample), "The clipboard holds an ornament: paste it in the ornament view");
    EXPECT_EQ (withClipboard (sampleText, pasteOrnament), "The clipboard holds a sample: paste it in the sample view");
    EXPECT_EQ (withClipboard (sampleText, pasteSample), "");
    EXPECT_EQ (withClipboard (ornamentText, pasteOrnament), "");

    // Ornament 0 is the fixed "no ornament": no dialog opens and the line says why.
    processor.currentOrnamentIndex = 0;
    const std::pair<std::function<void()>, const char*> onSlotZero[] = {
        { [this] { processor.saveOrnamentToFile(); }, "Ornament 0 is no ornament: choose one with the Ornament knob to save" },
        { [this] { processor.loadOrnamentFromFile(); }, "Ornament 0 is no ornament: choose one with the Ornament knob to load into" },
        { [this] { processor.copyOrnamentToClipboard(); }, "Ornament 0 is no ornament: choose one with the Ornament knob to copy" },
        { pasteOrnament, "Ornament 0 is no ornament: choose one with the Ornament knob to paste into" },
    };
    for (const auto& [command, message] : onSlotZero)
    {
        // `openedIn` is cleared for each command, so the check below sees only whether this
        // command opened a dialog.
        openedIn = juce::File();
        EXPECT_EQ (after (folder.getChildFile ("zero.vrellorn"), command), message);
        // An empty `openedIn` means the stub was never called.
        EXPECT_EQ (openedIn, juce::File()) << "no dialog";
    }
    // Even `saveOrnamentToFile` was offered `zero.vrellorn`, yet no file was written.
    EXPECT_FALSE (folder.getChildFile ("zero.vrellorn").exists());
}

TEST_F (Messages, AFailedSaveLeavesTheDialogWhereItWas)
{
    const auto before = folder.getChildFile ("songs");
    const auto other = folder.getChildFile ("other");
    ASSERT_TRUE (before.createDirectory());
    ASSERT_TRUE (other.createDirectory());
    // `songs` is the dialog's starting folder. Only a successful save is expected to move it.
    processor.dialogFolder.setLastUsed (before);
    const auto saveAll = [this] { processor.saveAllToFile(); };

    // A folder that does not exist, and a name taken by a folder: both fail.
    for (const auto& failing : { folder.getChildFile ("gone").getChildFile ("set"), other.getChildFile ("taken") })
    {
        SCOPED_TRACE (failing.getFullPathName());
        // Only `other` exists, so only the second path gets a directory occupying
        // `taken.vrellall`. The first path fails because its parent, `gone`, is missing.
        if (failing.getParentDirectory().isDirectory())
        {
            ASSERT_TRUE (failing.withFileExtension ("vrellall").createDirectory());
        }
        // The two failures word their reasons differently, so only the shared prefix is checked.
        EXPECT_TRUE (after (failing, saveAll).startsWith ("Could not save"));
        // A cancelled save still opens the dialog, so `openedIn` shows where the next dialog
        // starts.
        after ({}, saveAll);
        EXPECT_EQ (openedIn, before);
    }

    // A save that works moves it.
    EXPECT_EQ (after (other.getChildFile ("set"), saveAll), "");
    // After the save into `other` succeeds, the next dialog opens there.
    after ({}, saveAll);
    EXPECT_EQ (openedIn, other);
}

TEST_F (Messages, AClickPutsTheLineAwayAndReachesNoCellUnderIt)
{
    editor->addToDesktop (0);
    editor->setVisible (true);
    runMessageLoop (50);
    // Without a native peer the clicks cannot go through the window's own hit testing, so the case
    // is skipped.
    auto* peer = editor->getPeer();
    if (peer == nullptr)
        GTEST_SKIP() << "no display";

    // The press and release are 30 ms apart and go through the peer, as a real click does.
    // Whatever component lies under the point receives them.
    const auto clickAt = [peer] (juce::Point<float> where)
    {
        const auto now = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where,
                                juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                juce::MouseInputSource::defaultPressure, 0.0f, now);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, 0.0f, now + 30);
        runMessageLoop (20);
    };

    // `gone.vrellall` was never created, so the load fails to read it.
    EXPECT_EQ (after (folder.getChildFile ("gone.vrellall"), [this] { processor.loadAllFromFile(); }), "Cannot read gone.vrellall");

    // The N dot of step 3 lies under the line (design units at scale one).
    const juce::Point<float> noiseDot { 92.0f + 60.0f + 3.5f * (661.0f / 16.0f), 2.0f + 152.0f + 16.0f + 8.0f };
    // This checks the premise: the dot must lie inside the line's area. If the layout moves it
    // elsewhere, the case fails here instead of passing without testing anything.
    ASSERT_TRUE (editor->getLocalArea (&line, line.getLocalBounds()).toFloat().contains (noiseDot));
    auto& dot = processor.bank.maskNData[0][3];
    // The dot's value is remembered so the test can tell whether a click reached the cell.
    const int before = dot.get();

    // The line is on top, so the first click goes to it, hides it and is not passed on.
    clickAt (noiseDot);
    EXPECT_FALSE (line.isVisible());
    EXPECT_EQ (dot.get(), before) << "the click only put the line away";

    // The same point, with the line gone, now toggles the dot.
    clickAt (noiseDot);
    EXPECT_NE (dot.get(), before) << "with the line gone the dot is there to click";

    // Unclicked, it goes by itself.
    EXPECT_EQ (after (folder.getChildFile ("gone.vrellall"), [this] { processor.loadAllFromFile(); }), "Cannot read gone.vrellall");
    // The extra 300 ms gives the line's own timer room to hide it.
    runMessageLoop (MessageLine::shownMilliseconds + 300);
    EXPECT_FALSE (line.isVisible());
}

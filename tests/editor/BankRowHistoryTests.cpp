// The bank row's name and changed mark follow what the bank is: undo and redo bring back the name
// and mark of the bank they restore, a whole-bank load from a file too; Save All names the file
// and drops the mark (an edit made while its dialog was open shows as a change), and a failed or
// cancelled save changes nothing. Through the window on the screen, with its keys and clicks.

#include "EditorTestSupport.h"
#include "bank/BankFiles.h"
#include "bank/Documents.h"
#include "bank/JsonText.h"
#include "library/FactoryLibrary.h"

using namespace vrell::test;

namespace
{
const juce::KeyPress kUndo ('z', juce::ModifierKeys::ctrlModifier, 0);
const juce::KeyPress kRedo ('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);

// In the envelope bars of the first step columns, at different heights: each click sets a
// value the one before did not.
juce::Point<float> barPoint (int click)
{
    return { 92.0f + 60.0f + 20.0f + 41.0f * static_cast<float> (click % 4), 2.0f + 70.0f + 9.0f * static_cast<float> (click % 7) };
}

struct BankRowHistory : ::testing::Test
{
    BankRowHistory()
    {
        folder.createDirectory();
        processor.commandSupport.launchFileDialog = [this] (const vrell::FileDialogRequest&, vrell::FileDialogCompletion done)
        { pending = std::move (done); };
        editor->addToDesktop (0);
        editor->setVisible (true);
        runMessageLoop (50);
        peer = editor->getPeer();
    }

    ~BankRowHistory() override
    {
        editor->removeFromDesktop();
        folder.deleteRecursively();
    }

    void click (juce::Point<float> where)
    {
        const auto now = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where,
                                juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                juce::MouseInputSource::defaultPressure, 0.0f, now);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, 0.0f, now + 10);
        runMessageLoop (20);
    }

    // An edit in the grid that changes a cell.
    void edit()
    {
        // A click where the bar already stands changes nothing (and records no step): the next
        // place is tried.
        const auto before = vrell::toJsonText (vrell::bankDocument (processor.bank));
        for (int attempt = 0; attempt < 8; ++attempt)
        {
            click (barPoint (edits++));
            if (vrell::toJsonText (vrell::bankDocument (processor.bank)) != before)
                return;
        }
        FAIL() << "no click changed a cell";
    }

    void click (const char* id)
    {
        auto& target = editor.find (id);
        click (peer->getComponent().getLocalPoint (&target, target.getLocalBounds().getCentre().toFloat()));
    }

    void key (const juce::KeyPress& k)
    {
        peer->handleKeyPress (k);
        runMessageLoop (10);
    }

    // The row as it reads once its next refresh has run.
    juce::String row()
    {
        runMessageLoop (300);
        return editor.find<juce::Button> ("bankNameButton").getButtonText();
    }

    // Closes the open dialog with `file` (or cancels it with no file).
    void closeDialog (const juce::File& file)
    {
        ASSERT_TRUE (pending != nullptr);
        auto done = std::move (pending);
        pending = nullptr;
        done (file);
        runMessageLoop (10);
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("vrell-row-test-" + juce::Uuid().toString());
    vrell::FileDialogCompletion pending;
    int edits = 0;
    VrellAudioProcessor processor;
    OpenEditor editor { processor };
    juce::ComponentPeer* peer = nullptr;
};
} // namespace

TEST_F (BankRowHistory, UndoAndRedoBringBackTheNameAndMarkOfTheBankTheyRestore)
{
    const auto& library = vrell::FactoryLibrary::get();
    ASSERT_GE (library.size(), 2);
    const juce::String first = library.name (0), second = library.name (1);

    EXPECT_EQ (row(), "Default");
    click ("nextBankButton");
    click ("nextBankButton");
    EXPECT_EQ (row(), second);
    edit();
    EXPECT_EQ (row(), second + " *");

    key (kUndo);
    EXPECT_EQ (row(), second);
    key (kUndo);
    EXPECT_EQ (row(), first) << "the bank before the second load, by its name, unchanged";
    key (kUndo);
    EXPECT_EQ (row(), "Default");

    key (kRedo);
    EXPECT_EQ (row(), first);
    key (kRedo);
    EXPECT_EQ (row(), second) << "no mark: this is the bank as loaded";
    key (kRedo);
    EXPECT_EQ (row(), second + " *");

    // An edit after an undo, then undo of the edit: the restored bank's name, unchanged.
    key (kUndo);
    key (kUndo);
    edit();
    EXPECT_EQ (row(), first + " *");
    key (kUndo);
    EXPECT_EQ (row(), first);
}

TEST_F (BankRowHistory, SaveAllNamesTheFileAndDropsTheMark)
{
    click ("nextBankButton");
    const auto name = row();
    edit();
    EXPECT_EQ (row(), name + " *");

    // Cancelled, and failed: nothing changes.
    processor.saveAllToFile();
    closeDialog ({});
    EXPECT_EQ (row(), name + " *");
    ASSERT_TRUE (folder.getChildFile ("taken.vrellall").createDirectory());
    processor.saveAllToFile();
    closeDialog (folder.getChildFile ("taken"));
    EXPECT_EQ (row(), name + " *");

    // Saved: the row names the file, the bank is what is on disk.
    processor.saveAllToFile();
    closeDialog (folder.getChildFile ("mybank"));
    const auto file = folder.getChildFile ("mybank.vrellall");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (row(), "mybank");
    EXPECT_EQ (vrell::toJsonText (vrell::bankDocument (processor.bank)),
               vrell::toJsonText (juce::JSON::parse (file.loadFileAsString())));

    // An edit after the save is a change to the file's bank; undoing it is not.
    edit();
    EXPECT_EQ (row(), "mybank *");
    key (kUndo);
    EXPECT_EQ (row(), "mybank");

    // Edited while the dialog is open: the file holds the bank as it was when Save All was
    // chosen, so the edit shows as a change to it.
    processor.saveAllToFile();
    edit();
    closeDialog (folder.getChildFile ("second"));
    EXPECT_EQ (row(), "second *");
    key (kUndo);
    EXPECT_EQ (row(), "second");
}

TEST_F (BankRowHistory, UndoingALoadAllBringsBackTheBankBefore)
{
    const auto file = folder.getChildFile ("set.vrellall");
    vrell::Bank other;
    other.sampleNames.set (0, "Other");
    ASSERT_TRUE (vrell::saveDocumentFile (file, vrell::kBankFileExtension, vrell::toJsonText (vrell::bankDocument (other))));

    processor.loadAllFromFile();
    closeDialog (file);
    EXPECT_EQ (row(), "set");
    key (kUndo);
    EXPECT_EQ (row(), "Default");
    key (kRedo);
    EXPECT_EQ (row(), "set");
}

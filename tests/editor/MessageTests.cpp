// The window's one-line messages: a load that finds no document of its kind and a save that
// cannot be written say so for a few seconds; a cancelled dialog and a good load say nothing;
// the line never stands in the way of the mouse.

#include "EditorTestSupport.h"
#include "bank/BankFiles.h"
#include "bank/Documents.h"
#include "bank/JsonText.h"

using namespace vrell::test;

namespace
{
struct Messages : ::testing::Test
{
    Messages()
    {
        folder.createDirectory();
        processor.commandSupport.launchFileDialog = [this] (const vrell::FileDialogRequest&, vrell::FileDialogCompletion done)
        { done (nextChoice); };
    }

    ~Messages() override { folder.deleteRecursively(); }

    // What the line shows once the dialog has closed with `file`, or "" when it is hidden.
    template <typename Command>
    juce::String after (const juce::File& file, Command&& command)
    {
        line.setVisible (false);
        nextChoice = file;
        command();
        runMessageLoop (10);
        return line.isVisible() ? line.getText() : juce::String();
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("vrell-message-test", "", false);
    juce::File nextChoice;
    VrellAudioProcessor processor;
    OpenEditor editor { processor };
    MessageLine& line = editor.find<MessageLine> ("messageLine");
};
} // namespace

TEST_F (Messages, EachFailedLoadOrSaveIsNamedAndNothingElseIs)
{
    const auto sampleFile = folder.getChildFile ("kick.vrellsmp");
    const auto bankFile = folder.getChildFile ("set.vrellall");
    const auto damaged = folder.getChildFile ("cut.vrellsmp");
    const auto sampleText = vrell::toJsonText (vrell::sampleDocument (processor.bank, 0));
    ASSERT_TRUE (vrell::saveDocumentFile (sampleFile, vrell::kSampleFileExtension, sampleText));
    ASSERT_TRUE (vrell::saveDocumentFile (bankFile, vrell::kBankFileExtension, vrell::toJsonText (vrell::bankDocument (processor.bank))));
    ASSERT_TRUE (damaged.replaceWithText (sampleText.dropLastCharacters (40)));
    ASSERT_TRUE (folder.getChildFile ("taken.vrellall").createDirectory());
    processor.currentOrnamentIndex = 2;
    const auto loadAll = [this] { processor.loadAllFromFile(); };
    const auto loadSample = [this] { processor.loadSampleFromFile(); };
    const auto loadOrnament = [this] { processor.loadOrnamentFromFile(); };
    const auto saveAll = [this] { processor.saveAllToFile(); };

    EXPECT_EQ (after (sampleFile, loadAll), "Not a Vrell bank: kick.vrellsmp");
    EXPECT_EQ (after (bankFile, loadOrnament), "Not a Vrell ornament: set.vrellall");
    EXPECT_EQ (after (damaged, loadSample), "Damaged Vrell sample: cut.vrellsmp");
    EXPECT_EQ (after (folder.getChildFile ("taken"), saveAll), "Could not save taken.vrellall: a folder has that name");
    EXPECT_FALSE (processor.bankHistory.canUndo()) << "a failed load changes nothing";

    // Cancelled dialogs and good loads and saves say nothing.
    EXPECT_EQ (after ({}, loadAll), "");
    EXPECT_EQ (after ({}, saveAll), "");
    EXPECT_EQ (after (bankFile, loadAll), "");
    EXPECT_EQ (after (sampleFile, loadSample), "");
    EXPECT_EQ (after (folder.getChildFile ("new"), saveAll), "");
    EXPECT_TRUE (folder.getChildFile ("new.vrellall").existsAsFile());
}

TEST_F (Messages, LineLeavesTheMouseToTheGridAndGoesAway)
{
    EXPECT_EQ (after (folder.getChildFile ("gone.vrellall"), [this] { processor.loadAllFromFile(); }), "Cannot read gone.vrellall");

    editor->setVisible (true);
    const auto centre = editor->getLocalArea (&line, line.getLocalBounds()).getCentre();
    EXPECT_EQ (editor->getComponentAt (centre), &editor.find<TrackerGrid> ("trackerGrid"));

    runMessageLoop (MessageLine::shownMilliseconds + 300);
    EXPECT_FALSE (line.isVisible());
}

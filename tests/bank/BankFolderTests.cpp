// The bank folder and the folder the Load and Save dialogs open in: the bank folder on a first
// run, the folder of the file picked last after that, per instance.

#include "BankTestSupport.h"
#include "bank/BankFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vrell;

namespace
{
// Each test gets XDG_DATA_HOME pointed at a new temporary folder, and the variable is restored
// afterwards, so bankFolder() resolves inside root and never reaches the user's real data
// directory.
struct BankFolderTest : ::testing::Test
{
    void SetUp() override
    {
        // The pointer from getenv can be invalidated by the setenv below, so its text is copied
        // now. hadDataHome keeps "unset" apart from "set to empty", and TearDown restores those
        // two cases differently.
        const char* previous = std::getenv ("XDG_DATA_HOME");
        hadDataHome = previous != nullptr;
        savedDataHome = previous != nullptr ? previous : "";
        // Only root is created. dataHome and the banks folder under it stay missing, so the tests
        // can check behaviour both before and after the bank folder exists.
        ASSERT_TRUE (root.createDirectory());
        setenv ("XDG_DATA_HOME", dataHome.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        // The environment goes back to what it was before the test: the old value if there was
        // one, otherwise no variable at all.
        if (hadDataHome)
            setenv ("XDG_DATA_HOME", savedDataHome.c_str(), 1);
        else
            unsetenv ("XDG_DATA_HOME");
        // This removes dataHome, banks and every folder a test created under root in one step.
        root.deleteRecursively();
    }

    // getNonexistentChildFile picks a name not yet taken in the temp directory, so a leftover
    // folder from an earlier run cannot leak into this one.
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("vrell-folder-test", "", false);
    juce::File dataHome = root.getChildFile ("data");
    juce::File banks = dataHome.getChildFile ("Vrell/Banks");
    bool hadDataHome = false;
    std::string savedDataHome;
};
} // namespace

// With an absolute XDG_DATA_HOME, the banks live under it. An empty or relative value is expected
// to be ignored like an unset one, falling back to ~/.local/share.
TEST_F (BankFolderTest, BankFolderFollowsXdgDataHome)
{
    EXPECT_EQ (bankFolder(), banks);

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    for (const char* ignored : { "", "relative/share" })
    {
        setenv ("XDG_DATA_HOME", ignored, 1);
        // Streaming the value into the failure message shows which of the two ignored values
        // failed.
        EXPECT_EQ (bankFolder(), home.getChildFile (".local/share/Vrell/Banks")) << ignored;
    }
    unsetenv ("XDG_DATA_HOME");
    EXPECT_EQ (bankFolder(), home.getChildFile (".local/share/Vrell/Banks"));
}

TEST_F (BankFolderTest, DialogsOpenInTheBankFolderThenInTheLastFolder)
{
    DialogFolder folder;
    int changes = 0;
    // changes counts how many times onChange fires, so the test can check that a repeated or
    // cancelled pick is not reported as a change.
    folder.onChange = [&changes] (const juce::File&) { ++changes; };

    // No bank folder yet (nothing installed): home. Installed: the bank folder.
    EXPECT_EQ (folder.current(), juce::File::getSpecialLocation (juce::File::userHomeDirectory));
    EXPECT_FALSE (banks.exists()) << "looking must not create it";
    ASSERT_TRUE (banks.createDirectory());
    EXPECT_EQ (folder.current(), banks);

    const auto elsewhere = root.getChildFile ("songs");
    ASSERT_TRUE (elsewhere.createDirectory());
    // remember takes the picked file; current() then gives that file's parent folder.
    folder.remember (elsewhere.getChildFile ("lead.vrellsmp"));
    EXPECT_EQ (folder.current(), elsewhere);
    folder.remember (elsewhere.getChildFile ("bass.vrellsmp"));
    folder.remember ({}); // a cancelled dialog
    EXPECT_EQ (folder.current(), elsewhere);
    // Worked count: three remember calls give one change. lead moves the folder to songs, bass is
    // in the same folder, and the empty file changes nothing.
    EXPECT_EQ (changes, 1);

    // A folder that has gone since: back to the bank folder.
    ASSERT_TRUE (elsewhere.deleteRecursively());
    // The remembered folder no longer exists, so current() falls back to the bank folder, which
    // exists by now.
    EXPECT_EQ (folder.current(), banks);
}

TEST_F (BankFolderTest, EachInstanceRemembersItsOwnFolder)
{
    ASSERT_TRUE (banks.createDirectory());
    const auto songs = root.getChildFile ("songs");
    ASSERT_TRUE (songs.createDirectory());

    VrellAudioProcessor first, second;
    std::vector<juce::File> openedIn;
    juce::File choice;
    // Both processors share one fake dialog. It records the folder each request opens in and
    // answers with whatever choice holds at that moment, where an empty File stands for Cancel.
    for (auto* processor : { &first, &second })
        processor->commandSupport.launchFileDialog = [&] (const FileDialogRequest& request, FileDialogCompletion done)
        {
            openedIn.push_back (request.folder);
            done (choice);
        };

    first.saveAllToFile(); // cancelled
    choice = songs.getChildFile ("mine.vrellall");
    first.saveAllToFile();
    choice = juce::File();
    first.loadAllFromFile();
    first.saveSampleToFile();
    second.loadSampleFromFile();
    // Messages posted by the commands are delivered before the checks, so nothing they queued is
    // still pending.
    banktest::deliverPostedMessages();

    // Trace: the cancelled save opens in banks; the real save also opens in banks and then
    // remembers songs; the cancelled load and the sample save open in songs; the second processor,
    // untouched so far, still opens in banks.
    EXPECT_EQ (openedIn, (std::vector<juce::File> { banks, banks, songs, songs, banks }));
    EXPECT_TRUE (songs.getChildFile ("mine.vrellall").existsAsFile());
}

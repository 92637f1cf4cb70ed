// Saving a document never leaves a half-written file in place of the old one: a full disk (a
// file-size limit stands in for it), a folder in the target's place or a missing folder fail
// with a reason, the old file keeps its bytes and no temporary file is left behind. And the
// line that names a file that would not load.

#include "bank/BankFiles.h"
#include "bank/Documents.h"
#include "bank/JsonText.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace vrell;

namespace
{
struct SafeSave : ::testing::Test
{
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    juce::StringArray filesInFolder() const
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories)) // hidden ones too
            names.add (entry.getFile().getFileName());
        names.sort (false);
        return names;
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("vrell-save-test", "", false);
    Bank bank;
    juce::String text = toJsonText (bankDocument (bank));
};

// Lowers the largest file this process may write; writes past it fail as on a full disk.
struct FileSizeLimit
{
    explicit FileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &saved);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit lowered = saved;
        lowered.rlim_cur = bytes;
        active = setrlimit (RLIMIT_FSIZE, &lowered) == 0;
    }

    ~FileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &saved);
        std::signal (SIGXFSZ, previousHandler);
    }

    rlimit saved {};
    void (*previousHandler) (int) = nullptr;
    bool active = false;
};
} // namespace

TEST_F (SafeSave, WritesTheWholeDocumentAndLeavesNothingElse)
{
    const auto target = folder.getChildFile ("bank.vrellall");
    ASSERT_TRUE (target.replaceWithText ("old"));
    EXPECT_TRUE (writeDocumentFile (folder.getChildFile ("bank.txt"), kBankFileExtension, text).wasOk());
    EXPECT_EQ (target.loadFileAsString(), text.replace ("\r\n", "\n").replace ("\n", "\r\n"));
    EXPECT_EQ (filesInFolder(), juce::StringArray ("bank.vrellall"));
}

TEST_F (SafeSave, FullDiskKeepsTheOldFile)
{
    const auto target = folder.getChildFile ("bank.vrellall");
    ASSERT_TRUE (target.replaceWithText ("the musician's earlier bank"));
    ASSERT_GT (text.getNumBytesAsUTF8(), 20000u);

    juce::Result result = juce::Result::ok();
    {
        FileSizeLimit limit (16384);
        ASSERT_TRUE (limit.active);
        result = writeDocumentFile (target, kBankFileExtension, text);
    }

    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
    EXPECT_EQ (target.loadFileAsString(), "the musician's earlier bank");
    EXPECT_EQ (filesInFolder(), juce::StringArray ("bank.vrellall"));
}

TEST_F (SafeSave, UnwritableTargetsFailWithAReason)
{
    // A folder where the file would go, a folder that does not exist, a folder that is a file.
    ASSERT_TRUE (folder.getChildFile ("taken.vrellall").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("plain").replaceWithText ("x"));

    for (const auto& chosen : { folder.getChildFile ("taken"), folder.getChildFile ("missing/bank"),
                                folder.getChildFile ("plain/bank") })
    {
        const auto result = writeDocumentFile (chosen, kBankFileExtension, text);
        EXPECT_TRUE (result.failed()) << chosen.getFullPathName();
        EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
    }

    EXPECT_EQ (filesInFolder(), juce::StringArray ("plain", "taken.vrellall"));
    EXPECT_TRUE (folder.getChildFile ("taken.vrellall").isDirectory());
}

TEST_F (SafeSave, UnloadableFilesAreNamedByWhatIsWrong)
{
    const auto sample = folder.getChildFile ("kick.vrellsmp");
    const auto whole = folder.getChildFile ("set.vrellall");
    const auto damaged = folder.getChildFile ("cut.vrellall");
    const auto song = folder.getChildFile ("mysong.wav");
    ASSERT_TRUE (saveDocumentFile (sample, kSampleFileExtension, toJsonText (sampleDocument (bank, 0))));
    ASSERT_TRUE (saveDocumentFile (whole, kBankFileExtension, text));
    ASSERT_TRUE (damaged.replaceWithText (text.substring (0, text.length() / 2)));
    const unsigned char riff[] = { 'R', 'I', 'F', 'F', 0, 0, 0xff, 0xfe, 'W', 'A', 'V', 'E' };
    ASSERT_TRUE (song.replaceWithData (riff, sizeof (riff)));
    // Saved again by an editor as "Unicode" text: UTF-16 with its byte-order mark, which the
    // loads read; the window must not call it foreign once it has loaded.
    const auto wide = folder.getChildFile ("wide.vrellall");
    {
        juce::MemoryOutputStream bytes;
        bytes.writeByte (static_cast<char> (0xff));
        bytes.writeByte (static_cast<char> (0xfe));
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            bytes.writeShort (static_cast<short> (p.getAndAdvance()));   // the documents' text is all below U+10000
        ASSERT_TRUE (wide.replaceWithData (bytes.getData(), bytes.getDataSize()));
        Bank loaded;
        ASSERT_TRUE (loadBankFile (wide, loaded));
    }

    struct Case { juce::File file; const char* type; const char* expected; };
    for (const auto& c : { Case { whole, kBankDocumentType, "" },
                           Case { wide, kBankDocumentType, "" },
                           Case { sample, kSampleDocumentType, "" },
                           Case { sample, kBankDocumentType, "kick.vrellsmp is a sample file: open it with Load in the sample view" },
                           Case { whole, kOrnamentDocumentType, "set.vrellall is a bank file: open it with Load All" },
                           Case { song, kBankDocumentType, "Not a Vrell bank: mysong.wav" },
                           Case { damaged, kBankDocumentType, "Damaged Vrell bank: cut.vrellall" },
                           Case { folder.getChildFile ("gone.vrellall"), kBankDocumentType, "Cannot read gone.vrellall" },
                           Case { folder, kSampleDocumentType, "Cannot read vrell-save-test" } })
    {
        const auto expected = c.file == folder ? "Cannot read " + folder.getFileName() : juce::String (c.expected);
        EXPECT_EQ (describeUnloadableFile (c.file, c.type), expected) << c.file.getFileName() << " " << c.type;
    }
}

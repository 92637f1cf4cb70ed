// The manual's pictures: vrell-screenshots makes every picture that docs/MANUAL.md shows, none
// of them blank; the labelled copies carry callouts while the plain shots do not; and every
// picture the manual and the README link is committed, at the size the window makes today.

#include <gtest/gtest.h>
#include "../support/Display.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace
{
const juce::File kSourceRoot { VRELL_SOURCE_DIR };

// The pictures a document links, shown (![text](target)) or linked ([text](target)).
juce::StringArray pictureLinks (const juce::File& document)
{
    juce::StringArray links;
    const auto text = document.loadFileAsString();
    for (int at = text.indexOf ("]("); at >= 0; at = text.indexOf (at + 2, "]("))
    {
        const int end = text.indexOf (at, ")");
        const auto target = end < 0 ? juce::String() : text.substring (at + 2, end).trim();
        if (target.endsWithIgnoreCase (".png"))
            links.add (target);
    }
    return links;
}

juce::Image load (const juce::File& file) { return juce::ImageFileFormat::loadFrom (file); }

// Pictures that are not of the window: drawn by scripts/spectrum_picture.py from the renderer's
// own output (scripts/screenshots.sh runs it with the program). They are checked as committed.
bool drawnByScript (const juce::String& link) { return link.endsWith ("/spectrum-exact-clean.png"); }

// The share of pixels that have the picture's most common colour: 1 for a flat picture.
double shareOfCommonestColour (const juce::Image& image)
{
    std::map<juce::uint32, int> counts;
    int most = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            most = std::max (most, ++counts[image.getPixelAt (x, y).getARGB()]);
    return static_cast<double> (most) / (image.getWidth() * image.getHeight());
}

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}

class ManualPictures : public ::testing::Test
{
protected:
    // One run of the program for the whole suite, into a folder of its own.
    static void SetUpTestSuite()
    {
        folder = std::make_unique<juce::TemporaryFile> (juce::String(), juce::TemporaryFile::useHiddenFile);
        const auto out = folder->getFile();
        ASSERT_TRUE (out.createDirectory());

        juce::ChildProcess program;
        ASSERT_TRUE (program.start (juce::StringArray { VRELL_SCREENSHOTS_PROGRAM, out.getFullPathName(), "--bank",
                                                        kSourceRoot.getChildFile ("examples/demo.vrellall").getFullPathName() }));
        output = program.readAllProcessOutput();
        ASSERT_TRUE (program.waitForProcessToFinish (120000));
        exitCode = static_cast<int> (program.getExitCode());
    }

    static void TearDownTestSuite()
    {
        folder->getFile().deleteRecursively();
        folder.reset();
    }

    static juce::File made (const juce::String& name) { return folder->getFile().getChildFile (name); }

    static inline std::unique_ptr<juce::TemporaryFile> folder;
    static inline juce::String output;
    static inline int exitCode = -1;
};

TEST_F (ManualPictures, EveryPictureTheManualShowsIsMadeAndNotBlank)
{
    // Keyboard focus, menus and windows need a display.
    if (! testing_support::displayAvailable())
        GTEST_SKIP() << testing_support::kNeedsDisplay;
    ASSERT_EQ (exitCode, 0) << output;

    const auto links = pictureLinks (kSourceRoot.getChildFile ("docs/MANUAL.md"));
    ASSERT_GE (links.size(), 8) << "the manual shows the window, both views and the controls";
    for (const auto& link : links)
    {
        SCOPED_TRACE (link.toStdString());
        ASSERT_TRUE (link.startsWith ("images/") && link.endsWith (".png"));
        const auto image = drawnByScript (link) ? load (kSourceRoot.getChildFile ("docs").getChildFile (link))
                                                : load (made (link.fromFirstOccurrenceOf ("images/", false, false)));
        ASSERT_TRUE (image.isValid());
        EXPECT_LT (shareOfCommonestColour (image), 0.97) << "one flat colour";
    }
}

TEST_F (ManualPictures, CalloutsAreDrawnOnCopiesOnly)
{
    ASSERT_EQ (exitCode, 0) << output;

    int labelled = 0;
    for (const auto& file : folder->getFile().findChildFiles (juce::File::findFiles, false, "*-labelled.png"))
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        const auto withCallouts = load (file);
        const auto plain = load (made (file.getFileName().replace ("-labelled", "")));
        ASSERT_TRUE (plain.isValid());
        ASSERT_EQ (withCallouts.getBounds(), plain.getBounds());

        // The plain shot has no callout colour where the copy draws its rings; the copy has
        // them, and otherwise the two are the same picture.
        const int changed = differingPixels (plain, withCallouts);
        EXPECT_GT (changed, 500);
        EXPECT_LT (changed, plain.getWidth() * plain.getHeight() / 3);
        ++labelled;
    }
    EXPECT_GE (labelled, 4);
}

TEST_F (ManualPictures, LinkedPicturesAreCommittedAtTheSizeTheWindowMakes)
{
    // Keyboard focus, menus and windows need a display.
    if (! testing_support::displayAvailable())
        GTEST_SKIP() << testing_support::kNeedsDisplay;
    ASSERT_EQ (exitCode, 0) << output;

    for (const auto* document : { "docs/MANUAL.md", "README.md" })
    {
        const auto file = kSourceRoot.getChildFile (document);
        const auto links = pictureLinks (file);
        EXPECT_FALSE (links.isEmpty()) << document;
        for (const auto& link : links)
        {
            SCOPED_TRACE (std::string (document) + ": " + link.toStdString());
            const auto committed = load (file.getParentDirectory().getChildFile (link));
            ASSERT_TRUE (committed.isValid()) << "refresh with: bash scripts/screenshots.sh";
            if (drawnByScript (link))
                continue;
            const auto fresh = load (made (link.fromLastOccurrenceOf ("/", false, false)));
            ASSERT_TRUE (fresh.isValid());
            EXPECT_EQ (committed.getBounds(), fresh.getBounds()) << "refresh with: bash scripts/screenshots.sh";
        }
    }
}

TEST (ManualPicturesProgram, RefusesAMissingBankAndAWrongCall)
{
    const juce::TemporaryFile folder;
    for (const auto& args : { juce::StringArray { VRELL_SCREENSHOTS_PROGRAM },
                              juce::StringArray { VRELL_SCREENSHOTS_PROGRAM, folder.getFile().getFullPathName(), "--bank",
                                                  folder.getFile().getSiblingFile ("no-such-bank.vrellall").getFullPathName() } })
    {
        juce::ChildProcess program;
        ASSERT_TRUE (program.start (args));
        program.readAllProcessOutput();
        ASSERT_TRUE (program.waitForProcessToFinish (60000));
        EXPECT_NE (program.getExitCode(), 0u) << args.joinIntoString (" ");
    }
    EXPECT_TRUE (folder.getFile().findChildFiles (juce::File::findFiles, false, "*.png").isEmpty());
}
} // namespace

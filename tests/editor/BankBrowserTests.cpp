// The bank row above the logo, through the real window: where it sits, the name and changed
// mark, previous and next, and the menu of factory banks and bank-folder files, each load one
// undo step and any factory bank two clicks away.

#include "EditorTestSupport.h"
#include "bank/BankFiles.h"
#include "bank/Documents.h"
#include "bank/JsonText.h"
#include "library/FactoryLibrary.h"
#include "support/Display.h"

#include <cstdlib>

using namespace vrell::test;

namespace
{
void click (juce::Component& target)
{
    const juce::Point<float> centre (target.getWidth() / 2.0f, target.getHeight() / 2.0f);
    target.mouseDown (mouseEvent (target, centre, centre));
    target.mouseUp (mouseEvent (target, centre, centre));
}

// The open menu's item titled `title`, as assistive technology reaches it, or nullptr.
juce::Component* openMenuItem (const juce::String& title)
{
    std::function<juce::Component* (juce::Component&)> search = [&] (juce::Component& c) -> juce::Component*
    {
        if (auto* handler = c.getAccessibilityHandler())
            if (handler->getRole() == juce::AccessibilityRole::menuItem && handler->getTitle() == title)
                return &c;
        for (auto* child : c.getChildren())
            if (auto* found = search (*child))
                return found;
        return nullptr;
    };
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* found = search (*desktop.getComponent (i)))
            return found;
    return nullptr;
}

// Clicks the name button, then the menu's item (pressed the way assistive technology presses it,
// at once: with no real pointer over it the menu closes itself on the next timer tick); answers
// whether the item was there.
bool chooseFromMenu (OpenEditor& editor, const juce::String& title)
{
    click (editor.find ("bankNameButton"));
    auto* item = openMenuItem (title);
    if (item == nullptr)
    {
        juce::PopupMenu::dismissAllActiveMenus();
        runMessageLoop (50);
        return false;
    }
    item->getAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press);
    runMessageLoop (50);
    return true;
}

bool bankIs (const vrell::Bank& bank, const juce::var& document)
{
    vrell::Bank expected;
    vrell::readBankDocument (document, expected);
    return vrell::toJsonText (vrell::bankDocument (bank)) == vrell::toJsonText (vrell::bankDocument (expected));
}

juce::String shownName (OpenEditor& editor)
{
    return editor.find<juce::Button> ("bankNameButton").getButtonText();
}

// A bank folder of the test's own.
struct BankMenu : ::testing::Test
{
    void SetUp() override
    {
        if (const char* previous = std::getenv ("XDG_DATA_HOME"))
            saved = previous;
        setenv ("XDG_DATA_HOME", dataHome.getFullPathName().toRawUTF8(), 1);
        folder = dataHome.getChildFile ("Vrell/Banks");
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override
    {
        if (saved.empty())
            unsetenv ("XDG_DATA_HOME");
        else
            setenv ("XDG_DATA_HOME", saved.c_str(), 1);
        dataHome.deleteRecursively();
    }

    juce::File dataHome = juce::File::createTempFile ("vrell-banks");
    juce::File folder;
    std::string saved;
};
} // namespace

TEST (BankRow, SitsInTheStripAboveTheLogoClearOfEveryOtherControl)
{
    VrellAudioProcessor processor;
    OpenEditor editor (processor);
    auto& row = editor.find ("bankBrowser");
    EXPECT_EQ (row.getBounds(), juce::Rectangle<int> (654, 232, 190, 24));

    const auto rowOnScreen = editor->getLocalArea (&row, row.getLocalBounds());
    for (const auto* id : { "aboutButton", vrell::ParamIDs::noteVol, vrell::ParamIDs::patternNoise, "noteVolLabel", "resizer" })
    {
        auto& other = editor.find (id);
        EXPECT_FALSE (rowOnScreen.intersects (editor->getLocalArea (&other, other.getLocalBounds()))) << id;
    }
    for (const auto* id : { "previousBankButton", "bankNameButton", "nextBankButton" })
        EXPECT_TRUE (row.getLocalBounds().contains (editor.find (id).getBounds())) << id;
    EXPECT_EQ (shownName (editor), "Default");
}

TEST (BankRow, PreviousAndNextStepThroughTheFactoryBanksOneUndoStepEach)
{
    const auto& library = vrell::FactoryLibrary::get();
    VrellAudioProcessor processor;
    OpenEditor editor (processor);

    click (editor.find ("nextBankButton"));
    click (editor.find ("nextBankButton"));
    EXPECT_TRUE (bankIs (processor.bank, library.document (1)));
    EXPECT_EQ (shownName (editor), library.name (1));
    EXPECT_EQ (processor.bankHistory.numUndoSteps(), 2u);

    click (editor.find ("previousBankButton"));
    EXPECT_TRUE (bankIs (processor.bank, library.document (0)));
    click (editor.find ("previousBankButton"));
    EXPECT_EQ (shownName (editor), "Default");
    // Round from the first to the last.
    click (editor.find ("previousBankButton"));
    EXPECT_TRUE (bankIs (processor.bank, library.document (library.size() - 1)));
    EXPECT_EQ (processor.bankHistory.numUndoSteps(), 5u);

    ASSERT_TRUE (processor.undoBankChange());
    EXPECT_TRUE (bankIs (processor.bank, vrell::bankDocument (vrell::Bank())));
}

TEST (BankRow, ShowsAChangedMarkUntilTheEditIsUndone)
{
    VrellAudioProcessor processor;
    OpenEditor editor (processor);
    click (editor.find ("nextBankButton"));
    const auto name = shownName (editor);

    processor.beginBankEdit();
    processor.bank.envData[0][0].set (3);
    processor.endBankEdit();
    runMessageLoop (400);
    EXPECT_EQ (shownName (editor), name + " *");

    processor.undoBankChange();
    runMessageLoop (400);
    EXPECT_EQ (shownName (editor), name);
}

// Every factory bank is two clicks away: the name, then the bank.
TEST_F (BankMenu, TheMenuLoadsAnyFactoryBankOrBankFolderFileInTwoClicks)
{
    // Keyboard focus, menus and windows need a display.
    if (! testing_support::displayAvailable())
        GTEST_SKIP() << testing_support::kNeedsDisplay;
    const auto& library = vrell::FactoryLibrary::get();
    VrellAudioProcessor processor;
    OpenEditor editor (processor);
    editor->setVisible (true);
    editor->addToDesktop (0);

    size_t steps = 0;
    for (int i = library.size() - 1; i >= 0; --i)
    {
        SCOPED_TRACE (library.name (i));
        ASSERT_TRUE (chooseFromMenu (editor, library.name (i)));
        EXPECT_TRUE (bankIs (processor.bank, library.document (i)));
        EXPECT_EQ (shownName (editor), library.name (i));
        EXPECT_EQ (processor.bankHistory.numUndoSteps(), ++steps);
    }

    // The bank folder's own files, by name; a broken one is named in the window and loads nothing.
    vrell::Bank mine;
    mine.sampleNames.set (0, "My Kick");
    ASSERT_TRUE (folder.getChildFile ("My Set.vrellall").replaceWithText (vrell::toJsonText (vrell::bankDocument (mine))));
    ASSERT_TRUE (folder.getChildFile ("Broken.vrellall").replaceWithText ("{\"type\": \"Vrell_All\", \"samp"));
    // The installer's unchanged copy of a factory bank is not listed twice.
    ASSERT_TRUE (juce::File (VRELL_TEST_SOURCE_ROOT "/examples/leads.vrellall").copyFileTo (folder.getChildFile ("leads.vrellall")));
    EXPECT_FALSE (chooseFromMenu (editor, "leads"));
    ASSERT_TRUE (chooseFromMenu (editor, "My Set"));
    EXPECT_EQ (processor.bank.sampleNames.get (0), "My Kick");
    EXPECT_EQ (shownName (editor), "My Set");
    EXPECT_EQ (processor.bankHistory.numUndoSteps(), ++steps);

    ASSERT_TRUE (chooseFromMenu (editor, "Broken"));
    EXPECT_EQ (processor.bank.sampleNames.get (0), "My Kick");
    EXPECT_EQ (processor.bankHistory.numUndoSteps(), steps);
    EXPECT_TRUE (editor.find ("messageLine").isVisible());

    editor->removeFromDesktop();
}

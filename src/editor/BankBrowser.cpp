/*
 * Lets the musician pick a bank. The arrow buttons step through the processor's factory programs,
 * wrapping at either end. The name button opens a menu listing those programs and the bank files
 * in the bank folder. The chosen id goes to choose, which loads the file or program. folderFiles
 * is filled while the menu is built, so choose resolves file ids against the last menu built. The
 * button shows the loaded bank's name with " *" while the bank differs from its loaded copy. It is
 * refreshed after each action and four times a second by the timer.
 */
#include "BankBrowser.h"

#include "bank/BankFiles.h"
#include "bank/BankFolder.h"
#include "library/FactoryLibrary.h"

BankBrowser::BankBrowser (VrellAudioProcessor& p) : processor (p)
{
    const std::pair<juce::Button*, const char*> buttons[] = {
        { &previousButton, "previousBankButton" }, { &nameButton, "bankNameButton" }, { &nextButton, "nextBankButton" }
    };
    for (const auto& [button, id] : buttons)
    {
        button->setComponentID (id);
        // The keyboard stays with the grid (undo keys, typed values).
        button->setWantsKeyboardFocus (false);
        button->setMouseClickGrabsKeyboardFocus (false);
        addAndMakeVisible (*button);
    }

    previousButton.setTooltip ("Previous factory bank");
    nextButton.setTooltip ("Next factory bank");
    nameButton.setTooltip ("Choose a bank: the factory library and your bank folder");
    previousButton.onClick = [this] { stepProgram (-1); };
    nextButton.onClick = [this] { stepProgram (1); };
    nameButton.onClick = [this] { showMenu(); };

    refresh();
    // The grid's edits do not announce themselves: the changed mark follows the bank.
    startTimerHz (4);
}

BankBrowser::~BankBrowser()
{
    stopTimer();
}

juce::PopupMenu BankBrowser::buildMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Factory banks");
    const auto loaded = processor.loadedBank.name();
    // Program ids start at 1 because a menu result of 0 means dismissed. The item whose name
    // equals the loaded bank's name is ticked.
    for (int program = 0; program < processor.getNumPrograms(); ++program)
        menu.addItem (program + 1, processor.getProgramName (program), true, processor.getProgramName (program) == loaded);

    // The list is rebuilt on every menu build, and item kFirstFileItem + i stands for
    // folderFiles[i].
    folderFiles.clear();
    const auto folder = vrell::bankFolder();
    if (folder.isDirectory())
        folderFiles = folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + vrell::kBankFileExtension);
    folderFiles.sort();
    // The installer's copies of the factory banks are listed above already.
    folderFiles.removeIf ([] (const juce::File& file) { return vrell::FactoryLibrary::get().isFactoryCopy (file); });

    menu.addSectionHeader ("Bank folder");
    if (folderFiles.isEmpty())
        menu.addItem (kFirstFileItem - 1, "(none of your own yet in " + folder.getFullPathName() + ")", false);
    for (int i = 0; i < folderFiles.size(); ++i)
        menu.addItem (kFirstFileItem + i, folderFiles[i].getFileNameWithoutExtension());
    return menu;
}

void BankBrowser::choose (int itemId)
{
    // File ids are checked against folderFiles' size before indexing. Ids 1 to getNumPrograms load
    // that program. A dismissed menu returns 0 and matches neither, so it only refreshes.
    if (itemId >= kFirstFileItem && itemId - kFirstFileItem < folderFiles.size())
        processor.loadBankFromFile (folderFiles[itemId - kFirstFileItem]);
    else if (itemId >= 1 && itemId <= processor.getNumPrograms())
        processor.loadProgram (itemId - 1);
    refresh();
}

void BankBrowser::stepProgram (int delta)
{
    const int count = processor.getNumPrograms();
    // Adding count after the remainder keeps negative steps in range. With 8 programs at program 0
    // and a delta of -1, (-1 % 8 + 8) % 8 gives 7.
    processor.loadProgram (((processor.getCurrentProgram() + delta) % count + count) % count);
    refresh();
}

void BankBrowser::showMenu()
{
    // The menu answers after it closes, and the browser may have been deleted by then, so the
    // callback checks the SafePointer first.
    buildMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (nameButton),
                               [safe = juce::Component::SafePointer<BankBrowser> (this)] (int itemId)
                               {
                                   if (safe != nullptr)
                                       safe->choose (itemId);
                               });
}

void BankBrowser::refresh()
{
    auto text = processor.loadedBank.name();
    if (processor.loadedBank.isChanged (processor.bank))
        text << " *";
    // Only a changed text is set, so the four-per-second refresh leaves an unchanged button alone.
    if (text != nameButton.getButtonText())
        nameButton.setButtonText (text);
}

void BankBrowser::timerCallback()
{
    refresh();
}

void BankBrowser::resized()
{
    auto area = getLocalBounds();
    // The arrows are square, as wide as the strip is high. The name button takes the rest, inset 2
    // pixels on each side.
    const int arrowWidth = getHeight();
    previousButton.setBounds (area.removeFromLeft (arrowWidth));
    nextButton.setBounds (area.removeFromRight (arrowWidth));
    nameButton.setBounds (area.reduced (2, 0));
}

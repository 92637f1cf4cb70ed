#include "PluginProcessor.h"

#include "bank/BankFiles.h"
#include "bank/Documents.h"
#include "bank/JsonText.h"
#include "library/FactoryLibrary.h"

// The bank's commands: change stamp, resets, clipboard and files. All run on the message
// thread; each acts on the sample or ornament slot current when it runs (for loads: when the
// dialog closes).

namespace
{
using vrell::isOrnamentDocumentSlot;
using vrell::isSampleIndex;

// A load announces itself after its dialog's callback has returned: stamp, tell the host,
// redraw. The message may arrive after the processor has gone.
void postLoadAnnouncement (VrellAudioProcessor& processor)
{
    juce::MessageManager::callAsync ([&processor, alive = processor.commandSupport.alive.share()]
                                     {
                                         if (! alive->load())
                                             return;

                                         processor.markTrackerDataDirty();

                                         if (auto* editor = processor.getActiveEditor())
                                             editor->repaint();
                                     });
}

vrell::FileDialogRequest dialogRequest (VrellAudioProcessor& processor, const char* title, const char* extension, bool forSaving)
{
    return { title, juce::String ("*") + extension, forSaving, processor.dialogFolder.current() };
}

// `saved` runs once the file is written, only while the processor exists, with the file.
void launchSave (VrellAudioProcessor& processor, const char* title, const char* extension, juce::String text,
                 std::function<void (const juce::File&)> saved = nullptr)
{
    processor.commandSupport.launchFileDialog (dialogRequest (processor, title, extension, true),
                                               [&processor, alive = processor.commandSupport.alive.share(), extension, text = std::move (text),
                                                saved = std::move (saved)] (const juce::File& chosen)
                                               {
                                                   if (chosen == juce::File())
                                                       return;

                                                   // The file is written even when the processor has gone meanwhile.
                                                   const auto result = vrell::writeDocumentFile (chosen, extension, text);

                                                   if (! alive->load())
                                                       return;

                                                   // A folder that could not take the file is not the one to open next time.
                                                   if (result.failed())
                                                       processor.showMessage ("Could not save " + vrell::withForcedExtension (chosen, extension).getFileName()
                                                                              + ": " + result.getErrorMessage());
                                                   else
                                                   {
                                                       processor.dialogFolder.remember (chosen);
                                                       if (saved)
                                                           saved (vrell::withForcedExtension (chosen, extension));
                                                   }
                                               });
}

// Ornament 0 is no ornament: the commands that need one say so.
juce::String noOrnamentChosen (const char* what)
{
    return juce::String ("Ornament 0 is no ornament: choose one with the Ornament knob ") + what;
}

// `load` runs when the dialog closes, only while the processor exists, and answers whether
// the load is to be announced. A file without a document of `type` is named in the window.
void launchLoad (VrellAudioProcessor& processor, const char* title, const char* extension, const char* type,
                 std::function<bool (VrellAudioProcessor&, const juce::File&)> load)
{
    processor.commandSupport.launchFileDialog (dialogRequest (processor, title, extension, false),
                                               [&processor, alive = processor.commandSupport.alive.share(), type, load = std::move (load)] (const juce::File& chosen)
                                               {
                                                   if (! alive->load() || chosen == juce::File())
                                                       return;

                                                   processor.dialogFolder.remember (chosen);

                                                   {
                                                       const vrell::BankHistory::Scope step (processor.bankHistory);
                                                       if (load (processor, chosen))
                                                           postLoadAnnouncement (processor);
                                                   }

                                                   if (const auto problem = vrell::describeUnloadableFile (chosen, type); problem.isNotEmpty())
                                                       processor.showMessage (problem);
                                               });
}
} // namespace

void VrellAudioProcessor::markTrackerDataDirty()
{
    const auto stamp = static_cast<juce::int64> (juce::Time::getMillisecondCounter());

    {
        const std::lock_guard<std::recursive_mutex> guard (commandSupport.stateLock);
        parameters.state.setProperty ("trackerDataVersion", stamp, nullptr);
    }

    updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
}

namespace
{
void announceUndoOrRedo (VrellAudioProcessor& processor)
{
    processor.markTrackerDataDirty();

    if (auto* editor = processor.getActiveEditor())
        editor->repaint();
}
} // namespace

bool VrellAudioProcessor::undoBankChange()
{
    if (! bankHistory.undo())
        return false;

    announceUndoOrRedo (*this);
    return true;
}

bool VrellAudioProcessor::redoBankChange()
{
    if (! bankHistory.redo())
        return false;

    announceUndoOrRedo (*this);
    return true;
}

void VrellAudioProcessor::resetCurrentSample()
{
    const vrell::BankHistory::Scope step (bankHistory);
    if (const int i = currentSampleIndex.load(); isSampleIndex (i))
        bank.resetSampleSteps (i);

    markTrackerDataDirty();
}

void VrellAudioProcessor::resetAllSamples()
{
    const vrell::BankHistory::Scope step (bankHistory);
    // By explicit index: the audio thread keeps rewriting currentSampleIndex.
    for (int i = 0; i < vrell::kNumSamples; ++i)
        bank.resetSampleSteps (i);

    markTrackerDataDirty();
}

void VrellAudioProcessor::resetCurrentOrnament()
{
    const vrell::BankHistory::Scope step (bankHistory);
    if (const int slot = currentOrnamentIndex.load(); isOrnamentDocumentSlot (slot))
        bank.resetOrnamentSteps (slot);

    markTrackerDataDirty();
}

void VrellAudioProcessor::resetAllOrnaments()
{
    const vrell::BankHistory::Scope step (bankHistory);
    for (int slot = 1; slot < vrell::kNumOrnamentSlots; ++slot)
        bank.resetOrnamentSteps (slot);

    markTrackerDataDirty();
}

void VrellAudioProcessor::copySampleToClipboard()
{
    if (const int i = currentSampleIndex.load(); isSampleIndex (i))
        juce::SystemClipboard::copyTextToClipboard (vrell::toJsonText (vrell::sampleDocument (bank, i)));
}

void VrellAudioProcessor::copyOrnamentToClipboard()
{
    if (const int slot = currentOrnamentIndex.load(); isOrnamentDocumentSlot (slot))
        juce::SystemClipboard::copyTextToClipboard (vrell::toJsonText (vrell::ornamentClipboardDocument (bank, slot)));
    else
        showMessage (noOrnamentChosen ("to copy"));
}

void VrellAudioProcessor::pasteSampleFromClipboard()
{
    const int i = currentSampleIndex.load();

    if (! isSampleIndex (i))
        return;

    const auto text = juce::SystemClipboard::getTextFromClipboard();
    const vrell::BankHistory::Scope step (bankHistory);

    if (vrell::readSampleDocument (vrell::parseJsonText (text), bank, i))
        markTrackerDataDirty();
    else
        showMessage (vrell::describeUnpastableText (text, vrell::kSampleDocumentType));
}

void VrellAudioProcessor::pasteOrnamentFromClipboard()
{
    const int slot = currentOrnamentIndex.load();

    // With no ornament selected the clipboard is not even read.
    if (! isOrnamentDocumentSlot (slot))
    {
        showMessage (noOrnamentChosen ("to paste into"));
        return;
    }

    const auto text = juce::SystemClipboard::getTextFromClipboard();
    const vrell::BankHistory::Scope step (bankHistory);

    if (vrell::readOrnamentClipboardDocument (vrell::parseJsonText (text), bank, slot))
        markTrackerDataDirty();
    else
        showMessage (vrell::describeUnpastableText (text, vrell::kOrnamentDocumentType));
}

// Saves write the bank as it was when the command ran, whatever changes while the dialog is open.

void VrellAudioProcessor::saveSampleToFile()
{
    if (const int i = currentSampleIndex.load(); isSampleIndex (i))
        launchSave (*this, "Save Sample", vrell::kSampleFileExtension, vrell::toJsonText (vrell::sampleDocument (bank, i)));
}

void VrellAudioProcessor::saveOrnamentToFile()
{
    if (const int slot = currentOrnamentIndex.load(); isOrnamentDocumentSlot (slot))
        launchSave (*this, "Save Ornament", vrell::kOrnamentFileExtension, vrell::toJsonText (vrell::ornamentFileDocument (bank, slot)));
    else
        showMessage (noOrnamentChosen ("to save"));
}

void VrellAudioProcessor::saveAllToFile()
{
    // Once saved, the bank as it was when Save All was chosen is the file's: the row names the
    // file, and an edit since (or while the dialog was open) shows as a change to it.
    launchSave (*this, "Save All", vrell::kBankFileExtension, vrell::toJsonText (vrell::bankDocument (bank)),
                [this, contents = vrell::LoadedBank::contentsOf (bank)] (const juce::File& file)
                { loadedBank.remember (vrell::FactoryLibrary::get().nameForFile (file), contents); });
}

void VrellAudioProcessor::loadSampleFromFile()
{
    launchLoad (*this, "Load Sample", vrell::kSampleFileExtension, vrell::kSampleDocumentType,
                [] (VrellAudioProcessor& processor, const juce::File& chosen)
                {
                    const int i = processor.currentSampleIndex.load();
                    return isSampleIndex (i) && vrell::loadSampleFile (chosen, processor.bank, i);
                });
}

void VrellAudioProcessor::loadOrnamentFromFile()
{
    if (! isOrnamentDocumentSlot (currentOrnamentIndex.load()))
    {
        showMessage (noOrnamentChosen ("to load into"));
        return;
    }

    // The slot is the one selected when the dialog closes; if that is "no ornament" by then,
    // there is nowhere to load into.
    launchLoad (*this, "Load Ornament", vrell::kOrnamentFileExtension, vrell::kOrnamentDocumentType,
                [] (VrellAudioProcessor& processor, const juce::File& chosen)
                {
                    const int slot = processor.currentOrnamentIndex.load();
                    return isOrnamentDocumentSlot (slot) && vrell::loadOrnamentFile (chosen, processor.bank, slot);
                });
}

void VrellAudioProcessor::loadAllFromFile()
{
    launchLoad (*this, "Load All", vrell::kBankFileExtension, vrell::kBankDocumentType,
                [] (VrellAudioProcessor& processor, const juce::File& chosen)
                {
                    if (! vrell::loadBankFile (chosen, processor.bank))
                        return false;
                    processor.loadedBank.rememberInStep (processor.bankHistory, vrell::FactoryLibrary::get().nameForFile (chosen),
                                                         processor.bank);
                    return true;
                });
}

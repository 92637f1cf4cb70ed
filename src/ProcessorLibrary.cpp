#include "PluginProcessor.h"

#include "bank/BankFiles.h"
#include "bank/Documents.h"
#include "library/FactoryLibrary.h"

#include <memory>

// The programs (the factory library) and loading a bank by name. A program is chosen by the
// host (its preset menu: the LV2 presets in the bundle, the VST3 program list) or by the window's
// bank row; either way the bank is loaded on the message thread as one undo step, the host is
// told that the state changed, and the audio thread only ever sees single cells change, as with
// Load All.

namespace
{
// How long a host's thread waits for the message thread to load a program before loading it
// itself (without an undo step): a host that blocks the message thread must not hang.
constexpr int kProgramWaitMilliseconds = 2000;

// The whole-bank document a program loads: program 0 is the bank a fresh instance has.
juce::var programDocument (int program)
{
    if (program == 0)
        return vrell::bankDocument (*std::make_unique<vrell::Bank>());   // tens of kilobytes: not on a host's stack
    return vrell::FactoryLibrary::get().document (program - 1);
}
} // namespace

int VrellAudioProcessor::getNumPrograms()
{
    return 1 + vrell::FactoryLibrary::get().size();
}

const juce::String VrellAudioProcessor::getProgramName (int program)
{
    // A named program: the formats' own validators reject a program without a name.
    if (program <= 0 || program >= getNumPrograms())
        return vrell::LoadedBank::kDefaultName;
    return vrell::FactoryLibrary::get().name (program - 1);
}

void VrellAudioProcessor::setCurrentProgram (int program)
{
    if (! juce::isPositiveAndBelow (program, getNumPrograms()))
        return;

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
    {
        loadProgram (program);
        return;
    }

    // A host's own thread (an LV2 host restoring a preset, say): the message thread loads it
    // while this thread waits, so that the host hears the new bank as soon as this returns.
    struct Handover
    {
        juce::WaitableEvent done;
        std::atomic<bool> claimed { false };
    };
    auto handover = std::make_shared<Handover>();

    juce::MessageManager::callAsync ([this, alive = commandSupport.alive.share(), handover, program]
                                     {
                                         if (alive->load() && ! handover->claimed.exchange (true))
                                             loadProgram (program);
                                         handover->done.signal();
                                     });

    if (! handover->done.wait (kProgramWaitMilliseconds) && ! handover->claimed.exchange (true))
    {
        // The message thread is not running: load here, as a host state restore would (the
        // bank's cells are atomic and its names behind their own lock), and start the undo
        // history afresh, since no step can be recorded from this thread.
        bankHistory.clear();
        const bool loaded = vrell::readBankDocument (programDocument (program), bank);
        bankHistory.clear();
        if (loaded)
        {
            currentProgram.store (program);
            loadedBank.remember (getProgramName (program), bank);
            markTrackerDataDirty();
        }
    }
}

bool VrellAudioProcessor::loadProgram (int program)
{
    if (! juce::isPositiveAndBelow (program, getNumPrograms()))
        return false;

    bool loaded = false;
    {
        const vrell::BankHistory::Scope step (bankHistory);
        loaded = vrell::readBankDocument (programDocument (program), bank);
        if (loaded)
            loadedBank.rememberInStep (bankHistory, getProgramName (program), bank);
    }

    if (! loaded)
        return false;

    currentProgram.store (program);
    markTrackerDataDirty();
    updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withProgramChanged (true));

    if (auto* editor = getActiveEditor())
        editor->repaint();
    return true;
}

bool VrellAudioProcessor::loadBankFromFile (const juce::File& file)
{
    bool loaded = false;
    {
        const vrell::BankHistory::Scope step (bankHistory);
        loaded = vrell::loadBankFile (file, bank);
        if (loaded)
            loadedBank.rememberInStep (bankHistory, vrell::FactoryLibrary::get().nameForFile (file), bank);
    }

    if (loaded)
    {
        markTrackerDataDirty();
        if (auto* editor = getActiveEditor())
            editor->repaint();
    }
    else if (const auto problem = vrell::describeUnloadableFile (file, vrell::kBankDocumentType); problem.isNotEmpty())
    {
        showMessage (problem);
    }
    return loaded;
}

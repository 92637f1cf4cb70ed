#include "PluginProcessor.h"

#include "bank/Documents.h"
#include "bank/HostState.h"
#include "bank/JsonText.h"

// Host state: the parameter tree's XML (its tag is the tree's type) with a <Bank> child whose
// text is the whole-bank document, as Save All writes it, and a <MidiControllers> child while a
// controller is mapped. The host may call both hooks on any
// thread, also while the editor paints and audio plays: the bank's numbers are atomic cells, its
// names are behind their own lock, and the tree's state is only touched under the commands'
// state lock.

void VrellAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    std::unique_ptr<juce::XmlElement> xml;

    {
        const std::lock_guard<std::recursive_mutex> guard (commandSupport.stateLock);
        xml = parameters.copyState().createXml();
    }

    if (xml == nullptr)
        return;

    // The wheel is a gesture, not a setting: a project reopens with it at rest.
    if (auto* wheel = xml->getChildByAttribute ("id", vrell::ParamIDs::pitchBend))
        xml->removeChildElement (wheel, true);

    // Settings added later are written only where they differ from their defaults, which is
    // where a project saved before they existed opens them.
    for (const auto& info : vrell::kParameters)
        if (info.savedOnlyAwayFromDefault)
            if (auto* setting = xml->getChildByAttribute ("id", info.id))
                if (setting->getDoubleAttribute ("value", vrell::plainDefault (info)) == vrell::plainDefault (info))
                    xml->removeChildElement (setting, true);

    // Written afresh from the bank every time: the XML reader turns the text's CR LF into LF.
    xml->createNewChildElement (vrell::kBankElementTag)->addTextElement (vrell::toJsonText (vrell::bankDocument (bank)));

    // Only a project with a controller mapping carries the element, so every other project
    // saves the bytes it saved before mappings existed.
    if (auto controllers = controllerMappings.toXml())
        xml->addChildElement (controllers.release());
    copyXmlToBinary (*xml, destData);
}

void VrellAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 0)
        return;

    // The tag that saving writes: the tree's own type, so saving and restoring cannot disagree.
    juce::String parameterTag;
    {
        const std::lock_guard<std::recursive_mutex> guard (commandSupport.stateLock);
        parameterTag = parameters.state.getType().toString();
    }

    auto state = vrell::readHostState (data, static_cast<size_t> (sizeInBytes), parameterTag);

    if (! state.has_value())
        return;

    // The history belongs to the bank being replaced: cleared before, so that no undo writes
    // into the restored bank, and after, so that no step begun meanwhile is recorded.
    bankHistory.clear();

    {
        const std::lock_guard<std::recursive_mutex> guard (commandSupport.stateLock);
        parameters.replaceState (juce::ValueTree::fromXml (*state->parameters));
    }

    // A project without the element has no mapping.
    controllerMappings.restoreFrom (state->controllers.get());

    const bool bankRestored = vrell::readBankDocument (state->bankDocument, bank);
    bankHistory.clear();

    if (bankRestored)
    {
        loadedBank.remember (vrell::LoadedBank::kProjectName, bank);

        auto repaintEditor = [this, alive = commandSupport.alive.share()]
        {
            if (alive->load())
                if (auto* editor = getActiveEditor())
                    editor->repaint();
        };

        if (juce::MessageManager::existsAndIsCurrentThread())
            repaintEditor();
        else
            juce::MessageManager::callAsync (std::move (repaintEditor));
    }
}

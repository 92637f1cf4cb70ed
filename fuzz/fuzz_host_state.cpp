// The host-state reader, as setStateInformation uses it: any bytes are read without fault; an
// accepted state's parameter XML becomes a value tree whose values read as numbers the way the
// parameter tree reads them, and its bank document applies to a bank.

#include "FuzzSupport.h"
#include "bank/HostState.h"

#include <juce_data_structures/juce_data_structures.h>

namespace
{
void readValues (const juce::ValueTree& tree)
{
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto value = tree.getProperty (tree.getPropertyName (i));
        [[maybe_unused]] volatile float asFloat = static_cast<float> (value);
    }

    for (const auto& child : tree)
        readValues (child);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto state = vrell::readHostState (data, size, "Parameters");

    if (! state.has_value())
        return 0;

    fuzz::require (state->parameters != nullptr && state->parameters->getChildByName (vrell::kBankElementTag) == nullptr);
    readValues (juce::ValueTree::fromXml (*state->parameters));

    vrell::Bank bank;
    fuzz::require (state->bankDocument.isVoid() || vrell::readBankDocument (state->bankDocument, bank));
    return 0;
}

#include "FactoryLibrary.h"

#include "FactoryBankData.h"
#include "bank/JsonText.h"

namespace vrell
{
namespace
{
juce::String embeddedFile (const juce::String& fileName, bool& found)
{
    for (int i = 0; i < FactoryBankData::namedResourceListSize; ++i)
        if (fileName == FactoryBankData::originalFilenames[i])
        {
            int size = 0;
            if (const char* data = FactoryBankData::getNamedResource (FactoryBankData::namedResourceList[i], size))
            {
                found = true;
                return juce::String::fromUTF8 (data, size);
            }
        }
    found = false;
    return {};
}
} // namespace

FactoryLibrary::FactoryLibrary()
{
    bool found = false;
    const auto list = embeddedFile ("factory-banks.txt", found);
    for (auto& entry : parseFactoryList (list))
    {
        const auto text = embeddedFile (entry.fileName, found);
        if (found)
            banks.push_back ({ std::move (entry), juce::JSON::parse (text) });
    }
}

const FactoryLibrary& FactoryLibrary::get()
{
    // Built on first use (the message thread or a host's thread, never the audio thread);
    // a function-local static is initialised exactly once however many threads ask.
    static const FactoryLibrary library;
    return library;
}

juce::String FactoryLibrary::name (int index) const
{
    return juce::isPositiveAndBelow (index, size()) ? banks[static_cast<size_t> (index)].entry.name : juce::String();
}

juce::String FactoryLibrary::fileName (int index) const
{
    return juce::isPositiveAndBelow (index, size()) ? banks[static_cast<size_t> (index)].entry.fileName : juce::String();
}

juce::var FactoryLibrary::document (int index) const
{
    return juce::isPositiveAndBelow (index, size()) ? banks[static_cast<size_t> (index)].document : juce::var();
}

juce::String FactoryLibrary::nameForFile (const juce::File& file) const
{
    for (const auto& bank : banks)
        if (bank.entry.fileName == file.getFileName())
            return bank.entry.name;
    return file.getFileNameWithoutExtension();
}

bool FactoryLibrary::isFactoryCopy (const juce::File& file) const
{
    // The file is the musician's: it may be anything, so it is read as every document is.
    for (const auto& bank : banks)
        if (bank.entry.fileName == file.getFileName())
        {
            const auto document = parseJsonText (file.loadFileAsString());
            return ! document.isVoid() && juce::JSON::toString (document) == juce::JSON::toString (bank.document);
        }
    return false;
}
} // namespace vrell

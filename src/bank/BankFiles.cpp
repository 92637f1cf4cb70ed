#include "BankFiles.h"

#include "Documents.h"
#include "JsonText.h"

namespace vrell
{
namespace
{
juce::var readDocumentFile (const juce::File& file)
{
    return parseJsonText (file.loadFileAsString());
}
} // namespace

juce::File withForcedExtension (const juce::File& chosen, const juce::String& extension)
{
    if (chosen == juce::File())
        return {};

    return chosen.withFileExtension (extension);
}

bool saveDocumentFile (const juce::File& chosen, const juce::String& extension, const juce::String& text)
{
    const auto target = withForcedExtension (chosen, extension);

    if (target == juce::File() || ! (target.exists() || target.getParentDirectory().exists()))
        return false;

    return target.replaceWithText (text, false, false, "\r\n");
}

bool loadSampleFile (const juce::File& chosen, Bank& bank, int sampleIndex)
{
    if (! chosen.existsAsFile())
        return false;

    readSampleDocument (readDocumentFile (chosen), bank, sampleIndex);
    return true;
}

bool loadOrnamentFile (const juce::File& chosen, Bank& bank, int slot)
{
    return chosen.existsAsFile() && readOrnamentFileDocument (readDocumentFile (chosen), bank, slot);
}

bool loadBankFile (const juce::File& chosen, Bank& bank)
{
    return chosen.existsAsFile() && readBankDocument (readDocumentFile (chosen), bank);
}
} // namespace vrell

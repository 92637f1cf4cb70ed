#include "FactoryList.h"

#include "bank/JsonText.h"

namespace vrell
{
std::vector<FactoryListEntry> parseFactoryList (const juce::String& text)
{
    std::vector<FactoryListEntry> entries;

    // The framework's string functions trust each lead byte's length: a broken sequence would
    // make them read and write past the text.
    if (! isValidUtf8 (text))
        return entries;

    for (const auto& rawLine : juce::StringArray::fromLines (text))
    {
        const auto line = rawLine.trimEnd();
        if (line.startsWithChar ('#') || ! line.containsChar ('\t'))
            continue;

        FactoryListEntry entry { line.upToFirstOccurrenceOf ("\t", false, false).trim(),
                                 line.fromFirstOccurrenceOf ("\t", false, false).trim() };
        if (entry.fileName.isNotEmpty() && entry.name.isNotEmpty())
            entries.push_back (std::move (entry));
    }
    return entries;
}
} // namespace vrell

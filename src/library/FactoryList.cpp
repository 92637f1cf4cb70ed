#include "FactoryList.h"

namespace vrell
{
std::vector<FactoryListEntry> parseFactoryList (const juce::String& text)
{
    std::vector<FactoryListEntry> entries;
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

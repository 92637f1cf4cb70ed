// The factory list reader (the list of factory banks that the build embeds): any text is read
// without fault, and every entry it gives has a file name and a name without surrounding space,
// the file name free of tabs and line ends; no more entries than lines.

#include "library/FactoryList.h"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = fuzz::textOf (data, size);
    const auto entries = vrell::parseFactoryList (text);

    fuzz::require (entries.size() <= static_cast<size_t> (juce::StringArray::fromLines (text).size()));
    for (const auto& entry : entries)
    {
        fuzz::require (entry.fileName.isNotEmpty() && entry.name.isNotEmpty());
        fuzz::require (entry.fileName == entry.fileName.trim() && entry.name == entry.name.trim());
        fuzz::require (! entry.fileName.containsAnyOf ("\t\r\n") && ! entry.name.containsAnyOf ("\r\n"));
    }
    return 0;
}

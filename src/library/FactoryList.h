#pragma once

// The list of factory banks (examples/factory-banks.txt, written by tools/library/make_library.py):
// one "file name<TAB>shown name" a line, '#' lines are comments. The build reads the same list to
// put the listed documents into the plug-in. Depends on juce_core only.

#include <juce_core/juce_core.h>

#include <vector>

namespace vrell
{
struct FactoryListEntry
{
    juce::String fileName, name;
};

// The entries in their order; a line without a tab, or with an empty file name or name, is
// skipped. Text that is not well-formed UTF-8 gives none.
std::vector<FactoryListEntry> parseFactoryList (const juce::String& text);
} // namespace vrell

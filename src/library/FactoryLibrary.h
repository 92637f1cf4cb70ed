#pragma once

// The factory banks built into the plug-in: the list from examples/factory-banks.txt and the
// documents it names, embedded by the build. The host's program list, the window's bank menu and
// the installer (through the same list file) all see the same banks in the same order.

#include "FactoryList.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace vrell
{
class FactoryLibrary
{
public:
    // The banks in list order; a listed file that the build did not embed is left out.
    static const FactoryLibrary& get();

    int size() const noexcept { return static_cast<int> (banks.size()); }
    juce::String name (int index) const;
    juce::String fileName (int index) const;
    // The parsed whole-bank document (void for an index out of range).
    juce::var document (int index) const;

    // How a bank file is called in the window: a factory bank's file (the installer copies them
    // into the bank folder) by the bank's name, any other by its file name without extension.
    juce::String nameForFile (const juce::File& file) const;
    // Whether the file is a factory bank's file as the installer copied it (not changed since).
    bool isFactoryCopy (const juce::File& file) const;

private:
    FactoryLibrary();

    struct Bank
    {
        FactoryListEntry entry;
        juce::var document;
    };
    std::vector<Bank> banks;
};
} // namespace vrell

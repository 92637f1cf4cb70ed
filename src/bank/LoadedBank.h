#pragma once

// Which bank the musician loaded last, by name, and whether the bank has been edited since: a
// copy of every cell and name as loaded, compared with the bank when asked (undoing back to the
// loaded bank makes it unchanged again). Used off the audio thread: the window asks on the
// message thread, loads and the host's state calls may come on any other thread, so the copy
// sits behind a lock the audio thread never takes. Depends on juce_core only.

#include "Bank.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace vrell
{
class LoadedBank
{
public:
    // A fresh instance's bank.
    static constexpr const char* kDefaultName = "Default";
    // A bank restored from the host's state: a project's own bank.
    static constexpr const char* kProjectName = "Project bank";

    explicit LoadedBank (const Bank& bank) { remember (kDefaultName, bank); }

    // The bank as it is now is the one called `name`.
    void remember (const juce::String& name, const Bank& bank);

    juce::String name() const;
    bool isChanged (const Bank& bank) const;

private:
    static void copy (const Bank&, std::vector<int32_t>& cells, std::vector<juce::String>& names);

    mutable std::mutex lock;
    juce::String bankName;
    std::vector<int32_t> cells;
    std::vector<juce::String> names;
};
} // namespace vrell

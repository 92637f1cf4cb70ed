#pragma once

// Which bank the musician loaded (or saved whole) last, by name, and whether the bank has been
// edited since: a copy of every cell and name as loaded, compared with the bank when asked
// (undoing back to the loaded bank makes it unchanged again). A load that is an undo step takes
// the name and copy along: undoing it brings back the bank loaded before, by name and with its
// copy, and redoing it brings this one back. Used off the audio thread: the window asks on the
// message thread, loads and the host's state calls may come on any other thread, so the name and
// copy sit behind a lock the audio thread never takes. Depends on juce_core only.

#include "Bank.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace vrell
{
class BankHistory;

class LoadedBank
{
public:
    // A fresh instance's bank.
    static constexpr const char* kDefaultName = "Default";
    // A bank restored from the host's state: a project's own bank.
    static constexpr const char* kProjectName = "Project bank";

    // Every cell and name of a bank, as copied at one moment.
    struct Contents
    {
        std::vector<int32_t> cells;
        std::vector<juce::String> names;
    };
    static std::shared_ptr<const Contents> contentsOf (const Bank&);

    explicit LoadedBank (const Bank& bank) { remember (kDefaultName, bank); }

    // The bank as it is now is the one called `name`.
    void remember (const juce::String& name, const Bank& bank);
    // The bank with these contents is the one called `name` (a save of the bank as it was).
    void remember (const juce::String& name, std::shared_ptr<const Contents>);
    // As remember, as part of the history's open step: its undo and redo swap the name and
    // copy back and forth with the step's cells.
    void rememberInStep (BankHistory&, const juce::String& name, const Bank& bank);

    juce::String name() const;
    bool isChanged (const Bank& bank) const;

private:
    struct Identity
    {
        juce::String name;
        std::shared_ptr<const Contents> contents;
    };
    class SwapOnUndo;

    // Puts `other` in place and hands back what was there.
    Identity exchange (Identity other);

    mutable std::mutex lock;
    Identity current;
};
} // namespace vrell

#pragma once

// Where banks live on the musician's machine, and where the Load and Save dialogs open.
// scripts/install-banks.sh puts the factory banks into the same folder by the same rule.
// Depends on juce_core only; used on the message thread.

#include <juce_core/juce_core.h>

#include <functional>

namespace vrell
{
// $XDG_DATA_HOME/Vrell/Banks, or ~/.local/share/Vrell/Banks when that variable is unset or not
// an absolute path (relative ones are to be ignored).
juce::File bankFolder();

// The folder the dialogs open in: the bank folder until the musician picks a file somewhere
// else, then the folder of the file picked last. Each processor has its own; the standalone
// also keeps it in its settings.
class DialogFolder
{
public:
    // The folder used last if it still exists, else the bank folder if it exists (the build
    // script makes it), else the home folder.
    juce::File current() const;

    // After a dialog closed with a file: its folder is the one to open next time.
    void remember (const juce::File& chosen);

    juce::File lastUsed() const { return last; }
    void setLastUsed (const juce::File& folder) { last = folder; }

    // Called when remember() changed the folder.
    std::function<void (const juce::File&)> onChange;

private:
    juce::File last;
};
} // namespace vrell

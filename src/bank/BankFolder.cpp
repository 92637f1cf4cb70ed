/*
 * Works out the folder where banks are kept, from XDG_DATA_HOME or from the home folder, and
 * tracks the folder that file dialogs open in. That folder falls back from the one used last, to
 * the bank folder, to the home folder.
 */
#include "BankFolder.h"

namespace vrell
{
juce::File bankFolder()
{
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    const auto base = juce::File::isAbsolutePath (dataHome)
                          ? juce::File (dataHome)
                          : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
    return base.getChildFile ("Vrell").getChildFile ("Banks");
}

juce::File DialogFolder::current() const
{
    if (last.isDirectory())
        return last;

    if (const auto banks = bankFolder(); banks.isDirectory())
        return banks;

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

void DialogFolder::remember (const juce::File& chosen)
{
    // A cancelled dialog reports File(). Ignoring it keeps the last folder as it was.
    if (chosen == juce::File())
        return;

    const auto folder = chosen.getParentDirectory();
    // Choosing another file in the same folder fires no onChange, so listeners hear only real
    // moves.
    if (folder == last)
        return;

    last = folder;
    if (onChange)
        onChange (last);
}
} // namespace vrell

/*
 * Builds the browser flags for a file dialog and launches a native juce::FileChooser
 * asynchronously. The chooser stays alive because its own completion callback captures its shared
 * pointer.
 */
#include "CommandSupport.h"

namespace vrell
{
int FileDialogSpec::flags() const noexcept
{
    return (forSaving ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode)
           | juce::FileBrowserComponent::canSelectFiles;
}

void launchNativeFileDialog (const FileDialogSpec& spec, FileDialogCompletion completion)
{
    auto chooser = std::make_shared<juce::FileChooser> (spec.title, juce::File(), spec.pattern, true, false, nullptr);

    chooser->launchAsync (spec.flags(),
                          [chooser, completion = std::move (completion)] (const juce::FileChooser& closed)
                          {
                              completion (closed.getResult());
                          });
}
} // namespace vrell

/*
 * Maps a request to FileBrowserComponent flags and runs the native chooser asynchronously, handing
 * the chosen file to the completion.
 */
#include "FileDialogs.h"

namespace vrell
{
int FileDialogRequest::flags() const noexcept
{
    return (forSaving ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode)
           | juce::FileBrowserComponent::canSelectFiles;
}

void launchNativeFileDialog (const FileDialogRequest& request, FileDialogCompletion completion)
{
    // The callback holds a copy of the shared pointer, so the chooser lives on after this function
    // returns, until the dialog closes.
    auto chooser = std::make_shared<juce::FileChooser> (request.title, request.folder, request.pattern, true, false, nullptr);

    chooser->launchAsync (request.flags(),
                          [chooser, completion = std::move (completion)] (const juce::FileChooser& closed)
                          {
                              completion (closed.getResult());
                          });
}
} // namespace vrell

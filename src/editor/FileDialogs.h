#pragma once

// How the bank commands open file dialogs: the desktop's native dialog, or whatever a test puts
// in its place. The one part of the commands that needs the GUI module.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vrell
{
struct FileDialogRequest
{
    juce::String title;
    juce::String pattern;
    bool forSaving = false;
    juce::File folder; // where the dialog opens

    // The framework's browser flags: open or save mode, files selectable, no overwrite warning.
    int flags() const noexcept;
};

// Called once, on the message thread, with the chosen file or File() when cancelled.
using FileDialogCompletion = std::function<void (const juce::File&)>;
using FileDialogLauncher = std::function<void (const FileDialogRequest&, FileDialogCompletion)>;

// One chooser per call, native, opening in the request's folder, without parent component, launched
// asynchronously; the chooser lives in a shared pointer that its own callback holds, so it
// lasts until the dialog has closed.
void launchNativeFileDialog (const FileDialogRequest& request, FileDialogCompletion completion);
} // namespace vrell

#pragma once

// What the processor's bank commands need beside the bank: a flag that tells late callbacks
// whether their processor still exists, the lock that keeps the parameter tree's state
// consistent between the change stamp and the host state calls, and the way file dialogs are
// opened (the desktop's native dialog; tests put their own in its place).

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace vrell
{
// Shared with every callback that may outlive its owner; cleared when the owner goes. Checked
// and cleared on the message thread, where the processor is destroyed.
class AliveFlag
{
public:
    AliveFlag() = default;
    ~AliveFlag() { flag->store (false); }
    AliveFlag (const AliveFlag&) = delete;
    AliveFlag& operator= (const AliveFlag&) = delete;

    std::shared_ptr<const std::atomic<bool>> share() const { return flag; }

private:
    std::shared_ptr<std::atomic<bool>> flag = std::make_shared<std::atomic<bool>> (true);
};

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

struct CommandSupport
{
    AliveFlag alive;
    std::recursive_mutex stateLock; // never taken on the audio thread; a host may call back into us under it
    FileDialogLauncher launchFileDialog = launchNativeFileDialog;
};
} // namespace vrell

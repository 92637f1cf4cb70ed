#pragma once

// What the processor's bank commands need beside the bank: a flag that tells late callbacks
// whether their processor still exists, the lock that keeps the parameter tree's state
// consistent between the change stamp and the host state calls, and the way file dialogs are
// opened (the desktop's native dialog; tests put their own in its place, see FileDialogs.h).

#include "editor/FileDialogs.h"

#include <atomic>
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

struct CommandSupport
{
    AliveFlag alive;
    std::recursive_mutex stateLock; // never taken on the audio thread; a host may call back into us under it
    FileDialogLauncher launchFileDialog = launchNativeFileDialog;
};
} // namespace vrell

// A bare X server (Xvfb without a window manager) lacks the window-manager atoms that the
// framework looks up without creating them, and it then sends a property change with atom 0,
// which the server rejects fatally. Before the framework connects (at static initialisation),
// intern those atoms on a connection of our own, kept open so that the server does not reset and
// forget them. Linked into the test programs that put windows on screen.

#include "WindowManagerAtoms.h"

#include <dlfcn.h>

#include <initializer_list>

namespace
{
// Held for the life of the program; reachable, so leak checkers do not count it.
void* atomsDisplay = nullptr;

bool internWindowManagerAtoms()
{
    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);

    void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (x11 == nullptr)
        return false;
    auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
    if (openDisplay == nullptr || internAtom == nullptr)
        return false;

    atomsDisplay = openDisplay (nullptr);
    if (atomsDisplay == nullptr)
        return false;

    for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                              "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                              "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_SKIP_TASKBAR" })
        internAtom (atomsDisplay, name, 0);
    return true;
}

const bool windowManagerAtomsInterned = internWindowManagerAtoms();
} // namespace

namespace testing_support
{
bool windowManagerAtomsReady() { return windowManagerAtomsInterned; }
} // namespace testing_support

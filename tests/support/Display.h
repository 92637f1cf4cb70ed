#pragma once

// Whether the tests have a display: the system clipboard and real windows need an X server.
// Without one, the cases that need it are skipped with this line rather than failed.

#include <cstdlib>

namespace testing_support
{
inline constexpr const char* kNeedsDisplay =
    "needs a display (an X server) for windows and the system clipboard: run under xvfb-run -a, as scripts/test.sh does";

inline bool displayAvailable()
{
    const char* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != '\0';
}
} // namespace testing_support

#pragma once

// Whether the window-manager atoms were interned on the bare X server before the framework
// connected (see WindowManagerAtoms.cpp); false without a display.

namespace testing_support
{
bool windowManagerAtomsReady();
} // namespace testing_support

/*
 * Sets the knob's drag distance: coarse at first, fine whenever a modifier change finds Shift
 * down.
 */
#include "SensitiveSlider.h"

SensitiveSlider::SensitiveSlider()
{
    setMouseDragSensitivity (coarseDragPixels);
}

SensitiveSlider::~SensitiveSlider() = default;

void SensitiveSlider::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    setMouseDragSensitivity (modifiers.isShiftDown() ? fineDragPixels : coarseDragPixels);
}

#pragma once

// The picture of the computer keyboard's key map: the letter and digit keys that play, each
// with its note, laid out as they sit on the keyboard, and the two octave keys.

#include <juce_graphics/juce_graphics.h>

namespace vrell::screenshots
{
juce::Image keyMapPicture();
} // namespace vrell::screenshots

#pragma once

// The grid's fixed layout figures and the confirmation box, shared by its drawing and its
// mouse handling so that what is drawn and what is hit are the same places.

#include <juce_graphics/juce_graphics.h>

namespace vrell::gridlayout
{
constexpr float kHeaderHeight = 25.0f;
constexpr float kStripWidth = 25.0f;
constexpr float kGridLeft = 60.0f;
constexpr float kOpsRowTop = 25.0f;
constexpr float kValueRowTop = 45.0f;
constexpr float kBarTop = 65.0f;
constexpr float kMaskRowHeight = 16.0f;

constexpr float kConfirmWidth = 200.0f;
constexpr float kConfirmHeight = 80.0f;

inline juce::Rectangle<float> confirmBox (float width, float height)
{
    return { (width - kConfirmWidth) / 2.0f, (height - kConfirmHeight) / 2.0f, kConfirmWidth, kConfirmHeight };
}

inline juce::Rectangle<float> yesBox (juce::Rectangle<float> box) { return { box.getX() + 25.0f, box.getY() + 45.0f, 60.0f, 20.0f }; }
inline juce::Rectangle<float> noBox (juce::Rectangle<float> box) { return { box.getX() + 115.0f, box.getY() + 45.0f, 60.0f, 20.0f }; }
} // namespace vrell::gridlayout

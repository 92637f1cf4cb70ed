#pragma once

// Numbered callouts for the manual's pictures: a ring around each part the text refers to and
// a numbered badge beside it, in the window's own accent and background colours. They are
// always drawn on a copy, so the plain picture stays exactly what the window shows.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vrell::screenshots
{
// Where the badge sits against its ring.
enum class BadgeAt
{
    left,
    right,
    above,
    below,
    topLeft,
    topRight,
    centre
};

struct Callout
{
    int number;
    juce::Rectangle<float> area; // in the picture's pixels
    BadgeAt badge = BadgeAt::topLeft;
};

// A copy of `picture` with every callout drawn on it.
juce::Image withCallouts (const juce::Image& picture, const std::vector<Callout>& callouts);
} // namespace vrell::screenshots

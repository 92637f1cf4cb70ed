/*
 * Draws numbered callouts onto a copy of an image. First it strokes a two-tone rounded ring around
 * each callout's area. Then it paints a filled disc carrying the callout's number. badgeCentre
 * turns an area and its BadgeAt into the disc's centre, and withCallouts clamps that centre and
 * paints in two passes over the same callout list.
 */
#include "Callouts.h"

#include "editor/LarkvaneLookAndFeel.h"

namespace vrell::screenshots
{
namespace
{
constexpr float kBadgeRadius = 9.0f;
constexpr float kGap = 3.0f;

// Side placements put the centre one radius plus the gap beyond the edge. For example, an area
// whose right edge is at x = 100 with BadgeAt::right gives x = 100 + 9 + 3 = 112, so the disc's
// near edge sits 3 px clear of the area. topRight and topLeft put the centre on the corner itself,
// so the disc overlaps the ring.
juce::Point<float> badgeCentre (const Callout& c)
{
    const auto a = c.area;
    const float r = kBadgeRadius;
    switch (c.badge)
    {
        case BadgeAt::left:     return { a.getX() - r - kGap, a.getCentreY() };
        case BadgeAt::right:    return { a.getRight() + r + kGap, a.getCentreY() };
        case BadgeAt::above:    return { a.getCentreX(), a.getY() - r - kGap };
        case BadgeAt::below:    return { a.getCentreX(), a.getBottom() + r + kGap };
        case BadgeAt::topRight: return { a.getRight(), a.getY() };
        case BadgeAt::centre:   return a.getCentre();
        case BadgeAt::topLeft:  break;
    }
    // topLeft, and any value the switch does not list, lands on the area's top-left corner.
    return { a.getX(), a.getY() };
}
} // namespace

juce::Image withCallouts (const juce::Image& picture, const std::vector<Callout>& callouts)
{
    auto labelled = picture.createCopy();
    juce::Graphics g (labelled);
    const auto bounds = labelled.getBounds().toFloat();

    // Rings first, so that no ring crosses a badge.
    for (const auto& c : callouts)
    {
        // The ring is clipped to one pixel inside the picture, so an area touching or past an edge
        // still shows a stroke inside the image. An area wholly outside gives an empty rectangle.
        const auto ring = c.area.expanded (1.5f).getIntersection (bounds.reduced (1.0f));
        // The wider, translucent background-coloured outline is stroked before the accent ring, so
        // the accent ring lies on top of it.
        g.setColour (palette::windowBackground.withAlpha (0.8f));
        g.drawRoundedRectangle (ring.expanded (1.5f), 4.0f, 1.5f);
        g.setColour (palette::accent);
        g.drawRoundedRectangle (ring, 3.0f, 1.5f);
    }

    const juce::Font font (13.0f, juce::Font::bold);
    for (const auto& c : callouts)
    {
        auto centre = badgeCentre (c);
        // Keep the whole badge inside the picture.
        centre.x = juce::jlimit (kBadgeRadius + 1.0f, bounds.getRight() - kBadgeRadius - 1.0f, centre.x);
        centre.y = juce::jlimit (kBadgeRadius + 1.0f, bounds.getBottom() - kBadgeRadius - 1.0f, centre.y);
        const auto disc = juce::Rectangle<float> (2.0f * kBadgeRadius, 2.0f * kBadgeRadius).withCentre (centre);

        g.setColour (palette::windowBackground);
        // A slightly larger background-coloured disc goes under the accent disc. The number is
        // then written in the background colour, so it reads as a cut-out.
        g.fillEllipse (disc.expanded (1.5f));
        g.setColour (palette::accent);
        g.fillEllipse (disc);
        g.setColour (palette::windowBackground);
        g.setFont (font);
        g.drawText (juce::String (c.number), disc, juce::Justification::centred, false);
    }
    return labelled;
}
} // namespace vrell::screenshots

#pragma once

// A MIDI file's tempo map in frames: where the song stands (in quarter notes) and at what tempo,
// at any frame, as a playing host reports it to the plug-in. The file's set-tempo events change
// the tempo; before the first, and in a file without any, the song is at 120 beats a minute, as
// MIDI files define. A file timed in frames of SMPTE time rather than beats has no tempo of its
// own and plays at 120 too.

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace vrell::render
{
class TempoMap
{
public:
    struct Point
    {
        int64_t frame = 0;   // where a tempo starts
        double beats = 0.0;  // the song position there
        double tempo = 120.0;
    };

    // From a file as read (its timestamps still in its own ticks).
    TempoMap (const juce::MidiFile& file, double sampleRate);

    // The position and tempo at `frame` (frames from the song's start).
    Point at (int64_t frame) const noexcept;

    // The first frame after `frame` at which the tempo changes, or the largest frame there is.
    int64_t nextChangeAfter (int64_t frame) const noexcept;

    const std::vector<Point>& points() const noexcept { return changes; }

private:
    double sampleRate;
    std::vector<Point> changes;   // the first at frame 0
};
} // namespace vrell::render

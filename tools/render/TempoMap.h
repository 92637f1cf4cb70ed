#pragma once

// A MIDI file's tempo map: where the song stands (in quarter notes) and at what tempo at any
// frame, as a playing host reports it to the plug-in, and the time of each of the file's ticks.
// The file's set-tempo events change the tempo; before the first, and in a file without any, the
// song is at 120 beats a minute, as MIDI files define. A file timed in SMPTE frames rather than
// beats has no tempo of its own and plays at 120 too.
//
// A file keeps its tempo in whole microseconds a quarter note, so 140 BPM arrives as 428571
// (140.00014 BPM). Each tempo is taken to the nearest thousandth of a beat a minute, the tempo
// the song was written at, and the file's events are timed by the same map: the song's grid and
// its notes agree with a DAW that plays the song at 140.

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

    // Whether the file counts in beats (else in SMPTE time, which secondsAt does not read).
    bool metrical() const noexcept { return division > 0; }

    // The time of a tick of a metrical file, in seconds from its start.
    double secondsAt (double tick) const noexcept;

    // The position and tempo at `frame` (frames from the song's start).
    Point at (int64_t frame) const noexcept;

    // The first frame after `frame` at which the tempo changes, or the largest frame there is.
    int64_t nextChangeAfter (int64_t frame) const noexcept;

private:
    struct Change
    {
        double tick;
        double seconds;
        Point point;
    };

    double sampleRate;
    int division;
    std::vector<Change> changes;   // the first at tick 0
};
} // namespace vrell::render

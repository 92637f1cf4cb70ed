/*
 * Turns a MIDI file's set-tempo events into a list of changes, each with its tick, seconds, frame,
 * song position and rounded tempo, starting at 120 BPM at tick 0. The constructor times each
 * change with secondsAt over the changes already added, so the tempo events are sorted first; at
 * and nextChangeAfter then search the same list, which stays ordered by frame.
 */
#include "TempoMap.h"

#include <algorithm>
#include <cmath>

namespace vrell::render
{
namespace
{
    // For example, 0.428571 seconds a quarter gives 60000 / 0.428571 = 140000.14, rounded to
    // 140000, so 140.0 BPM.
    double roundedTempo (double secondsPerQuarter) { return std::round (60000.0 / secondsPerQuarter) / 1000.0; }
} // namespace

TempoMap::TempoMap (const juce::MidiFile& file, double rate) : sampleRate (rate), division (file.getTimeFormat())
{
    changes.push_back ({ 0.0, 0.0, { 0, 0.0, 120.0 } });
    // SMPTE files keep only the 120 BPM change; secondsAt would divide by this division.
    if (division <= 0)
        return;

    juce::MidiMessageSequence tempos;
    file.findAllTempoEvents (tempos);
    tempos.sort();

    for (const auto* holder : tempos)
    {
        const auto& message = holder->message;
        const double perQuarter = message.getTempoSecondsPerQuarterNote();
        if (! (perQuarter > 0.0) || ! std::isfinite (perQuarter))
            continue;
        // Clamping negative times keeps ticks in order after the first change at tick 0.
        const double tick = std::max (message.getTimeStamp(), 0.0);
        const double seconds = secondsAt (tick);
        const Change change { tick, seconds, { std::llround (seconds * sampleRate), tick / division, roundedTempo (perQuarter) } };
        // The later of two changes on one frame holds.
        if (change.point.frame == changes.back().point.frame)
            changes.back() = change;
        else
            changes.push_back (change);
    }
}

double TempoMap::secondsAt (double tick) const noexcept
{
    const auto after = std::upper_bound (changes.begin(), changes.end(), tick,
                                         [] (double t, const Change& c) { return t < c.tick; });
    const Change& from = *(after == changes.begin() ? after : after - 1);
    return from.seconds + (tick - from.tick) / division * 60.0 / from.point.tempo;
}

TempoMap::Point TempoMap::at (int64_t frame) const noexcept
{
    const auto after = std::upper_bound (changes.begin(), changes.end(), frame,
                                         [] (int64_t f, const Change& c) { return f < c.point.frame; });
    const Point& from = (after == changes.begin() ? after : after - 1)->point;
    // At 120 BPM and 44100 Hz, 44100 frames past a change add 2 beats.
    return { frame, from.beats + static_cast<double> (frame - from.frame) * from.tempo / (60.0 * sampleRate), from.tempo };
}

int64_t TempoMap::nextChangeAfter (int64_t frame) const noexcept
{
    for (const auto& c : changes)
        if (c.point.frame > frame)
            return c.point.frame;
    return std::numeric_limits<int64_t>::max();
}
} // namespace vrell::render

#include "TempoMap.h"

#include <algorithm>
#include <cmath>

namespace vrell::render
{
TempoMap::TempoMap (const juce::MidiFile& file, double rate) : sampleRate (rate)
{
    changes.push_back ({ 0, 0.0, 120.0 });
    const int division = file.getTimeFormat();
    if (division <= 0)
        return;   // SMPTE time: no beats of its own

    juce::MidiMessageSequence tempos;
    file.findAllTempoEvents (tempos);
    tempos.sort();

    // Seconds summed in ticks of the file, so that each change lands where the tempo before it
    // put it; the frame is the nearest, as the renderer places every event.
    double seconds = 0.0, lastTick = 0.0, secondsPerQuarter = 0.5;
    for (const auto* holder : tempos)
    {
        const auto& message = holder->message;
        const double tick = std::max (message.getTimeStamp(), 0.0);
        const double perQuarter = message.getTempoSecondsPerQuarterNote();
        if (! (perQuarter > 0.0) || ! std::isfinite (perQuarter))
            continue;
        seconds += (tick - lastTick) / division * secondsPerQuarter;
        lastTick = tick;
        secondsPerQuarter = perQuarter;

        const Point point { std::llround (seconds * sampleRate), tick / division, 60.0 / perQuarter };
        if (point.frame == changes.back().frame)
            changes.back() = point;   // the later of two changes on one frame holds
        else
            changes.push_back (point);
    }
}

TempoMap::Point TempoMap::at (int64_t frame) const noexcept
{
    const auto after = std::upper_bound (changes.begin(), changes.end(), frame,
                                         [] (int64_t f, const Point& p) { return f < p.frame; });
    const Point& from = *(after == changes.begin() ? after : after - 1);
    return { frame, from.beats + static_cast<double> (frame - from.frame) * from.tempo / (60.0 * sampleRate), from.tempo };
}

int64_t TempoMap::nextChangeAfter (int64_t frame) const noexcept
{
    for (const auto& p : changes)
        if (p.frame > frame)
            return p.frame;
    return std::numeric_limits<int64_t>::max();
}
} // namespace vrell::render

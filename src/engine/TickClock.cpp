#include "TickClock.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace vrell
{
namespace
{
    // A grid line half a frame from two frames goes to the later one. Host and clock may arrive
    // at the same line by different roundings; this much slack makes them agree.
    constexpr double kFrameSlack = 1.0e-6;

    // How far the host's beats may stray from the clock's before they count as a jump: more than
    // a host that keeps its positions in whole fractions of a beat rounds them by (one 1920th),
    // far less than any locate.
    constexpr double kBeatSlack = 1.0 / 256.0;

    bool usableTempo (double tempo) noexcept { return tempo > 0.0 && std::isfinite (tempo); }
} // namespace

void TickClock::setSampleRate (double framesPerSecond) noexcept
{
    sampleRate = framesPerSecond;
    reset();
}

void TickClock::reset() noexcept
{
    grid = false;
    blockStart = 0;
    lastBlockFrames = 0;
    expectSamples = false;
    length = sampleRate / 50.0;
}

void TickClock::anchor (double ticks) noexcept
{
    anchorFrame = blockStart;
    anchorTicks = ticks;
}

double TickClock::ticksAt (int64_t frame) const noexcept
{
    return anchorTicks + static_cast<double> (frame - anchorFrame) / framesPerTick;
}

void TickClock::beginBlock (TickRate rate, int ticksPerBeat, const HostTime& host, int numFrames) noexcept
{
    blockStart += lastBlockFrames;
    lastBlockFrames = std::max (numFrames, 0);

    if (usableTempo (host.tempo))
        lastTempo = std::clamp (host.tempo, kMinTempo, kMaxTempo);

    if (rate != TickRate::tempo)
    {
        // The same division the engine makes for itself, so that 50 Hz stays what it was.
        length = sampleRate / (rate == TickRate::sixtyHertz ? 60.0 : 50.0);
        grid = false;
        expectSamples = false;
        return;
    }

    const int perBeat = std::clamp (ticksPerBeat, kMinTicksPerBeat, kMaxTicksPerBeat);
    const double framesPerTickNow = std::max (1.0, 60.0 * sampleRate / (lastTempo * perBeat));
    length = framesPerTickNow;

    // A block the host says nothing of continues the last one (an LV2 host sends the time only
    // when it changes); a host that never gave a song position leaves each note counting.
    const bool rolling = host.known ? host.playing : grid;
    if (! rolling || (! grid && ! host.hasBeats && ! host.hasSamples))
    {
        grid = false;
        expectSamples = false;
        return;
    }

    // Where the host's own figures put the song, in beats: its sample position at this tempo
    // wherever its beats agree with that (they may be rounded), else its beats.
    const auto hostBeats = [&] {
        const double fromSamples = static_cast<double> (host.samples) * lastTempo / (60.0 * sampleRate);
        if (! host.hasBeats)
            return fromSamples;
        if (host.hasSamples && std::abs (fromSamples - host.beats) <= kBeatSlack)
            return fromSamples;
        return host.beats;
    };

    bool jumped = ! grid;
    if (grid)
    {
        const double beatsNow = ticksAt (blockStart) / gridTicksPerBeat;
        if (host.hasSamples && expectSamples && host.samples != expectedSamples)
            jumped = true;
        if (host.hasBeats && ! (std::abs (host.beats - beatsNow) <= kBeatSlack))
            jumped = true;
        if (! jumped && (! (lastTempo == gridTempo) || perBeat != gridTicksPerBeat))
            anchor (beatsNow * perBeat);
    }
    if (jumped)
        anchor (hostBeats() * perBeat);

    grid = true;
    gridTempo = lastTempo;
    gridTicksPerBeat = perBeat;
    framesPerTick = framesPerTickNow;

    if (host.hasSamples)
    {
        expectedSamples = host.samples + lastBlockFrames;
        expectSamples = true;
    }
    else if (expectSamples)
        expectedSamples += lastBlockFrames;
}

int TickClock::nextTickFrame (int frame) const noexcept
{
    // The tick frame is the one before a grid line's: find the first line at or after frame + 1.
    const int64_t wanted = blockStart + frame + 1;
    const auto lineFrame = [this] (double line) {
        return anchorFrame + static_cast<int64_t> (std::floor ((line - anchorTicks) * framesPerTick + 0.5 + kFrameSlack));
    };

    double line = std::ceil (ticksAt (wanted)) - 1.0;
    while (lineFrame (line) < wanted)
        line += 1.0;
    while (lineFrame (line - 1.0) >= wanted)
        line -= 1.0;

    const int64_t ahead = lineFrame (line) - 1 - blockStart;
    return static_cast<int> (std::min<int64_t> (ahead, INT_MAX));
}
} // namespace vrell

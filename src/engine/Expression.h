#pragma once

// How a voice is played beyond its key and the pitch wheel: the strike's velocity as a drop in
// volume, and the vibrato. The MIDI input and the settings make these numbers; the engine takes
// them per voice beside the frequency and the bend factor and never sees where they came from.

#include <cmath>
#include <cstdint>

namespace vrell
{
struct VoiceExpression
{
    // Steps of the chip's sixteen that every volume of the voice is lowered by (0..15); where
    // the envelope sets the level, twice as many of its 32.
    int volumeDrop = 0;

    // The vibrato: a sine on the pitch of this many cents at either end, at this rate, fading in
    // over this many seconds after each strike. No vibrato at 0 cents: the pitch is then
    // exactly the bent key's.
    double vibratoCents = 0.0;
    double vibratoRate = 5.5;
    double vibratoDelay = 0.0;
};

inline constexpr int kFullVelocity = 127;
inline constexpr double kMostVibratoCents = 100.0;

// A key struck at `velocity` (1..127) is lowered by round (depth x (127 - velocity) / 126) steps
// (depth 0..15): nothing at 127, the whole depth at 1. Integer arithmetic rounds the halves up.
constexpr int velocityVolumeDrop (int depth, int velocity) noexcept
{
    const int d = depth < 0 ? 0 : depth > 15 ? 15 : depth;
    const int v = velocity < 1 ? 1 : velocity > kFullVelocity ? kFullVelocity : velocity;
    return (2 * d * (kFullVelocity - v) + 126) / 252;
}

// The vibrato's depth: the knob's cents, plus 100 for the modulation wheel and 100 for the
// channel pressure at full (each 0..1), at most 100 in all. Anything not a number reads as 0.
inline double vibratoDepthCents (double knobCents, double modulationWheel, double pressure) noexcept
{
    const double cents = knobCents + 100.0 * modulationWheel + 100.0 * pressure;
    return cents > 0.0 ? (cents < kMostVibratoCents ? cents : kMostVibratoCents) : 0.0;
}

// The vibrato's place in its cycle as a 64-bit fraction of a turn: a run of n frames advances
// it by n steps at once, exactly as n single frames do, and it wraps by itself.
class VibratoPhase
{
public:
    // The phase and the time since the strike back to 0: each strike starts at the key's pitch.
    void restart() noexcept
    {
        phase = 0;
        frames = 0;
    }

    // The turn per frame for a rate in Hz (clamped to 0..1000) at a sample rate.
    void setStep (double rateHz, double sampleRate) noexcept
    {
        if (rateHz == stepRate && sampleRate == stepSampleRate)
            return;
        stepRate = rateHz;
        stepSampleRate = sampleRate;
        const double hz = rateHz > 0.0 ? (rateHz < 1000.0 ? rateHz : 1000.0) : 0.0;
        step = static_cast<uint64_t> (hz / sampleRate * 18446744073709551616.0);
    }

    void advance (int64_t n) noexcept
    {
        phase += step * static_cast<uint64_t> (n);
        frames = frames < kLongAgo ? frames + n : kLongAgo;
    }

    // The pitch factor now: 2^(cents x fade x sin / 1200), with the fade rising from 0 at the
    // strike to 1 after `delaySeconds`.
    double factor (double cents, double delaySeconds, double sampleRate) const noexcept
    {
        const double delayFrames = delaySeconds * sampleRate;
        const double fade = delayFrames > static_cast<double> (frames) ? static_cast<double> (frames) / delayFrames : 1.0;
        const double turn = static_cast<double> (phase >> 11) * (1.0 / 9007199254740992.0);
        return std::exp2 (cents * fade * std::sin (turn * 6.283185307179586) * (1.0 / 1200.0));
    }

    uint64_t turn() const noexcept { return phase; }
    int64_t framesSinceStrike() const noexcept { return frames; }

private:
    static constexpr int64_t kLongAgo = int64_t { 1 } << 62;

    uint64_t phase = 0;
    uint64_t step = 0;
    int64_t frames = 0;
    double stepRate = -1.0;
    double stepSampleRate = -1.0;
};
} // namespace vrell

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

// The vibrato's place in its cycle as a 64-bit fraction of a turn, and the pitch factor it gives.
// A run of n frames advances the cycle by n steps at once, exactly as n single frames do. The
// factor is worked out afresh often enough that the pitch never moves by more than kMostStepCents
// from one working to the next (at least every 10 ms, at most every 0.5 ms), and at once when the
// depth or the delay changes; it is held in between. The pitch thus moves in steps of the size
// the chip's own periods resolve at the top of the keyboard, and the frames between them cost
// what a held note's do.
class VibratoPhase
{
public:
    // sin (2 pi x turn) from series good to a few parts in a million of the depth, 0 exactly at
    // the turn's start: the library's sine and power cost more than the rest of the working.
    static double sineOf (uint64_t turn) noexcept
    {
        // sin over the second half of the turn is minus that over the first; over a half turn it
        // is cos (pi y), y running from -1/2 to 1/2.
        const bool secondHalf = (turn >> 63) != 0;
        const double half = static_cast<double> ((turn << 1) >> 11) * (1.0 / 9007199254740992.0);
        if (half == 0.0)
            return 0.0;
        const double a = 3.141592653589793 * (half - 0.5);
        const double z = a * a;
        const double c = 1.0 + z * (-1.0 / 2 + z * (1.0 / 24 + z * (-1.0 / 720 + z * (1.0 / 40320 + z * (-1.0 / 3628800)))));
        return secondHalf ? -c : c;
    }

    // 2^(cents / 1200) for |cents| up to 100 from its series, exactly 1 at 0.
    static double pitchFactorOf (double cents) noexcept
    {
        const double y = cents * (0.6931471805599453 / 1200.0);
        return 1.0 + y * (1.0 + y * (1.0 / 2 + y * (1.0 / 6 + y * (1.0 / 24 + y * (1.0 / 120 + y * (1.0 / 720))))));
    }

    // The phase and the time since the strike back to 0: each strike starts at the key's pitch.
    void restart() noexcept
    {
        phase = 0;
        frames = 0;
        heldValid = false;
    }

    static constexpr double kMostStepCents = 10.0;

    // The turn per frame for a rate in Hz (clamped to 0..1000) at a sample rate.
    void setStep (double rateHz, double sampleRate) noexcept
    {
        if (rateHz == stepRate && sampleRate == stepSampleRate)
            return;
        stepRate = rateHz;
        stepSampleRate = sampleRate;
        hz = rateHz > 0.0 ? (rateHz < 1000.0 ? rateHz : 1000.0) : 0.0;
        step = static_cast<uint64_t> (hz / sampleRate * 18446744073709551616.0);
        intervalCents = -1.0;
    }

    void advance (int64_t n) noexcept
    {
        phase += step * static_cast<uint64_t> (n);
        frames = frames < kLongAgo ? frames + n : kLongAgo;
    }

    // Whether this frame works the factor out afresh for this depth and delay.
    bool due (double cents, double delaySeconds) noexcept
    {
        return ! heldValid || frames % intervalFor (cents) == 0 || cents != heldCents || delaySeconds != heldDelay;
    }

    // Frames from this one on that hold the factor (0 when this one works it out).
    int64_t framesHeld (double cents, double delaySeconds) noexcept
    {
        return due (cents, delaySeconds) ? 0 : interval - frames % interval;
    }

    // The pitch factor of this frame: 2^(cents x fade x sin / 1200), the fade rising from 0 at
    // the strike to 1 after `delaySeconds`.
    double factor (double cents, double delaySeconds, double sampleRate) noexcept
    {
        if (due (cents, delaySeconds))
        {
            const double delayFrames = delaySeconds * sampleRate;
            const double time = static_cast<double> (frames);
            const double fade = delayFrames > time ? time / delayFrames : 1.0;
            held = pitchFactorOf (cents * fade * sineOf (phase));
            heldCents = cents;
            heldDelay = delaySeconds;
            heldValid = true;
        }
        return held;
    }

    uint64_t turn() const noexcept { return phase; }
    int64_t framesSinceStrike() const noexcept { return frames; }

private:
    // The frames between two workings: the steepest the sine goes is 2 pi x rate x cents per
    // second.
    int64_t intervalFor (double cents) noexcept
    {
        if (cents != intervalCents)
        {
            intervalCents = cents;
            const double steepest = 6.283185307179586 * hz * cents;
            const double seconds = steepest * 0.01 > kMostStepCents ? kMostStepCents / steepest : 0.01;
            const double frameCount = (seconds > 0.0005 ? seconds : 0.0005) * stepSampleRate;
            interval = frameCount >= 1.0 ? static_cast<int64_t> (frameCount) : 1;
        }
        return interval;
    }

    static constexpr int64_t kLongAgo = int64_t { 1 } << 62;

    uint64_t phase = 0;
    uint64_t step = 0;
    int64_t frames = 0;
    int64_t interval = 1;
    double intervalCents = -1.0;
    double hz = 0.0;
    double stepRate = -1.0;
    double stepSampleRate = -1.0;

    double held = 1.0;
    double heldCents = 0.0;
    double heldDelay = 0.0;
    bool heldValid = false;
};
} // namespace vrell

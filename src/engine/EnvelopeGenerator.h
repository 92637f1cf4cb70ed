#pragma once

// The envelope generator: a level 0..31 stepped once per envelope period, shaped by the
// `envShape` code (0 "8", 1 "A", 2 "C", 3 "E", 4 "F").

#include "ChipClock.h"

#include <cstdint>

namespace vrell
{
constexpr double kEnvelopeTop = 31.0;

// Shapes 0 and 2 are sawtooths and wrap; every other shape turns back at the ends.
inline bool envelopeWraps (int shape) noexcept { return shape == 0 || shape == 2; }

// A note starts shapes 2 and 3 at the bottom going up, every other shape at the top going down.
inline void startEnvelopeForNote (int shape, double& envelopeLevel, double& envelopeDirection) noexcept
{
    const bool rising = shape == 2 || shape == 3;
    envelopeLevel = rising ? 0.0 : kEnvelopeTop;
    envelopeDirection = rising ? 1.0 : -1.0;
}

// A change of shape restarts the envelope at once; here shape 4 counts as rising, unlike at a
// note start.
inline void followEnvelopeShape (int shape, double& lastEnvelopeShape, double& envelopePhase,
                                 double& envelopeLevel, double& envelopeDirection) noexcept
{
    const auto s = static_cast<double> (shape);
    if (s != lastEnvelopeShape)
    {
        envelopePhase = 0.0;
        const bool falling = shape < 2;
        envelopeLevel = falling ? kEnvelopeTop : 0.0;
        envelopeDirection = falling ? -1.0 : 1.0;
    }
    lastEnvelopeShape = s;
}

// Steps per second; periods below 1 run at the full tick rate.
inline double envelopeRate (double effectiveEnvelopePeriod) noexcept
{
    return effectiveEnvelopePeriod >= 1.0 ? kChipTickRate / effectiveEnvelopePeriod : kChipTickRate;
}

// The level and direction as one position, for taking many steps at once. Stepped one at a
// time, a turning shape holds each end for two steps (..., 30, 31, 31, 30, ...), so a triangle
// lasts 64 steps and a sawtooth 32:
//
//     level += direction;
//     if (level > 31) { wraps ? level -= 32 : (level = 31, direction = -direction); }
//     if (level < 0)  { wraps ? level += 32 : (level = 0,  direction = -direction); }
//
// A sawtooth is therefore the level counted modulo 32 (up, or down from 31), and a triangle a
// walk round 64 positions: 0..31 falling from level 31 to 0, 32..63 rising from 0 to 31. The
// level is always a whole number 0..31 and the direction +1 or -1, so this is exact.
class EnvelopeWalk
{
public:
    EnvelopeWalk (bool wraps, double envelopeLevel, double envelopeDirection) noexcept
        : wrapping (wraps), rising (envelopeDirection > 0.0)
    {
        const auto level = static_cast<int64_t> (envelopeLevel);
        if (wrapping)
            position = rising ? level : 31 - level;
        else
            position = rising ? 32 + level : 31 - level;
    }

    void advance (int64_t steps) noexcept { position = (position + steps) & (wrapping ? 31 : 63); }

    int level() const noexcept
    {
        const auto p = static_cast<int> (position);
        if (wrapping)
            return rising ? p : 31 - p;
        return p < 32 ? 31 - p : p - 32;
    }

    void store (double& envelopeLevel, double& envelopeDirection) const noexcept
    {
        envelopeLevel = static_cast<double> (level());
        if (! wrapping)
            envelopeDirection = position < 32 ? -1.0 : 1.0;
    }

private:
    bool wrapping;
    bool rising;
    int64_t position = 0;
};

inline void advanceEnvelope (bool wraps, double& envelopeLevel, double& envelopeDirection, int64_t steps) noexcept
{
    EnvelopeWalk walk (wraps, envelopeLevel, envelopeDirection);
    walk.advance (steps);
    walk.store (envelopeLevel, envelopeDirection);
}

// One frame of the generator; `step` is rate / sampleRate. As with the noise, taking the whole
// part of the phase at once equals subtracting 1 per step.
inline void clockEnvelope (int shape, double& envelopePhase, double& envelopeLevel,
                           double& envelopeDirection, double step) noexcept
{
    envelopePhase += step;
    if (! (envelopePhase >= 1.0))
        return;

    const double steps = wholePart (envelopePhase);
    envelopePhase -= steps;
    advanceEnvelope (envelopeWraps (shape), envelopeLevel, envelopeDirection, static_cast<int64_t> (steps));
}
} // namespace vrell

#pragma once

// The envelope generator: a level 0..31 stepped once per envelope period, shaped by the
// `envShape` code (0 "8", 1 "A", 2 "C", 3 "E", 4 "F").

#include "ChipClock.h"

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

// One frame of the generator; `step` is rate / sampleRate. A turning shape holds each end for
// two steps (..., 30, 31, 31, 30, ...), so a triangle lasts 64 steps and a sawtooth 32.
inline void clockEnvelope (int shape, double& envelopePhase, double& envelopeLevel,
                           double& envelopeDirection, double step) noexcept
{
    envelopePhase += step;
    if (envelopePhase < 1.0)
        return;

    const bool wraps = envelopeWraps (shape);
    while (envelopePhase >= 1.0)
    {
        envelopeLevel += envelopeDirection;
        envelopePhase -= 1.0;

        if (envelopeLevel > kEnvelopeTop)
        {
            if (wraps)
                envelopeLevel -= 32.0;
            else
            {
                envelopeLevel = kEnvelopeTop;
                envelopeDirection = -envelopeDirection;
            }
        }
        else if (envelopeLevel < 0.0)
        {
            if (wraps)
                envelopeLevel += 32.0;
            else
            {
                envelopeLevel = 0.0;
                envelopeDirection = -envelopeDirection;
            }
        }
    }
}
} // namespace vrell

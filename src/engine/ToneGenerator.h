#pragma once

// The square-wave tone generator: a counter that expires `rate` times per second and flips
// the output at each expiry, so the square's fundamental is rate / 2.

#include "ChipClock.h"

#include <cmath>

namespace vrell
{
// Expiries per second for a wrapped tone period (0 to 4096, may be fractional). Period 0 runs
// at the full tick rate instead of dividing by zero; so does a period so small, or so broken,
// that the quotient is not a finite number (an absurd ornament offset can get there).
inline double toneRate (double effectiveTonePeriod) noexcept
{
    if (effectiveTonePeriod != 0.0)
    {
        const double rate = kChipTickRate / effectiveTonePeriod;
        if (std::isfinite (rate))
            return rate;
    }
    return kChipTickRate;
}

// One frame of the generator; `step` is rate / sampleRate.
inline void clockTone (double& tonePhase, int& toneBit, double step) noexcept
{
    tonePhase += step;
    if (tonePhase >= 1.0)
    {
        const double expiries = wholePart (tonePhase);
        tonePhase -= expiries;
        if (isOddWhole (expiries))
            toneBit = 1 - toneBit;
    }
}
} // namespace vrell

#pragma once

// Note frequency to the chip's base tone and envelope periods.

#include "ChipClock.h"

#include <cmath>

namespace vrell
{
struct EnvelopeRatio
{
    double factor;            // envelope period per tone period, before the chip's divide by 8
    double fallbackPeriod;    // floor (2216750 x factor / 8): the envelope period without a frequency
};

// Indexed by `ratioIdx`: "1:1", "3:4", "1:2", "1:4", "3:1", "5:2", "2:1", "3:2".
constexpr EnvelopeRatio kEnvelopeRatios[8] = {
    { 1.0, 277093.0 }, { 0.75, 207820.0 }, { 0.5, 138546.0 }, { 0.25, 69273.0 },
    { 3.0, 831281.0 }, { 2.5, 692734.0 },  { 2.0, 554187.0 }, { 1.5, 415640.0 },
};

inline const EnvelopeRatio& envelopeRatioFor (int ratioIdx) noexcept
{
    return (ratioIdx >= 0 && ratioIdx < 8) ? kEnvelopeRatios[ratioIdx] : kEnvelopeRatios[0];
}

// The tone period used when no usable frequency is given (0.1 Hz or below).
constexpr double kFallbackTonePeriod = 2216750.0;

struct BasePeriods
{
    double tone = 0.0;
    double envelope = 0.0;
};

// Native pitch rounds the periods down to whole chip ticks, as the chip's registers would;
// perfect pitch keeps them exact. The manual envelope overrides either.
inline BasePeriods basePeriodsFor (double frequency, bool perfectPitch, int ratioIdx,
                                   bool manualEnvelope, int manualEnvVal) noexcept
{
    const EnvelopeRatio& ratio = envelopeRatioFor (ratioIdx);
    const double w = ratio.factor;
    const bool usable = frequency > 0.1;
    const double e = usable ? kChipTickRate / frequency : kFallbackTonePeriod;

    BasePeriods base;
    if (! perfectPitch)
    {
        if (usable)
        {
            base.tone = std::floor (e);
            if (base.tone > 1.0)
            {
                base.envelope = std::floor (base.tone * w / 8.0);
                if (base.envelope < 1.0)
                    base.envelope = 1.0;
            }
            else
            {
                base.tone = 1.0;
                base.envelope = 1.0;
            }
        }
        else
        {
            base.tone = kFallbackTonePeriod;
            base.envelope = ratio.fallbackPeriod;
        }
    }
    else if (e > 1.0)
    {
        base.tone = e;
        base.envelope = e * w / 8.0;
        if (base.envelope < 1.0)
            base.envelope = 1.0;
    }
    else
    {
        base.tone = 1.0;
        base.envelope = 1.0;
    }

    if (manualEnvelope)
        base.envelope = static_cast<double> (manualEnvVal);

    return base;
}
} // namespace vrell

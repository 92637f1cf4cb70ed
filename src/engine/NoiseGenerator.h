#pragma once

// The 17-bit noise generator. Its register is clocked at half the rate a tone counter of the
// same period would run; the output is the register's top bit.

#include "ChipClock.h"

#include <cstdint>

namespace vrell
{
constexpr double kNoiseRegisterReset = 65535.0;
constexpr uint32_t kNoiseRegisterMask = 0x1FFFF;

inline double noiseRate (double noisePeriod) noexcept
{
    const double ticksPerClock = 2.0 * noisePeriod;
    return ticksPerClock > 1.0 ? kChipTickRate / ticksPerClock : kChipTickRate;
}

// One clock. The feedback adds 1 or 2 rather than inserting a bit: the 2 carries into bit 1,
// and the instrument's noise sequence depends on that carry.
inline uint32_t clockNoiseRegister (uint32_t n) noexcept
{
    const uint32_t bit13 = (n >> 13) & 1u;
    const uint32_t bit16 = (n >> 16) & 1u;
    return ((n << 1) + (bit13 == bit16 ? 2u : 1u)) & kNoiseRegisterMask;
}

// The register is kept as a whole double; anything else (only reachable by writing the field
// from outside) restarts the sequence rather than converting out of range.
inline uint32_t noiseRegisterBits (double noiseRegister) noexcept
{
    return noiseRegister >= 0.0 && noiseRegister < 131072.0 ? static_cast<uint32_t> (noiseRegister)
                                                            : static_cast<uint32_t> (kNoiseRegisterReset);
}

// One frame of the generator; `step` is rate / sampleRate. Taking the whole part at once
// equals subtracting 1 per clock: each of those subtractions is exact below 2^52.
inline void clockNoise (double& noisePhase, double& noiseRegister, double& noiseBit, double step) noexcept
{
    noisePhase += step;
    if (noisePhase >= 1.0)
    {
        const double clocks = wholePart (noisePhase);
        noisePhase -= clocks;

        uint32_t n = noiseRegisterBits (noiseRegister);
        for (auto remaining = static_cast<int64_t> (clocks); remaining > 0; --remaining)
            n = clockNoiseRegister (n);

        noiseRegister = static_cast<double> (n);
        noiseBit = static_cast<double> (n >> 16);
    }
}
} // namespace vrell

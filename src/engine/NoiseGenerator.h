#pragma once

// The 17-bit noise generator. Its register is clocked at half the rate a tone counter of the
// same period would run; the output is the register's top bit.

#include "ChipClock.h"

#include <cstdint>

namespace vrell
{
constexpr uint32_t kNoiseRegisterReset = 65535;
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

// `clocks` clocks at once. With M = N + 1 the clock is a plain shift, M' = 2M + d, inserting
// d = 1 when bits 13 and 16 of N agree; those bits of N = M - 1 are the bits of M as long as
// the decrement does not borrow past bit 12, i.e. while M's low 13 bits are not all 0. Within
// the next k clocks they stay non-zero when bits 0..13-k of M are, and then the k inserted bits
// all come from M's own bits 13..14-k and 16..17-k: k clocks become one shift. Otherwise (about
// one state in 2^(14-k)) clock one at a time.
inline uint32_t advanceNoiseRegister (uint32_t n, int64_t clocks) noexcept
{
    constexpr int64_t kChunk = 6;
    while (clocks > 0)
    {
        const auto k = static_cast<unsigned> (clocks < kChunk ? clocks : kChunk);
        const uint32_t m = (n + 1u) & kNoiseRegisterMask;
        if ((m & ((1u << (14u - k)) - 1u)) == 0)
        {
            n = clockNoiseRegister (n);
            clocks -= 1;
            continue;
        }
        const uint32_t differ = m ^ (m >> 3); // bit i: bit i of M against bit i + 3
        const uint32_t inserted = ~(differ >> (14u - k)) & ((1u << k) - 1u);
        n = (((m << k) | inserted) - 1u) & kNoiseRegisterMask;
        clocks -= k;
    }
    return n;
}

// The same clocks as advanceNoiseRegister, also telling which of them change the output (the
// register's top bit): edge (i, bit) for clock i (1-based) after which the output is `bit` and
// was not before. In the shifting case above the output after clock i of a chunk is bit 16 - i
// of M, since nothing borrows from those bits, so the chunk's edges are where neighbouring bits
// of M differ.
template <typename Edge>
inline uint32_t advanceNoiseRegisterWithEdges (uint32_t n, int64_t clocks, Edge&& edge) noexcept
{
    constexpr int64_t kChunk = 6;
    int64_t done = 0;
    while (clocks > 0)
    {
        const auto k = static_cast<unsigned> (clocks < kChunk ? clocks : kChunk);
        const uint32_t m = (n + 1u) & kNoiseRegisterMask;
        if ((m & ((1u << (14u - k)) - 1u)) == 0)
        {
            const uint32_t next = clockNoiseRegister (n);
            ++done;
            if (((next ^ n) >> 16) != 0)
                edge (done, next >> 16);
            n = next;
            clocks -= 1;
            continue;
        }
        for (uint32_t edges = ((m ^ (m >> 1)) >> (16u - k)) & ((1u << k) - 1u); edges != 0; edges &= edges - 1u)
        {
            const auto i = k - static_cast<unsigned> (__builtin_ctz (edges));
            edge (done + i, (m >> (16u - i)) & 1u);
        }
        const uint32_t differ = m ^ (m >> 3);
        const uint32_t inserted = ~(differ >> (14u - k)) & ((1u << k) - 1u);
        n = (((m << k) | inserted) - 1u) & kNoiseRegisterMask;
        done += k;
        clocks -= k;
    }
    return n;
}

// One frame of the register alone; returns whether it moved. Taking the whole part of the
// phase at once equals subtracting 1 per clock: each of those subtractions is exact below 2^52.
inline bool clockNoiseBits (double& noisePhase, uint32_t& bits, double step) noexcept
{
    noisePhase += step;
    if (! (noisePhase >= 1.0))
        return false;

    const double clocks = wholePart (noisePhase);
    noisePhase -= clocks;
    bits = advanceNoiseRegister (bits, static_cast<int64_t> (clocks));
    return true;
}

// The register's published double forms.
inline double noiseRegisterValue (uint32_t bits) noexcept { return static_cast<double> (bits); }
inline double noiseBitValue (uint32_t bits) noexcept { return static_cast<double> (bits >> 16); }

// One frame of the generator; `step` is rate / sampleRate. The register lives in `bits`;
// `noiseRegister` and `noiseBit` are its published double forms.
inline void clockNoise (double& noisePhase, uint32_t& bits, double& noiseRegister, double& noiseBit, double step) noexcept
{
    if (clockNoiseBits (noisePhase, bits, step))
    {
        noiseRegister = noiseRegisterValue (bits);
        noiseBit = noiseBitValue (bits);
    }
}
} // namespace vrell

#pragma once

// The 50 Hz sequencer's pieces: reading a step of the active sample and ornament, moving
// through them with their loops, and the running accumulators the step flags feed.

#include "bank/BankCells.h"

#include <cmath>
#include <cstdint>

namespace vrell
{
// A step's columns as the engine uses them. Flags and masks are on above 0.
struct StepValues
{
    int volume = 0;          // envData, clamped later with the slide
    int noise = 0;           // noiseData + patternNoise, remainder by 32 (sign of the sum): -31..31
    int toneShift = 0;       // valData
    bool toneMask = false;
    bool noiseMask = false;
    bool envelopeMask = false;
    int volumeOp = 0;        // 1 slides down, 2 slides up, anything else does nothing
    bool toneOp = false;
    bool envelopeOp = false;
};

// A position as it is read: truncated toward zero and confined to the 64 steps, so loop points
// past the end read the last step.
inline int stepAt (double position) noexcept
{
    return position > 0.0 ? (position < 63.0 ? static_cast<int> (position) : 63) : 0;
}

inline bool isActiveOrnamentSlot (int slot) noexcept { return slot >= 1 && slot < kNumOrnamentSlots; }

// fmod (noiseData + patternNoise, 32) of two whole numbers, which the integer remainder gives
// exactly (its zero is +0 where fmod's may be -0; nothing downstream can tell them apart).
inline int stepNoiseOf (int32_t noiseData, int patternNoise) noexcept
{
    return static_cast<int> ((static_cast<int64_t> (noiseData) + patternNoise) % 32);
}

// A step's nine cells as the engine uses them.
inline StepValues stepValuesOf (int32_t envData, int32_t noiseData, int32_t valData, int32_t maskTData,
                                int32_t maskNData, int32_t maskEData, int32_t opsVolume, int32_t opsToneShift,
                                int32_t opsEnvelope, int patternNoise) noexcept
{
    StepValues v;
    v.volume = envData;
    v.noise = stepNoiseOf (noiseData, patternNoise);
    v.toneShift = valData;
    v.toneMask = maskTData > 0;
    v.noiseMask = maskNData > 0;
    v.envelopeMask = maskEData > 0;
    v.volumeOp = opsVolume;
    v.toneOp = opsToneShift > 0;
    v.envelopeOp = opsEnvelope > 0;
    return v;
}

inline int volumeSlide (int volumeOp) noexcept { return volumeOp == 1 ? -1 : volumeOp == 2 ? 1 : 0; }

// The step's noise value as a signed shift: 16..31 stand for -16..-1.
inline int signedNoiseShift (int stepNoise) noexcept { return stepNoise > 15 ? stepNoise - 32 : stepNoise; }

// One wrap into the noise register's range 0..31 and the envelope offset's -128..127; a shift
// is within -31..15, so one wrap always lands inside.
inline double wrapNoiseShift (double v) noexcept { return v > 31.0 ? v - 32.0 : v < 0.0 ? v + 32.0 : v; }
inline double wrapEnvelopeOffset (double v) noexcept { return v > 127.0 ? v - 256.0 : v < -128.0 ? v + 256.0 : v; }

// After the loop end comes the loop start. A loop start above the loop end therefore jumps
// there and stays: every further step is past the end.
inline double nextPosition (double position, int32_t loopStart, int32_t loopEnd) noexcept
{
    const double next = position + 1.0;
    return next > loopEnd ? static_cast<double> (loopStart) : next;
}

// The accumulators at a tick with the gate up, from the step read at this frame.
inline void accumulateStep (const StepValues& step, double& volumeAccumulator, double& toneShiftAccumulator,
                            double& noiseAccumulator, double& envelopeOffsetAccumulator) noexcept
{
    if (step.volumeOp == 1)
        volumeAccumulator -= 1.0;
    else if (step.volumeOp == 2)
        volumeAccumulator += 1.0;

    if (step.toneOp)
        toneShiftAccumulator += step.toneShift;

    if (step.envelopeOp)
    {
        const int s = signedNoiseShift (step.noise);
        if (step.envelopeMask)
            envelopeOffsetAccumulator = wrapEnvelopeOffset (envelopeOffsetAccumulator + s);
        else
            noiseAccumulator = wrapNoiseShift (noiseAccumulator + s);
    }
}

// A register value wrapped into 0..range: fmod, then up by the range when negative. fmod is
// the identity inside the range, so the common case needs no library call.
inline double wrapPeriod (double x, double range) noexcept
{
    double r = (x < range && x > -range) ? x : std::fmod (x, range);
    if (r < 0.0)
        r += range;
    return r;
}

struct NoiseAndEnvelopeShift
{
    double noisePeriod = 0.0;
    double envelopeOffset = 0.0;
};

// Where the step's noise value goes this frame: the noise period itself, or a shift on top of
// the noise or envelope accumulator.
inline NoiseAndEnvelopeShift composeNoiseAndEnvelopeShift (const StepValues& step, double noiseAccumulator,
                                                           double envelopeOffsetAccumulator) noexcept
{
    NoiseAndEnvelopeShift out;
    if (step.envelopeOp)
    {
        const int s = signedNoiseShift (step.noise);
        if (step.envelopeMask)
        {
            out.noisePeriod = noiseAccumulator;
            out.envelopeOffset = wrapEnvelopeOffset (envelopeOffsetAccumulator + s);
        }
        else
        {
            out.noisePeriod = wrapNoiseShift (noiseAccumulator + s);
            out.envelopeOffset = envelopeOffsetAccumulator;
        }
    }
    else
    {
        out.noisePeriod = step.noise;
        out.envelopeOffset = envelopeOffsetAccumulator;
    }
    return out;
}

// The step's volume with the slide, clamped to the chip's 0..15.
inline int fixedVolumeOf (double volumeAccumulator, const StepValues& step) noexcept
{
    const double v = volumeAccumulator + volumeSlide (step.volumeOp) + step.volume;
    return v <= 0.0 ? 0 : v >= 15.0 ? 15 : static_cast<int> (v);
}
} // namespace vrell

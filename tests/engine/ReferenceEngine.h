/*
 * A self-contained reference model of the per-frame sound procedure, used to check the engine bit
 * for bit. setSampleRate and reset prepare the state, and processSample then runs once per output
 * frame. Each call publishes the selected indices and reads the parameters, then derives the base
 * periods and applies any note start. It then reads the current sample and ornament step and
 * advances the 50-per-second command tick. Finally it composes the effective periods and volume,
 * steps the tone, noise and envelope generators, and mixes one output value. All running state is
 * kept in public doubles so that it can be compared field by field with the engine's state.
 */
#pragma once

// A deliberately plain rendition of the frame procedure: every value is computed afresh on
// every frame, with the library's floor, fmod and pow, in the documented order, and nothing
// is shared with the engine under test. The engine's caches and shortcuts must reproduce its
// output and its fields bit for bit.
//
// It carries the engine's few safety rules too (saturating parameter conversion, clamped
// published indices and sample index, a tone rate that overflows counts as period 0, a
// clamped sample rate): they change nothing for sane input.

#include "bank/BankCells.h"
#include "engine/EngineParameters.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace vrell::reference
{
class ReferenceEngine
{
public:
    // Holds references to the bank and to three published atomics, so all of them must outlive the
    // model; reset gives every field a defined start.
    ReferenceEngine (const BankCells& b, std::atomic<int>& sampleIdx, std::atomic<int>& ornamentIdx,
                     std::atomic<int>& step)
        : bank (b), currentSampleIndex (sampleIdx), currentOrnamentIndex (ornamentIdx), playingStep (step)
    {
        reset();
    }

    void setSampleRate (double rate)
    {
        // Written as a negated comparison so NaN, zero and negative rates fall to 1000 as well;
        // the rate is then limited to the range 1000 to 10000000.
        if (! (rate >= 1000.0))
            rate = 1000.0;
        if (rate > 10000000.0)
            rate = 10000000.0;
        sampleRate = rate;
    }

    void reset()
    {
        // Starting state: noise register 65535, envelope at level 31 moving down, and the last
        // shape -1 so the first frame always counts as a shape change.
        tonePhase = 0; toneBit = 0; noiseRegister = 65535; noisePhase = 0; noiseBit = 0;
        envelopePhase = 0; envelopeLevel = 31; envelopeDirection = -1; lastEnvelopeShape = -1;
        tonePeriod = 0; envelopePeriod = 0; toneShiftAccumulator = 0; volumeAccumulator = 0;
        commandTickCounter = 0; portamentoTarget = 0; gateTickCounter = 0; gateState = 1;
        noiseAccumulator = 0; envelopeOffsetAccumulator = 0; lastBaseTonePeriod = 0;
        lastBaseEnvelopePeriod = 0; lastGate = 0; lastFrequency = 0; tickPhase = 0;
        samplePosition = 0; ornamentPosition = 0;
        effectiveTonePeriod = 0; noisePeriod = 0; effectiveEnvelopePeriod = 0; fixedVolume = 0;
    }

    float processSample (double f, double gate, bool triggered, int sampleIndex, int ornamentSlot,
                         const EngineParameters& p)
    {
        // 1. Publish.
        currentSampleIndex.store ((int) std::clamp (toInt (p.sample) - 1.0, 0.0, 15.0));
        currentOrnamentIndex.store ((int) std::clamp (toInt (p.ornament), 0.0, 16.0));

        // 2. Parameters.
        const bool perfect = p.perfectTune == 1.0f;
        const double patternNoise = std::clamp (toInt (p.patternNoise), 0.0, 31.0);
        // Shape, ratio, command type and steps stay unclamped, so any value outside the ones
        // tested below simply matches no case.
        const double S = toInt (p.envShape);
        const double ratioIdx = toInt (p.ratioIdx);
        const double noteVol = std::clamp (toInt (p.noteVol), 0.0, 15.0);
        const double cmdType = toInt (p.cmdType);
        const double cmdSpeed = std::max (toInt (p.cmdSpeed), 0.0);
        const double cmdSteps = toInt (p.cmdSteps);
        const double gateOn = std::max (toInt (p.gateOn), 0.0);
        const double gateOff = std::max (toInt (p.gateOff), 0.0);
        const double smpStartStep = std::clamp (toInt (p.smpStartStep), 0.0, 63.0);
        const double ornStartStep = std::clamp (toInt (p.ornStartStep), 0.0, 63.0);
        const bool envMode = p.envMode == 1.0f;
        const double manualEnvVal = toInt (p.manualEnvVal);

        // 3. Base periods.
        double w = 1, fallback = 277093;
        if (ratioIdx == 1) { w = 0.75; fallback = 207820; }
        if (ratioIdx == 2) { w = 0.5; fallback = 138546; }
        if (ratioIdx == 3) { w = 0.25; fallback = 69273; }
        if (ratioIdx == 4) { w = 3; fallback = 831281; }
        if (ratioIdx == 5) { w = 2.5; fallback = 692734; }
        if (ratioIdx == 6) { w = 2; fallback = 554187; }
        if (ratioIdx == 7) { w = 1.5; fallback = 415640; }

        // For f = 440, E = 221675 / 440 ≈ 503.8. Frequencies at or below 0.1 use a fixed E, which
        // only perfect tuning reads.
        const double E = f > 0.1 ? 221675 / f : 2216750;
        double baseTonePeriod, baseEnvelopePeriod;
        if (! perfect)
        {
            if (f > 0.1)
            {
                // Integer tuning: f = 440 with w = 1 gives tone period 503 and envelope period
                // floor(503 / 8) = 62, never below 1.
                baseTonePeriod = std::floor (E);
                // floor(E) drops to 1 or lower once f reaches about 110838, and both periods are
                // then pinned to 1.
                if (baseTonePeriod > 1)
                    baseEnvelopePeriod = std::max (std::floor (baseTonePeriod * w / 8), 1.0);
                else
                    baseTonePeriod = baseEnvelopePeriod = 1;
            }
            else
            {
                baseTonePeriod = 2216750;
                baseEnvelopePeriod = fallback;
            }
        }
        else if (E > 1)
        {
            // Perfect tuning keeps the fractional periods unrounded.
            baseTonePeriod = E;
            baseEnvelopePeriod = std::max (E * w / 8, 1.0);
        }
        else
        {
            baseTonePeriod = baseEnvelopePeriod = 1;
        }
        if (envMode)
            baseEnvelopePeriod = manualEnvVal;

        // A change of base period with no note start shifts the running periods by the difference,
        // which keeps any slide already applied. Going from 503 to 400 with tonePeriod at 510
        // gives 407. Portamento is excluded because there the base is only a target, and the zero
        // check skips the first frame after reset.
        if (lastBaseTonePeriod > 0 && cmdType != 3 && baseTonePeriod != lastBaseTonePeriod)
            tonePeriod += baseTonePeriod - lastBaseTonePeriod;
        if (lastBaseEnvelopePeriod > 0 && baseEnvelopePeriod != lastBaseEnvelopePeriod)
            envelopePeriod += baseEnvelopePeriod - lastBaseEnvelopePeriod;
        lastBaseTonePeriod = baseTonePeriod;
        lastBaseEnvelopePeriod = baseEnvelopePeriod;

        // 4. Note start.
        auto initialise = [&]
        {
            // Portamento keeps the current tone period and only moves the target; every other
            // command jumps to the new base.
            if (cmdType == 3)
                portamentoTarget = baseTonePeriod;
            else
                tonePeriod = baseTonePeriod;
            envelopePeriod = baseEnvelopePeriod;
            commandTickCounter = 0;
            gateTickCounter = 0;
            gateState = 1;
            tickPhase = 0;
            // Commands 7 and 8 start the sample or ornament at a chosen step instead of step 0.
            samplePosition = cmdType == 7 ? smpStartStep : 0;
            ornamentPosition = cmdType == 8 ? ornStartStep : 0;
            toneShiftAccumulator = volumeAccumulator = noiseAccumulator = envelopeOffsetAccumulator = 0;
            // At speed 0 the slide commands act once, here at note start, and never on ticks.
            if (cmdSpeed == 0)
            {
                if (cmdType == 1) tonePeriod += cmdSteps;
                if (cmdType == 2) tonePeriod -= cmdSteps;
                if (cmdType == 4) envelopePeriod += cmdSteps;
                if (cmdType == 5) envelopePeriod -= cmdSteps;
            }
            // Shapes 2 and 3 start rising from 0, and all other shapes start falling from 31.
            if (S == 2 || S == 3) { envelopeLevel = 0; envelopeDirection = 1; }
            else { envelopeLevel = 31; envelopeDirection = -1; }
        };
        auto resetGenerators = [&] (bool tone)
        {
            noiseRegister = 65535; noisePhase = 0; noiseBit = 0; envelopePhase = 0;
            if (tone) { tonePhase = 0; toneBit = 0; }
        };
        // A trigger or a rising gate restarts everything. A frequency change under a held gate
        // re-initialises the note but keeps the tone phase running. The note-start block runs
        // after the period shift above, so it overwrites that shift.
        if (triggered) { resetGenerators (true); initialise(); }
        else if (gate > 0)
        {
            if (lastGate <= 0) { resetGenerators (true); initialise(); }
            else if (f != lastFrequency) { resetGenerators (false); initialise(); }
        }
        lastGate = gate;
        lastFrequency = f;

        // 5. Step read.
        const int si = std::clamp (sampleIndex, 0, 15);
        // Positions are doubles; they are truncated and clamped to 0..63 before indexing.
        const int u = (int) std::clamp (std::trunc (samplePosition), 0.0, 63.0);
        const double stepVolume = bank.envData[si][u].get();
        // The pattern noise is added modulo 32, so 20 + 15 reads as 3.
        const double stepNoise = std::fmod ((double) bank.noiseData[si][u].get() + patternNoise, 32);
        const double stepToneShift = bank.valData[si][u].get();
        const double stepToneMask = bank.maskTData[si][u].get();
        const double stepNoiseMask = bank.maskNData[si][u].get();
        const double stepEnvelopeMask = bank.maskEData[si][u].get();
        const double stepVolumeOp = bank.ops[si][u][0].get();
        const double stepToneOp = bank.ops[si][u][1].get();
        const double stepEnvelopeOp = bank.ops[si][u][2].get();
        // Ornament slots 1..16 index ornData directly; any other slot disables the ornament, and
        // the offset stays 0.
        const bool ornamentActive = ornamentSlot >= 1 && ornamentSlot <= 16;
        double ornamentOffset = 0;
        if (ornamentActive)
        {
            const int o = (int) std::clamp (std::trunc (ornamentPosition), 0.0, 63.0);
            ornamentOffset = bank.ornData[ornamentSlot][o].get();
        }

        // 6. Tick.
        tickPhase += 1;
        bool tick = false;
        // A tick fires every sampleRate / 50 frames (882 at 44100). The remainder is carried over,
        // so fractional intervals average out.
        if (tickPhase >= sampleRate / 50)
        {
            tickPhase -= sampleRate / 50;
            tick = true;
        }
        // Commands, accumulators and step positions only advance while the gate is above 0.5.
        if (tick && gate > 0.5)
        {
            if (cmdType == 6)
            {
                // Command 6 toggles the gate. A zero on-time with a nonzero off-time keeps it
                // closed. Otherwise a zero time keeps it open, and two nonzero times alternate on
                // gateOn ticks open and gateOff ticks closed.
                if (gateOn == 0 && gateOff == 0) gateState = 1;
                else if (gateOn == 0 && gateOff > 0) gateState = 0;
                else if (gateOn > 0 && gateOff == 0) gateState = 1;
                else
                {
                    gateTickCounter += 1;
                    if (gateState == 1 && gateTickCounter >= gateOn) { gateTickCounter = 0; gateState = 0; }
                    else if (gateState == 0 && gateTickCounter >= gateOff) { gateTickCounter = 0; gateState = 1; }
                }
            }
            else
            {
                gateState = 1;
                if (cmdSpeed > 0 && cmdType >= 1 && cmdType <= 5)
                {
                    // The slide fires on every cmdSpeed-th tick. At speed 3 the counter goes 0, 1,
                    // 2, and the third tick fires and resets it.
                    if (commandTickCounter + 1 >= cmdSpeed)
                    {
                        commandTickCounter = 0;
                        if (cmdType == 1) tonePeriod += cmdSteps;
                        if (cmdType == 2) tonePeriod -= cmdSteps;
                        if (cmdType == 3)
                        {
                            // Portamento moves by cmdSteps toward the target and never overshoots
                            // it.
                            if (portamentoTarget > tonePeriod) tonePeriod = std::min (portamentoTarget, tonePeriod + cmdSteps);
                            else if (portamentoTarget < tonePeriod) tonePeriod = std::max (portamentoTarget, tonePeriod - cmdSteps);
                        }
                        if (cmdType == 4) envelopePeriod += cmdSteps;
                        if (cmdType == 5) envelopePeriod -= cmdSteps;
                    }
                    else
                    {
                        commandTickCounter += 1;
                    }
                }
            }

            // Volume ops 1 and 2 accumulate a permanent step down or up on each tick.
            if (stepVolumeOp == 1) volumeAccumulator -= 1;
            if (stepVolumeOp == 2) volumeAccumulator += 1;
            if (stepToneOp > 0) toneShiftAccumulator += stepToneShift;
            if (stepEnvelopeOp > 0)
            {
                // The noise value is read as signed 5-bit, so 20 becomes -12. With the envelope
                // mask set it accumulates into the envelope offset, wrapped into -128..127;
                // otherwise it goes to the noise offset, wrapped into 0..31. One correction is
                // enough because each addition is within -16..15.
                const double s = stepNoise > 15 ? stepNoise - 32 : stepNoise;
                if (stepEnvelopeMask > 0)
                {
                    envelopeOffsetAccumulator += s;
                    if (envelopeOffsetAccumulator > 127) envelopeOffsetAccumulator -= 256;
                    else if (envelopeOffsetAccumulator < -128) envelopeOffsetAccumulator += 256;
                }
                else
                {
                    noiseAccumulator += s;
                    if (noiseAccumulator > 31) noiseAccumulator -= 32;
                    else if (noiseAccumulator < 0) noiseAccumulator += 32;
                }
            }

            double next = samplePosition + 1;
            // Passing the loop end jumps to the loop start, and the new position is published with
            // release ordering.
            if (next > bank.sampleLoopEnd[si].get())
                next = bank.sampleLoopStart[si].get();
            samplePosition = next;
            playingStep.store ((int) next, std::memory_order_release);

            if (ornamentActive)
            {
                next = ornamentPosition + 1;
                if (next > bank.ornamentLoopEnd[ornamentSlot].get())
                    next = bank.ornamentLoopStart[ornamentSlot].get();
                ornamentPosition = next;
            }
        }

        // 7. Composition.
        const double semitones = std::pow (2.0, ornamentOffset / 12);
        const double divided = semitones != 0 ? tonePeriod / semitones : INFINITY; // no division by zero
        // The tone period is wrapped into 0..4095. Both the accumulated shift and the current
        // step's shift are subtracted, so the step's own shift applies on every frame, not only on
        // ticks.
        effectiveTonePeriod = std::fmod (divided - toneShiftAccumulator - stepToneShift, 4096);
        if (effectiveTonePeriod < 0)
            effectiveTonePeriod += 4096;

        double envelopeOffset;
        // On a step with the envelope op set, the noise value adds to whichever accumulator it
        // feeds, now without storing the sum. Without the op, the step's noise replaces the noise
        // period outright.
        if (stepEnvelopeOp > 0)
        {
            const double s = stepNoise > 15 ? stepNoise - 32 : stepNoise;
            if (stepEnvelopeMask > 0)
            {
                noisePeriod = noiseAccumulator;
                envelopeOffset = envelopeOffsetAccumulator + s;
                if (envelopeOffset > 127) envelopeOffset -= 256;
                else if (envelopeOffset < -128) envelopeOffset += 256;
            }
            else
            {
                noisePeriod = noiseAccumulator + s;
                if (noisePeriod > 31) noisePeriod -= 32;
                else if (noisePeriod < 0) noisePeriod += 32;
                envelopeOffset = envelopeOffsetAccumulator;
            }
        }
        else
        {
            noisePeriod = stepNoise;
            envelopeOffset = envelopeOffsetAccumulator;
        }

        // The envelope period is wrapped into 0..65535.
        effectiveEnvelopePeriod = std::fmod (envelopeOffset + envelopePeriod, 65536);
        if (effectiveEnvelopePeriod < 0)
            effectiveEnvelopePeriod += 65536;

        // The volume op also shifts the current step by ±1, on top of what it accumulated, before
        // clamping to 0..15.
        double volumeSlide = 0;
        if (stepVolumeOp == 1) volumeSlide = -1;
        if (stepVolumeOp == 2) volumeSlide = 1;
        fixedVolume = (int) std::clamp (volumeAccumulator + volumeSlide + stepVolume, 0.0, 15.0);

        // 8. Generators.
        double rate = 221675;
        // A zero period, or one so small that the division overflows, runs at the same rate as
        // period 1. Period 503 at 44100 advances the phase by about 0.00999 per frame.
        if (effectiveTonePeriod != 0 && std::isfinite (221675 / effectiveTonePeriod))
            rate = 221675 / effectiveTonePeriod;
        tonePhase += rate / sampleRate;
        if (tonePhase >= 1)
        {
            const double n = std::floor (tonePhase);
            tonePhase -= n;
            // The tone bit flips once per odd count of whole crossings, so two crossings in one
            // frame leave it unchanged.
            if (std::fmod (n, 2) == 1)
                toneBit = 1 - toneBit;
        }

        // The noise runs at half the rate of the same tone period; periods 0 and below run at the
        // full rate.
        rate = 2 * noisePeriod > 1 ? 221675 / (2 * noisePeriod) : 221675;
        noisePhase += rate / sampleRate;
        if (noisePhase >= 1)
        {
            // Each whole crossing shifts the 17-bit register once. The feedback depends on whether
            // bits 13 and 16 match, and the output bit is bit 16 after the last shift.
            do
            {
                const auto N = (long long) noiseRegister;
                const bool bit13 = (N >> 13) & 1, bit16 = (N >> 16) & 1;
                noiseRegister = (double) ((bit13 == bit16 ? 2 * N + 2 : 2 * N + 1) % 131072);
                noisePhase -= 1;
            } while (noisePhase >= 1);
            noiseBit = (double) (((long long) noiseRegister >> 16) & 1);
        }

        // Any shape change restarts the envelope, even without a note start. Shapes below 2 fall
        // from 31, and all others rise from 0.
        if (S != lastEnvelopeShape)
        {
            envelopePhase = 0;
            if (S < 2) { envelopeLevel = 31; envelopeDirection = -1; }
            else { envelopeLevel = 0; envelopeDirection = 1; }
        }
        lastEnvelopeShape = S;
        rate = effectiveEnvelopePeriod >= 1 ? 221675 / effectiveEnvelopePeriod : 221675;
        envelopePhase += rate / sampleRate;
        // A short envelope period can take many steps in one frame. Shapes 0 and 2 wrap, so rising
        // from 31 gives 0. The others bounce: rising from 31 stays at 31 and turns downward.
        while (envelopePhase >= 1)
        {
            envelopeLevel += envelopeDirection;
            envelopePhase -= 1;
            if (S == 0 || S == 2)
            {
                if (envelopeLevel > 31) envelopeLevel -= 32;
                else if (envelopeLevel < 0) envelopeLevel += 32;
            }
            else
            {
                if (envelopeLevel > 31) { envelopeLevel = 31; envelopeDirection = -envelopeDirection; }
                else if (envelopeLevel < 0) { envelopeLevel = 0; envelopeDirection = -envelopeDirection; }
            }
        }

        // 9. Mixer.
        double volumeLevel5;
        // The envelope drives the level when the step's envelope mask is set, unless the shape is
        // 4. Otherwise the fixed volume scaled by noteVol is doubled onto 0..31. Volume 10 with
        // noteVol 7 gives floor(70 / 15) = 4, so level 8.
        if (stepEnvelopeMask > 0.5 && S != 4)
            volumeLevel5 = envelopeLevel;
        else
            volumeLevel5 = std::min (2 * std::floor (fixedVolume * noteVol / 15), 31.0);
        const double toneTerm = stepToneMask > 0.5 ? toneBit : 1;
        const double noiseTerm = stepNoiseMask > 0.5 ? noiseBit : 1;
        // When tone or noise is enabled, any enabled channel whose bit is 0 silences the frame;
        // with neither enabled the level passes.
        if ((stepToneMask > 0.5 || stepNoiseMask > 0.5) && (toneTerm == 0 || noiseTerm == 0))
            volumeLevel5 = 0;
        // Halving maps 0..31 onto table indices 0..15, and a closed gate state gives index 0.
        const int index = (int) std::floor (volumeLevel5 * gateState * 0.5);
        static constexpr double volTable[16] = { 0.0,     0.01275, 0.01849, 0.02705, 0.03996, 0.05912,
                                                 0.08235, 0.13463, 0.15857, 0.25491, 0.35613, 0.44696,
                                                 0.56411, 0.70833, 0.84222, 1.0 };
        // The output is scaled by the gate value itself and by a fixed 0.25.
        return (float) (gate * volTable[index] * 0.25);
    }

    // Public running state. Most values are doubles so the arithmetic matches the procedure;
    // toneBit and fixedVolume are ints.
    double sampleRate = 44100;
    double tonePhase, noiseRegister, noisePhase, noiseBit, envelopePhase, envelopeLevel,
        envelopeDirection, lastEnvelopeShape, tonePeriod, envelopePeriod, toneShiftAccumulator,
        volumeAccumulator, commandTickCounter, portamentoTarget, gateTickCounter, gateState,
        noiseAccumulator, envelopeOffsetAccumulator, lastBaseTonePeriod, lastBaseEnvelopePeriod,
        lastGate, lastFrequency, tickPhase, samplePosition, ornamentPosition;
    int toneBit;
    double effectiveTonePeriod, noisePeriod, effectiveEnvelopePeriod;
    int fixedVolume;

private:
    // Truncation toward zero, saturated to the int range (NaN reads as 0).
    static double toInt (float v)
    {
        if (std::isnan (v))
            return 0;
        // The truncation is done in double and saturated to the int range, so no float input can
        // overflow a later int conversion.
        return std::clamp (std::trunc ((double) v), -2147483648.0, 2147483647.0);
    }

    // The bank is read and the three atomics are written on every frame, each through a non-owning
    // reference.
    const BankCells& bank;
    std::atomic<int>& currentSampleIndex;
    std::atomic<int>& currentOrnamentIndex;
    std::atomic<int>& playingStep;
};
} // namespace vrell::reference

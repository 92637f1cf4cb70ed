// The engine's clean forms: the same frames as processSample and renderRun, with every change of
// the level inside a frame handed to the output stage at its instant.

#include "VrellEngine.h"

#include "EnvelopeGenerator.h"
#include "NoiseGenerator.h"
#include "OutputStage.h"
#include "ToneGenerator.h"

namespace vrell
{
float VrellEngine::processSample (double frequency, double gate, bool triggered, int sampleIndex, int ornamentSlot,
                                  const EngineParameters& p, double pitchFactor, OutputStage& outputStage,
                                  int firstFrame, const VoiceExpression& expression) noexcept
{
    stage = &outputStage;
    stageFrame = firstFrame;
    const float out = processSample (frequency, gate, triggered, sampleIndex, ornamentSlot, p, pitchFactor, expression);
    stage = nullptr;
    return out;
}

int VrellEngine::renderRun (double frequency, double gate, bool triggered, int sampleIndex, int ornamentSlot,
                            const EngineParameters& p, float* out, int maxFrames, double pitchFactor,
                            OutputStage& outputStage, int firstFrame, const VoiceExpression& expression) noexcept
{
    stage = &outputStage;
    stageFrame = firstFrame;
    const int done = renderRun (frequency, gate, triggered, sampleIndex, ornamentSlot, p, out, maxFrames, pitchFactor,
                                expression);
    stage = nullptr;
    return done;
}

// Most steady frames: neither the tone nor a heard envelope counts, so only the noise can move
// the level. These take the arithmetic clockClean takes for them, without its general merge.
float VrellEngine::steadyFrameClean() noexcept
{
    tickPhase += 1.0;
    const double toneSum = tonePhase + plan.toneStep;
    const double envelopeSum = envelopePhase + plan.envelopeStep;
    const double noiseSum = noisePhase + plan.noiseStep;
    constexpr double kMostCounts = 64.0;
    if (! (toneSum < 1.0 && (envelopeSum < 1.0 || ! plan.useEnvelopeLevel) && noiseSum < kMostCounts + 1.0))
    {
        const Mix mix { plan.toneMask, plan.noiseMask, plan.useEnvelopeLevel, plan.fixedLevel5, plan.envShape };
        lastOutput = clockClean (plan.toneStep, plan.noiseStep, plan.envelopeStep, mix, lastOutput);
        return lastOutput;
    }

    tonePhase = toneSum;
    if (envelopeSum >= 1.0)
    {
        const double steps = wholePart (envelopeSum);
        envelopePhase = envelopeSum - steps;
        advanceEnvelope (envelopeWraps (plan.envShape), envelopeLevel, envelopeDirection, static_cast<int64_t> (steps));
    }
    else
        envelopePhase = envelopeSum;

    if (noiseSum >= 1.0)
    {
        const double clocks = wholePart (noiseSum);
        noisePhase = noiseSum - clocks;
        const int level = plan.useEnvelopeLevel ? (static_cast<int> (envelopeLevel) & 31) : plan.fixedLevel5;
        const float high = outputs[level & -(toneBit | (plan.toneMask ? 0 : 1))];
        const float low = plan.noiseMask ? outputs[0] : high;
        clockNoiseEdges (stageFrame, noiseSum, plan.noiseStep, static_cast<int64_t> (clocks), high, low, lastOutput);
        noiseRegister = noiseRegisterValue (noiseBits);
        noiseBit = noiseBitValue (noiseBits);
    }
    else
        noisePhase = noiseSum;

    ++stageFrame;
    return lastOutput;
}

int VrellEngine::renderSteadyClean (float* out, int maxFrames) noexcept
{
    int n = 0;
    for (; n < maxFrames && tickPhase + 1.0 < tickLength; ++n)
        out[n] = steadyFrameClean();
    return n;
}

// A frame's noise clocks where only the register moves the output: `high` while its top bit is
// set, `low` while not. Each edge is a step at its instant; `value` becomes the level the frame
// ends on (it stays as it is when the register cannot move the output).
void VrellEngine::clockNoiseEdges (int frame, double noiseSum, double noiseStepNow, int64_t clocks, float high,
                                   float low, float& value) noexcept
{
    if (high == low)
    {
        noiseBits = advanceNoiseRegister (noiseBits, clocks);
        return;
    }
    const double scale = 1.0 / noiseStepNow;
    const float rise = high - low;
    OutputStage& steps = *stage;
    noiseBits = advanceNoiseRegisterWithEdges (noiseBits, clocks, [&] (int64_t clock, uint32_t bit) {
        const double at = (noiseSum - static_cast<double> (clock)) * scale;
        steps.addStep (frame, static_cast<float> (at), bit != 0 ? rise : -rise);
    });
    value = (noiseBits >> 16) != 0 ? high : low;
}

// The exact mixer's value for the generators as they stand, read from the frame's table.
float VrellEngine::mixedOutput (const Mix& mix) const noexcept
{
    const int level = mix.useEnvelopeLevel ? (static_cast<int> (envelopeLevel) & 31) : mix.fixedLevel5;
    const int open = (toneBit | (mix.toneMask ? 0 : 1)) & static_cast<int> ((noiseBits >> 16) | (mix.noiseMask ? 0u : 1u));
    return outputs[level & -open];
}

// One frame of the three generators, each counter taking exactly the counts the exact clocks
// take. A generator the mixer does not hear this frame is clocked as in exact mode; the others
// expire one count at a time, in the order of their instants, and each count that changes the
// mixer's value is a step. A count lands where the counter's phase passes a whole number: with
// the phase p before the frame and the step s per frame, count j of the frame is (p + s - j) / s
// frames before its end.
float VrellEngine::clockClean (double toneStepNow, double noiseStepNow, double envelopeStepNow, const Mix& mix,
                               float startValue) noexcept
{
    const int frame = stageFrame++;
    float value = startValue;
    if (value != lastOutput)
        stage->addStep (frame, 1.0f, value - lastOutput);

    double toneSum = tonePhase + toneStepNow;
    const double toneCount = toneSum >= 1.0 ? wholePart (toneSum) : 0.0;
    double noiseSum = noisePhase + noiseStepNow;
    const double noiseCount = noiseSum >= 1.0 ? wholePart (noiseSum) : 0.0;
    double envelopeSum = envelopePhase + envelopeStepNow;
    const double envelopeCount = envelopeSum >= 1.0 ? wholePart (envelopeSum) : 0.0;

    tonePhase = toneSum - toneCount;
    noisePhase = noiseSum - noiseCount;
    envelopePhase = envelopeSum - envelopeCount;

    // (A counter far above the sample rate, which only a rate near the lowest makes, is
    // clocked as in exact mode: its edges would all fold anyway, and the frame stays bounded.)
    constexpr double kMostCounts = 64.0;
    const bool toneHeard = mix.toneMask && toneCount > 0.0 && toneCount <= kMostCounts;
    const bool noiseHeard = mix.noiseMask && noiseCount > 0.0 && noiseCount <= kMostCounts;
    const bool envelopeHeard = mix.useEnvelopeLevel && envelopeCount > 0.0 && envelopeCount <= kMostCounts;

    if (! toneHeard && isOddWhole (toneCount))
        toneBit = 1 - toneBit;
    if (! noiseHeard && noiseCount > 0.0)
        noiseBits = advanceNoiseRegister (noiseBits, static_cast<int64_t> (noiseCount));
    if (! envelopeHeard && envelopeCount > 0.0)
        advanceEnvelope (envelopeWraps (mix.envShape), envelopeLevel, envelopeDirection,
                         static_cast<int64_t> (envelopeCount));

    if (noiseHeard && ! toneHeard && ! envelopeHeard)
    {
        // The commonest busy frame, noise at a high rate under a steady tone and level: the
        // output is one of two values, and only the register's edges move it.
        const int level = mix.useEnvelopeLevel ? (static_cast<int> (envelopeLevel) & 31) : mix.fixedLevel5;
        const float high = outputs[level & -(toneBit | (mix.toneMask ? 0 : 1))];
        clockNoiseEdges (frame, noiseSum, noiseStepNow, static_cast<int64_t> (noiseCount), high, outputs[0], value);
    }
    else if (toneHeard || noiseHeard || envelopeHeard)
    {
        // What is left of each counter's counts, as the phase less the count still to come:
        // (p + s - j) for count j. Dividing by the step gives the instant.
        double toneLeft = toneHeard ? toneCount : 0.0;
        double noiseLeft = noiseHeard ? noiseCount : 0.0;
        double envelopeLeft = envelopeHeard ? envelopeCount : 0.0;
        toneSum -= 1.0;
        noiseSum -= 1.0;
        envelopeSum -= 1.0;
        const double toneScale = toneHeard ? 1.0 / toneStepNow : 0.0;
        const double noiseScale = noiseHeard ? 1.0 / noiseStepNow : 0.0;
        const double envelopeScale = envelopeHeard ? 1.0 / envelopeStepNow : 0.0;

        EnvelopeWalk walk (envelopeWraps (mix.envShape), envelopeLevel, envelopeDirection);
        const int toneOpen = mix.toneMask ? 0 : 1;
        const uint32_t noiseOpen = mix.noiseMask ? 0u : 1u;
        const int fixedLevel = mix.fixedLevel5;
        const bool useEnvelopeLevel = mix.useEnvelopeLevel;
        int bit = toneBit;
        uint32_t bits = noiseBits;

        while (toneLeft > 0.0 || noiseLeft > 0.0 || envelopeLeft > 0.0)
        {
            const double toneAt = toneLeft > 0.0 ? toneSum * toneScale : -1.0;
            const double noiseAt = noiseLeft > 0.0 ? noiseSum * noiseScale : -1.0;
            const double envelopeAt = envelopeLeft > 0.0 ? envelopeSum * envelopeScale : -1.0;
            double at;
            if (toneAt >= noiseAt && toneAt >= envelopeAt)
            {
                at = toneAt;
                bit = 1 - bit;
                toneSum -= 1.0;
                toneLeft -= 1.0;
            }
            else if (noiseAt >= envelopeAt)
            {
                at = noiseAt;
                bits = clockNoiseRegister (bits);
                noiseSum -= 1.0;
                noiseLeft -= 1.0;
            }
            else
            {
                at = envelopeAt;
                walk.advance (1);
                envelopeSum -= 1.0;
                envelopeLeft -= 1.0;
            }

            const int level = useEnvelopeLevel ? walk.level() : fixedLevel;
            const int open = (bit | toneOpen) & static_cast<int> ((bits >> 16) | noiseOpen);
            const float next = outputs[level & -open];
            if (next != value)
            {
                stage->addStep (frame, static_cast<float> (at), next - value);
                value = next;
            }
        }

        toneBit = bit;
        noiseBits = bits;
        if (envelopeHeard)
            walk.store (envelopeLevel, envelopeDirection);
    }

    if (noiseCount > 0.0)
    {
        noiseRegister = noiseRegisterValue (noiseBits);
        noiseBit = noiseBitValue (noiseBits);
    }

    // Only a counter the mixer hears but that was clocked in one go above (far too fast to be
    // heard as edges) can leave the level elsewhere: its change is put in the middle of the frame.
    if ((mix.toneMask && toneCount > 0.0 && ! toneHeard) || (mix.noiseMask && noiseCount > 0.0 && ! noiseHeard)
        || (mix.useEnvelopeLevel && envelopeCount > 0.0 && ! envelopeHeard))
    {
        const float end = mixedOutput (mix);
        if (end != value)
            stage->addStep (frame, 0.5f, end - value);
        value = end;
    }
    return value;
}
} // namespace vrell

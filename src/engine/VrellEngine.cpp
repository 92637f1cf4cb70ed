#include "VrellEngine.h"

#include "ChipClock.h"
#include "Commands.h"
#include "EnvelopeGenerator.h"
#include "Mixer.h"
#include "NoiseGenerator.h"
#include "ToneGenerator.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace vrell
{
namespace
{
    bool sameBits (double a, double b) noexcept
    {
        uint64_t x, y;
        std::memcpy (&x, &a, sizeof x);
        std::memcpy (&y, &b, sizeof y);
        return x == y;
    }

    // Positions only ever hold 32-bit loop points or one past them; saturate anyway rather
    // than convert out of range.
    int positionToInt (double position) noexcept
    {
        if (position >= 2147483647.0)
            return INT_MAX;
        if (position > -2147483648.0)
            return static_cast<int> (position);
        return INT_MIN;
    }

    // The indices are rewritten on every frame from the parameters. Storing only when the value
    // differs leaves the same value behind and saves a locked store per frame.
    void publishIndex (std::atomic<int>& index, int value) noexcept
    {
        if (index.load (std::memory_order_relaxed) != value)
            index.store (value, std::memory_order_seq_cst);
    }

    // Bitwise equality of two parameter blocks, asked on every frame.
    bool sameParameters (const EngineParameters& a, const EngineParameters& b) noexcept
    {
        static_assert (sizeof (EngineParameters) == 64, "sixteen floats, no padding");
#if defined(__SSE2__)
        const auto* x = reinterpret_cast<const __m128i*> (&a);
        const auto* y = reinterpret_cast<const __m128i*> (&b);
        const __m128i e0 = _mm_cmpeq_epi32 (_mm_loadu_si128 (x), _mm_loadu_si128 (y));
        const __m128i e1 = _mm_cmpeq_epi32 (_mm_loadu_si128 (x + 1), _mm_loadu_si128 (y + 1));
        const __m128i e2 = _mm_cmpeq_epi32 (_mm_loadu_si128 (x + 2), _mm_loadu_si128 (y + 2));
        const __m128i e3 = _mm_cmpeq_epi32 (_mm_loadu_si128 (x + 3), _mm_loadu_si128 (y + 3));
        return _mm_movemask_epi8 (_mm_and_si128 (_mm_and_si128 (e0, e1), _mm_and_si128 (e2, e3))) == 0xFFFF;
#else
        return std::memcmp (&a, &b, sizeof a) == 0;
#endif
    }

    double clampSampleRate (double rate) noexcept
    {
        if (! (rate >= VrellEngine::kMinSampleRate))
            return VrellEngine::kMinSampleRate;
        return std::min (rate, VrellEngine::kMaxSampleRate);
    }

    constexpr double kToneRegisterRange = 4096.0;
    constexpr double kEnvelopeRegisterRange = 65536.0;
    constexpr double kTicksPerSecond = 50.0;
} // namespace

VrellEngine::VrellEngine (const BankCells& bankToPlay, std::atomic<int>& sampleIndexToPublish,
                          std::atomic<int>& ornamentIndexToPublish, std::atomic<int>& playingStepToPublish) noexcept
    : bank (bankToPlay),
      currentSampleIndex (sampleIndexToPublish),
      currentOrnamentIndex (ornamentIndexToPublish),
      playingStep (&playingStepToPublish)
{
    refreshSampleRateCaches();
    reset();
}

void VrellEngine::reset() noexcept
{
    tonePhase = 0.0;
    toneBit = 0;
    noiseBits = kNoiseRegisterReset;
    noiseRegister = kNoiseRegisterReset;
    noisePhase = 0.0;
    noiseBit = 0.0;
    envelopePhase = 0.0;
    envelopeLevel = kEnvelopeTop;
    envelopeDirection = -1.0;
    lastEnvelopeShape = -1.0;
    tonePeriod = 0.0;
    envelopePeriod = 0.0;
    toneShiftAccumulator = 0.0;
    volumeAccumulator = 0.0;
    commandTickCounter = 0.0;
    portamentoTarget = 0.0;
    gateTickCounter = 0.0;
    gateState = 1.0;
    noiseAccumulator = 0.0;
    envelopeOffsetAccumulator = 0.0;
    lastBaseTonePeriod = 0.0;
    lastBaseEnvelopePeriod = 0.0;
    lastGate = 0.0;
    lastFrequency = 0.0;
    lastNoteFrequency = 0.0;
    tickPhase = 0.0;
    samplePosition = 0.0;
    ornamentPosition = 0.0;

    effectiveTonePeriod = 0.0;
    noisePeriod = 0.0;
    effectiveEnvelopePeriod = 0.0;
    fixedVolume = 0;
    lastOutput = 0.0f;
    gridClock = nullptr;
    vibrato.restart();

    plan.valid = false;
}

void VrellEngine::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = clampSampleRate (newSampleRate);
    refreshSampleRateCaches();
}

void VrellEngine::refreshSampleRateCaches() noexcept
{
    sampleRate = clampSampleRate (sampleRate);
    cachedSampleRate = sampleRate;
    tickLength = sampleRate / kTicksPerSecond;

    for (int i = 0; i < kNoiseTableSize; ++i)
        noiseSteps[i] = noiseRate (static_cast<double> (i + kNoiseTableLow)) / sampleRate;

    toneStepValid = false;
    envelopeStepValid = false;
    plan.valid = false;
}

void VrellEngine::takeParameters (const EngineParameters& p) noexcept
{
    cachedParameters = p;
    settings = settingsFrom (p);
    settingsValid = true;
    publishedSampleIndex = sampleIndexFor (p);
    publishedOrnamentIndex = std::clamp (parameterToInt (p.ornament), 0, kNumOrnamentSlots - 1);
    basePeriodsValid = false;
    plan.valid = false;
}

void VrellEngine::refreshOutputs (double gate) noexcept
{
    for (int level = 0; level < 32; ++level)
        outputs[level] = outputValue (gate, volumeIndex (static_cast<double> (std::max (level - levelDrop, 0)), gateState));
    outputsGate = gate;
    outputsGateState = gateState;
    outputsValid = true;
}

// The hit paths below are inline (position-independent code would not inline them otherwise);
// the misses are rare and stay out of line.
inline double VrellEngine::toneStepFor (double period) noexcept
{
    // +0 and -0 compare equal and give the same rate.
    if (! toneStepValid || ! (period == toneStepPeriod))
        refreshToneStep (period);
    return toneStep;
}

void VrellEngine::refreshToneStep (double period) noexcept
{
    toneStepPeriod = period;
    toneStep = toneRate (period) / sampleRate;
    toneStepValid = true;
}

inline double VrellEngine::envelopeStepFor (double period) noexcept
{
    if (! envelopeStepValid || ! (period == envelopeStepPeriod))
        refreshEnvelopeStep (period);
    return envelopeStep;
}

void VrellEngine::refreshEnvelopeStep (double period) noexcept
{
    envelopeStepPeriod = period;
    envelopeStep = envelopeRate (period) / sampleRate;
    envelopeStepValid = true;
}

inline double VrellEngine::noiseStepFor (double period) const noexcept
{
    // The noise period is a whole number in -31..31 unless a field was written from outside.
    if (period >= kNoiseTableLow && period < kNoiseTableLow + kNoiseTableSize)
    {
        const auto whole = static_cast<int> (period);
        if (whole == period)
            return noiseSteps[whole - kNoiseTableLow];
    }
    return noiseRate (period) / sampleRate;
}

inline double VrellEngine::ornamentDivided (int ornamentOffset) noexcept
{
    if (ornamentOffset != ornamentPowOffset || ! ornamentQuotientValid || ! sameBits (tonePeriod, ornamentDividend))
        refreshOrnamentQuotient (ornamentOffset);
    return ornamentQuotient;
}

void VrellEngine::refreshOrnamentQuotient (int ornamentOffset) noexcept
{
    if (ornamentOffset != ornamentPowOffset)
    {
        ornamentPowOffset = ornamentOffset;
        ornamentPow = std::pow (2.0, static_cast<double> (ornamentOffset) / 12.0);
    }
    // An offset below about -12900 semitones underflows the divisor to 0: the period is then
    // unbounded, which the tone generator plays as period 0, the same as any other period whose
    // rate is not a number. Not dividing keeps the arithmetic defined.
    ornamentDividend = tonePeriod;
    ornamentQuotient = ornamentPow != 0.0 ? tonePeriod / ornamentPow : std::numeric_limits<double>::infinity();
    ornamentQuotientValid = true;
}

void VrellEngine::startNote (bool resetTone) noexcept
{
    const EngineSettings& s = settings;
    noiseBits = kNoiseRegisterReset;
    noiseRegister = kNoiseRegisterReset;
    noisePhase = 0.0;
    noiseBit = 0.0;
    envelopePhase = 0.0;
    if (resetTone)
    {
        tonePhase = 0.0;
        toneBit = 0;
    }

    // The portamento glides from wherever the previous note left the period.
    if (s.cmdType == tonePortamento)
        portamentoTarget = basePeriods.tone;
    else
        tonePeriod = basePeriods.tone;

    envelopePeriod = basePeriods.envelope;
    commandTickCounter = 0.0;
    gateTickCounter = 0.0;
    gateState = 1.0;

    if (gridClock == nullptr)
        tickPhase = 0.0;
    samplePosition = s.cmdType == sampleStartStep ? static_cast<double> (s.smpStartStep) : 0.0;
    ornamentPosition = s.cmdType == ornamentStartStep ? static_cast<double> (s.ornStartStep) : 0.0;
    toneShiftAccumulator = 0.0;
    volumeAccumulator = 0.0;
    noiseAccumulator = 0.0;
    envelopeOffsetAccumulator = 0.0;

    if (s.cmdSpeed == 0)
        actCommandAtNoteStart (s.cmdType, s.cmdSteps, tonePeriod, envelopePeriod);

    startEnvelopeForNote (s.envShape, envelopeLevel, envelopeDirection);
}

void VrellEngine::runTick (const StepValues& step, int sampleIndex, int ornamentSlot) noexcept
{
    const EngineSettings& s = settings;
    if (s.cmdType == gateCommand)
        runGateTick (s.gateOn, s.gateOff, gateTickCounter, gateState);
    else
        runCommandTick (s.cmdType, s.cmdSpeed, s.cmdSteps, portamentoTarget, commandTickCounter, gateState,
                        tonePeriod, envelopePeriod);

    accumulateStep (step, volumeAccumulator, toneShiftAccumulator, noiseAccumulator, envelopeOffsetAccumulator);

    samplePosition = nextPosition (samplePosition, bank.sampleLoopStart[sampleIndex].get(),
                                   bank.sampleLoopEnd[sampleIndex].get());
    playingStep->store (positionToInt (samplePosition), std::memory_order_release);

    if (isActiveOrnamentSlot (ornamentSlot))
        ornamentPosition = nextPosition (ornamentPosition, bank.ornamentLoopStart[ornamentSlot].get(),
                                         bank.ornamentLoopEnd[ornamentSlot].get());
}

inline VrellEngine::StepCells VrellEngine::readCells (int sampleIndex, int ornamentSlot) const noexcept
{
    const int u = stepAt (samplePosition);
    StepCells c;
    c.envData = bank.envData[sampleIndex][u].get();
    c.noiseData = bank.noiseData[sampleIndex][u].get();
    c.valData = bank.valData[sampleIndex][u].get();
    c.maskTData = bank.maskTData[sampleIndex][u].get();
    c.maskNData = bank.maskNData[sampleIndex][u].get();
    c.maskEData = bank.maskEData[sampleIndex][u].get();
    c.opsVol = bank.ops[sampleIndex][u][opsVol].get();
    c.opsTone = bank.ops[sampleIndex][u][opsTone].get();
    c.opsEnv = bank.ops[sampleIndex][u][opsEnv].get();
    c.ornData = isActiveOrnamentSlot (ornamentSlot) ? bank.ornData[ornamentSlot][stepAt (ornamentPosition)].get() : 0;
    return c;
}

float VrellEngine::processSample (double frequency, double gate, bool triggered, int sampleIndex,
                                  int ornamentSlot, const EngineParameters& p, double pitchFactor,
                                  const VoiceExpression& expression) noexcept
{
    if (! (sampleRate == cachedSampleRate))
        refreshSampleRateCaches();

    if (! settingsValid || ! sameParameters (p, cachedParameters))
        takeParameters (p);
    takeExpression (expression);

    // Times 1.0 the product is the key's frequency, bit for bit; so is the product without a
    // vibrato. A strike starts the vibrato's cycle at the key's own pitch.
    double sounding = frequency * pitchFactor;
    if (triggered || (gate > 0.0 && lastGate <= 0.0))
        vibrato.restart();
    if (expression.vibratoCents > 0.0)
        sounding *= vibrato.factor (expression.vibratoCents, expression.vibratoDelay, sampleRate);
    vibrato.advance (1);

    return frameAt (sounding, frequency, gate, triggered, sampleIndex, ornamentSlot);
}

float VrellEngine::frameAt (double sounding, double frequency, double gate, bool triggered, int sampleIndex,
                            int ornamentSlot) noexcept
{
    // 1. Publish the indices the editor shows.
    publishIndex (currentSampleIndex, publishedSampleIndex);
    publishIndex (currentOrnamentIndex, publishedOrnamentIndex);

    // Between ticks a frame depends only on the parameters, the note (frequency, gate, strike),
    // the cells it reads and the engine fields, which only full frames change. With all of
    // them as the last full frame left them, steps 3 to 7 would change nothing: only the
    // generators move. (Which sample or ornament the cells come from does not matter, only
    // their values; the loop points are read at ticks alone.)
    const int si = std::clamp (sampleIndex, 0, kNumSamples - 1);
    if (plan.valid && ! triggered && sounding == lastFrequency && frequency == lastNoteFrequency && gate == lastGate
        && tickPhase + 1.0 < tickLength && readCells (si, ornamentSlot) == plan.cells)
        return stage == nullptr ? steadyFrame() : steadyFrameClean();

    return fullFrame (sounding, frequency, gate, triggered, si, ornamentSlot);
}

void VrellEngine::takeExpression (const VoiceExpression& expression) noexcept
{
    // A new drop changes the table every level is read from: the next frame builds it afresh.
    const int drop = 2 * std::clamp (expression.volumeDrop, 0, 15);
    if (drop != levelDrop)
    {
        levelDrop = drop;
        outputsValid = false;
        plan.valid = false;
    }
    vibrato.setStep (expression.vibratoRate, sampleRate);
}

int VrellEngine::renderRest (double frequency, double gate, int sampleIndex, int ornamentSlot,
                             const EngineParameters& p, float* out, int maxFrames, double pitchFactor,
                             const VoiceExpression& expression) noexcept
{
    // Up to the next tick, full frames until the plan holds (the frame after a tick reads the
    // new step), then the generators alone. Under a vibrato the sounding frequency holds only
    // until the vibrato works its factor out afresh: that frame is a frame of its own.
    const bool withVibrato = expression.vibratoCents > 0.0;
    const int si = std::clamp (sampleIndex, 0, kNumSamples - 1);
    int done = 0;
    while (done < maxFrames && tickPhase + 1.0 < tickLength)
    {
        int room = maxFrames - done;
        double sounding = frequency * pitchFactor;
        if (withVibrato)
        {
            const int64_t held = vibrato.framesHeld (expression.vibratoCents, expression.vibratoDelay);
            if (held == 0)
            {
                out[done++] = processSample (frequency, gate, false, sampleIndex, ornamentSlot, p, pitchFactor, expression);
                continue;
            }
            room = held < room ? static_cast<int> (held) : room;
            sounding *= vibrato.factor (expression.vibratoCents, expression.vibratoDelay, sampleRate);
        }

        if (plan.valid && sounding == lastFrequency && frequency == lastNoteFrequency && gate == lastGate
            && readCells (si, ornamentSlot) == plan.cells)
        {
            const int n = stage == nullptr ? renderSteady (out + done, room) : renderSteadyClean (out + done, room);
            vibrato.advance (n);
            done += n;
        }
        else
            out[done++] = processSample (frequency, gate, false, sampleIndex, ornamentSlot, p, pitchFactor, expression);
    }
    return done;
}

// steadyFrame, over and over with the state in locals, up to the next tick. The noise and the
// envelope take their whole counts through PhaseStep, the envelope's level walks as one
// position, and the mixer has no branches: each frame's work does not wait on the last's more
// than it must.
int VrellEngine::renderSteady (float* out, int maxFrames) noexcept
{
    double tick = tickPhase;
    double phaseOfTone = tonePhase;
    int bitOfTone = toneBit;
    double phaseOfNoise = noisePhase;
    uint32_t bits = noiseBits;
    double phaseOfEnvelope = envelopePhase;
    EnvelopeWalk envelope (envelopeWraps (plan.envShape), envelopeLevel, envelopeDirection);

    const double tickEnd = tickLength;
    const double stepOfTone = plan.toneStep;
    const PhaseStep noiseClock (plan.noiseStep);
    const PhaseStep envelopeClock (plan.envelopeStep);
    const bool useEnvelopeLevel = plan.useEnvelopeLevel;
    const int fixedLevel5 = plan.fixedLevel5;
    // A generator that is masked out always lets the level through.
    const int toneOpen = plan.toneMask ? 0 : 1;
    const uint32_t noiseOpen = plan.noiseMask ? 0u : 1u;
    const float* const levels = outputs;

    int n = 0;
    for (; n < maxFrames && tick + 1.0 < tickEnd; ++n)
    {
        tick += 1.0;
        clockTone (phaseOfTone, bitOfTone, stepOfTone);
        bits = advanceNoiseRegister (bits, noiseClock.advance (phaseOfNoise));
        envelope.advance (envelopeClock.advance (phaseOfEnvelope));

        const int volume = useEnvelopeLevel ? envelope.level() : fixedLevel5;
        const int open = (bitOfTone | toneOpen) & static_cast<int> ((bits >> 16) | noiseOpen);
        out[n] = levels[volume & -open];
    }

    tickPhase = tick;
    tonePhase = phaseOfTone;
    toneBit = bitOfTone;
    noisePhase = phaseOfNoise;
    noiseBits = bits;
    noiseRegister = noiseRegisterValue (bits);
    noiseBit = noiseBitValue (bits);
    envelopePhase = phaseOfEnvelope;
    envelope.store (envelopeLevel, envelopeDirection);
    if (n > 0)
        lastOutput = out[n - 1];
    return n;
}

float VrellEngine::steadyFrame() noexcept
{
    tickPhase += 1.0;

    clockTone (tonePhase, toneBit, plan.toneStep);
    clockNoise (noisePhase, noiseBits, noiseRegister, noiseBit, plan.noiseStep);
    clockEnvelope (plan.envShape, envelopePhase, envelopeLevel, envelopeDirection, plan.envelopeStep);

    int level = plan.useEnvelopeLevel ? (static_cast<int> (envelopeLevel) & 31) : plan.fixedLevel5;
    if ((plan.toneMask && toneBit == 0) || (plan.noiseMask && noiseBit == 0.0))
        level = 0;
    lastOutput = outputs[level];
    return lastOutput;
}

float VrellEngine::fullFrame (double frequency, double noteFrequency, double gate, bool triggered, int si,
                              int ornamentSlot) noexcept
{
    const EngineSettings& s = settings;

    // 3. Base periods. A change in mid-note moves the running periods by the difference, so
    // what the commands added survives; the portamento owns the tone period.
    if (! basePeriodsValid || ! (frequency == basePeriodsFrequency))
    {
        basePeriods = basePeriodsFor (frequency, s.perfectPitch, s.ratioIdx, s.manualEnvelope, s.manualEnvVal);
        basePeriodsFrequency = frequency;
        basePeriodsValid = true;
    }
    if (lastBaseTonePeriod > 0.0 && s.cmdType != tonePortamento && basePeriods.tone != lastBaseTonePeriod)
        tonePeriod += basePeriods.tone - lastBaseTonePeriod;
    if (lastBaseEnvelopePeriod > 0.0 && basePeriods.envelope != lastBaseEnvelopePeriod)
        envelopePeriod += basePeriods.envelope - lastBaseEnvelopePeriod;
    lastBaseTonePeriod = basePeriods.tone;
    lastBaseEnvelopePeriod = basePeriods.envelope;

    // 4. Note start: a strike or a rising gate restarts everything; a new key under a held
    // gate (a release falling back to an older key) keeps the tone's phase. A bend alone moved
    // the base periods above and restarts nothing.
    if (triggered)
        startNote (true);
    else if (gate > 0.0)
    {
        if (lastGate <= 0.0)
            startNote (true);
        else if (noteFrequency != lastNoteFrequency)
            startNote (false);
    }
    lastGate = gate;
    lastFrequency = frequency;
    lastNoteFrequency = noteFrequency;

    // 5. The current steps. These values serve the whole frame, a tick frame included.
    const StepCells cells = readCells (si, ornamentSlot);
    const StepValues step = stepValuesOf (cells.envData, cells.noiseData, cells.valData, cells.maskTData,
                                          cells.maskNData, cells.maskEData, cells.opsVol, cells.opsTone,
                                          cells.opsEnv, s.patternNoise);
    const int ornamentOffset = cells.ornData;

    // 6. The tick; with the gate down the sequencer stands still.
    tickPhase += 1.0;
    if (tickPhase >= tickLength)
    {
        if (gridClock == nullptr)
            tickPhase -= tickLength;
        else
        {
            const int next = gridClock->nextTickFrame (gridTickFrame + 1);
            tickPhase = 0.0;
            tickLength = static_cast<double> (next - gridTickFrame);
            gridTickFrame = next;
        }
        if (gate > 0.5)
            runTick (step, si, ornamentSlot);
    }

    // 7. The chip's registers. Dividing by 2^0 = 1 is exact, so offset 0 skips it.
    const double divided = ornamentOffset == 0 ? tonePeriod : ornamentDivided (ornamentOffset);
    effectiveTonePeriod = wrapPeriod (divided - toneShiftAccumulator - step.toneShift, kToneRegisterRange);
    const NoiseAndEnvelopeShift shift = composeNoiseAndEnvelopeShift (step, noiseAccumulator, envelopeOffsetAccumulator);
    noisePeriod = shift.noisePeriod;
    effectiveEnvelopePeriod = wrapPeriod (shift.envelopeOffset + envelopePeriod, kEnvelopeRegisterRange);
    fixedVolume = fixedVolumeOf (volumeAccumulator, step);

    // 8. The generators run whether or not a key is held.
    const double toneStepNow = toneStepFor (effectiveTonePeriod);
    const double noiseStepNow = noiseStepFor (noisePeriod);
    // Shape 4 never lends its level; the envelope level is not scaled by noteVol.
    const bool useEnvelopeLevel = step.envelopeMask && s.envShape != 4;
    const int fixedLevel5 = fixedVolumeLevel (fixedVolume, s.noteVol);
    double envelopeStepNow = 0.0;
    float out = 0.0f;
    if (stage == nullptr)
    {
        clockTone (tonePhase, toneBit, toneStepNow);
        clockNoise (noisePhase, noiseBits, noiseRegister, noiseBit, noiseStepNow);
        followEnvelopeShape (s.envShape, lastEnvelopeShape, envelopePhase, envelopeLevel, envelopeDirection);
        envelopeStepNow = envelopeStepFor (effectiveEnvelopePeriod);
        clockEnvelope (s.envShape, envelopePhase, envelopeLevel, envelopeDirection, envelopeStepNow);

        // 9. Mixer.
        double volumeLevel5 = useEnvelopeLevel ? envelopeLevel : static_cast<double> (fixedLevel5);
        if (levelDrop != 0)
            volumeLevel5 = std::max (volumeLevel5 - levelDrop, 0.0);
        const double mixed = mixLevel (volumeLevel5, step.toneMask, step.noiseMask, toneBit, noiseBit);
        out = outputValue (gate, volumeIndex (mixed, gateState));
    }

    // What the next frames need while nothing but time moves.
    if (! outputsValid || ! (gate == outputsGate) || ! (gateState == outputsGateState))
        refreshOutputs (gate);

    if (stage != nullptr)
    {
        // Everything above happened at the frame's start; then the generators run through it.
        // (The mixer reads the same table the steady frames read: it holds exactly the values
        // the exact mixer computes.)
        followEnvelopeShape (s.envShape, lastEnvelopeShape, envelopePhase, envelopeLevel, envelopeDirection);
        envelopeStepNow = envelopeStepFor (effectiveEnvelopePeriod);
        const Mix mix { step.toneMask, step.noiseMask, useEnvelopeLevel, fixedLevel5, s.envShape };
        out = clockClean (toneStepNow, noiseStepNow, envelopeStepNow, mix, mixedOutput (mix));
    }
    lastOutput = out;
    plan.valid = true;
    plan.cells = cells;
    plan.toneStep = toneStepNow;
    plan.noiseStep = noiseStepNow;
    plan.envelopeStep = envelopeStepNow;
    plan.envShape = s.envShape;
    plan.toneMask = step.toneMask;
    plan.noiseMask = step.noiseMask;
    plan.useEnvelopeLevel = useEnvelopeLevel;
    plan.fixedLevel5 = fixedLevel5;
    return out;
}
} // namespace vrell

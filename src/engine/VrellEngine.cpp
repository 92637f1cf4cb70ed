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
      playingStep (playingStepToPublish)
{
    refreshSampleRateCaches();
    reset();
}

void VrellEngine::reset() noexcept
{
    tonePhase = 0.0;
    toneBit = 0;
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
    tickPhase = 0.0;
    samplePosition = 0.0;
    ornamentPosition = 0.0;

    effectiveTonePeriod = 0.0;
    noisePeriod = 0.0;
    effectiveEnvelopePeriod = 0.0;
    fixedVolume = 0;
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
}

double VrellEngine::toneStepFor (double period) noexcept
{
    // +0 and -0 compare equal and give the same rate.
    if (! toneStepValid || ! (period == toneStepPeriod))
    {
        toneStepPeriod = period;
        toneStep = toneRate (period) / sampleRate;
        toneStepValid = true;
    }
    return toneStep;
}

double VrellEngine::envelopeStepFor (double period) noexcept
{
    if (! envelopeStepValid || ! (period == envelopeStepPeriod))
    {
        envelopeStepPeriod = period;
        envelopeStep = envelopeRate (period) / sampleRate;
        envelopeStepValid = true;
    }
    return envelopeStep;
}

double VrellEngine::noiseStepFor (double period) noexcept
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

double VrellEngine::ornamentDivided (int ornamentOffset) noexcept
{
    if (ornamentOffset != ornamentPowOffset)
    {
        ornamentPowOffset = ornamentOffset;
        ornamentPow = std::pow (2.0, static_cast<double> (ornamentOffset) / 12.0);
        ornamentQuotientValid = false;
    }
    if (! ornamentQuotientValid || ! sameBits (tonePeriod, ornamentDividend))
    {
        ornamentDividend = tonePeriod;
        ornamentQuotient = tonePeriod / ornamentPow;
        ornamentQuotientValid = true;
    }
    return ornamentQuotient;
}

void VrellEngine::startNote (bool resetTone, const EngineSettings& s) noexcept
{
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

void VrellEngine::runTick (const StepValues& step, int sampleIndex, int ornamentSlot, const EngineSettings& s) noexcept
{
    if (s.cmdType == gateCommand)
        runGateTick (s.gateOn, s.gateOff, gateTickCounter, gateState);
    else
        runCommandTick (s.cmdType, s.cmdSpeed, s.cmdSteps, portamentoTarget, commandTickCounter, gateState,
                        tonePeriod, envelopePeriod);

    accumulateStep (step, volumeAccumulator, toneShiftAccumulator, noiseAccumulator, envelopeOffsetAccumulator);

    samplePosition = nextPosition (samplePosition, bank.sampleLoopStart[sampleIndex].get(),
                                   bank.sampleLoopEnd[sampleIndex].get());
    playingStep.store (positionToInt (samplePosition), std::memory_order_release);

    if (isActiveOrnamentSlot (ornamentSlot))
        ornamentPosition = nextPosition (ornamentPosition, bank.ornamentLoopStart[ornamentSlot].get(),
                                         bank.ornamentLoopEnd[ornamentSlot].get());
}

float VrellEngine::processSample (double frequency, double gate, bool triggered, int sampleIndex,
                                  int ornamentSlot, const EngineParameters& p) noexcept
{
    if (! (sampleRate == cachedSampleRate))
        refreshSampleRateCaches();

    if (! settingsValid || std::memcmp (&p, &cachedParameters, sizeof p) != 0)
    {
        cachedParameters = p;
        settings = settingsFrom (p);
        settingsValid = true;
        publishedSampleIndex = sampleIndexFor (p);
        publishedOrnamentIndex = std::clamp (parameterToInt (p.ornament), 0, kNumOrnamentSlots - 1);
        basePeriodsValid = false;
    }
    const EngineSettings& s = settings;

    // 1. Publish the indices the editor shows.
    publishIndex (currentSampleIndex, publishedSampleIndex);
    publishIndex (currentOrnamentIndex, publishedOrnamentIndex);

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

    // 4. Note start: a strike or a rising gate restarts everything; a new pitch under a held
    // gate (a release falling back to an older key) keeps the tone's phase.
    if (triggered)
        startNote (true, s);
    else if (gate > 0.0)
    {
        if (lastGate <= 0.0)
            startNote (true, s);
        else if (frequency != lastFrequency)
            startNote (false, s);
    }
    lastGate = gate;
    lastFrequency = frequency;

    // 5. The current steps. These values serve the whole frame, a tick frame included.
    const int si = std::clamp (sampleIndex, 0, kNumSamples - 1);
    const StepValues step = readStep (bank, si, stepAt (samplePosition), s.patternNoise);
    const int ornamentOffset = isActiveOrnamentSlot (ornamentSlot)
                                   ? bank.ornData[ornamentSlot][stepAt (ornamentPosition)].get()
                                   : 0;

    // 6. The 50 Hz tick; with the gate down the sequencer stands still.
    tickPhase += 1.0;
    if (tickPhase >= tickLength)
    {
        tickPhase -= tickLength;
        if (gate > 0.5)
            runTick (step, si, ornamentSlot, s);
    }

    // 7. The chip's registers. Dividing by 2^0 = 1 is exact, so offset 0 skips it.
    const double divided = ornamentOffset == 0 ? tonePeriod : ornamentDivided (ornamentOffset);
    effectiveTonePeriod = wrapPeriod (divided - toneShiftAccumulator - step.toneShift, kToneRegisterRange);
    const NoiseAndEnvelopeShift shift = composeNoiseAndEnvelopeShift (step, noiseAccumulator, envelopeOffsetAccumulator);
    noisePeriod = shift.noisePeriod;
    effectiveEnvelopePeriod = wrapPeriod (shift.envelopeOffset + envelopePeriod, kEnvelopeRegisterRange);
    fixedVolume = fixedVolumeOf (volumeAccumulator, step);

    // 8. The generators run whether or not a key is held.
    clockTone (tonePhase, toneBit, toneStepFor (effectiveTonePeriod));
    clockNoise (noisePhase, noiseRegister, noiseBit, noiseStepFor (noisePeriod));
    followEnvelopeShape (s.envShape, lastEnvelopeShape, envelopePhase, envelopeLevel, envelopeDirection);
    clockEnvelope (s.envShape, envelopePhase, envelopeLevel, envelopeDirection, envelopeStepFor (effectiveEnvelopePeriod));

    // 9. Mixer. Shape 4 never lends its level; the envelope level is not scaled by noteVol.
    const double volumeLevel5 = (step.envelopeMask && s.envShape != 4)
                                    ? envelopeLevel
                                    : static_cast<double> (fixedVolumeLevel (fixedVolume, s.noteVol));
    const double mixed = mixLevel (volumeLevel5, step.toneMask, step.noiseMask, toneBit, noiseBit);
    return outputValue (gate, volumeIndex (mixed, gateState));
}
} // namespace vrell

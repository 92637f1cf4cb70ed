// One engine rendering held notes, frame by frame, as the block loop drives it. Items are
// frames; "xRealTime" is seconds of 48 kHz audio rendered per second of one core.

#include "bank/BankCells.h"
#include "engine/EngineParameters.h"
#include "engine/VrellEngine.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <functional>

namespace
{
using namespace vrell;

constexpr double kRate = 48000.0;
constexpr int kBlock = 4800;

struct Voice
{
    BankCells bank;
    std::atomic<int> currentSampleIndex { 0 }, currentOrnamentIndex { 0 }, playingStep { -1 };
    VrellEngine engine { bank, currentSampleIndex, currentOrnamentIndex, playingStep };
    EngineParameters params;
};

void renderHeldNote (benchmark::State& state, Voice& voice, int note)
{
    voice.engine.setSampleRate (kRate);
    const double frequency = 440.0 * std::pow (2.0, (note - 69) / 12.0);
    const int sampleIndex = sampleIndexFor (voice.params);
    const int ornamentSlot = ornamentSlotFor (voice.params);

    bool triggered = true;
    double sum = 0.0;
    for (auto _ : state)
    {
        for (int i = 0; i < kBlock; ++i)
        {
            sum += voice.engine.processSample (frequency, 1.0, triggered, sampleIndex, ornamentSlot, voice.params);
            triggered = false;
        }
        benchmark::DoNotOptimize (sum);
    }

    const auto frames = static_cast<double> (state.iterations()) * kBlock;
    state.SetItemsProcessed (static_cast<int64_t> (frames));
    state.counters["xRealTime"] = benchmark::Counter (frames / kRate, benchmark::Counter::kIsRate);
}

// The same through renderRun, in runs up to each tick as the block loop asks for them.
void renderHeldNoteInRuns (benchmark::State& state, Voice& voice, int note)
{
    voice.engine.setSampleRate (kRate);
    const double frequency = 440.0 * std::pow (2.0, (note - 69) / 12.0);
    const int sampleIndex = sampleIndexFor (voice.params);
    const int ornamentSlot = ornamentSlotFor (voice.params);

    static float out[kBlock];
    bool triggered = true;
    for (auto _ : state)
    {
        for (int i = 0; i < kBlock;)
        {
            i += voice.engine.renderRun (frequency, 1.0, triggered, sampleIndex, ornamentSlot, voice.params, out + i, kBlock - i);
            triggered = false;
        }
        benchmark::DoNotOptimize (out[kBlock - 1]);
    }

    const auto frames = static_cast<double> (state.iterations()) * kBlock;
    state.SetItemsProcessed (static_cast<int64_t> (frames));
    state.counters["xRealTime"] = benchmark::Counter (frames / kRate, benchmark::Counter::kIsRate);
}

// (a) The default bank and parameters: step 0 forever, tone and noise mixed, perfect pitch.
void HeldNoteDefaultSample (benchmark::State& state)
{
    Voice voice;
    renderHeldNote (state, voice, 69);
}
BENCHMARK (HeldNoteDefaultSample);

void HeldNoteDefaultSampleInRuns (benchmark::State& state)
{
    Voice voice;
    renderHeldNoteInRuns (state, voice, 69);
}
BENCHMARK (HeldNoteDefaultSampleInRuns);

// A sample that keeps every per-frame value moving: eight looping steps with tone slides,
// noise shifts and volume slides, under a looping ornament.
void loadBusyInstrument (Voice& voice)
{
    BankCells& b = voice.bank;
    for (int step = 0; step < 8; ++step)
    {
        b.envData[0][step].set (15 - step);
        b.noiseData[0][step].set (step * 3);
        b.valData[0][step].set (step % 2 == 0 ? 3 : -2);
        b.maskTData[0][step].set (1);
        b.maskNData[0][step].set (step % 3 == 0 ? 1 : 0);
        b.maskEData[0][step].set (0);
        b.ops[0][step][opsVol].set (step % 4 == 0 ? 2 : 0);
        b.ops[0][step][opsTone].set (1);
        b.ops[0][step][opsEnv].set (step % 2);
    }
    b.sampleLoopStart[0].set (0);
    b.sampleLoopEnd[0].set (7);

    const int offsets[] = { 0, 4, 7, 12 };
    for (int step = 0; step < 4; ++step)
        b.ornData[1][step].set (offsets[step]);
    b.ornamentLoopStart[1].set (0);
    b.ornamentLoopEnd[1].set (3);

    voice.params.ornament = 1.0f;
    voice.params.perfectTune = 0.0f;
}

// (b) The busy instrument with "Tone down", speed 1: the tone period moves at every tick.
void LoopingSampleOrnamentToneDown (benchmark::State& state)
{
    Voice voice;
    loadBusyInstrument (voice);
    voice.params.cmdType = 1.0f;
    voice.params.cmdSpeed = 1.0f;
    voice.params.cmdSteps = 1.0f;
    renderHeldNote (state, voice, 60);
}
BENCHMARK (LoopingSampleOrnamentToneDown);

// (b') The same under "Tone portamento", speed 1, gliding up from period 0 for a while.
void LoopingSampleOrnamentPortamento (benchmark::State& state)
{
    Voice voice;
    loadBusyInstrument (voice);
    voice.params.cmdType = 3.0f;
    voice.params.cmdSpeed = 1.0f;
    voice.params.cmdSteps = 2.0f;
    renderHeldNote (state, voice, 48);
}
BENCHMARK (LoopingSampleOrnamentPortamento);

// The heaviest sane case: envelope mixed in at the full tick rate (manual period 0) and the
// noise at the full rate too, so both catch-up loops run about five times per frame.
void FullRateEnvelopeAndNoise (benchmark::State& state)
{
    Voice voice;
    voice.params.envShape = 3.0f;
    voice.params.envMode = 1.0f;
    voice.params.manualEnvVal = 0.0f;
    renderHeldNote (state, voice, 69);
}
BENCHMARK (FullRateEnvelopeAndNoise);

void FullRateEnvelopeAndNoiseInRuns (benchmark::State& state)
{
    Voice voice;
    voice.params.envShape = 3.0f;
    voice.params.envMode = 1.0f;
    voice.params.manualEnvVal = 0.0f;
    renderHeldNoteInRuns (state, voice, 69);
}
BENCHMARK (FullRateEnvelopeAndNoiseInRuns);
// A parameter automated on every frame (the global volume sweeping): no frame can reuse the
// last one's work, so this is the engine's full frame procedure throughout.
void ParameterAutomatedEveryFrame (benchmark::State& state)
{
    Voice voice;
    voice.engine.setSampleRate (kRate);
    const double frequency = 440.0;
    double sum = 0.0;
    int frame = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kBlock; ++i, ++frame)
        {
            voice.params.noteVol = static_cast<float> (8 + (frame & 7));
            sum += voice.engine.processSample (frequency, 1.0, frame == 0, 0, 0, voice.params);
        }
        benchmark::DoNotOptimize (sum);
    }

    const auto frames = static_cast<double> (state.iterations()) * kBlock;
    state.SetItemsProcessed (static_cast<int64_t> (frames));
    state.counters["xRealTime"] = benchmark::Counter (frames / kRate, benchmark::Counter::kIsRate);
}
BENCHMARK (ParameterAutomatedEveryFrame);
} // namespace

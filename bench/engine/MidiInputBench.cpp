// The frame's frequency as the block loop gives it to the engine, with and without the MIDI
// input's pitch factor. Compare within one run: "NoteStackOnly" is the loop before the wheel
// existed, "AtRest" the loop now with no bend set, "Bent" with the wheel held off centre.

#include "bank/BankCells.h"
#include "engine/EngineParameters.h"
#include "engine/MidiInput.h"
#include "engine/NoteStack.h"
#include "engine/VrellEngine.h"

#include <benchmark/benchmark.h>

#include <atomic>

namespace
{
using namespace vrell;

constexpr double kRate = 48000.0;
constexpr int kBlock = 4800;

enum class Path { noteStackOnly, atRest, bent };

void renderHeldNote (benchmark::State& state, Path path, bool busy)
{
    BankCells bank;
    std::atomic<int> currentSampleIndex { 0 }, currentOrnamentIndex { 0 }, playingStep { -1 };
    VrellEngine engine { bank, currentSampleIndex, currentOrnamentIndex, playingStep };
    EngineParameters params;
    NoteStack notes { playingStep };
    MidiInput input { notes };
    engine.setSampleRate (kRate);

    if (busy)
    {
        // Tone slides on every step of an eight-step loop: the tone period moves at each tick.
        for (int step = 0; step < 8; ++step)
        {
            bank.valData[0][step].set (step % 2 == 0 ? 3 : -2);
            bank.ops[0][step][opsTone].set (1);
            bank.envData[0][step].set (15 - step);
        }
        bank.sampleLoopEnd[0].set (7);
        params.perfectTune = 0.0f;
    }

    const uint8_t noteOn[] = { 0x90, 60, 100 };
    bool triggered = input.handleMessage (noteOn, 3);
    if (path == Path::bent)
    {
        const uint8_t wheel[] = { 0xe0, 0x00, 0x50 };
        input.handleMessage (wheel, 3);
    }

    double sum = 0.0;
    for (auto _ : state)
    {
        for (int i = 0; i < kBlock; ++i)
        {
            const double frequency = path == Path::noteStackOnly ? notes.frequency()
                                                                 : notes.frequency() * input.pitchFactor();
            sum += engine.processSample (frequency, notes.noteGate ? 1.0 : 0.0, triggered, 0, 0, params);
            triggered = false;
        }
        benchmark::DoNotOptimize (sum);
    }

    const auto frames = static_cast<double> (state.iterations()) * kBlock;
    state.SetItemsProcessed (static_cast<int64_t> (frames));
    state.counters["xRealTime"] = benchmark::Counter (frames / kRate, benchmark::Counter::kIsRate);
}

void DefaultSampleNoteStackOnly (benchmark::State& state) { renderHeldNote (state, Path::noteStackOnly, false); }
void DefaultSampleAtRest (benchmark::State& state) { renderHeldNote (state, Path::atRest, false); }
void DefaultSampleBent (benchmark::State& state) { renderHeldNote (state, Path::bent, false); }
void SlidingSampleNoteStackOnly (benchmark::State& state) { renderHeldNote (state, Path::noteStackOnly, true); }
void SlidingSampleAtRest (benchmark::State& state) { renderHeldNote (state, Path::atRest, true); }
void SlidingSampleBent (benchmark::State& state) { renderHeldNote (state, Path::bent, true); }
} // namespace

BENCHMARK (DefaultSampleNoteStackOnly);
BENCHMARK (DefaultSampleAtRest);
BENCHMARK (DefaultSampleBent);
BENCHMARK (SlidingSampleNoteStackOnly);
BENCHMARK (SlidingSampleAtRest);
BENCHMARK (SlidingSampleBent);

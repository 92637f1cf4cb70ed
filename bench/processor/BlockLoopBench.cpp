// The block loop as a host drives it. Per-frame cost should not depend on the block size, and
// a block with a note event on every frame should cost little more than one without events.
// Figures are frames per second; compare the ratios, which hold on a busy machine.

#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double kRate = 48000.0;

void renderBlocks (benchmark::State& state, int blockSize, bool eventOnEveryFrame, bool wheelOnEveryFrame = false)
{
    VrellAudioProcessor processor;
    processor.prepareToPlay (kRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);

    // A note event on every frame: releases of a key that is not held, which the note stack
    // must look up and which leave the sounding note alone. (Restarting the note on every frame
    // would measure the engine's note starts, not the block loop.)
    juce::MidiBuffer held, busy;
    held.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    for (int j = 0; j < blockSize; ++j)
        busy.addEvent (wheelOnEveryFrame ? juce::MidiMessage::pitchWheel (1, 8192 + (j % 64) * 64)
                                         : juce::MidiMessage::noteOff (1, 72),
                       j);
    // Keep a note held underneath, so the voice sounds whichever buffer runs.
    processor.processBlock (buffer, held);

    juce::MidiBuffer none;
    for (auto _ : state)
    {
        processor.processBlock (buffer, eventOnEveryFrame ? busy : none);
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[blockSize - 1]);
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["xRealTime"] = benchmark::Counter (static_cast<double> (state.iterations()) * blockSize / kRate,
                                                      benchmark::Counter::kIsRate);
}

void BM_BlockOf (benchmark::State& state) { renderBlocks (state, static_cast<int> (state.range (0)), false); }
void BM_BlockWithEventOnEveryFrame (benchmark::State& state) { renderBlocks (state, 512, true); }
// A wheel message on every frame: each one moves the pitch, so the engine recomputes the note.
void BM_BlockWithWheelOnEveryFrame (benchmark::State& state) { renderBlocks (state, 512, true, true); }
} // namespace

BENCHMARK (BM_BlockOf)->Arg (32)->Arg (512)->Arg (4096);
BENCHMARK (BM_BlockWithEventOnEveryFrame);
BENCHMARK (BM_BlockWithWheelOnEveryFrame);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

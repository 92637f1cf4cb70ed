// The block loop as a host drives it, in runs (processBlock) and frame by frame
// (processBlockFrameByFrame, the plain rendition) side by side. Per-frame cost should not depend
// on the block size, and a block with a note event on every frame should cost little more than
// one without events. Figures are frames per second and seconds of 48 kHz audio per second;
// compare the ratios within one run, which hold on a busy machine.

#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double kRate = 48000.0;

enum class Loop { runs, frameByFrame };

void setPlain (VrellAudioProcessor& processor, const char* id, float value)
{
    auto* p = processor.getParameters().getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

// The envelope mixed in at the full tick rate (manual period 0) and the noise at the full rate
// too, so both counters move about five times a frame.
void fullRateNoiseAndEnvelope (VrellAudioProcessor& processor)
{
    setPlain (processor, "envShape", 3.0f);
    setPlain (processor, "envMode", 1.0f);
    setPlain (processor, "manualEnvVal", 0.0f);
    processor.bank.maskEData[0][0].set (1);
}

void renderBlocks (benchmark::State& state, Loop loop, int blockSize, bool eventOnEveryFrame,
                   void (*setUp) (VrellAudioProcessor&) = nullptr, bool wheelOnEveryFrame = false, int note = 60)
{
    VrellAudioProcessor processor;
    processor.prepareToPlay (kRate, blockSize);
    if (setUp != nullptr)
        setUp (processor);
    juce::AudioBuffer<float> buffer (2, blockSize);

    // A note event on every frame: releases of a key that is not held, which the note stack
    // must look up and which leave the sounding note alone. (Restarting the note on every frame
    // would measure the engine's note starts, not the block loop.)
    juce::MidiBuffer held, busy;
    held.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
    for (int j = 0; j < blockSize; ++j)
        busy.addEvent (wheelOnEveryFrame ? juce::MidiMessage::pitchWheel (1, 8192 + (j % 64) * 64)
                                         : juce::MidiMessage::noteOff (1, 72),
                       j);
    // Keep a note held underneath, so the voice sounds whichever buffer runs.
    processor.processBlock (buffer, held);

    juce::MidiBuffer none;
    auto& midi = eventOnEveryFrame ? busy : none;
    for (auto _ : state)
    {
        if (loop == Loop::runs)
            processor.processBlock (buffer, midi);
        else
            processor.processBlockFrameByFrame (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[blockSize - 1]);
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["xRealTime"] = benchmark::Counter (static_cast<double> (state.iterations()) * blockSize / kRate,
                                                      benchmark::Counter::kIsRate);
}

// Clean output: the levels band-limited, the DC blocked.
void clean (VrellAudioProcessor& processor) { setPlain (processor, "output", 1.0f); }

// The tone alone, a square, as the measuring tool plays it.
void toneOnly (VrellAudioProcessor& processor)
{
    for (int step = 0; step < 64; ++step)
    {
        processor.bank.envData[0][step].set (15);
        processor.bank.maskNData[0][step].set (0);
        processor.bank.maskEData[0][step].set (0);
    }
}
void toneOnlyClean (VrellAudioProcessor& processor) { toneOnly (processor); clean (processor); }
void fullRateNoiseAndEnvelopeClean (VrellAudioProcessor& processor) { fullRateNoiseAndEnvelope (processor); clean (processor); }

// A held note on the default instrument (tone and noise mixed).
void BM_BlockOf (benchmark::State& state) { renderBlocks (state, Loop::runs, static_cast<int> (state.range (0)), false); }
void BM_BlockOfFrameByFrame (benchmark::State& state)
{
    renderBlocks (state, Loop::frameByFrame, static_cast<int> (state.range (0)), false);
}

void BM_FullRateNoiseAndEnvelope (benchmark::State& state)
{
    renderBlocks (state, Loop::runs, 512, false, fullRateNoiseAndEnvelope);
}
void BM_FullRateNoiseAndEnvelopeFrameByFrame (benchmark::State& state)
{
    renderBlocks (state, Loop::frameByFrame, 512, false, fullRateNoiseAndEnvelope);
}

// Exact against Clean: the held note on the default instrument (its noise runs at the full rate),
// a held square, and the busiest case, noise and envelope at the full rate on a high note.
// Compare Clean's figures with BM_BlockOf/512, the exact held note.
void BM_CleanHeldNote (benchmark::State& state) { renderBlocks (state, Loop::runs, 512, false, clean); }
void BM_ExactHeldSquare (benchmark::State& state) { renderBlocks (state, Loop::runs, 512, false, toneOnly, false, 96); }
void BM_CleanHeldSquare (benchmark::State& state) { renderBlocks (state, Loop::runs, 512, false, toneOnlyClean, false, 96); }
void BM_CleanFullRateNoiseAndEnvelopeHighNote (benchmark::State& state)
{
    renderBlocks (state, Loop::runs, 512, false, fullRateNoiseAndEnvelopeClean, false, 96);
}
void BM_CleanHeldNoteFrameByFrame (benchmark::State& state) { renderBlocks (state, Loop::frameByFrame, 512, false, clean); }

void BM_BlockWithEventOnEveryFrame (benchmark::State& state) { renderBlocks (state, Loop::runs, 512, true); }
void BM_BlockWithEventOnEveryFrameFrameByFrame (benchmark::State& state)
{
    renderBlocks (state, Loop::frameByFrame, 512, true);
}
// A wheel message on every frame: each one moves the pitch, so the engine recomputes the note.
void BM_BlockWithWheelOnEveryFrame (benchmark::State& state) { renderBlocks (state, Loop::runs, 512, true, nullptr, true); }

// The held note of BM_BlockOf/512 with the vibrato at its full 100 cents, its pitch moving on every
// frame; it should cost at most 10 % more than the note without it.
void fullVibrato (VrellAudioProcessor& processor) { setPlain (processor, "vibratoDepth", 100.0f); }
void BM_HeldNoteWithFullVibrato (benchmark::State& state) { renderBlocks (state, Loop::runs, 512, false, fullVibrato); }

// Three keys held in blocks of 512, by key mode (0 Mono, 1 Arpeggio a key per tick, 2 Poly).
// Arpeggio should cost about what Mono does; Poly, three voices, at most 3.5 times Mono's held
// note (BM_BlockOf/512).
void BM_HeldChord (benchmark::State& state)
{
    constexpr int blockSize = 512;
    VrellAudioProcessor processor;
    setPlain (processor, "keyMode", static_cast<float> (state.range (0)));
    processor.prepareToPlay (kRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);

    juce::MidiBuffer chord, none;
    for (int note : { 60, 64, 67 })
        chord.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
    processor.processBlock (buffer, chord);

    for (auto _ : state)
    {
        processor.processBlock (buffer, none);
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[blockSize - 1]);
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["xRealTime"] = benchmark::Counter (static_cast<double> (state.iterations()) * blockSize / kRate,
                                                      benchmark::Counter::kIsRate);
}

// A host rolling from the song's start at 125 BPM: the tick clock puts the ticks on its grid,
// which at 24 ticks a beat are the fifty a second.
class RollingHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (125.0);
        info.setTimeInSamples (frames);
        info.setPpqPosition (static_cast<double> (frames) * 125.0 / (60.0 * kRate));
        return info;
    }
    int64_t frames = 0;
};

// Held keys in blocks of 512 by tick rate (0: 50 Hz; 1: Tempo with no song position; 2: Tempo on
// a rolling song's grid) and key mode (0 Mono, 2 Poly). Tempo should cost within a few percent of
// 50 Hz in the same key mode.
void BM_TickRate (benchmark::State& state)
{
    constexpr int blockSize = 512;
    const int rate = static_cast<int> (state.range (0));
    VrellAudioProcessor processor;
    RollingHead head;
    setPlain (processor, "keyMode", static_cast<float> (state.range (1)));
    setPlain (processor, "tickRate", rate == 0 ? 0.0f : 2.0f);
    if (rate == 2)
        processor.setPlayHead (&head);
    processor.prepareToPlay (kRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);

    juce::MidiBuffer chord, none;
    for (int note : { 60, 64, 67 })
        chord.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
    processor.processBlock (buffer, chord);
    head.frames += blockSize;

    for (auto _ : state)
    {
        processor.processBlock (buffer, none);
        head.frames += blockSize;
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[blockSize - 1]);
    }
    processor.setPlayHead (nullptr);
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["xRealTime"] = benchmark::Counter (static_cast<double> (state.iterations()) * blockSize / kRate,
                                                      benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (BM_BlockOf)->Arg (32)->Arg (512)->Arg (4096);
BENCHMARK (BM_BlockOfFrameByFrame)->Arg (32)->Arg (512)->Arg (4096);
BENCHMARK (BM_FullRateNoiseAndEnvelope);
BENCHMARK (BM_FullRateNoiseAndEnvelopeFrameByFrame);
BENCHMARK (BM_CleanHeldNote);
BENCHMARK (BM_ExactHeldSquare);
BENCHMARK (BM_CleanHeldSquare);
BENCHMARK (BM_CleanFullRateNoiseAndEnvelopeHighNote);
BENCHMARK (BM_CleanHeldNoteFrameByFrame);
BENCHMARK (BM_BlockWithEventOnEveryFrame);
BENCHMARK (BM_BlockWithEventOnEveryFrameFrameByFrame);
BENCHMARK (BM_BlockWithWheelOnEveryFrame);
BENCHMARK (BM_HeldNoteWithFullVibrato);
BENCHMARK (BM_HeldChord)->ArgName ("keyMode")->Arg (0)->Arg (1)->Arg (2);
BENCHMARK (BM_TickRate)->ArgNames ({ "tickRate", "keyMode" })->ArgsProduct ({ { 0, 1, 2 }, { 0, 2 } });

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

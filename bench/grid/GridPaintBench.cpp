// A full repaint of the tracker grid at its nominal size, as the editor's timers trigger it
// (at 30 Hz from the grid's own poll and on every edit). It must stay well under a frame.

#include "PluginProcessor.h"
#include "editor/LarkvaneLookAndFeel.h"
#include "editor/TrackerGrid.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
constexpr int kWidth = 756;
constexpr int kHeight = 224;

// Every bar, value and dot drawn, so that no step takes a shortcut.
void fillBank (VrellAudioProcessor& processor)
{
    auto& bank = processor.bank;
    for (int s = 0; s < vrell::kNumSteps; ++s)
    {
        bank.envData[0][s].set (1 + s % 15);
        bank.noiseData[0][s].set (1 + s % 31);
        bank.valData[0][s].set ((s % 2 == 0 ? -1 : 1) * (s * 61 % 4096));
        bank.ops[0][s][vrell::opsVol].set (s % 3);
        bank.ops[0][s][vrell::opsTone].set (s % 2);
        bank.ops[0][s][vrell::opsEnv].set (1 - s % 2);
        bank.ornData[1][s].set (s % 25 - 12);
    }
    bank.sampleLoopEnd[0].set (63);
    bank.ornamentLoopEnd[1].set (63);
    processor.currentOrnamentIndex = 1;
    processor.playingStep = 5;
}

void paintGrid (benchmark::State& state, bool ornamentView, float scale)
{
    LarkvaneLookAndFeel lookAndFeel; // the embedded typeface, as in the window
    VrellAudioProcessor processor;
    fillBank (processor);
    TrackerGrid grid (processor);
    grid.setSize (kWidth, kHeight);
    grid.stopTimer();

    // The ornament view is reached the way a user reaches it: a press on the view strip.
    if (ornamentView)
    {
        const juce::Point<float> strip (10.0f, 200.0f);
        const auto now = juce::Time::getCurrentTime();
        grid.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), strip,
                                          juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                          juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                          &grid, &grid, now, strip, now, 1, false));
    }

    juce::Image image (juce::Image::ARGB, juce::roundToInt (kWidth * scale), juce::roundToInt (kHeight * scale), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        grid.paint (g);
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }
}

void sampleViewNominal (benchmark::State& state) { paintGrid (state, false, 1.0f); }
void ornamentViewNominal (benchmark::State& state) { paintGrid (state, true, 1.0f); }
void sampleViewDoubleScale (benchmark::State& state) { paintGrid (state, false, 2.0f); }
} // namespace

BENCHMARK (sampleViewNominal)->Unit (benchmark::kMicrosecond);
BENCHMARK (ornamentViewNominal)->Unit (benchmark::kMicrosecond);
BENCHMARK (sampleViewDoubleScale)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

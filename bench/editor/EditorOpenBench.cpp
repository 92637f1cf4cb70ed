// Opening the plug-in window: the editor built and destroyed as a host does it, and the same
// with its first full paint (what the user waits for). Runs under a display (xvfb-run).

#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
void openAndClose (benchmark::State& state, bool paint)
{
    VrellAudioProcessor processor;
    processor.lastEditorWidth = static_cast<int> (state.range (0));

    for (auto _ : state)
    {
        auto* editor = processor.createEditorIfNeeded();
        if (paint)
        {
            auto image = editor->createComponentSnapshot (editor->getLocalBounds());
            benchmark::DoNotOptimize (image);
        }
        processor.editorBeingDeleted (editor);
        delete editor;
    }
}

void BM_EditorOpenClose (benchmark::State& state) { openAndClose (state, false); }
void BM_EditorOpenFirstPaintClose (benchmark::State& state) { openAndClose (state, true); }
} // namespace

BENCHMARK (BM_EditorOpenClose)->Arg (850)->Arg (1700)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorOpenFirstPaintClose)->Arg (850)->Arg (1700)->Unit (benchmark::kMillisecond);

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

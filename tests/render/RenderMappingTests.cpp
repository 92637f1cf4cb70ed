// vrell-render --state: the file's controllers play through the controller mappings of the host
// state it is given, at their frames, exactly as the plug-in plays them.

#include "PluginProcessor.h"
#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vrell::test;

namespace
{
// A key held while controller 74 sweeps down and up again, on several channels, and an
// unmapped controller between.
std::vector<TimedMessage> sweep()
{
    std::vector<TimedMessage> events { { 10, juce::MidiMessage::noteOn (1, 57, static_cast<juce::uint8> (100)) } };
    for (int i = 0; i <= 20; ++i)
        events.push_back ({ 40 + 37 * i, juce::MidiMessage::controllerEvent (1 + i % 3, 74, std::abs (127 - 13 * i) % 128) });
    events.push_back ({ 500, juce::MidiMessage::controllerEvent (1, 75, 30) });
    events.push_back ({ 900, juce::MidiMessage::noteOff (1, 57) });
    return events;
}

juce::MemoryBlock stateMapping (int controller, const char* parameterID)
{
    VrellAudioProcessor processor;
    processor.controllerMappings.map (controller, vrell::parameterIndex (parameterID));
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

// processBlock in blocks of `blockSize`, after restoring `state`.
std::vector<float> renderDirectly (const std::vector<TimedMessage>& events, double rate, juce::int64 total, int blockSize,
                                   const juce::MemoryBlock& state)
{
    VrellAudioProcessor processor;
    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    processor.prepareToPlay (rate, blockSize);
    return playDirectly (processor, events, rate, total, blockSize);
}
} // namespace

TEST (RendererMappings, ControllersPlayThroughTheMappingsOfTheState)
{
    constexpr double rate = 48000.0;
    ScratchFolder scratch;
    const auto events = sweep();
    writeMidiFile (scratch.file ("sweep.mid"), events);
    const auto state = stateMapping (74, vrell::ParamIDs::noteVol);
    ASSERT_TRUE (scratch.file ("learnt.state").replaceWithData (state.getData(), state.getSize()));

    const auto result = runRenderer ({ scratch.file ("sweep.mid").getFullPathName(), "-o",
                                       scratch.file ("sweep.wav").getFullPathName(), "--bits", "32", "--tail", "0.1",
                                       "--rate", "48000", "--state", scratch.file ("learnt.state").getFullPathName() },
                                     scratch.get());
    ASSERT_EQ (result.exitCode, 0) << result.errors;
    WavContents wav;
    ASSERT_TRUE (readWav (scratch.file ("sweep.wav"), wav));
    const auto total = static_cast<juce::int64> (wav.samples.size());

    // The same samples in blocks of any size: the controllers land on their frames.
    const auto expected = renderDirectly (events, rate, total, 100, state);
    ASSERT_EQ (wav.samples.size(), expected.size());
    EXPECT_EQ (std::memcmp (wav.samples.data(), expected.data(), expected.size() * sizeof (float)), 0);
    EXPECT_EQ (renderDirectly (events, rate, total, 1, state), expected);

    // The mapping is heard: without it (a fresh state), the volume never moves.
    EXPECT_NE (renderDirectly (events, rate, total, 100, stateMapping (20, vrell::ParamIDs::noteVol)), expected);
}

// A later --set moves the parameter after a controller moved it, as host automation would.
TEST (RendererMappings, SettingsAfterAControllerStillMoveTheParameter)
{
    constexpr double rate = 44100.0;
    ScratchFolder scratch;
    const std::vector<TimedMessage> events { { 10, juce::MidiMessage::noteOn (1, 57, static_cast<juce::uint8> (100)) },
                                             { 100, juce::MidiMessage::controllerEvent (1, 74, 0) },
                                             { 1500, juce::MidiMessage::noteOff (1, 57) } };
    writeMidiFile (scratch.file ("song.mid"), events);
    const auto state = stateMapping (74, vrell::ParamIDs::noteVol);
    ASSERT_TRUE (scratch.file ("learnt.state").replaceWithData (state.getData(), state.getSize()));

    auto renderWith = [&] (juce::StringArray more)
    {
        juce::StringArray arguments { scratch.file ("song.mid").getFullPathName(), "-o", scratch.file ("song.wav").getFullPathName(),
                                      "--bits", "32", "--tail", "0", "--state", scratch.file ("learnt.state").getFullPathName() };
        arguments.addArray (more);
        const auto result = runRenderer (arguments, scratch.get());
        EXPECT_EQ (result.exitCode, 0) << result.errors;
        WavContents wav;
        EXPECT_TRUE (readWav (scratch.file ("song.wav"), wav));
        return wav.samples;
    };
    const auto silencedThenLoud = renderWith ({ "--set", "noteVol=15@0.5" });
    const auto silenced = renderWith ({});
    const auto half = static_cast<size_t> (rate * 0.5);
    ASSERT_EQ (silenced.size(), silencedThenLoud.size());
    EXPECT_TRUE (std::all_of (silenced.begin() + half, silenced.end(), [] (float v) { return v == 0.0f; }));
    EXPECT_TRUE (std::any_of (silencedThenLoud.begin() + static_cast<long> (half), silencedThenLoud.end(),
                              [] (float v) { return v != 0.0f; }));
}

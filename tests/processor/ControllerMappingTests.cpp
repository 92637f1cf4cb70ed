// Controller mappings (MIDI learn) in the processor: which controllers can be learnt, how a
// controller's value becomes its parameter's, a mapped controller moving its parameter from the
// frame it arrives on in every block size (as host automation set at that frame does), the host
// hearing of it as a gesture, learning, the host state with and without mappings, and nothing
// allocated or locked on the audio thread.

#include "RealtimeCounter.h"
#include "PluginProcessor.h"
#include "bank/HostState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
using vrell::ControllerMappings;

struct Event
{
    int frame;
    juce::MidiMessage message;
};

int indexOf (const char* id) { return vrell::parameterIndex (id); }
juce::MidiMessage cc (int number, int value, int channel = 1) { return juce::MidiMessage::controllerEvent (channel, number, value); }
juce::MidiMessage on (int key) { return juce::MidiMessage::noteOn (1, key, static_cast<juce::uint8> (100)); }

juce::RangedAudioParameter& parameter (VrellAudioProcessor& processor, const char* id)
{
    return *processor.getParameters().getParameter (id);
}

void setPlain (VrellAudioProcessor& processor, const char* id, float value)
{
    auto& p = parameter (processor, id);
    p.setValueNotifyingHost (p.convertTo0to1 (value));
}

// Frames [0, frames) in blocks of `blockSize`, each event in the block that holds its frame;
// `between` runs before every block with the block's first frame. Returns channel 0.
template <typename Between>
std::vector<float> render (VrellAudioProcessor& processor, int frames, int blockSize, const std::vector<Event>& events,
                           Between&& between, bool frameByFrame = false)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int start = 0; start < frames;)
    {
        between (start);
        const int n = std::min (blockSize, frames - start);
        buffer.setSize (2, n, false, false, true);
        juce::MidiBuffer midi;
        for (const auto& e : events)
            if (e.frame >= start && e.frame < start + n)
                midi.addEvent (e.message, e.frame - start);
        if (frameByFrame)
            processor.processBlockFrameByFrame (buffer, midi);
        else
            processor.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        start += n;
    }
    return out;
}

std::vector<float> render (VrellAudioProcessor& processor, int frames, int blockSize, const std::vector<Event>& events)
{
    return render (processor, frames, blockSize, events, [] (int) {});
}

// The value the engine reads for the parameter now.
float heard (VrellAudioProcessor& processor, const char* id)
{
    return processor.getControllerMoves().valueOf (indexOf (id), *processor.getParameters().getRawParameterValue (id));
}

juce::String stateText (VrellAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, static_cast<int> (block.getSize()) - 9);
}
} // namespace

TEST (ControllerMappings, LearnableControllersAreThoseWithoutAMeaningOfTheirOwn)
{
    const std::vector<int> notLearnable { -1, 0, 1, 6, 32, 38, 64, 96, 97, 98, 99, 100, 101, 120, 121, 123, 127, 128 };
    for (int c : notLearnable)
        EXPECT_FALSE (ControllerMappings::isLearnable (c)) << c;
    int learnable = 0;
    for (int c = 0; c < 128; ++c)
        learnable += ControllerMappings::isLearnable (c) ? 1 : 0;
    EXPECT_EQ (learnable, 120 - 12);
    for (int c : { 2, 5, 7, 11, 31, 33, 63, 65, 74, 95, 102, 119 })
        EXPECT_TRUE (ControllerMappings::isLearnable (c)) << c;

    EXPECT_FALSE (ControllerMappings::isMappable (indexOf (vrell::ParamIDs::pitchBend)));
    EXPECT_FALSE (ControllerMappings::isMappable (-1));
    EXPECT_FALSE (ControllerMappings::isMappable (vrell::kNumParameters));
    for (int i = 0; i < vrell::kNumParameters; ++i)
    {
        EXPECT_EQ (ControllerMappings::isMappable (i), i != indexOf (vrell::ParamIDs::pitchBend)) << vrell::kParameters[i].id;
    }
}

TEST (ControllerMappings, TheControllersRangeCoversTheParametersRange)
{
    struct Case
    {
        const char* id;
        int controllerValue;
        float expected;
    };
    const Case cases[] = {
        // A switch: below 64 off, 64 and above on.
        { vrell::ParamIDs::envMode, 0, 0.0f }, { vrell::ParamIDs::envMode, 63, 0.0f },
        { vrell::ParamIDs::envMode, 64, 1.0f }, { vrell::ParamIDs::envMode, 127, 1.0f },
        // A choice of three: evenly split.
        { vrell::ParamIDs::keyMode, 0, 0.0f }, { vrell::ParamIDs::keyMode, 42, 0.0f },
        { vrell::ParamIDs::keyMode, 43, 1.0f }, { vrell::ParamIDs::keyMode, 85, 1.0f },
        { vrell::ParamIDs::keyMode, 86, 2.0f }, { vrell::ParamIDs::keyMode, 127, 2.0f },
        // 32 values: four controller values each.
        { vrell::ParamIDs::patternNoise, 0, 0.0f }, { vrell::ParamIDs::patternNoise, 3, 0.0f },
        { vrell::ParamIDs::patternNoise, 4, 1.0f }, { vrell::ParamIDs::patternNoise, 127, 31.0f },
        // A range that does not start at 0.
        { vrell::ParamIDs::sample, 0, 1.0f }, { vrell::ParamIDs::sample, 127, 16.0f },
        { vrell::ParamIDs::arpSpeed, 8, 2.0f },
        // Wider than the controller: spread, both ends reached.
        { vrell::ParamIDs::cmdSteps, 0, 0.0f }, { vrell::ParamIDs::cmdSteps, 1, 2.0f }, { vrell::ParamIDs::cmdSteps, 127, 255.0f },
        { vrell::ParamIDs::manualEnvVal, 127, 65535.0f }, { vrell::ParamIDs::manualEnvVal, 64, 33026.0f },
        { vrell::ParamIDs::pitchBendRange, 127, 24.0f }, { vrell::ParamIDs::pitchBendRange, 1, 0.19f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (ControllerMappings::valueFor (vrell::kParameters[indexOf (c.id)], c.controllerValue), c.expected)
            << c.id << " at " << c.controllerValue;
}

TEST (ControllerMappings, AControllerMovesOneParameterAndAParameterFollowsOneController)
{
    ControllerMappings mappings;
    EXPECT_TRUE (mappings.isEmpty());
    const int noise = indexOf (vrell::ParamIDs::patternNoise), volume = indexOf (vrell::ParamIDs::noteVol);

    mappings.map (74, noise);
    mappings.map (74, volume);   // the controller leaves Noise
    EXPECT_EQ (mappings.parameterFor (74), volume);
    EXPECT_EQ (mappings.controllerFor (noise), ControllerMappings::kNone);

    mappings.map (20, volume);   // Volume leaves 74
    EXPECT_EQ (mappings.parameterFor (74), ControllerMappings::kNone);
    EXPECT_EQ (mappings.controllerFor (volume), 20);

    mappings.map (1, noise);     // not learnable: nothing happens
    mappings.map (21, indexOf (vrell::ParamIDs::pitchBend));
    EXPECT_EQ ((mappings.entries()), (std::vector<std::pair<int, int>> { { 20, volume } }));

    mappings.map (74, noise);
    mappings.forgetController (20);
    EXPECT_EQ ((mappings.entries()), (std::vector<std::pair<int, int>> { { 74, noise } }));
    mappings.forgetAll();
    EXPECT_TRUE (mappings.isEmpty());
}

// The controller lands on its frame exactly as the parameter set by the host between two blocks
// that meet there, in every block size, in both block loops, on any channel; before it the
// sound is the unmoved one.
TEST (ControllerMappings, AMappedControllerMovesItsParameterFromItsFrameInEveryBlockSize)
{
    constexpr int kFrames = 6000;
    const std::vector<std::pair<int, float>> moves { { 1234, 0.0f }, { 2500, 9.0f }, { 4111, 15.0f } };
    auto volumeFor = [] (int controllerValue) { return static_cast<float> (controllerValue * 16 / 128); };

    std::vector<Event> events { { 0, on (60) } };
    std::vector<int> values { 0, 72, 127 };
    for (size_t i = 0; i < moves.size(); ++i)
    {
        ASSERT_EQ (volumeFor (values[i]), moves[i].second);
        events.push_back ({ moves[i].first, cc (20, values[i], 1 + static_cast<int> (i) * 7) });
    }

    // The host's automation at the same frames, blocks meeting there.
    VrellAudioProcessor automated;
    automated.prepareToPlay (44100.0, 512);
    std::vector<float> expected;
    {
        int start = 0;
        std::vector<int> ends;
        for (const auto& m : moves)
            ends.push_back (m.first);
        ends.push_back (kFrames);
        size_t next = 0;
        for (int end : ends)
        {
            const auto part = render (automated, end - start, 4096, start == 0 ? std::vector<Event> { { 0, on (60) } }
                                                                              : std::vector<Event> {});
            expected.insert (expected.end(), part.begin(), part.end());
            if (next < moves.size())
                setPlain (automated, vrell::ParamIDs::noteVol, moves[next++].second);
            start = end;
        }
    }

    VrellAudioProcessor unmoved;
    unmoved.prepareToPlay (44100.0, 512);
    const auto still = render (unmoved, kFrames, 512, { { 0, on (60) } });
    ASSERT_TRUE (std::equal (still.begin(), still.begin() + moves[0].first, expected.begin()));
    ASSERT_NE (still, expected) << "the volume must be heard";

    for (int blockSize : { 1, 2, 3, 7, 64, 100, 256, 512, 1234, 4096, kFrames })
        for (bool frameByFrame : { false, true })
        {
            VrellAudioProcessor mapped;
            mapped.prepareToPlay (44100.0, 512);
            mapped.controllerMappings.map (20, indexOf (vrell::ParamIDs::noteVol));
            const auto got = render (mapped, kFrames, blockSize, events, [] (int) {}, frameByFrame);
            EXPECT_EQ (got, expected) << "blocks of " << blockSize << (frameByFrame ? ", frame by frame" : "");
        }
}

// Many mapped controllers, in every key mode, with the host's deliveries between some blocks:
// processBlock and its frame-by-frame rendition stay equal bit for bit.
TEST (ControllerMappings, BlockRunsMatchFrameByFrameWithMappedControllers)
{
    const char* mapped[] = { vrell::ParamIDs::sample, vrell::ParamIDs::ornament, vrell::ParamIDs::patternNoise,
                             vrell::ParamIDs::noteVol, vrell::ParamIDs::envShape, vrell::ParamIDs::cmdType,
                             vrell::ParamIDs::cmdSpeed, vrell::ParamIDs::gateOn, vrell::ParamIDs::ratioIdx,
                             vrell::ParamIDs::perfectTune, vrell::ParamIDs::keyMode, vrell::ParamIDs::output,
                             vrell::ParamIDs::smpStartStep, vrell::ParamIDs::manualEnvVal, vrell::ParamIDs::envMode };
    for (uint32_t seed : { 1u, 2u, 3u })
    {
        std::mt19937 random (seed);
        auto between = [&] (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (random); };

        VrellAudioProcessor runs, frames;
        for (auto* processor : { &runs, &frames })
        {
            processor->prepareToPlay (44100.0, 512);
            for (int i = 0; i < static_cast<int> (std::size (mapped)); ++i)
                processor->controllerMappings.map (20 + i, indexOf (mapped[i]));
            // Samples and ornaments that sound unlike each other.
            for (int k = 0; k < vrell::kNumSamples; ++k)
                for (int step = 0; step < 8; ++step)
                {
                    processor->bank.envData[k][step].set ((k * 5 + step * 3) & 15);
                    processor->bank.ornData[k + 1][step].set ((k + step) % 7 - 3);
                }
        }

        for (int rendered = 0, blocks = 0; rendered < 44100 * 4; ++blocks)
        {
            const int n = between (0, 3) == 0 ? between (1, 5) : between (1, 1500);
            juce::MidiBuffer midi;
            for (int e = between (0, 8); e > 0; --e)
            {
                const int frame = between (0, n - 1);
                if (between (0, 4) == 0)
                {
                    // A new sample or ornament for the key struck on the same frame.
                    midi.addEvent (cc (20 + between (0, 1), between (0, 127)), frame);
                    midi.addEvent (juce::MidiMessage::noteOn (1, 48 + between (0, 12), static_cast<juce::uint8> (100)), frame);
                }
                else if (between (0, 2) == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 48 + between (0, 12), static_cast<juce::uint8> (100)), frame);
                else if (between (0, 3) == 0)
                    midi.addEvent (juce::MidiMessage::noteOff (1, 48 + between (0, 12)), frame);
                else
                    midi.addEvent (cc (20 + between (0, static_cast<int> (std::size (mapped)) - 1), between (0, 127)), frame);
            }
            juce::AudioBuffer<float> a (2, n), b (2, n);
            juce::MidiBuffer forRuns (midi);
            runs.processBlock (a, forRuns);
            frames.processBlockFrameByFrame (b, midi);
            for (int j = 0; j < n; ++j)
                ASSERT_EQ (a.getSample (0, j), b.getSample (0, j)) << "seed " << seed << ", frame " << rendered + j;
            ASSERT_EQ (runs.playingStep.load(), frames.playingStep.load());

            if (blocks % 5 == 0)
            {
                runs.getControllerMoves().deliver();
                frames.getControllerMoves().deliver();
            }
            rendered += n;
        }
    }
}

// The engine hears the controller at once; the host is told on the message thread, inside a
// gesture that ends once the controller rests, and then holds the same value.
TEST (ControllerMappings, TheHostSeesTheMoveAsAGesture)
{
    struct Recorder : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float value) override { events.add ("value " + juce::String (value, 4)); }
        void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }
        juce::StringArray events;
    } recorder;

    VrellAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    auto& noise = parameter (processor, vrell::ParamIDs::patternNoise);
    noise.addListener (&recorder);
    processor.controllerMappings.map (74, indexOf (vrell::ParamIDs::patternNoise));

    auto play = [&] (std::vector<Event> events) { render (processor, 64, 64, events); };
    play ({ { 10, cc (74, 127) } });
    EXPECT_EQ (heard (processor, vrell::ParamIDs::patternNoise), 31.0f);
    EXPECT_EQ (noise.getValue(), 0.0f) << "the host hears of it on the message thread only";
    EXPECT_TRUE (recorder.events.isEmpty());

    processor.getControllerMoves().deliver();
    EXPECT_EQ (recorder.events, juce::StringArray ({ "begin", "value 1.0000" }));
    EXPECT_EQ (noise.getValue(), 1.0f);

    play ({ { 3, cc (74, 64) }, { 20, cc (74, 0) } });   // two moves, one delivery: the last
    processor.getControllerMoves().deliver();
    for (int i = 0; i < 7; ++i)
        processor.getControllerMoves().deliver();
    EXPECT_EQ (recorder.events, juce::StringArray ({ "begin", "value 1.0000", "value 0.0000" }));
    processor.getControllerMoves().deliver();
    EXPECT_EQ (recorder.events, juce::StringArray ({ "begin", "value 1.0000", "value 0.0000", "end" }));

    // Once the host holds the move, its own changes reach the engine again.
    setPlain (processor, vrell::ParamIDs::patternNoise, 7.0f);
    play ({});
    EXPECT_EQ (heard (processor, vrell::ParamIDs::patternNoise), 7.0f);
    noise.removeListener (&recorder);
}

TEST (ControllerMappings, LearningTakesTheNextLearnableControllerThatMoves)
{
    VrellAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    auto& moves = processor.getControllerMoves();
    const int noise = indexOf (vrell::ParamIDs::patternNoise), volume = indexOf (vrell::ParamIDs::noteVol);

    // A controller that moved before learning began is not the one.
    render (processor, 32, 32, { { 0, cc (30, 5) } });
    moves.learn (noise);
    moves.deliver();
    EXPECT_EQ (moves.learningParameter(), noise);
    EXPECT_TRUE (processor.controllerMappings.isEmpty());

    // The wheel, the pedal, bank select, data entry, (N)RPN and channel mode messages are passed over.
    render (processor, 32, 32, { { 0, cc (1, 5) }, { 1, cc (64, 127) }, { 2, cc (0, 1) }, { 3, cc (6, 1) },
                                 { 4, cc (99, 1) }, { 5, cc (121, 0) }, { 6, juce::MidiMessage::pitchWheel (1, 100) } });
    moves.deliver();
    EXPECT_EQ (moves.learningParameter(), noise);

    render (processor, 32, 32, { { 9, cc (74, 100, 16) } });
    moves.deliver();
    EXPECT_EQ (moves.learningParameter(), ControllerMappings::kNone);
    EXPECT_EQ (processor.controllerMappings.parameterFor (74), noise);

    // Re-learning another control with the same controller moves the controller there.
    moves.learn (volume);
    render (processor, 32, 32, { { 0, cc (74, 3) } });
    moves.deliver();
    EXPECT_EQ (processor.controllerMappings.parameterFor (74), volume);
    EXPECT_EQ (processor.controllerMappings.controllerFor (noise), ControllerMappings::kNone);

    // Cancelled: the next controller maps nothing.
    moves.learn (noise);
    moves.cancelLearning();
    render (processor, 32, 32, { { 0, cc (75, 3) } });
    moves.deliver();
    EXPECT_EQ (processor.controllerMappings.parameterFor (75), ControllerMappings::kNone);
}

TEST (ControllerMappings, TheHostStateCarriesMappingsOnlyWhileThereAreAny)
{
    VrellAudioProcessor fresh;
    juce::MemoryBlock before;
    fresh.getStateInformation (before);

    VrellAudioProcessor processor;
    processor.controllerMappings.map (74, indexOf (vrell::ParamIDs::patternNoise));
    processor.controllerMappings.map (21, indexOf (vrell::ParamIDs::keyMode));
    EXPECT_TRUE (stateText (processor).contains ("<MidiControllers><Controller number=\"21\" parameter=\"keyMode\"/>"
                                                 "<Controller number=\"74\" parameter=\"patternNoise\"/></MidiControllers>"));
    juce::MemoryBlock mappedState;
    processor.getStateInformation (mappedState);

    // Restored elsewhere: the same mappings, the same bytes saved again, no stray tree child.
    VrellAudioProcessor other;
    other.setStateInformation (mappedState.getData(), static_cast<int> (mappedState.getSize()));
    EXPECT_EQ (other.controllerMappings.entries(), processor.controllerMappings.entries());
    juce::MemoryBlock again;
    other.getStateInformation (again);
    EXPECT_EQ (again, mappedState);
    EXPECT_FALSE (other.getParameters().state.getChildWithName ("MidiControllers").isValid());

    // A bank carries no mappings: loading one (a factory bank here) keeps them.
    ASSERT_TRUE (other.loadProgram (1));
    EXPECT_EQ (other.controllerMappings.entries(), processor.controllerMappings.entries());

    // Forgotten: today's bytes exactly; and a state without mappings opens with none.
    processor.controllerMappings.forgetAll();
    juce::MemoryBlock after;
    processor.getStateInformation (after);
    EXPECT_EQ (after, before);

    other.setStateInformation (before.getData(), static_cast<int> (before.getSize()));
    EXPECT_TRUE (other.controllerMappings.isEmpty());
}

TEST (ControllerMappings, MappingsInAStateAreReadByTheirRules)
{
    auto stateWith = [] (const juce::String& controllers)
    {
        juce::XmlElement xml (vrell::kParameterTreeType);
        if (auto parsed = juce::parseXML (controllers))
            xml.addChildElement (parsed.release());
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        return block;
    };

    VrellAudioProcessor processor;
    const auto mixed = stateWith ("<MidiControllers><Controller number=\"74\" parameter=\"patternNoise\"/>"
                                  "<Controller number=\"1\" parameter=\"noteVol\"/>"          // not learnable
                                  "<Controller number=\"20\" parameter=\"nothing\"/>"         // no such parameter
                                  "<Controller number=\"21\" parameter=\"pitchBend\"/>"       // the wheel
                                  "<Controller number=\"7x\" parameter=\"noteVol\"/>"         // not a number
                                  "<Controller number=\"22\" parameter=\"patternNoise\"/>"    // Noise moves to 22
                                  "<Controller number=\"23\" parameter=\"noteVol\"/></MidiControllers>");
    processor.setStateInformation (mixed.getData(), static_cast<int> (mixed.getSize()));
    EXPECT_EQ ((processor.controllerMappings.entries()),
               (std::vector<std::pair<int, int>> { { 22, indexOf ("patternNoise") }, { 23, indexOf ("noteVol") } }));

    // Two lists: not a state of ours, nothing changes.
    juce::XmlElement doubled (vrell::kParameterTreeType);
    doubled.createNewChildElement ("MidiControllers");
    doubled.createNewChildElement ("MidiControllers");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (doubled, block);
    EXPECT_FALSE (vrell::readHostState (block.getData(), block.getSize(), vrell::kParameterTreeType).has_value());
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_EQ (processor.controllerMappings.entries().size(), 2u);
}

TEST (ControllerMappings, TheSettingsTextIsReadByTheSameRulesAndOnlyWhenSafe)
{
    vrell::ControllerMappings mappings;
    mappings.restoreFromText ("<MidiControllers><Controller number=\"74\" parameter=\"patternNoise\"/>"
                              "<Controller number=\"1\" parameter=\"noteVol\"/></MidiControllers>");
    EXPECT_EQ ((mappings.entries()), (std::vector<std::pair<int, int>> { { 74, indexOf ("patternNoise") } }));

    // Text after a processing instruction inside an element sends the framework's XML reader
    // round in circles for ever: such text restores no mapping, at once.
    mappings.restoreFromText ("<MidiControllers><?x?>text<Controller number=\"75\" parameter=\"noteVol\"/></MidiControllers>");
    EXPECT_TRUE (mappings.isEmpty());
}

TEST (ControllerMappings, MappedControllersNeitherAllocateNorLock)
{
    VrellAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    // Every parameter on a controller of its own (the wheel is refused).
    for (int i = 0; i < vrell::kNumParameters; ++i)
        processor.controllerMappings.map (40 + i, i);
    processor.getControllerMoves().learn (indexOf (vrell::ParamIDs::noteVol));

    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    juce::AudioBuffer<float> buffer (2, 512);
    std::mt19937 random (5);
    for (int block = 0; block < 50; ++block)
    {
        midi.clear();
        midi.addEvent (on (48 + block % 12), 0);
        for (int e = 0; e < 40; ++e)
            midi.addEvent (cc (std::uniform_int_distribution<int> (0, 127) (random), std::uniform_int_distribution<int> (0, 127) (random),
                               1 + e % 16),
                           std::uniform_int_distribution<int> (0, 511) (random));
        testing_support::RealtimeCounter counter;
        processor.processBlock (buffer, midi);
        EXPECT_EQ (counter.allocations(), 0u);
        EXPECT_EQ (counter.releases(), 0u);
        EXPECT_EQ (counter.locks(), 0u);
    }
}

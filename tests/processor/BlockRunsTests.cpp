// processBlock renders runs of frames; processBlockFrameByFrame renders the same block one frame
// at a time. Driven alike (random block sizes and channel counts, random MIDI, automation and
// bank edits between blocks) they must give the same samples and leave the same state, bit for bit.

#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
class Driver
{
public:
    explicit Driver (uint32_t seed) : rng (seed) {}

    int between (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (rng); }
    bool chance (double p) { return std::uniform_real_distribution<double> (0.0, 1.0) (rng) < p; }

    // Mostly a host's usual sizes, now and then a frame or two, now and then seconds.
    int blockSize()
    {
        switch (between (0, 5))
        {
            case 0: return between (1, 3);
            case 1: return between (1, 64);
            case 2: return between (1, 8192);
            default: return 1 << between (5, 11);
        }
    }

    // A few keys, so that releases fall back to held ones; velocity 0, controllers, system
    // exclusive and events outside the block too.
    juce::MidiBuffer midi (int numFrames, double eventsPerFrame)
    {
        juce::MidiBuffer buffer;
        const int count = chance (0.05) ? between (numFrames / 2, numFrames + 2)
                                        : std::poisson_distribution<int> (eventsPerFrame * numFrames) (rng);
        for (int i = 0; i < count; ++i)
        {
            const int frame = chance (0.03) ? between (-5, numFrames + 5) : between (0, std::max (0, numFrames - 1));
            const int note = 48 + between (0, 5) * 5;
            switch (between (0, 9))
            {
                case 0: buffer.addEvent (juce::MidiMessage::controllerEvent (1, between (0, 127), between (0, 127)), frame); break;
                case 1: buffer.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 0), frame); break;
                case 2:
                {
                    const juce::uint8 sysex[] = { 0x7d, 0x01, 0x02 };
                    buffer.addEvent (juce::MidiMessage::createSysExMessage (sysex, 3), frame);
                    break;
                }
                case 3: case 4: case 5: buffer.addEvent (juce::MidiMessage::noteOff (1, note), frame); break;
                default: buffer.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) between (1, 127)), frame); break;
            }
        }
        return buffer;
    }

    std::mt19937 rng;
};

uint32_t bitsOf (float value)
{
    uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

juce::Array<juce::AudioProcessorParameter*> parametersOf (VrellAudioProcessor& processor)
{
    return static_cast<juce::AudioProcessor&> (processor).getParameters();
}

// Both processors' banks get the same edit: a cell of one of the first four samples, a loop, or
// an ornament step, in the ranges the grid writes.
void editBanks (Driver& d, VrellAudioProcessor& a, VrellAudioProcessor& b)
{
    const int s = d.between (0, 3), step = d.between (0, 7), value = d.between (-3, 31);
    const int which = d.between (0, 7);
    for (auto* processor : { &a, &b })
    {
        auto& bank = processor->bank;
        switch (which)
        {
            case 0: bank.envData[s][step].set (value & 15); break;
            case 1: bank.noiseData[s][step].set (value & 31); break;
            case 2: bank.valData[s][step].set (value); break;
            case 3: bank.maskTData[s][step].set (value & 1); break;
            case 4: bank.maskNData[s][step].set (value & 1); break;
            case 5: bank.maskEData[s][step].set (value & 1); break;
            case 6: bank.sampleLoopStart[s].set (0); bank.sampleLoopEnd[s].set (step); break;
            default: bank.ornData[1 + s][step].set (value - 12); bank.ornamentLoopEnd[1 + s].set (7); break;
        }
    }
}

struct Scenario
{
    double sampleRate;
    uint32_t seed;
    double eventsPerFrame;
    bool clean = false;   // the Output parameter starts at Clean (the automation moves it as any other)
};

class BlockRuns : public ::testing::TestWithParam<Scenario>
{
};

TEST_P (BlockRuns, MatchFrameByFrameBitForBit)
{
    const Scenario scenario = GetParam();
    Driver d (scenario.seed);

    VrellAudioProcessor runs, frames;
    for (auto* processor : { &runs, &frames })
    {
        processor->prepareToPlay (scenario.sampleRate, 512);
        if (scenario.clean)
            processor->getParameters().getParameter ("output")->setValueNotifyingHost (1.0f);
    }
    for (int i = 0; i < 40; ++i)
        editBanks (d, runs, frames);

    const auto runParameters = parametersOf (runs);
    const auto frameParameters = parametersOf (frames);
    ASSERT_EQ (runParameters.size(), frameParameters.size());

    // Ten seconds at least, and at least a thousand blocks.
    const int atLeast = static_cast<int> (scenario.sampleRate * 10.0);
    int sounding = 0, rendered = 0;
    for (int blocks = 0; rendered < atLeast || blocks < 1000; ++blocks)
    {
        // Automation and edits land between blocks, as a host and the window deliver them.
        while (d.chance (0.3))
        {
            const int index = d.between (0, runParameters.size() - 1);
            const float value = static_cast<float> (d.between (0, 1000)) / 1000.0f;
            runParameters[index]->setValueNotifyingHost (value);
            frameParameters[index]->setValueNotifyingHost (value);
        }
        if (d.chance (0.2))
            editBanks (d, runs, frames);

        const int numFrames = d.blockSize();
        const int channels = d.between (0, 5) == 0 ? d.between (0, 3) : 2;
        juce::AudioBuffer<float> a (channels, numFrames), b (channels, numFrames);
        const juce::MidiBuffer midi = d.midi (numFrames, scenario.eventsPerFrame);
        juce::MidiBuffer midiForRuns (midi);
        runs.processBlock (a, midiForRuns);
        frames.processBlockFrameByFrame (b, midi);

        for (int ch = 0; ch < channels; ++ch)
            for (int j = 0; j < numFrames; ++j)
                ASSERT_EQ (bitsOf (a.getSample (ch, j)), bitsOf (b.getSample (ch, j)))
                    << "channel " << ch << ", frame " << j << " of a block of " << numFrames << " at frame " << rendered;

        const auto& x = runs.getEngine();
        const auto& y = frames.getEngine();
        ASSERT_EQ (x.tickPhase, y.tickPhase) << "at frame " << rendered;
        ASSERT_EQ (x.tonePhase, y.tonePhase) << "at frame " << rendered;
        ASSERT_EQ (x.noiseRegister, y.noiseRegister) << "at frame " << rendered;
        ASSERT_EQ (x.envelopeLevel, y.envelopeLevel) << "at frame " << rendered;
        ASSERT_EQ (x.tonePeriod, y.tonePeriod) << "at frame " << rendered;
        ASSERT_EQ (x.samplePosition, y.samplePosition) << "at frame " << rendered;
        ASSERT_EQ (runs.getNoteStack().currentNote, frames.getNoteStack().currentNote) << "at frame " << rendered;
        ASSERT_EQ (runs.playingStep.load(), frames.playingStep.load()) << "at frame " << rendered;
        ASSERT_EQ (runs.currentSampleIndex.load(), frames.currentSampleIndex.load()) << "at frame " << rendered;

        if (channels > 0)
            for (int j = 0; j < numFrames; ++j)
                sounding += a.getSample (0, j) > 0.0f ? 1 : 0;
        rendered += numFrames;
    }

    // Notes sounded.
    EXPECT_GT (sounding, rendered / 100);
}

INSTANTIATE_TEST_SUITE_P (RatesAndEventDensities, BlockRuns,
                          ::testing::Values (Scenario { 44100.0, 1u, 4.0 / 44100.0 }, Scenario { 48000.0, 2u, 20.0 / 48000.0 },
                                             Scenario { 8000.0, 3u, 0.01 }, Scenario { 96000.0, 4u, 0.2 },
                                             Scenario { 22050.5, 5u, 3.0 / 22050.0 }, Scenario { 1000.0, 6u, 0.5 }));
INSTANTIATE_TEST_SUITE_P (Clean, BlockRuns,
                          ::testing::Values (Scenario { 44100.0, 7u, 4.0 / 44100.0, true },
                                             Scenario { 48000.0, 8u, 0.05, true }, Scenario { 8000.0, 9u, 0.01, true }));
} // namespace

// Chords through processBlock: Mono whatever the arpeggio's settings say; the arpeggio's steps to
// the frame at two rates and any block size, keys joining and leaving, and no restart at a step;
// Poly's voices against single-voice renders, summed; the three settings in the host state.

#include "RealtimeCounter.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
struct Event
{
    int frame;
    juce::MidiMessage message;
};

juce::MidiMessage on (int note) { return juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100)); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }

enum Mode { mono = 0, arpeggio = 1, poly = 2 };

void setPlain (VrellAudioProcessor& processor, const char* id, float value)
{
    auto* p = processor.getParameters().getParameter (id);
    ASSERT_NE (p, nullptr) << id;
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

float raw (VrellAudioProcessor&& processor, const char* id)
{
    return processor.getParameters().getRawParameterValue (id)->load();
}

float raw (VrellAudioProcessor& processor, const char* id)
{
    return processor.getParameters().getRawParameterValue (id)->load();
}

// Sample 1: a plain tone at full volume that holds its last step, so that its position shows
// how far the sequencer went since the note started; ornament 1 walks its 64 steps likewise.
std::unique_ptr<VrellAudioProcessor> prepared (double rate, Mode mode, int speed = 1, int order = 0, int output = 0)
{
    auto processor = std::make_unique<VrellAudioProcessor>();
    auto& bank = processor->bank;
    for (int s = 0; s < vrell::kNumSteps; ++s)
    {
        bank.envData[0][s].set (15 - s / 5);
        bank.maskTData[0][s].set (1);
        bank.maskNData[0][s].set (0);
        bank.maskEData[0][s].set (0);
        bank.valData[0][s].set (s % 3);
    }
    bank.sampleLoopStart[0].set (63);
    bank.sampleLoopEnd[0].set (63);
    bank.ornamentLoopStart[1].set (63);
    bank.ornamentLoopEnd[1].set (63);
    setPlain (*processor, "keyMode", static_cast<float> (mode));
    setPlain (*processor, "arpSpeed", static_cast<float> (speed));
    setPlain (*processor, "arpOrder", static_cast<float> (order));
    setPlain (*processor, "output", static_cast<float> (output));
    processor->prepareToPlay (rate, 512);
    return processor;
}

// Renders in blocks of `blockSize` (or frame by frame through the reference when it is 0), each
// event in the block that holds its frame. Returns channel 0; `afterFrame` sees the processor
// after each block.
template <typename AfterBlock>
std::vector<float> render (VrellAudioProcessor& processor, int frames, int blockSize, const std::vector<Event>& events,
                           AfterBlock&& afterBlock)
{
    std::vector<float> out;
    const int size = blockSize > 0 ? blockSize : 64;
    juce::AudioBuffer<float> buffer (2, size);
    for (int start = 0; start < frames; start += size)
    {
        const int n = std::min (size, frames - start);
        buffer.setSize (2, n, false, false, true);
        juce::MidiBuffer midi;
        for (const auto& e : events)
            if (e.frame >= start && e.frame < start + n)
                midi.addEvent (e.message, e.frame - start);
        if (blockSize > 0)
            processor.processBlock (buffer, midi);
        else
            processor.processBlockFrameByFrame (buffer, midi);
        for (int j = 0; j < n; ++j)
        {
            out.push_back (buffer.getSample (0, j));
            EXPECT_EQ (buffer.getSample (0, j), buffer.getSample (1, j));
        }
        afterBlock (start + n);
    }
    return out;
}

std::vector<float> render (VrellAudioProcessor& processor, int frames, int blockSize, const std::vector<Event>& events)
{
    return render (processor, frames, blockSize, events, [] (int) {});
}

uint32_t bitsOf (float value)
{
    uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

// The first frame where two renders differ in their bits, or -1.
int firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (bitsOf (a[i]) != bitsOf (b[i]))
            return static_cast<int> (i);
    return -1;
}

// A chord played with overlapping keys, a wheel move, a key struck and released on one frame.
std::vector<Event> chordPerformance()
{
    return { { 10, on (60) },   { 300, on (64) },  { 900, on (67) },  { 2500, off (60) },
             { 2600, juce::MidiMessage::pitchWheel (1, 9000) }, { 4000, on (72) }, { 5200, off (64) },
             { 6000, on (50) }, { 6000, off (50) }, { 7000, off (67) }, { 8000, off (72) }, { 9000, on (55) } };
}

TEST (KeyModes, MonoIgnoresTheArpeggioSettings)
{
    ASSERT_EQ (raw (VrellAudioProcessor {}, "keyMode"), 0.0f) << "Mono is the default";
    auto plain = prepared (44100.0, mono);
    const auto expected = render (*plain, 12000, 256, chordPerformance());

    for (const auto& [speed, order] : { std::pair { 1, 3 }, std::pair { 16, 1 }, std::pair { 7, 2 } })
    {
        auto processor = prepared (44100.0, mono, speed, order);
        EXPECT_EQ (firstDifference (render (*processor, 12000, 256, chordPerformance()), expected), -1)
            << "speed " << speed << ", order " << order;
    }
}

// The arpeggio's key, frame by frame, through the frequency the voice sounds at.
struct Timing
{
    double rate;
    int tickLength; // frames per sequencer tick
};

class ArpeggioTiming : public ::testing::TestWithParam<Timing>
{
};

TEST_P (ArpeggioTiming, StepsOnTheSequencersTicksForEveryBlockSize)
{
    const Timing timing = GetParam();
    // The note starts at frame 100; its sequencer ticks on the last frame of each tick length.
    const auto t = [&] (int n) { return 100 + timing.tickLength - 1 + n * timing.tickLength; };

    // Up: 60, 64 and 67 held; 62 joins on a tick frame and sounds there; the sounding 67 leaves
    // between ticks and the next key (wrapping round to 60) sounds at once; 60 leaves while not
    // sounding; the sounding 64 leaves and the one key left sounds alone; the last leaves.
    const std::vector<Event> events = { { 100, on (60) },        { 400, on (64) },        { 700, on (67) },
                                        { t (3), on (62) },      { t (5) + 100, off (67) }, { t (7) + 200, off (60) },
                                        { t (9) + 300, off (64) }, { t (10) + 100, off (62) } };
    struct Change
    {
        int frame, key;
    };
    const Change changes[] = { { 100, 60 },      { t (0), 64 }, { t (1), 67 }, { t (2), 60 },
                               { t (3), 62 },    { t (4), 64 }, { t (5), 67 }, { t (5) + 100, 60 },
                               { t (6), 62 },    { t (7), 64 }, { t (8), 62 }, { t (9), 64 },
                               { t (9) + 300, 62 }, { t (10) + 100, -1 } };
    const int frames = t (11);

    const auto expectedFrequency = [&] (int frame)
    {
        int key = -2;
        for (const auto& c : changes)
            if (frame >= c.frame)
                key = c.key;
        if (key == -2)
            return 440.0; // before the first key
        if (key == -1)
            return 440.0;
        return vrell::keyFrequency (60) * (key == 60 ? 1.0 : std::pow (2.0, (key - 60) / 12.0));
    };

    auto single = prepared (timing.rate, arpeggio);
    int wrong = 0;
    const auto reference = render (*single, frames, 1, events, [&] (int end) {
        const int frame = end - 1;
        if (single->getEngine().lastFrequency != expectedFrequency (frame) && wrong++ < 5)
            ADD_FAILURE() << "frame " << frame << ": sounding " << single->getEngine().lastFrequency << " Hz, expected "
                          << expectedFrequency (frame);
    });
    EXPECT_EQ (wrong, 0);

    auto frameByFrame = prepared (timing.rate, arpeggio);
    EXPECT_EQ (firstDifference (render (*frameByFrame, frames, 0, events), reference), -1) << "frame by frame";

    for (int blockSize : { 2, 3, 17, 64, 441, 512, 960, 1024, 4096 })
    {
        auto processor = prepared (timing.rate, arpeggio);
        EXPECT_EQ (firstDifference (render (*processor, frames, blockSize, events), reference), -1)
            << "blocks of " << blockSize;
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, ArpeggioTiming, ::testing::Values (Timing { 44100.0, 882 }, Timing { 48000.0, 960 }));

TEST (KeyModes, ArpeggioStepsDoNotRestartTheSampleOrOrnament)
{
    auto processor = prepared (44100.0, arpeggio, 1, 2);
    setPlain (*processor, "ornament", 1.0f);
    const std::vector<Event> chord = { { 0, on (48) }, { 5, on (55) }, { 9, on (60) }, { 12, on (64) } };

    // Twenty ticks: twenty steps of the arpeggio, and the positions walked on through them all.
    const int frames = 882 * 20;
    std::vector<int> keysHeard;
    render (*processor, frames, 1, chord, [&] (int) {
        for (int key : { 48, 55, 60, 64 })
            if (std::abs (vrell::keyFrequency (key) / processor->getEngine().lastFrequency - 1.0) < 1.0e-9
                && (keysHeard.empty() || keysHeard.back() != key))
                keysHeard.push_back (key);
    });
    EXPECT_EQ (keysHeard, (std::vector<int> { 48, 55, 60, 64, 60, 55, 48, 55, 60, 64, 60, 55, 48, 55, 60, 64, 60, 55, 48, 55, 60 }));
    EXPECT_EQ (processor->getEngine().samplePosition, 20.0);
    EXPECT_EQ (processor->getEngine().ornamentPosition, 20.0);
    EXPECT_EQ (processor->playingStep.load(), 20);

    // A new key in Mono restarts them (the check can fail).
    auto monoProcessor = prepared (44100.0, mono);
    render (*monoProcessor, 882 * 3, 64, chord);
    EXPECT_GT (monoProcessor->getEngine().samplePosition, 0.0);
    render (*monoProcessor, 100, 64, { { 0, on (67) } });
    EXPECT_EQ (monoProcessor->getEngine().samplePosition, 0.0);
}

// Poly: each voice is one Mono voice playing its own keys, and the output is their sum; with the
// Output at Clean each voice is band-limited as that Mono voice is (the band-limiting is linear).
TEST (KeyModes, PolyIsTheSumOfSingleVoices)
{
    // Voice 0 takes 60, then 72 steals it (the oldest of three); voice 1 plays 64 until it is
    // released; voice 2 plays 67, bent with the others; All Notes Off ends them all.
    const std::vector<Event> wheel = { { 5000, juce::MidiMessage::pitchWheel (1, 12000) } };
    const std::vector<std::vector<Event>> voices = {
        { { 100, on (60) }, { 3000, on (72) } },
        { { 700, on (64) }, { 4000, off (64) } },
        { { 1300, on (67) } },
    };
    const std::vector<Event> panic = { { 7000, juce::MidiMessage::allNotesOff (1) } };

    std::vector<Event> all = wheel;
    for (const auto& v : voices)
        all.insert (all.end(), v.begin(), v.end());
    all.insert (all.end(), panic.begin(), panic.end());
    std::stable_sort (all.begin(), all.end(), [] (const Event& a, const Event& b) { return a.frame < b.frame; });

    const int frames = 9000;
    std::vector<std::vector<float>> sums;
    for (int output : { 0, 1 })
    {
        SCOPED_TRACE (output == 0 ? "Exact" : "Clean");
        std::vector<float> expected (frames, 0.0f);
        for (const auto& keys : voices)
        {
            auto single = prepared (48000.0, mono, 1, 0, output);
            std::vector<Event> events = keys;
            events.insert (events.end(), wheel.begin(), wheel.end());
            events.insert (events.end(), panic.begin(), panic.end());
            std::stable_sort (events.begin(), events.end(), [] (const Event& a, const Event& b) { return a.frame < b.frame; });
            const auto alone = render (*single, frames, 128, events);
            for (int j = 0; j < frames; ++j)
                expected[static_cast<size_t> (j)] += alone[static_cast<size_t> (j)];
        }

        for (int blockSize : { 0, 1, 100, 512, 4096 })
        {
            auto processor = prepared (48000.0, poly, 1, 0, output);
            const auto out = render (*processor, frames, blockSize, all);
            EXPECT_EQ (firstDifference (out, expected), -1) << "blocks of " << blockSize;
            EXPECT_GT (*std::max_element (out.begin() + 1300, out.begin() + 3000), 0.5f) << "three voices sound at once";
            if (output == 0)
            {
                EXPECT_LE (*std::max_element (out.begin(), out.end()), 0.75f);
                EXPECT_EQ (out[8000], 0.0f);
            }
        }
        sums.push_back (expected);
    }
    EXPECT_NE (sums[0], sums[1]) << "Clean band-limits the sum";
}

TEST (KeyModes, PolyWithOneKeyAtATimeIsMonoBitForBit)
{
    std::mt19937 random (21);
    std::vector<Event> melody;
    int frame = 50;
    for (int i = 0; i < 40; ++i)
    {
        const int key = std::uniform_int_distribution<int> (40, 90) (random);
        melody.push_back ({ frame, on (key) });
        frame += std::uniform_int_distribution<int> (0, 3000) (random);   // 0: struck and released at once
        melody.push_back ({ frame, off (key) });
        frame += std::uniform_int_distribution<int> (1, 500) (random);
        if (i % 7 == 3)
            melody.push_back ({ frame, juce::MidiMessage::pitchWheel (1, std::uniform_int_distribution<int> (0, 16383) (random)) });
    }

    for (const auto& [rate, output] : { std::pair { 44100.0, 0 }, std::pair { 96000.0, 0 }, std::pair { 48000.0, 1 } })
    {
        auto monoProcessor = prepared (rate, mono, 1, 0, output);
        const auto expected = render (*monoProcessor, frame + 2000, 333, melody);
        for (Mode mode : { poly, arpeggio })
        {
            auto processor = prepared (rate, mode, 1, 0, output);
            EXPECT_EQ (firstDifference (render (*processor, frame + 2000, 333, melody), expected), -1)
                << (mode == poly ? "Poly" : "Arpeggio") << " at " << rate << (output == 1 ? ", Clean" : "");
            EXPECT_EQ (processor->playingStep.load(), monoProcessor->playingStep.load());
        }
    }
}

TEST (KeyModes, PolyShowsTheNewestVoicesStepsInTheGrid)
{
    auto processor = prepared (44100.0, poly);
    render (*processor, 882 * 10, 256, { { 0, on (60) }, { 882 * 3, on (64) }, { 882 * 6, on (67) } });
    EXPECT_EQ (processor->playingStep.load(), static_cast<int> (processor->getVoice (2).samplePosition));
    EXPECT_EQ (processor->getVoice (2).samplePosition, 4.0);
    EXPECT_EQ (processor->getVoice (0).samplePosition, 10.0);

    // When the newest goes, the newest still sounding takes over at its next tick.
    render (*processor, 882 * 2, 256, { { 0, off (67) } });
    EXPECT_EQ (processor->playingStep.load(), static_cast<int> (processor->getVoice (1).samplePosition));

    render (*processor, 882, 256, { { 0, off (60) }, { 1, off (64) } });
    EXPECT_EQ (processor->playingStep.load(), -1);
}

// Keys played in the window reach the key assignment as the host's do: a chord pressed there
// plays exactly what the same chord from the host plays on the block's first frame.
TEST (KeyModes, WindowKeysPlayChordsAsHostKeysDo)
{
    for (Mode mode : { arpeggio, poly })
    {
        auto fromWindow = prepared (44100.0, mode, 2, 1);
        auto fromHost = prepared (44100.0, mode, 2, 1);
        for (int note : { 60, 64, 67 })
            fromWindow->windowNotes.press (note);
        std::vector<Event> chord;
        for (int note : { 60, 64, 67 })
            chord.push_back ({ 0, on (note) });

        const auto expected = render (*fromHost, 882 * 8, 512, chord);
        EXPECT_EQ (firstDifference (render (*fromWindow, 882 * 8, 512, {}), expected), -1) << mode;
        if (mode == poly)
        {
            EXPECT_GT (*std::max_element (expected.begin(), expected.end()), 0.5f);
        }
    }
}

TEST (KeyModes, SettingsRoundTripThroughTheHostState)
{
    struct Setting
    {
        const char* id;
        float value;
        const char* text;
    };
    const Setting settings[] = { { "keyMode", 2.0f, "Poly" }, { "arpSpeed", 5.0f, "5" }, { "arpOrder", 3.0f, "As Played" } };

    auto source = std::make_unique<VrellAudioProcessor>();
    for (const auto& s : settings)
        setPlain (*source, s.id, s.value);
    juce::MemoryBlock state;
    source->getStateInformation (state);

    auto restored = std::make_unique<VrellAudioProcessor>();
    restored->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    for (const auto& s : settings)
    {
        EXPECT_EQ (raw (*restored, s.id), s.value) << s.id;
        auto* p = restored->getParameters().getParameter (s.id);
        EXPECT_EQ (p->getCurrentValueAsText(), s.text) << s.id;
        EXPECT_TRUE (p->isAutomatable()) << s.id;
    }
    juce::MemoryBlock again;
    restored->getStateInformation (again);
    EXPECT_EQ (again, state);

    // A project saved before the settings existed (at their defaults they are not written)
    // opens as Mono, whatever the instance held before.
    auto old = std::make_unique<VrellAudioProcessor>();
    juce::MemoryBlock oldState;
    old->getStateInformation (oldState);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (oldState.getData(), static_cast<int> (oldState.getSize()));
    ASSERT_NE (xml, nullptr);
    for (const auto& s : settings)
        EXPECT_EQ (xml->getChildByAttribute ("id", s.id), nullptr) << s.id;
    restored->setStateInformation (oldState.getData(), static_cast<int> (oldState.getSize()));
    EXPECT_EQ (raw (*restored, "keyMode"), 0.0f);
    EXPECT_EQ (raw (*restored, "arpSpeed"), 1.0f);
    EXPECT_EQ (raw (*restored, "arpOrder"), 0.0f);
}

TEST (KeyModes, EveryModeStaysRealtime)
{
    std::mt19937 random (5);
    for (const auto& [mode, output] : { std::pair { mono, 0 }, std::pair { arpeggio, 0 }, std::pair { poly, 0 },
                                        std::pair { mono, 1 }, std::pair { arpeggio, 1 }, std::pair { poly, 1 } })
    {
        auto processor = prepared (44100.0, mode, 1, 2, output);
        juce::AudioBuffer<float> buffer (2, 300);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        size_t allocations = 0, locks = 0;
        for (int block = 0; block < 200; ++block)
        {
            midi.clear();
            for (int i = 0; i < 4; ++i)
            {
                const int note = std::uniform_int_distribution<int> (48, 72) (random);
                const int at = std::uniform_int_distribution<int> (0, 299) (random);
                midi.addEvent (block % 3 == 2 ? off (note) : on (note), at);
            }
            if (block % 50 == 49)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 299);
            if (block % 40 == 20)   // mode changes while keys are held
                setPlain (*processor, "keyMode", static_cast<float> ((mode + block / 40) % 3));
            if (block % 30 == 15)
                setPlain (*processor, "output", static_cast<float> ((output + block / 30) % 2));

            testing_support::RealtimeCounter counter;
            processor->processBlock (buffer, midi);
            allocations += counter.allocations();
            locks += counter.locks();
        }
        EXPECT_EQ (allocations, 0u) << "mode " << mode << ", output " << output;
        EXPECT_EQ (locks, 0u) << "mode " << mode << ", output " << output;
    }
}
} // namespace

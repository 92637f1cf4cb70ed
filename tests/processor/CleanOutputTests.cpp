// Clean output through the processor: no DC under a held note, no jump when the mode changes
// while a note plays, and nothing allocated or locked on the audio thread.

#include "PluginProcessor.h"
#include "RealtimeCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <cmath>
#include <random>
#include <vector>

namespace
{
void setPlain (VrellAudioProcessor& processor, const char* id, float value)
{
    auto* p = processor.getParameters().getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

void setMode (VrellAudioProcessor& processor, vrell::OutputMode mode)
{
    setPlain (processor, "output", mode == vrell::OutputMode::clean ? 1.0f : 0.0f);
}

// Sample 1 as a square: the tone alone at volume 15.
void toneOnly (VrellAudioProcessor& processor)
{
    for (int step = 0; step < vrell::kNumSteps; ++step)
    {
        processor.bank.envData[0][step].set (15);
        processor.bank.maskNData[0][step].set (0);
        processor.bank.maskEData[0][step].set (0);
    }
}

// `frames` frames of `note` struck at the first, in blocks of `block`; `between` runs before
// each block with the frame it starts at.
template <typename Between>
std::vector<float> play (VrellAudioProcessor& processor, int note, int frames, int block, Between&& between)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, block);
    for (int start = 0; start < frames; start += block)
    {
        between (start);
        juce::MidiBuffer midi;
        if (start == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100)), 0);
        processor.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
    }
    return out;
}

std::vector<float> play (VrellAudioProcessor& processor, int note, int frames, int block = 512)
{
    return play (processor, note, frames, block, [] (int) {});
}

double largestJump (const std::vector<float>& out, size_t from, size_t to)
{
    double largest = 0.0;
    for (size_t i = std::max<size_t> (from, 1); i < std::min (to, out.size()); ++i)
        largest = std::max (largest, std::abs (static_cast<double> (out[i]) - out[i - 1]));
    return largest;
}
} // namespace

// A held note in Clean has no DC half a second after it starts; in Exact it sits above zero.
TEST (CleanOutput, AHeldNoteHasNoDc)
{
    struct Case { const char* name; bool square; int note; double rate; };
    const Case cases[] = { { "default instrument", false, 60, 44100.0 }, { "square", true, 96, 48000.0 },
                           { "low square", true, 36, 44100.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (const auto mode : { vrell::OutputMode::exact, vrell::OutputMode::clean })
        {
            VrellAudioProcessor processor;
            if (c.square)
                toneOnly (processor);
            setMode (processor, mode);
            processor.prepareToPlay (c.rate, 512);
            const auto out = play (processor, c.note, static_cast<int> (1.5 * c.rate));
            const auto from = out.begin() + static_cast<long> (0.5 * c.rate);
            const double mean = std::accumulate (from, out.end(), 0.0) / static_cast<double> (out.end() - from);
            if (mode == vrell::OutputMode::clean)
                EXPECT_LT (std::abs (mean), 0.002);
            else
                EXPECT_GT (mean, 0.03);
        }
    }
}

// Changing the mode under a held note makes no jump larger than the note makes in the mode
// changed to, at its start or over the same frames, wherever in the note the change lands.
TEST (CleanOutput, SwitchingUnderAHeldNoteJumpsNoMoreThanANoteStart)
{
    constexpr double kRate = 44100.0;
    constexpr int kBlock = 64;
    for (const bool square : { true, false })
        for (const auto to : { vrell::OutputMode::clean, vrell::OutputMode::exact })
        {
            const auto from = to == vrell::OutputMode::clean ? vrell::OutputMode::exact : vrell::OutputMode::clean;

            VrellAudioProcessor start;
            if (square)
                toneOnly (start);
            setMode (start, to);
            start.prepareToPlay (kRate, kBlock);
            const double noteStart = largestJump (play (start, 96, 2048, kBlock), 0, 2048);
            ASSERT_GT (noteStart, 0.05);

            for (const int switchBlock : { 150, 151, 153, 160, 177 })
            {
                SCOPED_TRACE (juce::String (square ? "square" : "default instrument") + " to "
                              + (to == vrell::OutputMode::clean ? "Clean" : "Exact") + " at block "
                              + juce::String (switchBlock));
                VrellAudioProcessor processor;
                if (square)
                    toneOnly (processor);
                setMode (processor, from);
                processor.prepareToPlay (kRate, kBlock);
                const int at = switchBlock * kBlock;
                const auto out = play (processor, 96, at + 4096, kBlock, [&] (int frame) {
                    if (frame == at)
                        setMode (processor, to);
                });
                VrellAudioProcessor alone;
                if (square)
                    toneOnly (alone);
                setMode (alone, to);
                alone.prepareToPlay (kRate, kBlock);
                const auto own = largestJump (play (alone, 96, at + 4096, kBlock), static_cast<size_t> (at), out.size());
                EXPECT_LE (largestJump (out, static_cast<size_t> (at), out.size()), std::max (noteStart, own) + 1e-3)
                    << "(the tolerance is the DC still fading, a thousandth of a full step)";
            }
        }
}

// The busiest clean rendering, with the mode moving under it, every block size and rate change.
TEST (CleanOutput, NeverAllocatesOrLocks)
{
    VrellAudioProcessor processor;
    setPlain (processor, "envShape", 3.0f);
    setPlain (processor, "envMode", 1.0f);
    processor.bank.maskEData[0][0].set (1);
    setMode (processor, vrell::OutputMode::clean);
    processor.prepareToPlay (48000.0, 512);

    std::mt19937 random (3);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    juce::AudioBuffer<float> buffer (2, 4096);
    size_t allocations = 0, locks = 0;
    const int sizes[] = { 1, 7, 64, 255, 256, 257, 512, 4096 };
    for (int block = 0; block < 80; ++block)
    {
        const int frames = sizes[block % 8];
        buffer.setSize (2, frames, false, false, true);
        midi.clear();
        for (int i = 0; i < 4; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1, 40 + static_cast<int> (random() % 70), static_cast<juce::uint8> (90)),
                           static_cast<int> (random() % static_cast<unsigned> (frames)));
        if (block % 9 == 4)
            setMode (processor, block % 2 == 0 ? vrell::OutputMode::exact : vrell::OutputMode::clean);
        if (block == 40)
            processor.prepareToPlay (96000.0, 512);

        testing_support::RealtimeCounter counter;
        processor.processBlock (buffer, midi);
        allocations += counter.allocations();
        locks += counter.locks();
    }
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (locks, 0u);
}

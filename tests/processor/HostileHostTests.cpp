// Hosts that do unusual things: render before preparing, odd block and channel counts,
// out-of-range parameter values, state changes while a note sounds, and very long notes.

#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Scans every sample of one channel and fails on the first that is NaN, infinite, subnormal, below
// 0 or above 0.25. A buffer with no samples passes.
bool inRange (const juce::AudioBuffer<float>& buffer, int channel)
{
    for (int j = 0; j < buffer.getNumSamples(); ++j)
    {
        const float v = buffer.getSample (channel, j);
        if (! std::isfinite (v) || v < 0.0f || v > 0.25f || std::fpclassify (v) == FP_SUBNORMAL)
            return false;
    }
    return true;
}

// Sends at most one note-on, for note 57 on channel 1 at velocity 0.9, at sample offset noteOnAt.
// The default of -1 sends no note, so a note already held keeps sounding.
void process (VrellAudioProcessor& processor, juce::AudioBuffer<float>& buffer, int noteOnAt = -1)
{
    juce::MidiBuffer midi;
    if (noteOnAt >= 0)
        midi.addEvent (juce::MidiMessage::noteOn (1, 57, 0.9f), noteOnAt);
    processor.processBlock (buffer, midi);
}

// The id must name a parameter that exists, because the returned pointer is dereferenced without a
// check. Storing into the atomic bypasses the parameter's range and notifications.
std::atomic<float>& rawHandle (VrellAudioProcessor& processor, const char* id)
{
    return *processor.getParameters().getRawParameterValue (id);
}
} // namespace

TEST (HostileHost, RendersBeforePrepareToPlayAt44100)
{
    // No prepareToPlay comes before the render, so the engine must choose its own rate, which is
    // checked below to be 44100.
    VrellAudioProcessor processor;
    juce::AudioBuffer<float> buffer (2, 1024);
    process (processor, buffer, 0);
    EXPECT_GT (buffer.getMagnitude (0, 0, 1024), 0.0f);
    EXPECT_TRUE (inRange (buffer, 0));
    EXPECT_EQ (processor.getEngine().sampleRate, 44100.0);
}

TEST (HostileHost, BlockSizesAndChannelCountsTheHostDidNotAnnounce)
{
    VrellAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);

    for (const int frames : { 0, 1, 64, 8192, 3 })
        for (const int channels : { 0, 1, 2, 8 })
        {
            SCOPED_TRACE (juce::String (frames) + " frames, " + juce::String (channels) + " channels");
            juce::AudioBuffer<float> buffer (channels, frames);
            // A zero-length block gets no note, because an event at offset 0 would lie outside it.
            process (processor, buffer, frames > 0 ? 0 : -1);
            for (int ch = 0; ch < channels; ++ch)
                EXPECT_TRUE (inRange (buffer, ch));
        }
}

TEST (HostileHost, NewRateInTheMiddleOfANote)
{
    VrellAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    process (processor, buffer, 0);
    // Preparing again while the note from the previous block is still held must drop that note,
    // which the next, silent block shows.
    processor.prepareToPlay (96000.0, 512);
    process (processor, buffer);
    EXPECT_EQ (buffer.getMagnitude (0, 0, 512), 0.0f);   // the held note is gone
    process (processor, buffer, 10);
    EXPECT_GT (buffer.getMagnitude (0, 0, 512), 0.0f);
    EXPECT_TRUE (inRange (buffer, 0));
}

TEST (HostileHost, RawParameterValuesOutsideTheirRangesOnEveryFrame)
{
    VrellAudioProcessor processor;
    processor.prepareToPlay (44100.0, 1);
    std::vector<std::atomic<float>*> rawValues;   // every parameter the processor has
    // Walks the processor's whole parameter list and casts each entry to a parameter with an ID,
    // so that its raw atomic can be fetched by paramID. The reference cast throws if an entry
    // lacks an ID.
    for (const auto* parameter : processor.getParameters().processor.getParameters())
        rawValues.push_back (&rawHandle (processor, dynamic_cast<const juce::AudioProcessorParameterWithID&> (*parameter).paramID.toRawUTF8()));
    ASSERT_FALSE (rawValues.empty());
    const float hostile[] = { -1.0e30f, -70000.0f, -1.0f, 0.5f, 3.7f, 17.0f, 255.0f, 65536.0f, 3.0e9f, 1.0e30f,
                              std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() };

    juce::Random random (99);
    juce::AudioBuffer<float> buffer (2, 1);
    // Runs 50000 one-frame blocks. Before each, every parameter gets a value drawn from the
    // hostile list, so out-of-range values change on every frame. The fixed seed makes any failing
    // frame repeat, and a new note starts every 3000 frames.
    for (int frame = 0; frame < 50000; ++frame)
    {
        for (auto* raw : rawValues)
            raw->store (hostile[random.nextInt (static_cast<int> (std::size (hostile)))]);
        process (processor, buffer, frame % 3000 == 0 ? 0 : -1);
        ASSERT_TRUE (inRange (buffer, 0)) << "frame " << frame;
    }
}

TEST (HostileHost, StateRestoredWhileANoteSounds)
{
    VrellAudioProcessor source;
    // Normalised 0 sets noteVol to the bottom of its range in the saved state.
    source.getParameters().getParameter ("noteVol")->setValueNotifyingHost (0.0f);
    juce::MemoryBlock state;
    source.getStateInformation (state);

    VrellAudioProcessor processor;
    processor.prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    process (processor, buffer, 0);
    EXPECT_GT (buffer.getMagnitude (0, 0, 256), 0.0f);

    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    process (processor, buffer);
    EXPECT_EQ (buffer.getMagnitude (0, 0, 256), 0.0f);   // volume 0 takes effect on the next frame
    EXPECT_TRUE (inRange (buffer, 0));
}

// Four hours of a held, looping note at 8000 frames per second: nothing drifts out of tune and
// nothing leaves the output range.
TEST (HostileHostLong, FourHoursOfAHeldLoopingNote)
{
    VrellAudioProcessor processor;
    constexpr double rate = 8000.0;
    processor.prepareToPlay (rate, 4000);

    auto& bank = processor.bank;
    for (int s = 0; s < 4; ++s)
    {
        // Four steps with falling envelope values 15, 14, 13 and 12, and values alternating
        // between +3 and -3.
        bank.envData[0][s].set (15 - s);
        bank.maskNData[0][s].set (0);
        bank.valData[0][s].set (s % 2 == 0 ? 3 : -3);
        bank.ops[0][s][vrell::opsTone].set (1);   // the slide accumulates and cancels each loop
        bank.ops[0][s][vrell::opsVol].set (s == 0 ? 2 : (s == 2 ? 1 : 0));
    }
    // Loops over steps 0 to 3 for the whole length of the held note.
    bank.sampleLoopStart[0].set (0);
    bank.sampleLoopEnd[0].set (3);
    rawHandle (processor, "perfectTune").store (1.0f);

    juce::AudioBuffer<float> buffer (1, 4000);
    // Two 4000-frame blocks make one second at 8000 Hz. Only rises from exactly 0 to above 0 are
    // counted, and a positive first sample also counts because previous starts at 0.
    auto edgesInOneSecond = [&] {
        int edges = 0;
        float previous = 0.0f;
        for (int block = 0; block < 2; ++block)
        {
            process (processor, buffer);
            for (int j = 0; j < 4000; ++j)
            {
                const float v = buffer.getSample (0, j);
                edges += (previous == 0.0f && v > 0.0f) ? 1 : 0;
                previous = v;
            }
        }
        return edges;
    };

    process (processor, buffer, 0);
    const int edgesAtStart = edgesInOneSecond();

    // 4 × 3600 × 8000 / 4000 gives 28800 blocks.
    const int blocksInFourHours = static_cast<int> (4 * 3600 * rate / 4000);
    bool clean = true;
    for (int block = 0; block < blocksInFourHours; ++block)
    {
        process (processor, buffer);
        // After the first failure, the && skips inRange, but rendering still continues to the end.
        clean = clean && inRange (buffer, 0);
    }
    EXPECT_TRUE (clean);
    EXPECT_NEAR (edgesInOneSecond(), edgesAtStart, 1);
    // No note-off is ever sent, so the gate must still be open after four hours.
    EXPECT_TRUE (processor.getNoteStack().noteGate);
}

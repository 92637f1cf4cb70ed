// vrell-render plays the pitch wheel, RPN 0 and the reset and panic controllers from the file,
// at their frames, exactly as processBlock does.

#include "PluginProcessor.h"
#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

using namespace vrell::test;

namespace
{
// Both helpers send on MIDI channel 1, and on always uses velocity 100.
juce::MidiMessage cc (int number, int value) { return juce::MidiMessage::controllerEvent (1, number, value); }
juce::MidiMessage on (int key) { return juce::MidiMessage::noteOn (1, key, static_cast<juce::uint8> (100)); }

// Keys, a wheel sweep, RPN 0 to 7.5 semitones, Reset All Controllers, and All Notes Off with
// two keys still held; each on its own tick.
std::vector<TimedMessage> song()
{
    std::vector<TimedMessage> events { { 10, on (60) } };
    // Sends seventeen wheel messages, ten ticks apart from tick 100 to tick 260, rising by 1024
    // each time. The last one (i = 16) would be 16384, so it is clamped to 16383, the wheel's top
    // value.
    for (int i = 0; i <= 16; ++i)
        events.push_back ({ 100 + 10 * i, juce::MidiMessage::pitchWheel (1, std::min (16383, i * 1024)) });
    events.push_back ({ 400, on (64) });
    // Controllers 101 and then 100 select RPN 0. Data entry 6 = 7 and 38 = 50 then give 7
    // semitones and 50 cents, which is the 7.5 named above.
    events.push_back ({ 500, cc (101, 0) });
    events.push_back ({ 501, cc (100, 0) });
    events.push_back ({ 502, cc (6, 7) });
    events.push_back ({ 503, cc (38, 50) });
    // At tick 600 the wheel drops to its lowest value, so it now bends by the new range.
    events.push_back ({ 600, juce::MidiMessage::pitchWheel (1, 0) });
    // Controller 121 is Reset All Controllers and 123 is All Notes Off. Both note-offs come later,
    // at 1100, so the keys are still held across the panic.
    events.push_back ({ 800, cc (121, 0) });
    events.push_back ({ 1000, cc (123, 0) });
    events.push_back ({ 1100, juce::MidiMessage::noteOff (1, 64) });
    events.push_back ({ 1100, juce::MidiMessage::noteOff (1, 60) });
    return events;
}

std::vector<float> renderDirectly (const std::vector<TimedMessage>& events, double rate, juce::int64 total, int blockSize,
                                   float bendRange = 2.0f)
{
    VrellAudioProcessor processor;
    auto* range = processor.getParameters().getParameter ("pitchBendRange");
    // convertTo0to1 maps the range in semitones onto the parameter's normalised value, so the
    // host-style setter receives the right position.
    range->setValueNotifyingHost (range->convertTo0to1 (bendRange));
    // The parameter is set before prepareToPlay, and each call builds a fresh processor, so
    // nothing carries over from one render to the next.
    processor.prepareToPlay (rate, blockSize);
    return playDirectly (processor, events, rate, total, blockSize);
}
} // namespace

TEST (RendererControllers, WheelRpnAndPanicFromTheFileMatchProcessBlock)
{
    constexpr double rate = 44100.0;
    ScratchFolder scratch;
    const auto events = song();
    writeMidiFile (scratch.file ("bend.mid"), events);

    const auto result = runRenderer ({ scratch.file ("bend.mid").getFullPathName(), "-o",
                                       scratch.file ("bend.wav").getFullPathName(), "--bits", "32", "--tail", "0.1" },
                                     scratch.get());
    ASSERT_EQ (result.exitCode, 0) << result.errors;
    WavContents wav;
    ASSERT_TRUE (readWav (scratch.file ("bend.wav"), wav));

    // The direct render uses the WAV's exact length, so the two sample counts can be compared, in
    // blocks of 300 frames.
    const auto expected = renderDirectly (events, rate, static_cast<juce::int64> (wav.samples.size()), 300);
    ASSERT_EQ (wav.samples.size(), expected.size());
    // memcmp compares bit patterns, so even a one-bit difference in a float fails. The sizes are
    // asserted equal first, so both buffers hold expected.size() floats.
    EXPECT_EQ (std::memcmp (wav.samples.data(), expected.data(), expected.size() * sizeof (float)), 0);

    // The controllers matter: without them the same keys sound otherwise, and after All Notes
    // Off (1000 ticks) the voice is silent although two keys were never released before it.
    std::vector<TimedMessage> keysOnly;
    // Keeps only the note-ons and note-offs, in their original order.
    for (const auto& e : events)
        if (e.message.isNoteOnOrOff())
            keysOnly.push_back (e);
    EXPECT_NE (renderDirectly (keysOnly, rate, static_cast<juce::int64> (expected.size()), 300), expected);

    // Uses the same rounding as playDirectly, so this frame is exactly where All Notes Off lands.
    const auto panicFrame = static_cast<size_t> (std::llround (1000 / kTicksPerSecond * rate));
    // Between frame 400 and the panic frame some sample must be positive; from the panic frame on,
    // every sample must be exactly zero.
    EXPECT_TRUE (std::any_of (expected.begin() + 400, expected.begin() + static_cast<long> (panicFrame),
                              [] (float v) { return v > 0.0f; }));
    EXPECT_TRUE (std::all_of (expected.begin() + static_cast<long> (panicFrame), expected.end(),
                              [] (float v) { return v == 0.0f; }));
}

// The bend range moves in hundredths, and the command line sets it so.
TEST (RendererControllers, BendRangeInHundredthsFromTheCommandLine)
{
    constexpr double rate = 44100.0;
    ScratchFolder scratch;
    // Key 57, with the wheel fully up from tick 100 until the release at tick 1000.
    const std::vector<TimedMessage> events { { 10, on (57) }, { 100, juce::MidiMessage::pitchWheel (1, 16383) },
                                             { 1000, juce::MidiMessage::noteOff (1, 57) } };
    writeMidiFile (scratch.file ("bend.mid"), events);

    const auto result = runRenderer ({ scratch.file ("bend.mid").getFullPathName(), "-o",
                                       scratch.file ("bend.wav").getFullPathName(), "--bits", "32", "--tail", "0.1",
                                       "--set", "pitchBendRange=12.25" },
                                     scratch.get());
    ASSERT_EQ (result.exitCode, 0) << result.errors;
    WavContents wav;
    ASSERT_TRUE (readWav (scratch.file ("bend.wav"), wav));

    const auto total = static_cast<juce::int64> (wav.samples.size());
    // The block size here is 512, unlike the 300 used above.
    const auto expected = renderDirectly (events, rate, total, 512, 12.25f);
    ASSERT_EQ (wav.samples.size(), expected.size());
    EXPECT_EQ (std::memcmp (wav.samples.data(), expected.data(), expected.size() * sizeof (float)), 0);
    // The render at 12.0 must differ from the one at 12.25, which shows the renderer kept the
    // hundredths instead of rounding to a whole semitone.
    EXPECT_NE (renderDirectly (events, rate, total, 512, 12.0f), expected) << "the hundredths are heard";
}

// Velocities, the modulation wheel, the channel pressure and the sustain pedal from the file, with
// the four expression settings from the command line (the rate and delay in fractions), play as
// processBlock plays them; without the controllers the same keys sound otherwise.
TEST (RendererControllers, VelocityWheelPressureAndPedalFromTheFileMatchProcessBlock)
{
    // The same rate is passed to the renderer with --rate below, so both sides render at 48 kHz.
    constexpr double rate = 48000.0;
    ScratchFolder scratch;
    const auto key = [] (int note, int velocity) { return juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (velocity)); };
    // Key 64 at velocity 64 is released at tick 300. The modulation wheel (controller 1) rises at
    // 400 and falls at 700, and channel pressure 90 arrives at 750. The sustain pedal (controller
    // 64) goes down at 900, and keys 67 and 60 are released at 1000 and 1001 while it is down; it
    // lifts at 1500.
    const std::vector<TimedMessage> events {
        { 10, key (60, 127) }, { 200, key (64, 64) }, { 300, juce::MidiMessage::noteOff (1, 64) },
        { 400, cc (1, 127) },  { 700, cc (1, 0) },    { 750, juce::MidiMessage::channelPressureChange (1, 90) },
        { 900, cc (64, 127) }, { 950, key (67, 1) },  { 1000, juce::MidiMessage::noteOff (1, 67) },
        { 1001, juce::MidiMessage::noteOff (1, 60) }, { 1500, cc (64, 0) },
    };
    writeMidiFile (scratch.file ("expression.mid"), events);

    const auto result = runRenderer ({ scratch.file ("expression.mid").getFullPathName(), "-o",
                                       scratch.file ("expression.wav").getFullPathName(), "--bits", "32", "--tail", "0.1",
                                       "--rate", "48000", "--set", "velocityDepth=8", "--set", "vibratoRate=6.5",
                                       "--set", "vibratoDelay=0.25", "--set", "vibratoDepth=10" },
                                     scratch.get());
    ASSERT_EQ (result.exitCode, 0) << result.errors;
    WavContents wav;
    ASSERT_TRUE (readWav (scratch.file ("expression.wav"), wav));

    const auto render = [&] (const std::vector<TimedMessage>& song) {
        VrellAudioProcessor processor;
        // These four values must match the --set arguments above, or the memcmp below fails.
        for (const auto& [id, value] : { std::pair<const char*, float> { "velocityDepth", 8.0f }, { "vibratoRate", 6.5f },
                                         { "vibratoDelay", 0.25f }, { "vibratoDepth", 10.0f } })
        {
            auto* parameter = processor.getParameters().getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }
        processor.prepareToPlay (rate, 512);
        // Renders to the WAV's length, so the sizes can be compared, in blocks of 512 frames.
        return playDirectly (processor, song, rate, static_cast<juce::int64> (wav.samples.size()), 512);
    };

    const auto expected = render (events);
    ASSERT_EQ (wav.samples.size(), expected.size());
    EXPECT_EQ (std::memcmp (wav.samples.data(), expected.data(), expected.size() * sizeof (float)), 0);

    std::vector<TimedMessage> keysOnly;
    for (const auto& e : events)
        if (e.message.isNoteOnOrOff())
            keysOnly.push_back (e);
    EXPECT_NE (render (keysOnly), expected);
}

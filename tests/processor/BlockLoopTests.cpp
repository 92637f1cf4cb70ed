// The block loop: MIDI to note state with frame-exact timing, output channels, rates, and
// no allocation on the audio thread.

#include "RealtimeCounter.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A MIDI message with its frame counted from the start of the whole render, not from the start of
// a block; render turns it into an offset inside the block that holds it.
struct Event
{
    int frame;
    juce::MidiMessage message;
};

// Passes the value through the parameter's own range to 0..1 before setting it, so callers give
// values in the parameter's units (for example 9 steps, not a fraction).
void setPlain (VrellAudioProcessor& processor, const char* id, float value)
{
    auto* p = processor.getParameters().getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

// Renders `frames` frames in blocks of `blockSize`, each event placed in the block that holds
// its frame. Returns channel 0.
std::vector<float> render (VrellAudioProcessor& processor, int frames, int blockSize, const std::vector<Event>& events,
                           int channels = 2)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (channels, blockSize);
    // The last block may be short: 44100 frames in blocks of 512 give 86 full blocks (44032
    // frames) and a final block of 68.
    for (int start = 0; start < frames; start += blockSize)
    {
        const int n = std::min (blockSize, frames - start);
        // Shrinks the buffer to the block's length while keeping its storage; n never exceeds
        // blockSize, so the buffer is not reallocated.
        buffer.setSize (channels, n, false, false, true);
        juce::MidiBuffer midi;
        // Each event goes to the block whose frame range holds it, at its offset there; events at
        // frames outside [0, frames) never reach processBlock.
        for (const auto& e : events)
            if (e.frame >= start && e.frame < start + n)
                midi.addEvent (e.message, e.frame - start);
        processor.processBlock (buffer, midi);
        for (int j = 0; j < n; ++j)
            out.push_back (channels > 0 ? buffer.getSample (0, j) : 0.0f);
    }
    return out;
}

std::unique_ptr<VrellAudioProcessor> preparedProcessor (double rate = 44100.0)
{
    auto processor = std::make_unique<VrellAudioProcessor>();
    processor->prepareToPlay (rate, 512);
    return processor;
}

// Counts steps from exactly zero to above zero, which a square that rests at zero makes once per
// cycle.
int risingEdges (const std::vector<float>& samples)
{
    int edges = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        if (samples[i - 1] == 0.0f && samples[i] > 0.0f)
            ++edges;
    return edges;
}

juce::MidiMessage on (int note, juce::uint8 velocity = 100) { return juce::MidiMessage::noteOn (1, note, velocity); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }
} // namespace

TEST (BlockLoop, Note69InNativePitchIsASquareAtHalfTheToggleRate)
{
    auto processor = preparedProcessor();
    setPlain (*processor, "perfectTune", 0.0f);
    // Clears the noise mask of sample 0's first step, so the tone is heard on its own.
    processor->bank.maskNData[0][0].set (0);   // tone alone, no noise gating it
    const auto out = render (*processor, 44100, 512, { { 0, on (69) } });

    // The tone counter expires 221675 / 503 times a second and toggles the square each time.
    const double expectedCycles = 221675.0 / 503.0 / 2.0;
    EXPECT_NEAR (risingEdges (out), expectedCycles, 1.5);
    EXPECT_FLOAT_EQ (*std::max_element (out.begin(), out.end()), 0.25f);
}

TEST (BlockLoop, SilentWithoutANoteAndAfterTheLastRelease)
{
    auto processor = preparedProcessor();
    const auto idle = render (*processor, 4000, 256, {});
    EXPECT_TRUE (std::all_of (idle.begin(), idle.end(), [] (float v) { return v == 0.0f; }));
    // With no note held, the note stack reports 440 Hz.
    EXPECT_EQ (processor->getNoteStack().frequency(), 440.0);

    const auto played = render (*processor, 4000, 256, { { 0, on (60) }, { 2000, off (60) } });
    EXPECT_TRUE (std::any_of (played.begin(), played.begin() + 2000, [] (float v) { return v > 0.0f; }));
    EXPECT_TRUE (std::all_of (played.begin() + 2000, played.end(), [] (float v) { return v == 0.0f; }));
    // After the last release, playingStep returns to -1.
    EXPECT_EQ (processor->playingStep.load(), -1);
}

TEST (BlockLoop, EventsApplyAtTheirExactFrameWhateverTheBlockSize)
{
    // These events cover the cases that depend on the order within one frame: a note-on and a
    // note-off at the same frame, a velocity-0 note-on, a release followed by a new key, a
    // controller, and a key struck and released at frame 4200.
    const std::vector<Event> events = {
        { 3, on (60) }, { 700, on (64) }, { 700, on (67) }, { 1500, off (67) }, { 1501, on (72, 0) },
        { 2222, off (64) }, { 2222, on (62) }, { 3000, off (62) }, { 3000, on (62) }, { 3900, off (60) },
        { 4100, juce::MidiMessage::controllerEvent (1, 7, 100) }, { 4200, on (50) }, { 4200, off (50) },
    };

    auto reference = preparedProcessor();
    // Blocks of one frame put every event at offset 0 of its own block, so this is the timing the
    // other block sizes must reproduce sample for sample.
    const auto frameByFrame = render (*reference, 5000, 1, events);
    for (const int blockSize : { 7, 64, 512, 5000 })
    {
        SCOPED_TRACE (blockSize);
        auto processor = preparedProcessor();
        EXPECT_EQ (render (*processor, 5000, blockSize, events), frameByFrame);
    }
}

TEST (BlockLoop, NoteStackThroughMidi)
{
    auto processor = preparedProcessor();
    const auto& notes = processor->getNoteStack();

    // Each render continues from the state left by the previous one, so the checks below follow
    // the held notes from call to call.
    render (*processor, 10, 10, { { 0, on (60) }, { 1, on (64) }, { 2, off (64) } });
    EXPECT_EQ (notes.currentNote, 60);   // falls back to the older key
    EXPECT_TRUE (notes.noteGate);

    render (*processor, 10, 10, { { 0, on (60) } });   // re-strike keeps one entry
    EXPECT_EQ (notes.heldNoteCount, 1);

    render (*processor, 10, 10, { { 0, on (60, 0) } });   // velocity 0 releases
    EXPECT_EQ (notes.heldNoteCount, 0);
    EXPECT_FALSE (notes.noteGate);
    EXPECT_EQ (notes.currentNote, -1);
}

TEST (BlockLoop, OnAndOffAtOneFrameStaysSilent)
{
    auto processor = preparedProcessor();
    const auto out = render (*processor, 2000, 512, { { 10, on (69) }, { 10, off (69) } });
    EXPECT_TRUE (std::all_of (out.begin(), out.end(), [] (float v) { return v == 0.0f; }));
}

TEST (BlockLoop, EventsOutsideTheBlockAreNeverApplied)
{
    auto processor = preparedProcessor();
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    // A 64-frame buffer has valid offsets 0 to 63, so both events lie past its end.
    midi.addEvent (on (60), 64);
    midi.addEvent (on (61), 1000);
    processor->processBlock (buffer, midi);
    EXPECT_FALSE (processor->getNoteStack().noteGate);
    // The two-argument magnitude spans every channel, so all of them must still be silent.
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
}

TEST (BlockLoop, OutputGoesToTheFirstTwoChannelsOnly)
{
    for (const int channels : { 1, 2, 8 })
    {
        SCOPED_TRACE (channels);
        auto processor = preparedProcessor();
        juce::AudioBuffer<float> buffer (channels, 2048);
        // The channels start filled with 0.7, so any channel the processor does not overwrite
        // keeps a non-zero magnitude and fails the check on channels 2 and above.
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.7f, 2048);
        juce::MidiBuffer midi;
        midi.addEvent (on (57), 0);
        processor->processBlock (buffer, midi);

        EXPECT_GT (buffer.getMagnitude (0, 0, 2048), 0.0f);
        if (channels > 1)
        {
            for (int j = 0; j < 2048; ++j)
                ASSERT_EQ (buffer.getSample (1, j), buffer.getSample (0, j));
        }
        for (int ch = 2; ch < channels; ++ch)
            EXPECT_EQ (buffer.getMagnitude (ch, 0, 2048), 0.0f);
    }
}

TEST (BlockLoop, EveryHostRateRendersInRange)
{
    for (const double rate : { 8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
    {
        SCOPED_TRACE (rate);
        auto processor = preparedProcessor (rate);
        setPlain (*processor, "cmdType", 1.0f);
        setPlain (*processor, "cmdSpeed", 1.0f);
        setPlain (*processor, "cmdSteps", 9.0f);
        // Half a second of frames at each rate, in blocks of 480, with the same command settings
        // every time.
        const auto out = render (*processor, static_cast<int> (rate / 2), 480, { { 0, on (45) } });
        // Every sample must be finite and lie between 0 and the full level of 0.25.
        EXPECT_TRUE (std::all_of (out.begin(), out.end(), [] (float v) { return std::isfinite (v) && v >= 0.0f && v <= 0.25f; }));
        EXPECT_GT (risingEdges (out), 10);
    }
}

TEST (BlockLoop, PrepareToPlaySilencesAHeldNote)
{
    auto processor = preparedProcessor();
    render (*processor, 3000, 512, { { 0, on (60) } });
    EXPECT_GE (processor->playingStep.load(), 0);

    // Preparing again, here at a new rate and block size, must drop the held note, and the
    // following render must stay silent.
    processor->prepareToPlay (48000.0, 256);
    EXPECT_EQ (processor->playingStep.load(), -1);
    EXPECT_FALSE (processor->getNoteStack().noteGate);
    EXPECT_EQ (processor->getEngine().sampleRate, 48000.0);
    const auto out = render (*processor, 2000, 256, {});
    EXPECT_TRUE (std::all_of (out.begin(), out.end(), [] (float v) { return v == 0.0f; }));
}

TEST (BlockLoop, ProcessBlockNeverAllocates)
{
    auto processor = preparedProcessor();
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // The 300-byte system exclusive message is longer than any note or controller message, so its
    // handling is exercised inside the counted call.
    juce::uint8 sysex[300] = {};
    // Reserves room so the buffer keeps its storage across the clear calls in the loop.
    midi.ensureSize (4096);

    size_t allocations = 0, releases = 0;
    for (int block = 0; block < 400; ++block)
    {
        midi.clear();
        // The keys cycle through 40 to 69 at varying frames, and releases aim 7 keys ahead, so
        // some releases hit held keys and some hit keys that are not held.
        midi.addEvent (on (40 + block % 30), block % 512);
        midi.addEvent (off (40 + (block + 7) % 30), (block * 13) % 512);
        midi.addEvent (juce::MidiMessage::createSysExMessage (sysex, static_cast<int> (sizeof (sysex))), 5);
        setPlain (*processor, "cmdType", static_cast<float> (block % 9));
        setPlain (*processor, "cmdSpeed", static_cast<float> (block % 3));
        setPlain (*processor, "ornament", static_cast<float> (block % 17));
        setPlain (*processor, "perfectTune", static_cast<float> (block % 2));
        // The counter is opened after the MIDI and parameter setup, so only allocations and
        // releases made inside processBlock are counted.
        testing_support::RealtimeCounter counter;
        processor->processBlock (buffer, midi);
        allocations += counter.allocations();
        releases += counter.releases();
    }
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (releases, 0u);
}

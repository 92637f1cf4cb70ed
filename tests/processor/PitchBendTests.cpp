// The pitch wheel, RPN 0 and the panic and reset controllers through processBlock; the two
// parameters after the sixteen and what the host state keeps of them.

#include "RealtimeCounter.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// frame counts from the start of the whole render, not from the start of a block.
struct Event
{
    int frame;
    juce::MidiMessage message;
};

// Sets a parameter from a plain value through the host path; id must name an existing parameter.
void setPlain (VrellAudioProcessor& processor, const char* id, float value)
{
    auto* p = processor.getParameters().getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

// The plain value the processor itself reads from the value-tree state.
float raw (VrellAudioProcessor& processor, const char* id)
{
    return processor.getParameters().getRawParameterValue (id)->load();
}

// Renders in blocks of `blockSize`, each event in the block that holds its frame; calls
// `afterBlock` with the frame after each block. Returns channel 0.
template <typename AfterBlock>
std::vector<float> render (VrellAudioProcessor& processor, int frames, int blockSize, const std::vector<Event>& events,
                           AfterBlock&& afterBlock)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, blockSize);
    // The last block is shorter when frames is not a multiple of blockSize; 1024 frames in blocks
    // of 7 end with a 2-frame block.
    for (int start = 0; start < frames; start += blockSize)
    {
        const int n = std::min (blockSize, frames - start);
        // Resizes without keeping content or reallocating, so a shorter last block reuses the same
        // memory.
        buffer.setSize (2, n, false, false, true);
        juce::MidiBuffer midi;
        // Each event goes to the block holding its frame, at its offset inside that block, and
        // events keep the order of the list.
        for (const auto& e : events)
            if (e.frame >= start && e.frame < start + n)
                midi.addEvent (e.message, e.frame - start);
        processor.processBlock (buffer, midi);
        for (int j = 0; j < n; ++j)
            out.push_back (buffer.getSample (0, j));
        // Given the absolute frame count after the block. With blockSize 1 it runs after every
        // frame, so a vector pushed here has entry i for frame i.
        afterBlock (start + n);
    }
    return out;
}

// Same render with a callback that does nothing.
std::vector<float> render (VrellAudioProcessor& processor, int frames, int blockSize, const std::vector<Event>& events)
{
    return render (processor, frames, blockSize, events, [] (int) {});
}

// Note-on on channel 1 at velocity 100.
juce::MidiMessage on (int note) { return juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100)); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }
// 14-bit wheel position: 8192 is the centre, 0 is full down and 16383 is full up.
juce::MidiMessage wheel (int value) { return juce::MidiMessage::pitchWheel (1, value); }
juce::MidiMessage cc (int number, int value) { return juce::MidiMessage::controllerEvent (1, number, value); }

// Equal-tempered pitch with note 69 at 440 Hz; note 60 gives about 261.63 Hz.
double noteHz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }
// Frequency of a note moved by a fractional or negative number of semitones; bent (60, 12.0) is
// twice noteHz (60).
double bent (int note, double semitones) { return noteHz (note) * std::pow (2.0, semitones / 12.0); }

// Prepared at 44100 Hz for blocks of up to 512 frames.
std::unique_ptr<VrellAudioProcessor> prepared()
{
    auto processor = std::make_unique<VrellAudioProcessor>();
    processor->prepareToPlay (44100.0, 512);
    return processor;
}

// Counts frames where the output goes from exactly zero to above zero.
int risingEdges (const std::vector<float>& samples)
{
    int edges = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        edges += (samples[i - 1] == 0.0f && samples[i] > 0.0f) ? 1 : 0;
    return edges;
}
} // namespace

// Without a wheel, RPN or panic message, every frame is what the note-stack loop alone gives:
// the same calls, the same frequency, the same bits. Messages Vrell ignores stay ignored, and
// the range parameter alone changes nothing.
TEST (PitchBend, WithoutTheNewMessagesTheLoopIsTheNoteStackLoopBitForBit)
{
    // Overlapping notes with fall-backs, mixed with controllers 7, 66 and 11, aftertouch and a
    // program change; none of these may change the output.
    const std::vector<Event> events = {
        { 0, on (60) },       { 10, cc (7, 90) },   { 300, on (67) },     { 301, cc (66, 127) },
        { 900, off (67) },    { 950, juce::MidiMessage::aftertouchChange (1, 60, 30) },
        { 1400, on (72) },    { 1400, juce::MidiMessage::programChange (1, 3) },
        { 2100, off (72) },   { 2101, off (60) }, { 2600, on (48) },
        { 3000, cc (11, 50) }, { 3500, off (48) },
    };

    auto processor = prepared();
    // A range with no wheel message must leave the pitch unchanged.
    setPlain (*processor, "pitchBendRange", 17.25f);
    const auto out = render (*processor, 4096, 128, events);

    // The reference: the loop as it is without a MIDI input, note by note through the
    // processor's own note calls and frame function.
    auto reference = prepared();
    std::vector<float> expected;
    // Each frame applies its own note messages in list order before producing that frame;
    // triggered is true only on a frame holding a note-on.
    for (int j = 0; j < 4096; ++j)
    {
        bool triggered = false;
        for (const auto& e : events)
        {
            if (e.frame != j)
                continue;
            if (e.message.isNoteOn())
            {
                reference->handleNoteOn (e.message.getNoteNumber());
                triggered = true;
            }
            else if (e.message.isNoteOff())
                reference->handleNoteOff (e.message.getNoteNumber());
        }
        const auto& notes = reference->getNoteStack();
        // The gate is passed as 1 or 0 from the note stack, and the last two arguments are 0 on
        // every frame.
        expected.push_back (reference->processSample (notes.frequency(), notes.noteGate ? 1.0 : 0.0, triggered, 0, 0));
    }

    ASSERT_EQ (out.size(), expected.size());
    // Exact float equality: the MIDI path must give the same bits as the reference, not merely
    // close values.
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ (out[i], expected[i]) << "frame " << i;
}

TEST (PitchBend, TheWheelBendsFromItsOwnFrameWhateverTheBlockSize)
{
    // The wheel goes full up, then full down, then back to centre under one held note.
    const std::vector<Event> events = { { 5, on (60) }, { 100, wheel (16383) }, { 333, wheel (0) }, { 700, wheel (8192) } };

    // Frame by frame: the frequency the engine was given at each frame.
    auto single = prepared();
    std::vector<double> frequencies;
    const auto reference = render (*single, 1024, 1, events,
                                   [&] (int) { frequencies.push_back (single->getEngine().lastFrequency); });
    EXPECT_EQ (frequencies[99], noteHz (60));
    // 16383 gives the whole default range of two semitones, about 293.66 Hz for note 60.
    EXPECT_EQ (frequencies[100], noteHz (60) * std::pow (2.0, 2.0 / 12.0));
    EXPECT_EQ (frequencies[332], frequencies[100]);
    // 0 gives the same range downward, two semitones below the note.
    EXPECT_EQ (frequencies[333], noteHz (60) * std::pow (2.0, -2.0 / 12.0));
    EXPECT_EQ (frequencies[700], noteHz (60));

    // Each block size must give the same samples as the frame-by-frame render, which holds only if
    // each wheel message takes effect at its own frame inside a block.
    for (const int blockSize : { 7, 64, 512, 1024 })
    {
        SCOPED_TRACE (blockSize);
        auto processor = prepared();
        EXPECT_EQ (render (*processor, 1024, blockSize, events), reference);
    }
}

TEST (PitchBend, BendBeforeTheFirstNoteAndAcrossNoteChanges)
{
    auto processor = prepared();
    std::vector<double> frequencies;
    render (*processor, 400, 1,
            { { 0, wheel (16383) }, { 50, on (60) }, { 100, on (64) }, { 150, off (64) }, { 200, wheel (4096) },
              { 250, off (60) }, { 300, on (57) } },
            [&] (int) { frequencies.push_back (processor->getEngine().lastFrequency); });

    // The wheel at frame 0 comes before any note and is kept until the note at frame 50.
    EXPECT_EQ (frequencies[50], bent (60, 2.0)) << "a note struck after the bend";
    EXPECT_EQ (frequencies[100], bent (64, 2.0)) << "a new note keeps the bend";
    EXPECT_EQ (frequencies[150], bent (60, 2.0)) << "so does the key fallen back to";
    // 4096 is half way down from centre: (4096 - 8192) / 8192 = -0.5 of the 2-semitone range,
    // which is -1 semitone, compared within a tolerance.
    EXPECT_NEAR (frequencies[200], bent (60, -1.0), 1e-9);
    EXPECT_NEAR (frequencies[300], bent (57, -1.0), 1e-9);
}

// A wheel moved under a held key bends the note that sounds: the periods follow the new pitch
// while the sample, the ornament and the commands play on, as they do when a base period changes
// in mid-note. A sweep of many positions never sends the instrument back to its first step.
TEST (PitchBend, AWheelSweepBendsTheHeldNoteWithoutRestartingIt)
{
    auto processor = prepared();
    processor->bank.sampleLoopEnd[0].set (7);   // eight steps, so the position moves
    const int tick = 882;                        // frames per 50 Hz tick at 44100
    std::vector<Event> events { { 0, on (60) } };
    for (int k = 0; k < 20; ++k)                 // a sweep upward through ticks 5 to 7
        events.push_back ({ 5 * tick + 10 + 100 * k, wheel (8192 + 400 * (k + 1)) });

    // Entry i holds the engine's sample position and tone period after frame i.
    std::vector<double> positions, tonePeriods;
    // Eight ticks, enough for the eight-step sample to reach its last step.
    render (*processor, 8 * tick, 1, events,
            [&] (int)
            {
                positions.push_back (processor->getEngine().samplePosition);
                tonePeriods.push_back (processor->getEngine().tonePeriod);
            });

    // The position matches the tick count since the note at frame 0, here 5 during tick 5; the
    // first bend comes one frame after this check.
    EXPECT_EQ (positions[5 * tick + 9], 5.0);
    EXPECT_EQ (positions[5 * tick + 10], 5.0) << "the bend does not restart the sample";
    EXPECT_EQ (positions[7 * tick + 9], 7.0) << "the sample plays on through the sweep";
    // Tone period falls as pitch rises, and the last period, under the highest wheel position, is
    // shorter still.
    EXPECT_LT (tonePeriods[5 * tick + 10], tonePeriods[5 * tick + 9]) << "higher pitch, shorter period";
    EXPECT_LT (tonePeriods.back(), tonePeriods[5 * tick + 10]);
    // The last wheel value is 8192 + 8000. Upward positions scale over 8191, so the bend is 2 *
    // 8000 / 8191, about 1.953 semitones.
    EXPECT_NEAR (processor->getEngine().lastFrequency, bent (60, 2.0 * 8000.0 / 8191.0), 1e-9);
}

TEST (PitchBend, RangeParameterAndRpnZeroAtTheirEnds)
{
    // A range parameter, controller messages sent before the note, and the semitones a full-up
    // wheel must then give.
    struct Case { const char* name; float rangeParameter; std::vector<Event> controllers; double semitones; };
    // Controllers 101 and 100 at 0 select RPN 0. Controller 6 sets whole semitones and controller
    // 38 hundredths of a semitone, so 7 with 50 gives 7.5.
    const Case cases[] = {
        { "default range", 2.0f, {}, 2.0 },
        { "range 0", 0.0f, {}, 0.0 },
        { "range 24", 24.0f, {}, 24.0 },
        { "hundredths", 0.5f, {}, 0.5 },
        { "RPN 0 without cents", 2.0f, { { 1, cc (101, 0) }, { 1, cc (100, 0) }, { 1, cc (6, 7) } }, 7.0 },
        { "RPN 0 with cents", 2.0f, { { 1, cc (101, 0) }, { 1, cc (100, 0) }, { 1, cc (6, 7) }, { 2, cc (38, 50) } }, 7.5 },
        { "RPN 0 to zero", 12.0f, { { 1, cc (101, 0) }, { 1, cc (100, 0) }, { 1, cc (6, 0) } }, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto processor = prepared();
        setPlain (*processor, "pitchBendRange", c.rangeParameter);
        // Note 69 at frame 3 and the wheel full up at frame 4, after every controller, all in one
        // 64-frame block.
        auto events = c.controllers;
        events.push_back ({ 3, on (69) });
        events.push_back ({ 4, wheel (16383) });
        render (*processor, 64, 64, events);
        // 440 Hz raised by the whole range; for range 24 that is 1760 Hz.
        EXPECT_NEAR (processor->getEngine().lastFrequency, 440.0 * std::pow (2.0, c.semitones / 12.0), 1e-9);
        // RPN 0 plays; it does not rewrite the parameter the host saves.
        EXPECT_FLOAT_EQ (raw (*processor, "pitchBendRange"), c.rangeParameter);
    }
}

// The wheel an octave up in native pitch: note 57 bent +12 sounds where note 69 does.
TEST (PitchBend, AnOctaveBendSoundsAnOctaveHigher)
{
    auto processor = prepared();
    // Native rather than perfect pitch, with a 12-semitone range, so the full-up wheel adds one
    // octave.
    setPlain (*processor, "perfectTune", 0.0f);
    setPlain (*processor, "pitchBendRange", 12.0f);
    processor->bank.maskNData[0][0].set (0);
    // One second at 44100 Hz in 512-frame blocks, with the wheel and the note both at frame 0.
    const auto out = render (*processor, 44100, 512, { { 0, wheel (16383) }, { 0, on (57) } });
    // The rising edges counted over that second must fall within 1.5 of a fixed target.
    EXPECT_NEAR (risingEdges (out), 221675.0 / 503.0 / 2.0, 1.5);
}

TEST (PitchBend, PanicReleasesEveryHeldKeyAndResetCentresTheWheel)
{
    // Controllers 120 and 123 must each silence and clear all three held keys.
    for (const int panic : { 120, 123 })
    {
        SCOPED_TRACE (panic);
        auto processor = prepared();
        const auto out = render (*processor, 8192, 512,
                                 { { 0, on (60) }, { 10, on (64) }, { 20, on (67) }, { 3000, cc (panic, 0) } });
        // Sound in the 1000 frames before the panic shows that the silence after it comes from the
        // controller.
        EXPECT_TRUE (std::any_of (out.begin() + 2000, out.begin() + 3000, [] (float v) { return v > 0.0f; }));
        // From the panic's own frame to the end, every sample is exactly zero.
        EXPECT_TRUE (std::all_of (out.begin() + 3000, out.end(), [] (float v) { return v == 0.0f; }));
        EXPECT_EQ (processor->getNoteStack().heldNoteCount, 0);
        EXPECT_EQ (processor->getNoteStack().currentNote, -1);
        // -1 is what a new processor reports with nothing playing.
        EXPECT_EQ (processor->playingStep.load(), -1);
    }

    auto processor = prepared();
    std::vector<double> frequencies;
    // Controller 121 at frame 50 resets a wheel pulled fully down at frame 10.
    render (*processor, 100, 1, { { 0, on (60) }, { 10, wheel (0) }, { 50, cc (121, 0) } },
            [&] (int) { frequencies.push_back (processor->getEngine().lastFrequency); });
    EXPECT_EQ (frequencies[49], bent (60, -2.0));
    EXPECT_EQ (frequencies[50], noteHz (60));
    // The reset only centres the wheel; the key is still held and its gate stays open.
    EXPECT_TRUE (processor->getNoteStack().noteGate);
}

// The VST3 path: the host's wheel arrives as the "pitchBend" parameter and lands at the start
// of the next block.
TEST (PitchBend, WheelParameterLandsAtTheStartOfTheBlock)
{
    auto processor = prepared();
    render (*processor, 64, 64, { { 0, on (60) } });

    // 8191 is the top of the parameter's -8192..8191 range and gives the full +2 semitones.
    setPlain (*processor, "pitchBend", 8191.0f);
    // A one-frame block with no MIDI, whose start is where the parameter is read.
    render (*processor, 1, 1, {});
    EXPECT_EQ (processor->getEngine().lastFrequency, bent (60, 2.0));

    // Raw MIDI moves the wheel on; the parameter, unchanged, does not pull it back.
    render (*processor, 1, 1, { { 0, wheel (8192) } });
    render (*processor, 1, 1, {});
    EXPECT_EQ (processor->getEngine().lastFrequency, noteHz (60));

    // -8192, the bottom of the range, gives -2 semitones.
    setPlain (*processor, "pitchBend", -8192.0f);
    render (*processor, 1, 1, {});
    EXPECT_EQ (processor->getEngine().lastFrequency, bent (60, -2.0));
}

TEST (PitchBend, TheTwoParametersAfterTheSixteen)
{
    VrellAudioProcessor processor;
    const auto& params = processor.getParameters().processor.getParameters();
    ASSERT_GE (params.size(), 18);

    // Index 16, the first entry after the table's sixteen.
    auto* range = dynamic_cast<juce::AudioParameterFloat*> (params[16]);
    ASSERT_NE (range, nullptr);
    EXPECT_EQ (range->getParameterID(), "pitchBendRange");
    EXPECT_EQ (range->getName (100), "Pitch Bend Range");
    // Neither of the two is automatable, unlike the sixteen.
    EXPECT_FALSE (range->isAutomatable());
    EXPECT_EQ (range->range.start, 0.0f);
    EXPECT_EQ (range->range.end, 24.0f);
    // Steps of 0.01, matching the two decimals of its text.
    EXPECT_FLOAT_EQ (range->range.interval, 0.01f);
    EXPECT_EQ (range->get(), 2.0f);
    EXPECT_EQ (range->getCurrentValueAsText(), "2.00");
    EXPECT_EQ (range->getLabel(), "semitones");
    // The base-class reference reaches the normalised getText and getValueForText the way a host
    // calls them.
    auto& asHost = static_cast<juce::AudioProcessorParameter&> (*range);
    EXPECT_EQ (asHost.getText (range->convertTo0to1 (12.5f), 100), "12.50");
    EXPECT_FLOAT_EQ (range->convertFrom0to1 (asHost.getValueForText ("7.25")), 7.25f);

    auto* wheelParameter = dynamic_cast<juce::AudioParameterInt*> (params[17]);
    ASSERT_NE (wheelParameter, nullptr);
    EXPECT_EQ (wheelParameter->getParameterID(), "pitchBend");
    EXPECT_EQ (wheelParameter->getName (100), "Pitch Bend");
    EXPECT_FALSE (wheelParameter->isAutomatable());
    EXPECT_EQ (wheelParameter->getRange().getStart(), -8192);
    EXPECT_EQ (wheelParameter->getRange().getEnd(), 8191);
    // Rest is 0, which a VST3 host reaches as 8192 / 16383: mapped over the 16383-wide span, that
    // gives -8192 + 8192 = 0.
    EXPECT_EQ (wheelParameter->get(), 0);
    // A VST3 host sends the 14-bit wheel value over 16383: every position lands exactly.
    for (const int position : { 0, 1, 8191, 8192, 8193, 16382, 16383 })
        EXPECT_EQ (wheelParameter->convertFrom0to1 (static_cast<float> (position / 16383.0)), static_cast<float> (position - 8192))
            << position;
}

TEST (PitchBend, HostStateKeepsTheRangeNotTheWheel)
{
    VrellAudioProcessor source;
    // Both the range and the wheel are moved from their defaults before saving.
    setPlain (source, "pitchBendRange", 7.5f);
    setPlain (source, "pitchBend", 3000.0f);
    juce::MemoryBlock saved;
    source.getStateInformation (saved);

    // The host block wraps the value-tree state's XML, which has one child per parameter with its
    // ID in an id attribute.
    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize()));
    ASSERT_NE (xml, nullptr);
    EXPECT_NE (xml->getChildByAttribute ("id", "pitchBendRange"), nullptr);
    EXPECT_EQ (xml->getChildByAttribute ("id", "pitchBend"), nullptr);

    VrellAudioProcessor restored;
    // A wheel set before loading must not survive the load.
    setPlain (restored, "pitchBend", -100.0f);
    restored.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_FLOAT_EQ (raw (restored, "pitchBendRange"), 7.5f);
    EXPECT_EQ (raw (restored, "pitchBend"), 0.0f) << "a project reopens with the wheel at rest";
    juce::MemoryBlock again;
    restored.getStateInformation (again);
    // Saving again gives the same bytes, still without the wheel.
    EXPECT_EQ (again, saved);
}

// A project saved before the range existed: its sixteen load as they were, the range is 2.
TEST (PitchBend, StateWithoutTheRangeLoadsTwo)
{
    VrellAudioProcessor source;
    setPlain (source, "noteVol", 9.0f);
    setPlain (source, "cmdType", 3.0f);
    juce::MemoryBlock saved;
    source.getStateInformation (saved);
    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize()));
    ASSERT_NE (xml, nullptr);
    // Removing the range's element gives a state in which the range does not exist.
    xml->removeChildElement (xml->getChildByAttribute ("id", "pitchBendRange"), true);
    juce::MemoryBlock old;
    juce::AudioProcessor::copyXmlToBinary (*xml, old);

    VrellAudioProcessor restored;
    // Set to 12 first, so reading 2 after loading shows the default is applied for a missing
    // element rather than the old value being left in place.
    setPlain (restored, "pitchBendRange", 12.0f);
    restored.setStateInformation (old.getData(), static_cast<int> (old.getSize()));
    EXPECT_EQ (raw (restored, "pitchBendRange"), 2.0f);
    EXPECT_EQ (raw (restored, "noteVol"), 9.0f);
    EXPECT_EQ (raw (restored, "cmdType"), 3.0f);

    // And it plays with range 2.
    restored.prepareToPlay (44100.0, 64);
    // Prepared only after loading, then note 69 with the wheel full up; at range 2 that is about
    // 493.88 Hz.
    render (restored, 64, 64, { { 0, on (69) }, { 1, wheel (16383) } });
    EXPECT_EQ (restored.getEngine().lastFrequency, 440.0 * std::pow (2.0, 2.0 / 12.0));
}

TEST (PitchBend, WheelAndControllersNeverAllocateOrLock)
{
    auto processor = prepared();
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // Reserved once, so the buffer keeps its storage across the forty blocks.
    midi.ensureSize (4096);
    // Non-finite and far out-of-range values, stored straight into the raw values so the
    // parameters' ranges are bypassed.
    const float wild[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), 1.0e9f, -1.0e9f, 3.0f, 0.0f };
    size_t allocations = 0, locks = 0;

    for (int block = 0; block < 40; ++block)
    {
        midi.clear();
        midi.addEvent (on (60 + block % 5), 0);
        // Wheel positions step by 977 and wrap at 16384, spreading over the whole 0..16383 range
        // across the blocks.
        midi.addEvent (wheel ((block * 977) % 16384), 3);
        // RPN selection and data entry, reset, and NRPN selection 99 and 98, each with a value
        // that changes per block.
        for (const int number : { 101, 100, 6, 38, 121, 99, 98 })
            midi.addEvent (cc (number, block % 128), 10);
        // The panic controller alternates between 120 and 123, at frame 200.
        midi.addEvent (cc (block % 2 == 0 ? 120 : 123, 0), 200);
        // Range and wheel take different entries of the table in the same block; block 0 gives NaN
        // for the range and 1.0e9 for the wheel.
        processor->getParameters().getRawParameterValue ("pitchBendRange")->store (wild[block % 7]);
        processor->getParameters().getRawParameterValue ("pitchBend")->store (wild[(block + 3) % 7]);

        // Counts heap calls and mutex or read-write lock entries on this thread from here to the
        // end of the iteration, and the counts are read straight after processBlock.
        testing_support::RealtimeCounter counter;
        processor->processBlock (buffer, midi);
        allocations += counter.allocations();
        locks += counter.locks();
        // Every output sample must stay finite whatever values were stored.
        for (int j = 0; j < 256; ++j)
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, j)));
    }
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (locks, 0u);
}

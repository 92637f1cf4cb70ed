// Tick Rate through processBlock, with a play head as a host gives one: the sequencer's steps on
// the song's grid for notes on and off it; 125 BPM at 24 ticks a beat is 50 Hz bit for bit;
// blocks of any size equal the frame-by-frame reference under a host that locates, loops,
// changes tempo and stops; the fallbacks without a song position; the two settings in the host
// state; and nothing allocated or locked in any mode.

#include "RealtimeCounter.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
enum Mode { mono = 0, arpeggio = 1, poly = 2 };
enum Rate { fifty = 0, sixty = 1, tempo = 2 };

juce::MidiMessage on (int note) { return juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100)); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }

struct Event
{
    int frame;
    juce::MidiMessage message;
};

void setPlain (VrellAudioProcessor& processor, const char* id, float value)
{
    auto* p = processor.getParameters().getParameter (id);
    ASSERT_NE (p, nullptr) << id;
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

float raw (VrellAudioProcessor& processor, const char* id)
{
    return processor.getParameters().getRawParameterValue (id)->load();
}

// What the host says at each block: `transport (frame)` for the block starting at that frame of
// the render, or nothing.
struct Transport
{
    bool playing = true;
    double tempo = 125.0;
    int64_t songFrame = 0;   // the block's first frame in the song
    double beats = 0.0;
};

class ScriptedHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    juce::Optional<PositionInfo> position;

    void set (const Transport& t)
    {
        PositionInfo info;
        info.setIsPlaying (t.playing);
        info.setBpm (t.tempo);
        info.setPpqPosition (t.beats);
        info.setTimeInSamples (t.songFrame);
        position = info;
    }
};

using Script = std::function<juce::Optional<Transport> (int64_t frame)>;

// A song at one tempo rolling from its start.
Script steady (double bpm, double rate)
{
    return [bpm, rate] (int64_t frame) {
        return juce::Optional<Transport> (Transport { true, bpm, frame, static_cast<double> (frame) * bpm / (60.0 * rate) });
    };
}

// Sample 1 a plain tone whose volume falls step by step, holding its last step: its position
// shows how many ticks went by since the note started.
std::unique_ptr<VrellAudioProcessor> prepared (double rate, Mode mode, Rate tickRate, int perBeat = 24, int speed = 1,
                                               int output = 0)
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
    setPlain (*processor, "keyMode", static_cast<float> (mode));
    setPlain (*processor, "arpSpeed", static_cast<float> (speed));
    setPlain (*processor, "output", static_cast<float> (output));
    setPlain (*processor, "tickRate", static_cast<float> (tickRate));
    setPlain (*processor, "ticksPerBeat", static_cast<float> (perBeat));
    processor->prepareToPlay (rate, 512);
    return processor;
}

// Renders in blocks whose sizes come from `sizes` in turn (0: one frame through the frame-by-frame
// reference), the host's transport from `script`; a block also ends before each frame of `cuts`
// (where a host ends one at a locate or a loop); `afterBlock` sees the processor after each.
std::vector<float> render (VrellAudioProcessor& processor, int frames, const std::vector<int>& sizes,
                           const std::vector<Event>& events, const Script& script,
                           const std::function<void (int)>& afterBlock = {}, const std::vector<int>& cuts = {})
{
    ScriptedHead head;
    processor.setPlayHead (script ? &head : nullptr);
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, 4096);
    for (int start = 0, i = 0; start < frames; ++i)
    {
        const int size = sizes[static_cast<size_t> (i) % sizes.size()];
        int n = std::min (size > 0 ? size : 1, frames - start);
        for (const int cut : cuts)
            if (cut > start)
                n = std::min (n, cut - start);
        buffer.setSize (2, n, false, false, true);
        juce::MidiBuffer midi;
        for (const auto& e : events)
            if (e.frame >= start && e.frame < start + n)
                midi.addEvent (e.message, e.frame - start);
        head.position = {};
        if (script)
            if (const auto t = script (start))
                head.set (*t);
        if (size > 0)
            processor.processBlock (buffer, midi);
        else
            processor.processBlockFrameByFrame (buffer, midi);
        for (int j = 0; j < n; ++j)
            out.push_back (buffer.getSample (0, j));
        start += n;
        if (afterBlock)
            afterBlock (start);
    }
    processor.setPlayHead (nullptr);
    return out;
}

int firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp (&a[i], &b[i], sizeof (float)) != 0)
            return static_cast<int> (i);
    return -1;
}

// The frames on which the sequencer ticked (its published step moved), rendering one frame a block.
std::vector<int> tickFrames (VrellAudioProcessor& processor, int frames, const std::vector<Event>& events,
                             const Script& script)
{
    std::vector<int> ticks;
    int step = processor.playingStep.load();
    render (processor, frames, { 1 }, events, script, [&] (int end) {
        const int now = processor.playingStep.load();
        if (now != step && now > 0)
            ticks.push_back (end - 1);
        step = now;
    });
    return ticks;
}

// num / den to the nearest whole number, a half upwards.
int64_t roundHalfUp (int64_t num, int64_t den) { return (2 * num + den) / (2 * den); }

TEST (Tempo, NotesOnAndOffTheGridStepOnItsLines)
{
    struct Case
    {
        int rate, bpm, perBeat, noteFrame;
    };
    const Case cases[] = {
        { 44100, 140, 24, 0 },          // on the first line
        { 44100, 140, 24, 7875 },       // on line 10
        { 44100, 140, 24, 7000 },       // between lines 8 and 9
        { 48000, 97, 12, 1 },           // just after a line
        { 48000, 97, 24, 12370 },       // one frame before line 10 (12371): it ticks at once
    };
    for (const auto& c : cases)
    {
        auto processor = prepared (c.rate, mono, tempo, c.perBeat);
        const auto ticks = tickFrames (*processor, c.noteFrame + 20000, { { c.noteFrame, on (60) } },
                                       steady (c.bpm, c.rate));
        std::vector<int> expected;
        for (int64_t k = 1;; ++k)
        {
            const auto line = roundHalfUp (k * 60 * c.rate, static_cast<int64_t> (c.bpm) * c.perBeat);
            if (line - 1 >= c.noteFrame + 20000)
                break;
            if (line - 1 >= c.noteFrame)
                expected.push_back (static_cast<int> (line - 1));
        }
        EXPECT_EQ (ticks, expected) << c.bpm << " BPM at " << c.rate << ", note at " << c.noteFrame;
    }
}

// The chord and phrase every key mode plays, keys on 882-frame lines (and on 960-frame ones).
std::vector<Event> phraseOnTheGrid (int line)
{
    return { { 0, on (60) },         { line * 3, on (64) },   { line * 5, on (67) },  { line * 9, off (60) },
             { line * 12, on (72) }, { line * 15, off (64) }, { line * 20, off (67) }, { line * 22, off (72) },
             { line * 24, on (55) } };
}

TEST (Tempo, At125BpmAndTwentyFourTicksABeatItIsFiftyHertz)
{
    for (const double rate : { 44100.0, 48000.0 })
        for (const Mode mode : { mono, arpeggio, poly })
            for (const int output : { 0, 1 })
            {
                const int line = static_cast<int> (rate) / 50;
                const auto events = phraseOnTheGrid (line);
                auto fixed = prepared (rate, mode, fifty, 24, 3, output);
                const auto expected = render (*fixed, line * 30, { 512 }, events, {});
                auto playing = prepared (rate, mode, tempo, 24, 3, output);
                EXPECT_EQ (firstDifference (render (*playing, line * 30, { 512, 100, 4096 }, events, steady (125.0, rate)),
                                            expected),
                           -1)
                    << rate << " Hz, mode " << mode << ", output " << output << " (rolling)";
                auto stopped = prepared (rate, mode, tempo, 24, 3, output);
                EXPECT_EQ (firstDifference (render (*stopped, line * 30, { 333 }, events, {}), expected), -1)
                    << rate << " Hz, mode " << mode << ", output " << output << " (no transport)";
            }
}

// A host that does everything between blocks: locates off the grid, loops back, changes tempo and
// ticks per beat, stops and starts, and falls silent.
juce::Optional<Transport> restlessHost (int64_t frame)
{
    constexpr double rate = 44100.0;
    if (frame < 20000)
        return Transport { true, 140.0, frame, static_cast<double> (frame) * 140.0 / (60.0 * rate) };
    if (frame < 30000)   // located to 100003
        return Transport { true, 140.0, frame + 80003, static_cast<double> (frame + 80003) * 140.0 / (60.0 * rate) };
    if (frame < 40000)   // a new tempo from beat 10
        return Transport { true, 97.0, frame + 80003, 10.0 + static_cast<double> (frame - 30000) * 97.0 / (60.0 * rate) };
    if (frame < 45000)   // stopped, then silent
        return frame < 42000 ? juce::Optional<Transport> (Transport { false, 97.0, 0, 0.0 }) : juce::nullopt;
    if (frame < 60000)   // looping back to beat 2 every 5000 frames
        return Transport { true, 120.0, 22050 + (frame - 45000) % 5000, 2.0 + static_cast<double> ((frame - 45000) % 5000) / 22050.0 };
    return juce::nullopt;   // a host that goes on rolling without a word
}
const std::vector<int> kRestlessCuts = { 20000, 30000, 40000, 42000, 45000, 50000, 55000, 60000 };

TEST (Tempo, BlocksOfAnySizeEqualTheFrameByFrameReference)
{
    const std::vector<Event> events = { { 5, on (60) },       { 7001, on (64) },    { 15000, on (67) },
                                        { 21000, off (60) },  { 29999, on (72) },   { 30000, off (64) },
                                        { 38000, off (67) },  { 41000, on (62) },   { 47000, on (65) },
                                        { 52000, off (72) },  { 55000, off (62) },  { 61000, on (69) } };
    const std::vector<int> sizes[] = { { 1 }, { 4096 }, { 7, 512, 1, 3000, 64 }, { 256 } };
    for (const Rate rate : { tempo, sixty })
        for (const Mode mode : { mono, arpeggio, poly })
            for (const int output : { 0, 1 })
            {
                // The settings automated between blocks too: 12 ticks a beat from frame 40000, and
                // from 60000 the other rate.
                const auto automate = [rate] (VrellAudioProcessor& processor) {
                    return [&processor, rate] (int end) {
                        if (end == 40000)
                            setPlain (processor, "ticksPerBeat", 12.0f);
                        if (end == 60000)
                            setPlain (processor, "tickRate", rate == tempo ? 1.0f : 2.0f);
                    };
                };
                auto reference = prepared (44100.0, mode, rate, 24, 2, output);
                const auto expected = render (*reference, 66000, { 0 }, events, restlessHost, automate (*reference), kRestlessCuts);
                for (const auto& s : sizes)
                {
                    auto processor = prepared (44100.0, mode, rate, 24, 2, output);
                    EXPECT_EQ (firstDifference (render (*processor, 66000, s, events, restlessHost, automate (*processor), kRestlessCuts),
                                                expected),
                               -1)
                        << "rate " << rate << ", mode " << mode << ", output " << output << ", blocks of " << s.front();
                }
            }
}

// Stopped or without a song position, each note counts from its start at the host's tempo, the
// last it gave, or 125 BPM; 60 Hz is sixty ticks a second.
TEST (Tempo, WithoutASongPositionEachNoteCountsFromItsStart)
{
    const auto stoppedAt = [] (double bpm) {
        return Script ([bpm] (int64_t) { return juce::Optional<Transport> (Transport { false, bpm, 0, 0.0 }); });
    };
    struct Case
    {
        const char* what;
        Rate rate;
        int perBeat;
        Script script;
        double length;   // frames a tick
    };
    const Case cases[] = {
        { "stopped at 100 BPM", tempo, 24, stoppedAt (100.0), 44100.0 * 60.0 / 2400.0 },
        { "stopped at 97 BPM, 12 a beat", tempo, 12, stoppedAt (97.0), 44100.0 * 60.0 / (97.0 * 12.0) },
        { "no play head", tempo, 24, {}, 882.0 },
        { "60 Hz while rolling", sixty, 24, steady (140.0, 44100.0), 735.0 },
        { "50 Hz while rolling", fifty, 96, steady (140.0, 44100.0), 882.0 },
    };
    for (const auto& c : cases)
    {
        auto processor = prepared (44100.0, mono, c.rate, c.perBeat);
        const int note = 1234;
        const auto ticks = tickFrames (*processor, 40000, { { note, on (60) } }, c.script);
        ASSERT_FALSE (ticks.empty()) << c.what;
        for (size_t n = 0; n < ticks.size(); ++n)
        {
            // The frame after the note's nth tick frame is the first to begin after n + 1 ticks.
            const double end = note + static_cast<double> (n + 1) * c.length;
            EXPECT_GE (ticks[n] + 1, end) << c.what << ", tick " << n;
            EXPECT_LT (ticks[n] + 1, end + 1.0) << c.what << ", tick " << n;
        }
    }

    // A host that stopped at 100 BPM and then says nothing more leaves its tempo in use.
    auto processor = prepared (44100.0, mono, tempo);
    const auto ticks = tickFrames (*processor, 20000, { { 5000, on (60) } }, [] (int64_t frame) {
        return frame < 1000 ? juce::Optional<Transport> (Transport { false, 100.0, 0, 0.0 }) : juce::nullopt;
    });
    ASSERT_GE (ticks.size(), 2u);
    EXPECT_EQ (ticks[0], 5000 + 1102);
    EXPECT_EQ (ticks[1], 5000 + 2204);
}

// Playing over a stopped transport, a start puts the held note's ticks on the grid at once, and a
// stop lets them run on from the last one.
TEST (Tempo, TransportStartAndStopUnderAHeldNote)
{
    auto processor = prepared (48000.0, mono, tempo);
    const auto ticks = tickFrames (*processor, 12000, { { 100, on (60) } }, [] (int64_t frame) {
        const bool rolling = frame >= 3000 && frame < 6000;
        // Rolling from song frame 10000 (line 10 at 960 frames a line lies at song frame 9600).
        return juce::Optional<Transport> (Transport { rolling, 125.0, 7000 + frame, (7000 + frame) / 23040.0 });
    });
    // From the note: 1059; rolling from frame 3000 (song 10000): lines at song 10560, 11520, 12480
    // = frames 3560, 4520, 5480 (ticks a frame before); stopped at 6000, 960 frames after the last.
    const std::vector<int> expected = { 1059, 2019, 2979, 3559, 4519, 5479, 6439, 7399, 8359, 9319, 10279, 11239 };
    EXPECT_EQ (ticks, expected);
}

TEST (Tempo, SettingsRoundTripThroughTheHostState)
{
    auto source = std::make_unique<VrellAudioProcessor>();
    juce::MemoryBlock plain;
    source->getStateInformation (plain);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (plain.getData(), static_cast<int> (plain.getSize()));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildByAttribute ("id", "tickRate"), nullptr) << "at 50 Hz the project keeps its bytes";
    EXPECT_EQ (xml->getChildByAttribute ("id", "ticksPerBeat"), nullptr);

    setPlain (*source, "tickRate", 2.0f);
    setPlain (*source, "ticksPerBeat", 12.0f);
    juce::MemoryBlock state;
    source->getStateInformation (state);
    auto restored = std::make_unique<VrellAudioProcessor>();
    restored->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    EXPECT_EQ (raw (*restored, "tickRate"), 2.0f);
    EXPECT_EQ (raw (*restored, "ticksPerBeat"), 12.0f);
    EXPECT_EQ (restored->getParameters().getParameter ("tickRate")->getCurrentValueAsText(), "Tempo");
    EXPECT_TRUE (restored->getParameters().getParameter ("tickRate")->isAutomatable());
    EXPECT_TRUE (restored->getParameters().getParameter ("ticksPerBeat")->isAutomatable());
    juce::MemoryBlock again;
    restored->getStateInformation (again);
    EXPECT_EQ (again, state);

    // An older project opens at 50 Hz and 24 ticks a beat, whatever the instance held.
    restored->setStateInformation (plain.getData(), static_cast<int> (plain.getSize()));
    EXPECT_EQ (raw (*restored, "tickRate"), 0.0f);
    EXPECT_EQ (raw (*restored, "ticksPerBeat"), 24.0f);
    restored->getStateInformation (again);
    EXPECT_EQ (again, plain);
}

TEST (Tempo, EveryTickRateStaysRealtime)
{
    for (const Rate rate : { fifty, sixty, tempo })
        for (const Mode mode : { mono, arpeggio, poly })
        {
            auto processor = prepared (44100.0, mode, rate, 24, 2);
            ScriptedHead head;
            processor->setPlayHead (&head);
            juce::AudioBuffer<float> buffer (2, 300);
            juce::MidiBuffer midi;
            midi.ensureSize (4096);
            size_t allocations = 0, locks = 0;
            for (int block = 0; block < 240; ++block)
            {
                midi.clear();
                midi.addEvent (block % 3 == 2 ? off (60 + block % 7) : on (60 + block % 7), (block * 37) % 300);
                if (const auto t = restlessHost (block * 300))
                    head.set (*t);
                else
                    head.position = {};
                if (block % 60 == 30)
                    setPlain (*processor, "ticksPerBeat", static_cast<float> (1 + block % 96));

                testing_support::RealtimeCounter counter;
                processor->processBlock (buffer, midi);
                allocations += counter.allocations();
                locks += counter.locks();
            }
            processor->setPlayHead (nullptr);
            EXPECT_EQ (allocations, 0u) << "rate " << rate << ", mode " << mode;
            EXPECT_EQ (locks, 0u) << "rate " << rate << ", mode " << mode;
        }
}
} // namespace

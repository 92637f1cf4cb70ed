// Velocity, vibrato and the sustain pedal through the processor: the four settings as a host and a
// project see them, each key's velocity in Mono, Arpeggio and Poly, the wheel and the pressure
// bringing the vibrato, a pedalled chord ending on the pedal's frame whatever the block size,
// what the window is shown, and an audio thread that neither allocates nor locks doing it.

#include "RealtimeCounter.h"
#include "PluginProcessor.h"
#include "engine/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
struct Event
{
    int frame;
    juce::MidiMessage message;
};

juce::MidiMessage on (int note, int velocity) { return juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (velocity)); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }
juce::MidiMessage cc (int number, int value) { return juce::MidiMessage::controllerEvent (1, number, value); }

juce::RangedAudioParameter& parameter (VrellAudioProcessor& processor, const char* id)
{
    auto* p = processor.getParameters().getParameter (id);
    if (p == nullptr)
        throw std::runtime_error (std::string ("no parameter ") + id);
    return *p;
}

void setPlain (VrellAudioProcessor& processor, const char* id, float value)
{
    auto& p = parameter (processor, id);
    p.setValueNotifyingHost (p.convertTo0to1 (value));
}

// Sample 1 as a plain square at full volume, so that a voice's loudest frame shows its drop.
std::unique_ptr<VrellAudioProcessor> prepared (int keyMode, int velocityDepth)
{
    auto processor = std::make_unique<VrellAudioProcessor>();
    for (int s = 0; s < vrell::kNumSteps; ++s)
    {
        processor->bank.envData[0][s].set (15);
        processor->bank.maskNData[0][s].set (0);
        processor->bank.maskEData[0][s].set (0);
    }
    setPlain (*processor, "keyMode", static_cast<float> (keyMode));
    setPlain (*processor, "velocityDepth", static_cast<float> (velocityDepth));
    processor->prepareToPlay (48000.0, 512);
    return processor;
}

// Channel 0 in blocks of `blockSize`, each event in the block that holds its frame; `after`
// sees the processor after every block.
template <typename After>
std::vector<float> render (VrellAudioProcessor& processor, int frames, int blockSize, const std::vector<Event>& events,
                           After&& after)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int start = 0; start < frames; start += blockSize)
    {
        const int n = std::min (blockSize, frames - start);
        buffer.setSize (2, n, false, false, true);
        juce::MidiBuffer midi;
        for (const auto& e : events)
            if (e.frame >= start && e.frame < start + n)
                midi.addEvent (e.message, e.frame - start);
        processor.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        after (start + n);
    }
    return out;
}

std::vector<float> render (VrellAudioProcessor& processor, int frames, int blockSize, const std::vector<Event>& events)
{
    return render (processor, frames, blockSize, events, [] (int) {});
}

float loudest (const std::vector<float>& samples, int from, int to)
{
    float top = 0.0f;
    for (int i = from; i < to; ++i)
        top = std::max (top, samples[static_cast<size_t> (i)]);
    return top;
}

float levelOf (int index) { return static_cast<float> (vrell::kVolTable[index] * 0.25); }
} // namespace

// The four after the chords' settings (and after the tempo's two where those are in the table):
// their names, ranges, defaults, units and texts, all automatable.
TEST (Expression, FourAutomatableSettingsInTheirPlaces)
{
    const int first = vrell::parameterIndex ("arpOrder") + 1
                      + (vrell::parameterIndex ("tickRate") >= 0 ? 1 : 0) + (vrell::parameterIndex ("ticksPerBeat") >= 0 ? 1 : 0);
    VrellAudioProcessor processor;
    const auto& params = processor.getParameters().processor.getParameters();

    struct Row { const char* id; const char* name; float minimum, maximum, defaultValue; const char* label, *defaultText; };
    const Row rows[] = {
        { "velocityDepth", "Velocity", 0.0f, 15.0f, 0.0f, "steps", "0" },
        { "vibratoDepth", "Vibrato Depth", 0.0f, 100.0f, 0.0f, "cents", "0" },
        { "vibratoRate", "Vibrato Rate", 0.5f, 12.0f, 5.5f, "Hz", "5.50" },
        { "vibratoDelay", "Vibrato Delay", 0.0f, 2.0f, 0.0f, "s", "0.00" },
    };
    for (int i = 0; i < 4; ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE (row.id);
        EXPECT_EQ (vrell::parameterIndex (row.id), first + i);
        ASSERT_GT (params.size(), first + i);
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[first + i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), row.id);
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_EQ (p->getLabel(), row.label);
        EXPECT_EQ (p->getNormalisableRange().start, row.minimum);
        EXPECT_EQ (p->getNormalisableRange().end, row.maximum);
        EXPECT_EQ (p->convertFrom0to1 (p->getDefaultValue()), row.defaultValue);
        EXPECT_EQ (p->getCurrentValueAsText(), row.defaultText);
        EXPECT_EQ (processor.getParameters().getRawParameterValue (row.id)->load(), row.defaultValue);
    }

    // The rate moves continuously; the delay too.
    setPlain (processor, "vibratoRate", 6.37f);
    EXPECT_NEAR (processor.getParameters().getRawParameterValue ("vibratoRate")->load(), 6.37f, 1e-5f);
    EXPECT_EQ (parameter (processor, "vibratoRate").getCurrentValueAsText(), "6.37");
}

// At their defaults the four leave the host state as it was before they existed; moved, they are
// saved and restored; a project without them opens them at their defaults.
TEST (Expression, HostStateCarriesThemOnlyAwayFromTheirDefaults)
{
    const char* ids[] = { "velocityDepth", "vibratoDepth", "vibratoRate", "vibratoDelay" };
    VrellAudioProcessor resting;
    setPlain (resting, "noteVol", 9.0f);
    juce::MemoryBlock restingState;
    resting.getStateInformation (restingState);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (restingState.getData(), static_cast<int> (restingState.getSize()));
    ASSERT_NE (xml, nullptr);
    for (const char* id : ids)
        EXPECT_EQ (xml->getChildByAttribute ("id", id), nullptr) << id;

    VrellAudioProcessor moved;
    setPlain (moved, "velocityDepth", 8.0f);
    setPlain (moved, "vibratoDepth", 35.0f);
    setPlain (moved, "vibratoRate", 7.25f);
    setPlain (moved, "vibratoDelay", 1.5f);
    juce::MemoryBlock movedState;
    moved.getStateInformation (movedState);

    VrellAudioProcessor reopened;
    reopened.setStateInformation (movedState.getData(), static_cast<int> (movedState.getSize()));
    auto& tree = reopened.getParameters();
    EXPECT_EQ (tree.getRawParameterValue ("velocityDepth")->load(), 8.0f);
    EXPECT_EQ (tree.getRawParameterValue ("vibratoDepth")->load(), 35.0f);
    EXPECT_NEAR (tree.getRawParameterValue ("vibratoRate")->load(), 7.25f, 1e-5f);
    EXPECT_NEAR (tree.getRawParameterValue ("vibratoDelay")->load(), 1.5f, 1e-5f);

    reopened.setStateInformation (restingState.getData(), static_cast<int> (restingState.getSize()));
    EXPECT_EQ (tree.getRawParameterValue ("velocityDepth")->load(), 0.0f);
    EXPECT_EQ (tree.getRawParameterValue ("vibratoDepth")->load(), 0.0f);
    EXPECT_EQ (tree.getRawParameterValue ("vibratoRate")->load(), 5.5f);
    EXPECT_EQ (tree.getRawParameterValue ("vibratoDelay")->load(), 0.0f);
}

// Velocity 8: keys at 127, 64 and 1 lowered by 0, 4 and 8 steps. Mono plays each key's own, also
// when a release falls back to a held key; an arpeggio step plays its key's.
TEST (Expression, EachKeyPlaysAtItsOwnVelocityInEveryKeyMode)
{
    {
        auto mono = prepared (0, 8);
        const auto out = render (*mono, 48000, 100,
                                 { { 0, on (60, 127) }, { 9600, on (62, 64) }, { 19200, on (64, 1) },
                                   { 28800, off (64) }, { 38400, off (62) } });
        EXPECT_EQ (loudest (out, 0, 9600), levelOf (15));
        EXPECT_EQ (loudest (out, 9600, 19200), levelOf (11));
        EXPECT_EQ (loudest (out, 19200, 28800), levelOf (7));
        EXPECT_EQ (loudest (out, 28800, 38400), levelOf (11)) << "62 again, at its own velocity";
        EXPECT_EQ (loudest (out, 38400, 48000), levelOf (15));
    }
    {
        // One key per tick (960 frames at 48 kHz): 60 and 64 alternate after the strike.
        auto arpeggio = prepared (1, 8);
        const auto out = render (*arpeggio, 9600, 256, { { 0, on (60, 127) }, { 0, on (64, 1) } });
        EXPECT_EQ (loudest (out, 1000, 1900), levelOf (7));
        EXPECT_EQ (loudest (out, 1960, 2860), levelOf (15));
        EXPECT_EQ (loudest (out, 2920, 3820), levelOf (7));
    }
    {
        // Poly: the three voices of a chord, each as loud as its key alone.
        const int velocities[] = { 127, 64, 1 };
        auto chord = prepared (2, 8);
        const auto together = render (*chord, 4800, 128, { { 0, on (57, 127) }, { 0, on (60, 64) }, { 0, on (64, 1) } });
        std::vector<float> sum (4800, 0.0f);
        const int keys[] = { 57, 60, 64 };
        for (int i = 0; i < 3; ++i)
        {
            auto alone = prepared (2, 8);
            const auto one = render (*alone, 4800, 128, { { 0, on (keys[i], velocities[i]) } });
            for (size_t j = 0; j < sum.size(); ++j)
                sum[j] += one[j];
        }
        for (size_t j = 0; j < sum.size(); ++j)
            ASSERT_FLOAT_EQ (together[j], sum[j]) << "frame " << j;
    }
}

// The modulation wheel and the pressure bring the vibrato with the knob at 0; back at 0 the pitch
// is the key's again, exactly. The window is shown the wheel and the pedal.
TEST (Expression, TheWheelAndThePressureBringTheVibrato)
{
    auto processor = prepared (0, 0);
    const double key = 440.0;
    double widest = 0.0;
    const auto cents = [&] { return 1200.0 * std::log2 (processor->getEngine().lastFrequency / key); };

    render (*processor, 48000, 64, { { 0, on (69, 100) }, { 100, cc (1, 127) }, { 100, cc (64, 127) } },
            [&] (int) { widest = std::max (widest, std::abs (cents())); });
    EXPECT_NEAR (widest, 100.0, 1.0);
    EXPECT_EQ (processor->shownModulationWheel.load(), 1.0f);
    EXPECT_TRUE (processor->shownPedal.load());

    widest = 0.0;
    render (*processor, 48000, 64,
            { { 0, cc (1, 0) }, { 0, cc (64, 0) }, { 0, juce::MidiMessage::channelPressureChange (1, 32) } },
            [&] (int) { widest = std::max (widest, std::abs (cents())); });
    EXPECT_NEAR (widest, 100.0 * 32.0 / 127.0, 1.0);
    EXPECT_EQ (processor->shownModulationWheel.load(), 0.0f);
    EXPECT_FALSE (processor->shownPedal.load());

    render (*processor, 64, 64, { { 0, juce::MidiMessage::channelPressureChange (1, 0) } });
    render (*processor, 4800, 64, {}, [&] (int) { EXPECT_EQ (processor->getEngine().lastFrequency, key); });
}

// A Poly chord held by the pedal sounds on, three voices, after the keys go up, and falls silent
// on the pedal-up frame, whatever the block size.
TEST (Expression, APedalledChordEndsOnThePedalsFrame)
{
    constexpr int pedalUp = 20011;
    const std::vector<Event> events = {
        { 0, cc (64, 127) }, { 10, on (57, 100) }, { 10, on (61, 100) }, { 10, on (64, 100) },
        { 9000, off (57) }, { 9000, off (61) }, { 9000, off (64) }, { pedalUp, cc (64, 0) },
    };
    for (const int blockSize : { 1, 61, 512, 4096 })
    {
        SCOPED_TRACE (blockSize);
        auto processor = prepared (2, 0);
        int sounding = 0;
        const auto out = render (*processor, 30000, blockSize, events, [&] (int end) {
            if (end > 9000 && end <= pedalUp)
            {
                sounding = 0;
                for (int i = 0; i < vrell::KeyAssignment::kNumVoices; ++i)
                    sounding += processor->getKeyAssignment().voice (i).gate ? 1 : 0;
                ASSERT_EQ (sounding, 3) << "after frame " << end;
            }
        });
        EXPECT_GT (loudest (out, 9000, pedalUp), levelOf (15) * 2.0f);
        EXPECT_GT (loudest (out, pedalUp - 200, pedalUp), 0.0f);
        for (size_t j = pedalUp; j < out.size(); ++j)
            ASSERT_EQ (out[j], 0.0f) << "frame " << j;
    }
}

TEST (Expression, NothingAllocatedOrLockedOnTheAudioThread)
{
    for (const int keyMode : { 0, 1, 2 })
    {
        SCOPED_TRACE (keyMode);
        auto processor = prepared (keyMode, 15);
        setPlain (*processor, "vibratoDepth", 30.0f);
        setPlain (*processor, "vibratoDelay", 0.5f);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        testing_support::RealtimeCounter counter;
        for (int block = 0; block < 200; ++block)
        {
            midi.clear();
            midi.addEvent (cc (64, block % 7 < 4 ? 127 : 0), 3);
            midi.addEvent (on (48 + block % 12, 1 + block % 127), block % 512);
            midi.addEvent (off (48 + (block + 5) % 12), (block * 7) % 512);
            midi.addEvent (cc (1, block % 128), 100);
            midi.addEvent (juce::MidiMessage::channelPressureChange (1, (block * 3) % 128), 200);
            if (block % 50 == 49)
                midi.addEvent (cc (120 + block % 4, 0), 300);
            processor->processBlock (buffer, midi);
        }
        EXPECT_EQ (counter.allocations(), 0u);
        EXPECT_EQ (counter.releases(), 0u);
        EXPECT_EQ (counter.locks(), 0u);
    }
}

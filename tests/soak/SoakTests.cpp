// The whole instrument played for a long while, faster than real time, the way a session in a DAW
// plays it: keys with every velocity, the wheel, the pedal, aftertouch and the modulation wheel
// as MIDI; automation of every parameter in the table (however many it holds); every key mode and
// output; a song position whose tempo, place and transport change; the sample rate and the block
// size changed now and then; the host's state saved and restored in between.
// Checked all along: no allocation and no lock in processBlock, every sample finite and within
// the output's bound; after every passage, once the last key and the pedal are up, nothing
// sounds; a restored state saves as the very bytes it was saved as.
//
// The suite plays two simulated minutes (a few seconds). VRELL_SOAK_SECONDS sets the simulated
// time, VRELL_SOAK_SEED the random seed:
//   VRELL_SOAK_SECONDS=1500 build/tests/vrell_soak_tests

#include "PluginProcessor.h"
#include "Parameters.h"
#include "processor/RealtimeCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <map>
#include <set>
#include <vector>

namespace
{
// Two simulated minutes in the everyday suite (under two seconds); half a minute, still every key
// mode with every output, under a sanitizer, which runs it ten times slower.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr const char* kDefaultSeconds = "30";
#else
constexpr const char* kDefaultSeconds = "120";
#endif

double soakSeconds()
{
    const auto text = juce::SystemStats::getEnvironmentVariable ("VRELL_SOAK_SECONDS", kDefaultSeconds);
    return juce::jlimit (1.0, 100000.0, text.getDoubleValue());
}

unsigned soakSeed()
{
    return static_cast<unsigned> (juce::SystemStats::getEnvironmentVariable ("VRELL_SOAK_SEED", "29").getIntValue());
}

// The song position a host hands the processor: its tempo, time signature, place and transport
// change as the soak goes. Asked on the audio thread: it only copies numbers.
class SongPosition : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { numerator, 4 });
        info.setTimeInSamples (samples);
        info.setTimeInSeconds (static_cast<double> (samples) / rate);
        info.setPpqPosition (ppq);
        info.setPpqPositionOfLastBarStart (std::floor (ppq / numerator) * numerator);
        info.setIsPlaying (playing);
        info.setIsLooping (false);
        return info;
    }

    // After a block of `frames` at `rate`: the transport moves on while it plays.
    void advance (int frames)
    {
        if (! playing)
            return;
        samples += frames;
        ppq += frames * bpm / (60.0 * rate);
    }

    double bpm = 120.0, rate = 48000.0, ppq = 0.0;
    int64_t samples = 0;
    int numerator = 4;
    bool playing = true;
};

struct Totals
{
    double simulatedSeconds = 0.0;
    long long blocks = 0, frames = 0, notes = 0, midiMessages = 0, automations = 0;
    long long passages = 0, restores = 0, preparations = 0, tempoChanges = 0;
    size_t allocations = 0, locks = 0;
    long long nonFinite = 0, outOfBound = 0, hangingKeys = 0, stateMismatches = 0;
    float peak = 0.0f;
};

// Samples are within this bound in every key mode and output, the band-limited steps' overshoot
// included.
constexpr float kOutputBound = 1.0f;

class Soak
{
public:
    explicit Soak (unsigned seed) : random (seed)
    {
        processor.setPlayHead (&position);
        for (auto* parameter : processor.getParameters().processor.getParameters())
            parameters.push_back (dynamic_cast<juce::RangedAudioParameter*> (parameter));
        automated.assign (static_cast<size_t> (vrell::kNumParameters), 0);
        midi.ensureSize (4096);
    }

    Totals play (double seconds)
    {
        // At least a dozen passages, so that every key mode plays with every output.
        longestPassage = juce::jlimit (0.5, 7.0, seconds / 12.0);
        prepare();
        int passage = 0;
        while (totals.simulatedSeconds < seconds)
            playPassage (passage++);
        return totals;
    }

    // The key mode and output pairs that played a passage.
    const std::set<std::pair<int, int>>& pairsPlayed() const { return played; }

    // How many times each parameter of the table was automated.
    const std::vector<long long>& automationCounts() const { return automated; }

private:
    static constexpr double kRates[] = { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };
    static constexpr int kMaxBlocks[] = { 32, 64, 128, 256, 441, 512, 1024, 2048 };

    int uniform (int low, int high) { return std::uniform_int_distribution<int> (low, high) (random); }
    float unit() { return std::uniform_real_distribution<float> (0.0f, 1.0f) (random); }
    bool chance (double p) { return std::bernoulli_distribution (p) (random); }

    void prepare()
    {
        rate = kRates[uniform (0, static_cast<int> (std::size (kRates)) - 1)];
        maxBlock = kMaxBlocks[uniform (0, static_cast<int> (std::size (kMaxBlocks)) - 1)];
        processor.prepareToPlay (rate, maxBlock);
        buffer.setSize (std::max (2, processor.getTotalNumOutputChannels()), maxBlock);
        position.rate = rate;
        ++totals.preparations;
    }

    // A parameter of the table, as a host's automation lane moves it: anywhere in its range,
    // often at either end.
    void automate (int index)
    {
        const auto* id = vrell::kParameters[index].id;
        auto* parameter = processor.getParameters().getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        const float value = chance (0.2) ? (chance (0.5) ? 0.0f : 1.0f) : unit();
        parameter->setValueNotifyingHost (value);
        ++automated[static_cast<size_t> (index)];
        ++totals.automations;
    }

    void setChoice (const char* id, int value)
    {
        auto* parameter = processor.getParameters().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (static_cast<float> (value)));
    }

    void addMessage (const juce::MidiMessage& message, int frame)
    {
        midi.addEvent (message, frame);
        ++totals.midiMessages;
    }

    // What a musician's hands do in one block.
    void addPlaying (int frames)
    {
        const int events = uniform (0, 4);
        for (int e = 0; e < events; ++e)
        {
            const int frame = uniform (0, frames - 1);
            const int channel = uniform (1, 16);
            switch (uniform (0, 9))
            {
                case 0: case 1: case 2:
                {
                    const int key = uniform (24, 108);
                    addMessage (juce::MidiMessage::noteOn (channel, key, static_cast<juce::uint8> (uniform (1, 127))), frame);
                    held[{ channel, key }] = std::max (held[{ channel, key }], frame);
                    ++totals.notes;
                    break;
                }
                case 3: case 4:
                    if (! held.empty())
                    {
                        auto it = held.begin();
                        std::advance (it, uniform (0, static_cast<int> (held.size()) - 1));
                        // Never before the key went down in this block.
                        addMessage (juce::MidiMessage::noteOff (it->first.first, it->first.second, static_cast<juce::uint8> (uniform (0, 127))),
                                    std::max (frame, it->second));
                        held.erase (it);
                    }
                    break;
                case 5: addMessage (juce::MidiMessage::pitchWheel (channel, uniform (0, 16383)), frame); break;
                case 6: addMessage (juce::MidiMessage::controllerEvent (channel, 64, chance (0.5) ? 127 : 0), frame); break;
                case 7: addMessage (juce::MidiMessage::channelPressureChange (channel, uniform (0, 127)), frame); break;
                case 8: addMessage (juce::MidiMessage::aftertouchChange (channel, uniform (24, 108), uniform (0, 127)), frame); break;
                default: addMessage (juce::MidiMessage::controllerEvent (channel, 1, uniform (0, 127)), frame); break;
            }
        }
    }

    // One block through processBlock, checked; returns its peak.
    float render (int frames)
    {
        buffer.setSize (buffer.getNumChannels(), frames, false, false, true);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.25f, frames);   // whatever the host left there
        {
            testing_support::RealtimeCounter counter;
            processor.processBlock (buffer, midi);
            totals.allocations += counter.allocations() + counter.releases();
            totals.locks += counter.locks();
        }
        midi.clear();
        for (auto& key : held)
            key.second = 0;   // down since an earlier block

        float peak = 0.0f;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < frames; ++i)
            {
                const float x = buffer.getSample (c, i);
                if (! std::isfinite (x))
                    ++totals.nonFinite;
                else if (std::abs (x) > kOutputBound)
                    ++totals.outOfBound;
                else
                    peak = std::max (peak, std::abs (x));
            }
        totals.peak = std::max (totals.peak, peak);
        position.advance (frames);
        ++totals.blocks;
        totals.frames += frames;
        totals.simulatedSeconds += frames / rate;
        return peak;
    }

    int blockFrames()
    {
        // Mostly the full block, as hosts do; now and then a short one or a single frame.
        return chance (0.7) ? maxBlock : uniform (1, maxBlock);
    }

    // A few seconds of playing in one key mode and output, between the host's calls.
    void playPassage (int passage)
    {
        ++totals.passages;
        if (passage > 0 && chance (0.3))
            prepare();

        setChoice (vrell::ParamIDs::keyMode, passage % 3);
        setChoice (vrell::ParamIDs::output, (passage / 3) % 2);
        played.insert ({ passage % 3, (passage / 3) % 2 });
        position.bpm = 40.0 + 200.0 * unit();
        position.numerator = uniform (2, 7);
        position.playing = chance (0.8);
        ++totals.tempoChanges;

        // The host saves the project now and restores it later in the passage.
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        const int restoreAt = uniform (0, 200);

        const double seconds = longestPassage * (1.0 + 6.0 * unit()) / 7.0;
        const double end = totals.simulatedSeconds + seconds;
        for (int block = 0; totals.simulatedSeconds < end; ++block)
        {
            const int frames = blockFrames();
            addPlaying (frames);
            // One parameter of the table each block, in table order, and another at random.
            automate (static_cast<int> (totals.blocks % vrell::kNumParameters));
            if (chance (0.5))
                automate (uniform (0, vrell::kNumParameters - 1));
            if (chance (0.01))
            {
                position.bpm = 40.0 + 200.0 * unit();
                position.ppq = chance (0.5) ? 0.0 : position.ppq + 4.0 * unit();   // a jump, or a loop back
                position.playing = ! position.playing || chance (0.7);
                ++totals.tempoChanges;
            }
            if (block == restoreAt)
                restore (saved);
            render (frames);
        }

        letGoAndListen();
    }

    // Restored state saves as the bytes it was saved as, in this instance and in a new one.
    void restore (const juce::MemoryBlock& saved)
    {
        processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        juce::MemoryBlock again;
        processor.getStateInformation (again);
        VrellAudioProcessor other;
        other.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        juce::MemoryBlock inOther;
        other.getStateInformation (inOther);
        if (again != saved || inOther != saved)
            ++totals.stateMismatches;
        ++totals.restores;
    }

    // Every key and the pedal up, one message each as the hands let go: then no key is held, no
    // voice sounds, and once the output stage has settled, the output is silent.
    void letGoAndListen()
    {
        for (const auto& [key, frame] : held)
            addMessage (juce::MidiMessage::noteOff (key.first, key.second), 0);
        held.clear();
        for (int channel = 1; channel <= 16; ++channel)
            addMessage (juce::MidiMessage::controllerEvent (channel, 64, 0), 0);

        const int settle = static_cast<int> (rate * 0.25);
        for (int done = 0; done < settle;)
        {
            const int frames = std::min (maxBlock, settle - done);
            render (frames);
            done += frames;
        }
        float peak = 0.0f;
        for (int done = 0; done < static_cast<int> (rate * 0.05);)
        {
            const int frames = std::min (maxBlock, static_cast<int> (rate * 0.05) - done);
            peak = std::max (peak, render (frames));
            done += frames;
        }

        const auto& notes = processor.getNoteStack();
        // Mono plays the note stack; the other modes play the key assignment's voices.
        const auto& keys = processor.getKeyAssignment();
        bool voiceGated = false;
        for (int v = 0; v < vrell::KeyAssignment::kNumVoices; ++v)
            voiceGated = voiceGated || (keys.mode() != vrell::KeyMode::mono && keys.voice (v).gate);
        if (notes.heldNoteCount != 0 || notes.noteGate || voiceGated || peak > kSilence)
        {
            ++totals.hangingKeys;
            std::printf ("after passage %lld: %d keys held, gate %d, a voice gated %d, peak %g\n", totals.passages,
                         notes.heldNoteCount, notes.noteGate ? 1 : 0, voiceGated ? 1 : 0, static_cast<double> (peak));
        }
    }

    // What the output may still carry a quarter second after the last key: the clean output's
    // DC blocker has let go of any offset by then.
    static constexpr float kSilence = 1.0e-4f;

    std::mt19937 random;
    VrellAudioProcessor processor;
    SongPosition position;
    std::vector<juce::RangedAudioParameter*> parameters;
    std::vector<long long> automated;
    std::map<std::pair<int, int>, int> held;   // (channel, key): the frame it went down in this block
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    double rate = 48000.0;
    int maxBlock = 512;
    double longestPassage = 7.0;
    std::set<std::pair<int, int>> played;
    Totals totals;
};
} // namespace

TEST (Soak, WholeInstrumentPlayedWithEverythingAHostDoes)
{
    const double seconds = soakSeconds();
    const auto started = std::chrono::steady_clock::now();
    Soak soak (soakSeed());
    const auto totals = soak.play (seconds);
    const double realSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();

    std::printf ("soak: %.1f s simulated in %.1f s (%.0fx real time); %lld passages, %lld blocks, %lld frames, "
                 "%lld notes, %lld MIDI messages, %lld automations, %lld restores, %lld preparations, %lld tempo changes; "
                 "%zu allocations, %zu locks, %lld non-finite, %lld out of bound, %lld hanging, %lld state mismatches, peak %.4f\n",
                 totals.simulatedSeconds, realSeconds, totals.simulatedSeconds / realSeconds, totals.passages, totals.blocks,
                 totals.frames, totals.notes, totals.midiMessages, totals.automations, totals.restores, totals.preparations,
                 totals.tempoChanges, totals.allocations, totals.locks, totals.nonFinite, totals.outOfBound,
                 totals.hangingKeys, totals.stateMismatches, static_cast<double> (totals.peak));

    EXPECT_GE (totals.simulatedSeconds, seconds);
    EXPECT_EQ (totals.allocations, 0u);
    EXPECT_EQ (totals.locks, 0u);
    EXPECT_EQ (totals.nonFinite, 0);
    EXPECT_EQ (totals.outOfBound, 0);
    EXPECT_EQ (totals.hangingKeys, 0);
    EXPECT_EQ (totals.stateMismatches, 0);
    EXPECT_GT (totals.restores, 0);
    EXPECT_GT (totals.peak, 0.01f) << "the soak never sounded";

    EXPECT_EQ (soak.pairsPlayed().size(), 6u) << "every key mode with every output";

    // Every parameter the table holds was moved, whatever it holds.
    for (int i = 0; i < vrell::kNumParameters; ++i)
        EXPECT_GT (soak.automationCounts()[static_cast<size_t> (i)], 0) << vrell::kParameters[i].id;
}

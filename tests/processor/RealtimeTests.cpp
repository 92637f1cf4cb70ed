// The audio thread never allocates and never waits on a lock, whatever the host and the
// musician do around it: every path through processBlock, with state restored, documents
// loaded, cells overwritten and the rate changed between blocks.

#include "RealtimeCounter.h"
#include "PluginProcessor.h"
#include "bank/Documents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <mutex>
#include <random>
#include <vector>

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Every kind of message a host may deliver, several on one frame, some past the block's end.
void addMidi (juce::MidiBuffer& midi, std::mt19937& random, int frames)
{
    static const juce::uint8 sysex[300] = {};
    const int last = std::max (frames - 1, 0);
    std::uniform_int_distribution<int> frame (0, last + 8), note (0, 127), velocity (0, 127);

    for (int i = 0; i < 6; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, note (random), static_cast<juce::uint8> (velocity (random))), frame (random));
    midi.addEvent (juce::MidiMessage::noteOff (1, note (random)), frame (random));
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (0)), 0);   // a note-off in disguise
    midi.addEvent (juce::MidiMessage::noteOn (16, 61, static_cast<juce::uint8> (127)), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 123, 0), last);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 9000), last);
    midi.addEvent (juce::MidiMessage::programChange (1, 5), 0);
    midi.addEvent (juce::MidiMessage::channelPressureChange (1, 64), last);
    midi.addEvent (juce::MidiMessage::createSysExMessage (sysex, static_cast<int> (sizeof (sysex))), last / 2);
}

// A state from another instance with a bank unlike the fresh one.
juce::MemoryBlock otherState (std::mt19937& random)
{
    VrellAudioProcessor source;
    std::uniform_int_distribution<int> cell (-20, 20);
    for (int i = 0; i < vrell::kNumSamples; ++i)
        for (int s = 0; s < vrell::kNumSteps; ++s)
        {
            source.bank.valData[i][s].set (cell (random));
            source.bank.envData[i][s].set (cell (random) & 15);
        }
    source.bank.sampleLoopStart[3].set (2);
    source.bank.sampleLoopEnd[3].set (9);
    source.getParameters().getParameter ("cmdType")->setValueNotifyingHost (0.5f);
    juce::MemoryBlock state;
    source.getStateInformation (state);
    return state;
}

// Between blocks, on the audio thread's own schedule: what a host or the message thread may do.
void disturb (VrellAudioProcessor& processor, int block, std::mt19937& random, const juce::MemoryBlock& state,
              const juce::var& bankDocument)
{
    switch (block % 6)
    {
        case 0: processor.setStateInformation (state.getData(), static_cast<int> (state.getSize())); break;
        case 1: vrell::readBankDocument (bankDocument, processor.bank); break;
        case 2:
        {
            std::uniform_int_distribution<int32_t> any (std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
            for (int s = 0; s < vrell::kNumSteps; ++s)
            {
                processor.bank.valData[block % vrell::kNumSamples][s].set (any (random));
                processor.bank.ornData[1 + block % 16][s].set (any (random));
            }
            processor.bank.sampleLoopEnd[block % vrell::kNumSamples].set (any (random));
            break;
        }
        case 3: processor.prepareToPlay (block % 4 == 0 ? 8000.0 : 96000.0, 64); break;
        case 4: processor.resetAllSamples(); processor.resetAllOrnaments(); break;
        default: break;
    }
}
} // namespace

TEST (Realtime, CounterSeesAllocationsAndLocks)
{
    std::mutex standardMutex;
    juce::CriticalSection section;
    testing_support::RealtimeCounter counter;
    {
        const std::lock_guard<std::mutex> guard (standardMutex);
        const juce::ScopedLock lock (section);
        auto leak = std::make_unique<int> (1);
        EXPECT_EQ (*leak, 1);
    }
    EXPECT_EQ (counter.allocations(), 1u);
    EXPECT_EQ (counter.locks(), 2u);
}

// The framework's containers take their blocks from the C heap, not from operator new: the
// counter sees every entry point of it, and nothing when a container stays within its storage.
TEST (Realtime, CounterSeesTheCHeapAndTheFrameworkContainers)
{
    // Kept where the compiler must assume they are used, so no call pair is optimised away.
    static void* volatile kept = nullptr;
    const std::pair<const char*, std::function<void*()>> entryPoints[] = {
        { "malloc", [] { return std::malloc (24); } },
        { "calloc", [] { return std::calloc (3, 8); } },
        { "realloc", [] { return std::realloc (nullptr, 24); } },
        { "aligned_alloc", [] { return std::aligned_alloc (64, 128); } },
        { "posix_memalign", [] { void* p = nullptr; return posix_memalign (&p, 64, 24) == 0 ? p : nullptr; } },
    };
    for (const auto& [name, call] : entryPoints)
    {
        testing_support::RealtimeCounter counter;
        kept = call();
        ASSERT_NE (kept, nullptr) << name;
        EXPECT_EQ (counter.allocations(), 1u) << name;
        kept = std::realloc (kept, 4096);
        EXPECT_EQ (counter.allocations(), 2u) << name << ", then realloc";
        EXPECT_EQ (counter.releases(), 0u) << name;
        std::free (kept);
        std::free (nullptr);
        EXPECT_EQ (counter.releases(), 1u) << name;
        EXPECT_EQ (counter.locks(), 0u) << name;
    }

    {
        testing_support::RealtimeCounter counter;
        {
            juce::Array<int> growing;
            for (int i = 0; i < 1000; ++i)
                growing.add (i);
            EXPECT_GT (counter.allocations(), 0u) << "a growing juce::Array";
        }
        EXPECT_GT (counter.releases(), 0u) << "a juce::Array going away";
    }
    {
        testing_support::RealtimeCounter counter;
        juce::MidiBuffer growing;
        for (int i = 0; i < 200; ++i)
            growing.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), i);
        EXPECT_GT (counter.allocations(), 0u) << "a growing juce::MidiBuffer";
    }

    // Within the storage they were given beforehand, the same containers take nothing.
    juce::Array<int> reserved;
    reserved.ensureStorageAllocated (1000);
    juce::MidiBuffer sized;
    sized.ensureSize (4096);
    testing_support::RealtimeCounter counter;
    for (int i = 0; i < 1000; ++i)
        reserved.add (i);
    for (int i = 0; i < 200; ++i)
        sized.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), i);
    sized.clear();
    reserved.clearQuick();
    EXPECT_EQ (counter.allocations(), 0u);
    EXPECT_EQ (counter.releases(), 0u);
}

TEST (Realtime, NoPathThroughProcessBlockAllocatesOrLocks)
{
    std::mt19937 random (7);
    const auto state = otherState (random);
    VrellAudioProcessor documentSource;
    documentSource.bank.ornData[5][0].set (12);
    const auto bankDocument = vrell::bankDocument (documentSource.bank);

    struct Case { int channels, frames; bool prepared; };
    const Case cases[] = { { 2, 512, true }, { 2, 512, false }, { 0, 256, true }, { 1, 100, true },
                           { 8, 64, true }, { 2, 0, true }, { 2, 1, true }, { 2, 8192, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.channels) + " channels, " + juce::String (c.frames) + " frames"
                      + (c.prepared ? "" : ", never prepared"));
        VrellAudioProcessor processor;
        if (c.prepared)
            processor.prepareToPlay (44100.0, 512);

        std::vector<juce::RangedAudioParameter*> parameters;   // every parameter the processor has
        for (auto* parameter : processor.getParameters().processor.getParameters())
            parameters.push_back (dynamic_cast<juce::RangedAudioParameter*> (parameter));
        ASSERT_FALSE (parameters.empty());

        juce::AudioBuffer<float> buffer (c.channels, c.frames);
        juce::MidiBuffer midi;
        midi.ensureSize (8192);
        std::uniform_real_distribution<float> wild (-1.0e6f, 1.0e6f);
        size_t allocations = 0, releases = 0, locks = 0;

        for (int block = 0; block < 60; ++block)
        {
            midi.clear();
            addMidi (midi, random, c.frames);

            // Automation through the raw values the audio thread reads, in range and far outside.
            for (auto* parameter : parameters)
            {
                const auto& id = parameter->paramID;
                auto& raw = *processor.getParameters().getRawParameterValue (id);
                const float choice[] = { wild (random), kInf, -kInf, kNaN, 0.0f, static_cast<float> (block % 17) };
                raw.store (choice[(block + static_cast<int> (id[0])) % 6]);
            }
            if (block % 5 == 4)
                for (auto* parameter : parameters)
                    parameter->setValueNotifyingHost (static_cast<float> (block % 7) / 6.0f);

            if (c.prepared)
                disturb (processor, block, random, state, bankDocument);

            // Keys played in the window between blocks, now and then more than the queue holds.
            for (int k = 0; k < (block % 10 == 9 ? 300 : 3); ++k)
            {
                processor.windowNotes.press (40 + (block + k) % 30);
                processor.windowNotes.release (40 + (block + 2 * k) % 30);
            }

            testing_support::RealtimeCounter counter;
            processor.processBlock (buffer, midi);
            allocations += counter.allocations();
            releases += counter.releases();
            locks += counter.locks();
        }
        EXPECT_EQ (allocations, 0u);
        EXPECT_EQ (releases, 0u);
        EXPECT_EQ (locks, 0u);
    }
}

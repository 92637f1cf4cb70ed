// Everything a DAW does to one instance at once, for a bounded time: an audio thread renders
// with notes and automation on every block, a host thread saves and restores the state, and
// the message thread edits, renames, copies, pastes, loads, resets and opens, paints and closes
// the window. Built with ThreadSanitizer in CI; afterwards every cell and name must hold a
// value that one of the writers wrote, and a last restore must come through exactly.

#include "PluginProcessor.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Tens of seconds under ThreadSanitizer, where races are what the run looks for; a few seconds
// in the everyday suite. VRELL_STRESS_SECONDS overrides either.
#if defined(__SANITIZE_THREAD__)
constexpr const char* kDefaultSeconds = "20";
#else
constexpr const char* kDefaultSeconds = "3";
#endif

double stressSeconds()
{
    const auto text = juce::SystemStats::getEnvironmentVariable ("VRELL_STRESS_SECONDS", kDefaultSeconds);
    return juce::jlimit (0.5, 600.0, text.getDoubleValue());
}

// State k holds k in every step cell of every sample and ornament and "state k" as every name.
juce::MemoryBlock stateWithMark (int k)
{
    VrellAudioProcessor source;
    auto& bank = source.bank;
    for (int i = 0; i < vrell::kNumSamples; ++i)
    {
        bank.sampleNames.set (i, "state " + juce::String (k));
        for (int s = 0; s < vrell::kNumSteps; ++s)
            for (auto* column : { &bank.envData, &bank.noiseData, &bank.valData, &bank.maskTData, &bank.maskNData, &bank.maskEData })
                (*column)[i][s].set (k);
    }
    for (int slot = 1; slot < vrell::kNumOrnamentSlots; ++slot)
    {
        bank.ornamentNames.set (slot, "state " + juce::String (k));
        for (int s = 0; s < vrell::kNumSteps; ++s)
            bank.ornData[slot][s].set (k);
    }
    juce::MemoryBlock block;
    source.getStateInformation (block);
    return block;
}

constexpr int kStateMarks = 4;          // states carry 0 .. 3
constexpr int kEditMarkBase = 1000;     // the message thread writes 1000 and up

bool isWrittenValue (int value, int editMarks)
{
    return (value >= 0 && value < kStateMarks) || (value >= kEditMarkBase && value < kEditMarkBase + editMarks)
           || value == 15 || value == 1;   // the defaults that a reset writes
}

void automate (VrellAudioProcessor& processor, juce::Random& random)
{
    const auto& parameters = processor.getParameters().processor.getParameters();   // every one the processor has
    parameters[random.nextInt (parameters.size())]->setValueNotifyingHost (random.nextFloat());
}
} // namespace

TEST (Stress, AudioStateAndMessageThreadsTogether)
{
    VrellAudioProcessor processor;
    const juce::File folder = juce::File::createTempFile ("vrell-stress");
    folder.createDirectory();

    std::vector<juce::MemoryBlock> states;
    for (int k = 0; k < kStateMarks; ++k)
        states.push_back (stateWithMark (k));

    // Documents for the loads, written by the commands' own save path.
    const auto bankFile = folder.getChildFile ("bank.vrellall");
    {
        VrellAudioProcessor source;
        source.commandSupport.launchFileDialog = [&] (const vrell::FileDialogRequest&, vrell::FileDialogCompletion done) { done (bankFile); };
        source.saveAllToFile();
    }
    processor.commandSupport.launchFileDialog = [&] (const vrell::FileDialogRequest& request, vrell::FileDialogCompletion done) {
        done (request.forSaving ? folder.getChildFile ("saved") : bankFile);
    };

    std::atomic<bool> running { true };
    processor.prepareToPlay (48000.0, 256);

    std::thread audio ([&] {
        juce::Random random (1);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.ensureSize (1024);
        int block = 0;
        while (running.load())
        {
            midi.clear();
            midi.addEvent (juce::MidiMessage::noteOn (1, 36 + random.nextInt (48), 0.8f), random.nextInt (256));
            if (block % 3 == 0)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            midi.addEvent (juce::MidiMessage::noteOff (1, 36 + random.nextInt (48)), random.nextInt (256));
            automate (processor, random);
            processor.processBlock (buffer, midi);
            // Exact plays 0 to 0.25; Clean (the automation reaches the output mode too) swings
            // round zero, its DC blocked, with a band-limited step's overshoot.
            for (int j = 0; j < 256; ++j)
                ASSERT_TRUE (buffer.getSample (0, j) >= -0.5f && buffer.getSample (0, j) <= 0.5f);
            ++block;
        }
    });

    std::thread host ([&] {
        juce::Random random (2);
        while (running.load())
        {
            const auto& state = states[static_cast<size_t> (random.nextInt (kStateMarks))];
            processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            ASSERT_GT (saved.getSize(), 0u);
        }
    });

    // The message thread: this one.
    juce::Random random (3);
    int editMarks = 0;
    const auto end = juce::Time::getMillisecondCounterHiRes() + stressSeconds() * 1000.0;
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        auto& bank = processor.bank;
        const int sample = random.nextInt (vrell::kNumSamples);
        const int step = random.nextInt (vrell::kNumSteps);
        const int mark = kEditMarkBase + editMarks++;
        bank.envData[sample][step].set (mark);
        bank.valData[sample][step].set (mark);
        bank.ornData[1 + random.nextInt (16)][step].set (mark);
        bank.sampleNames.set (sample, "edit " + juce::String (mark));
        processor.currentSampleIndex.store (sample);
        processor.currentOrnamentIndex.store (1 + random.nextInt (16));

        switch (random.nextInt (8))
        {
            case 0: processor.copySampleToClipboard(); processor.pasteSampleFromClipboard(); break;
            case 1: processor.copyOrnamentToClipboard(); processor.pasteOrnamentFromClipboard(); break;
            case 2: processor.loadAllFromFile(); break;
            case 3: processor.resetCurrentSample(); break;
            case 4: processor.resetAllOrnaments(); break;
            case 5: processor.saveAllToFile(); break;
            case 6:
            {
                std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
                if (editor != nullptr)
                {
                    editor->setSize (850 + random.nextInt (400), 334);
                    juce::ignoreUnused (editor->createComponentSnapshot (editor->getLocalBounds()));
                }
                break;
            }
            default: break;
        }
        testing_support::deliverPostedMessages();
    }

    running.store (false);
    audio.join();
    host.join();
    testing_support::deliverPostedMessages();

    // Nothing torn beyond single cells: every cell and name holds what some writer wrote.
    const auto& bank = processor.bank;
    for (int i = 0; i < vrell::kNumSamples; ++i)
    {
        const auto name = bank.sampleNames.get (i);
        EXPECT_TRUE (name.startsWith ("state ") || name.startsWith ("edit ") || name.startsWith ("Sample #")) << name;
        for (int s = 0; s < vrell::kNumSteps; ++s)
        {
            ASSERT_TRUE (isWrittenValue (bank.envData[i][s].get(), editMarks)) << bank.envData[i][s].get();
            ASSERT_TRUE (isWrittenValue (bank.valData[i][s].get(), editMarks) || bank.valData[i][s].get() == 0);
        }
    }

    // Nothing lost: the last restore comes through exactly, and saving gives it back.
    processor.setStateInformation (states[2].getData(), static_cast<int> (states[2].getSize()));
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    EXPECT_EQ (saved, states[2]);
    for (int i = 0; i < vrell::kNumSamples; ++i)
    {
        EXPECT_EQ (bank.sampleNames.get (i), "state 2");
        for (int s = 0; s < vrell::kNumSteps; ++s)
            ASSERT_EQ (bank.noiseData[i][s].get(), 2);
    }

    folder.deleteRecursively();
}

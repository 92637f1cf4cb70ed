#pragma once

// The object the host talks to: identity, parameters, the block loop and the host state.
// It owns the bank, the engine and the note state; the sound itself lives in engine/.

#include "Parameters.h"
#include "bank/Bank.h"
#include "bank/CommandSupport.h"
#include "engine/NoteStack.h"
#include "engine/VrellEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class VrellAudioProcessor : public juce::AudioProcessor
{
public:
    VrellAudioProcessor();
    ~VrellAudioProcessor() override;

    const juce::String getName() const override { return "Vrell"; }

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // A named program: the format's own validator rejects a program without a name.
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // Bank commands, all on the message thread. Each acts on the current sample or ornament.
    void markTrackerDataDirty();
    void resetCurrentSample();
    void resetAllSamples();
    void resetCurrentOrnament();
    void resetAllOrnaments();

    void copySampleToClipboard();
    void copyOrnamentToClipboard();
    void pasteSampleFromClipboard();
    void pasteOrnamentFromClipboard();
    void saveSampleToFile();
    void saveOrnamentToFile();
    void saveAllToFile();
    void loadSampleFromFile();
    void loadOrnamentFromFile();
    void loadAllFromFile();

    juce::AudioProcessorValueTreeState& getParameters() noexcept { return parameters; }

    // One frame of the engine with this frame's note state; reads every parameter once.
    float processSample (double frequency, double gate, bool triggered, int sampleIndex, int ornamentSlot) noexcept;
    void handleNoteOn (int note) noexcept { noteStack.handleNoteOn (note); }
    void handleNoteOff (int note) noexcept { noteStack.handleNoteOff (note); }

    const vrell::VrellEngine& getEngine() const noexcept { return engine; }
    const vrell::NoteStack& getNoteStack() const noexcept { return noteStack; }

    // The editor size that outlives editor instances.
    int lastEditorWidth = 850;
    int lastEditorHeight = 334;

    vrell::Bank bank;

    std::atomic<int> currentSampleIndex { 0 };
    std::atomic<int> currentOrnamentIndex { 0 };
    std::atomic<int> playingStep { -1 };

    // Lifetime flag, state lock and file-dialog launcher of the bank commands.
    vrell::CommandSupport commandSupport;

private:
    static BusesProperties busesFor (WrapperType);

    // Raw parameter handles, fetched once in this order when the tree exists.
    std::atomic<float>* perfectTuneParam = nullptr;
    std::atomic<float>* patternNoiseParam = nullptr;
    std::atomic<float>* envShapeParam = nullptr;
    std::atomic<float>* ratioIdxParam = nullptr;
    std::atomic<float>* noteVolParam = nullptr;
    std::atomic<float>* cmdTypeParam = nullptr;
    std::atomic<float>* cmdSpeedParam = nullptr;
    std::atomic<float>* cmdStepsParam = nullptr;
    std::atomic<float>* gateOnParam = nullptr;
    std::atomic<float>* gateOffParam = nullptr;
    std::atomic<float>* smpStartStepParam = nullptr;
    std::atomic<float>* ornStartStepParam = nullptr;
    std::atomic<float>* envModeParam = nullptr;
    std::atomic<float>* manualEnvValParam = nullptr;
    std::atomic<float>* sampleParam = nullptr;
    std::atomic<float>* ornamentParam = nullptr;

    juce::AudioProcessorValueTreeState parameters;

    vrell::VrellEngine engine { bank, currentSampleIndex, currentOrnamentIndex, playingStep };
    vrell::NoteStack noteStack { playingStep };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VrellAudioProcessor)
};

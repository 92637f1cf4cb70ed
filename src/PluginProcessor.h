#pragma once

// The object the host talks to: identity, parameters, the block loop and the host state.
// It owns the bank, the engine and the note state; the sound itself lives in engine/.

#include "Parameters.h"
#include "bank/Bank.h"
#include "CommandSupport.h"
#include "ControllerMappings.h"
#include "ControllerMoves.h"
#include "bank/BankFolder.h"
#include "bank/BankHistory.h"
#include "bank/LoadedBank.h"
#include "engine/KeyAssignment.h"
#include "engine/MidiInput.h"
#include "engine/NoteStack.h"
#include "engine/OutputMode.h"
#include "engine/OutputStage.h"
#include "engine/TickClock.h"
#include "engine/SoundingKeys.h"
#include "engine/VrellEngine.h"
#include "engine/WindowNotes.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

class VrellAudioProcessor : public juce::AudioProcessor,
                            public juce::VST3ClientExtensions
{
public:
    VrellAudioProcessor();
    ~VrellAudioProcessor() override;

    const juce::String getName() const override { return "Vrell"; }

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    // Renders the block in runs of frames: a run starts at every MIDI event's frame, at every
    // frame that runs the sequencer's tick and at the block's start, and reads the parameters there.
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    // The same block loop one frame at a time, reading the parameters on every frame: the plain
    // rendition that processBlock matches bit for bit whenever the parameters and the bank hold
    // still while a block renders (host automation arrives between blocks, a mapped controller
    // at its event's frame, where a run begins), kept for the tests and benchmarks to compare
    // against.
    void processBlockFrameByFrame (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    // The programs are the factory library (ProcessorLibrary.cpp): program 0 is the default
    // bank a fresh instance has, then the factory banks in their list's order.
    int getNumPrograms() override;
    int getCurrentProgram() override { return currentProgram.load(); }
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // VST3 hosts deliver the pitch wheel only through a MIDI mapping: this one maps it to the
    // "pitchBend" parameter. It belongs to the controller, but the framework's wrapper lets the
    // controller reach the processor only once the two are connected, and some hosts (the
    // framework's own hosting among them) ask before that: the component answers for it too.
    int32_t queryIEditController (const Steinberg::TUID iid, void** obj) override;
    int32_t queryIAudioProcessor (const Steinberg::TUID iid, void** obj) override;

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

    // Loads a program (see above) or a whole-bank file, on the message thread, as one
    // undo step that the host is told of. Each answers whether the bank was loaded.
    bool loadProgram (int program);
    bool loadBankFromFile (const juce::File& file);

    // Undo and redo of bank changes, on the message thread: one step per completed action.
    // The grid opens a step when a gesture starts and ends it when the gesture is complete;
    // the commands above record their own. Each answers whether the bank changed.
    void beginBankEdit() { bankHistory.beginStep(); }
    bool endBankEdit() { return bankHistory.endStep(); }
    bool undoBankChange();
    bool redoBankChange();

    // One short line in the window for a few seconds (a failed load or save); message thread
    // only, and nothing when the window is closed.
    void showMessage (const juce::String& text);

    juce::AudioProcessorValueTreeState& getParameters() noexcept { return parameters; }

    // One frame of the engine with this frame's note state; reads every parameter once.
    float processSample (double frequency, double gate, bool triggered, int sampleIndex, int ornamentSlot,
                         double pitchFactor = 1.0, const vrell::VoiceExpression& expression = {}) noexcept;
    void handleNoteOn (int note, int velocity = vrell::kFullVelocity) noexcept { noteStack.handleNoteOn (note, velocity); }
    void handleNoteOff (int note) noexcept { noteStack.handleNoteOff (note); }

    const vrell::VrellEngine& getEngine() const noexcept { return engine; }
    // The output stage's mode as the "output" parameter holds it now.
    vrell::OutputMode outputMode() const noexcept { return vrell::outputModeFor (parameterValue (kOutputValue)); }
    const vrell::VrellEngine& getVoice (int index) const noexcept { return voices[static_cast<size_t> (index)]; }
    const vrell::NoteStack& getNoteStack() const noexcept { return noteStack; }
    const vrell::TickClock& getTickClock() const noexcept { return tickClock; }
    const vrell::KeyAssignment& getKeyAssignment() const noexcept { return keyAssignment; }

    // The editor size that outlives editor instances.
    int lastEditorWidth = 850;
    int lastEditorHeight = 334;

    // Keys played in the window, taken at the start of the next block; and the computer
    // keyboard's switch and octave, which outlive the window too (message thread only).
    vrell::WindowNotes windowNotes;
    // The keys sounding at the end of the last block, whatever played them (a window lights them).
    vrell::SoundingKeys soundingKeys;
    bool computerKeysOn = true;
    int computerKeysOctave = 4;

    vrell::Bank bank;
    vrell::BankHistory bankHistory { bank };
    // The name of the bank loaded last, and whether it has been edited since.
    vrell::LoadedBank loadedBank { bank };

    std::atomic<int> currentSampleIndex { 0 };
    std::atomic<int> currentOrnamentIndex { 0 };
    std::atomic<int> playingStep { -1 };

    // The modulation wheel (0..1) and the sustain pedal as the last block left them, for the
    // window to show; written by the audio thread only.
    std::atomic<float> shownModulationWheel { 0.0f };
    std::atomic<bool> shownPedal { false };

    // Where this instance's Load and Save dialogs open.
    vrell::DialogFolder dialogFolder;

    // Lifetime flag, state lock and file-dialog launcher of the bank commands.
    vrell::CommandSupport commandSupport;

    // Which controller moves which parameter (MIDI learn); saved in the host state while it
    // holds a mapping.
    vrell::ControllerMappings controllerMappings;
    // The mapped controllers' moves on their way to the engine and the host, and learning.
    vrell::ControllerMoves& getControllerMoves() noexcept { return controllerMoves; }

private:
    static BusesProperties busesFor (WrapperType);

    // The program chosen last; never saved (the bank it loaded is).
    std::atomic<int> currentProgram { 0 };

    // Applies the MIDI events at `frame`, after skipping any before it; `event` walks the
    // block's time-sorted buffer once. Returns whether a key was struck, and in
    // `nextEventFrame` the frame of the next event (INT_MAX when there is none).
    bool handleEventsAt (int frame, juce::MidiBufferIterator& event, const juce::MidiBufferIterator& lastEvent,
                         int& nextEventFrame) noexcept;

    // Up to `maxFrames` frames of the current note state from `out` on, the first of them frame
    // `frame` of the block; returns how many.
    int renderRun (bool triggered, float* out, int maxFrames, int frame) noexcept;

    // Arpeggio and Poly: the same from the key assignment's voices, summed in voice order.
    int renderVoices (float* out, int maxFrames, int frame) noexcept;
    // Up to `maxFrames` frames of voice i with the parameters `p` from `out` on, the first of them
    // frame `frame` of the block and frame `stageFrame` of its stage's run; returns how many.
    int renderVoice (int i, const vrell::EngineParameters& p, float* out, int maxFrames, int frame,
                     int stageFrame) noexcept;
    // One frame of them (frame `frame` of the block), reading every parameter; the plain
    // rendition of renderVoices.
    float processVoicesSample (int sampleIndex, int ornamentSlot, int frame) noexcept;

    // Once per block, before anything renders: the tick rate, the ticks per beat and what the
    // host's play head says of its transport, told to the tick clock.
    void followTime (int numFrames) noexcept;
    vrell::TickClock tickClock;
    // Key mode, speed and order, taken once per block.
    void followKeyMode() noexcept;

    // The velocity's depth and the vibrato's settings, taken once per block; and what a voice
    // playing a key struck at `velocity` is given with the wheel and pressure as they are now.
    void followExpression() noexcept;
    vrell::VoiceExpression expressionFor (int velocity) const noexcept;
    int velocityDepth = 0;
    vrell::VoiceExpression expressionSettings;
    // What the window shows of the controllers (the two atomics above).
    void showControllers() noexcept;
    // In Poly the newest sounding voice shows its steps in playingStep.
    void routePlayingStep() noexcept;

    // The output mode as the parameter holds it at the start of a block: clean output starts
    // from the last sample played, exact output is faded to.
    void followOutputMode() noexcept;
    vrell::OutputStage outputStage;
    float lastSample = 0.0f;
    // The output stages of Poly's other voices; voice 0's is outputStage.
    std::array<vrell::OutputStage, 2> voiceStages;
    vrell::OutputStage& stageOf (int voice) noexcept
    {
        return voice == 0 ? outputStage : voiceStages[static_cast<size_t> (voice - 1)];
    }

    // The sixteen parameters as they are now.
    vrell::EngineParameters loadParameters() const noexcept;
    // The same, kept in runParameters for the next run.
    const vrell::EngineParameters& followParameters() noexcept;
    vrell::EngineParameters runParameters;

    // Where a run renders when the buffer has no channel to take it.
    float unheardRun[256] {};

    // Raw parameter handles, one per entry of the parameter table and in its order, fetched once
    // when the tree exists.
    std::array<std::atomic<float>*, vrell::kNumParameters> parameterValues {};
    static constexpr int kSampleValue = vrell::parameterIndex (vrell::ParamIDs::sample);
    static constexpr int kOrnamentValue = vrell::parameterIndex (vrell::ParamIDs::ornament);
    static constexpr int kPitchBendRangeValue = vrell::parameterIndex (vrell::ParamIDs::pitchBendRange);
    static constexpr int kPitchBendValue = vrell::parameterIndex (vrell::ParamIDs::pitchBend);
    static constexpr int kOutputValue = vrell::parameterIndex (vrell::ParamIDs::output);
    static_assert (kSampleValue >= 0 && kOrnamentValue >= 0 && kPitchBendRangeValue >= 0 && kPitchBendValue >= 0
                   && kOutputValue >= 0);
    static constexpr int kKeyModeValue = vrell::parameterIndex (vrell::ParamIDs::keyMode);
    static constexpr int kArpSpeedValue = vrell::parameterIndex (vrell::ParamIDs::arpSpeed);
    static constexpr int kArpOrderValue = vrell::parameterIndex (vrell::ParamIDs::arpOrder);
    static_assert (kKeyModeValue >= 0 && kArpSpeedValue >= 0 && kArpOrderValue >= 0);
    static constexpr int kTickRateValue = vrell::parameterIndex (vrell::ParamIDs::tickRate);
    static constexpr int kTicksPerBeatValue = vrell::parameterIndex (vrell::ParamIDs::ticksPerBeat);
    static_assert (kTickRateValue == 22 && kTicksPerBeatValue == 23);
    static constexpr int kVelocityDepthValue = vrell::parameterIndex (vrell::ParamIDs::velocityDepth);
    static constexpr int kVibratoDepthValue = vrell::parameterIndex (vrell::ParamIDs::vibratoDepth);
    static constexpr int kVibratoRateValue = vrell::parameterIndex (vrell::ParamIDs::vibratoRate);
    static constexpr int kVibratoDelayValue = vrell::parameterIndex (vrell::ParamIDs::vibratoDelay);
    static_assert (kVelocityDepthValue == 24 && kVibratoDepthValue == 25 && kVibratoRateValue == 26 && kVibratoDelayValue == 27);

    juce::AudioProcessorValueTreeState parameters;

    // A mapped controller moves its parameter from the frame it arrives on: every read of a
    // parameter's value on the audio thread goes through here.
    vrell::ControllerMoves controllerMoves;
    float parameterValue (int index) const noexcept
    {
        return controllerMoves.valueOf (index, *parameterValues[static_cast<size_t> (index)]);
    }

    // The voices share the bank and the parameters. The first is the one engine of Mono; the
    // others show their steps in their own place unless routePlayingStep points them here.
    static constexpr int kNumVoices = vrell::KeyAssignment::kNumVoices;
    std::array<std::atomic<int>, kNumVoices> voiceSteps {};
    std::array<vrell::VrellEngine, kNumVoices> voices { {
        { bank, currentSampleIndex, currentOrnamentIndex, playingStep },
        { bank, currentSampleIndex, currentOrnamentIndex, voiceSteps[1] },
        { bank, currentSampleIndex, currentOrnamentIndex, voiceSteps[2] },
    } };
    vrell::VrellEngine& engine = voices[0];
    vrell::NoteStack noteStack { playingStep };
    vrell::KeyAssignment keyAssignment { noteStack };
    vrell::MidiInput midiInput { noteStack, keyAssignment };

    // Where voices other than the first render before they are added in.
    float voiceRun[256] {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VrellAudioProcessor)
};

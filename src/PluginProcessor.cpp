#include "PluginProcessor.h"
#include "PluginEditor.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>

VrellAudioProcessor::VrellAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, juce::Identifier ("Parameters"), createParameterLayout())
{
    using namespace vrell;
    perfectTuneParam = parameters.getRawParameterValue (ParamIDs::perfectTune);
    patternNoiseParam = parameters.getRawParameterValue (ParamIDs::patternNoise);
    envShapeParam = parameters.getRawParameterValue (ParamIDs::envShape);
    ratioIdxParam = parameters.getRawParameterValue (ParamIDs::ratioIdx);
    noteVolParam = parameters.getRawParameterValue (ParamIDs::noteVol);
    cmdTypeParam = parameters.getRawParameterValue (ParamIDs::cmdType);
    cmdSpeedParam = parameters.getRawParameterValue (ParamIDs::cmdSpeed);
    cmdStepsParam = parameters.getRawParameterValue (ParamIDs::cmdSteps);
    gateOnParam = parameters.getRawParameterValue (ParamIDs::gateOn);
    gateOffParam = parameters.getRawParameterValue (ParamIDs::gateOff);
    smpStartStepParam = parameters.getRawParameterValue (ParamIDs::smpStartStep);
    ornStartStepParam = parameters.getRawParameterValue (ParamIDs::ornStartStep);
    envModeParam = parameters.getRawParameterValue (ParamIDs::envMode);
    manualEnvValParam = parameters.getRawParameterValue (ParamIDs::manualEnvVal);
    sampleParam = parameters.getRawParameterValue (ParamIDs::sample);
    ornamentParam = parameters.getRawParameterValue (ParamIDs::ornament);
}

VrellAudioProcessor::~VrellAudioProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout VrellAudioProcessor::createParameterLayout()
{
    return vrell::createParameterLayout();
}

void VrellAudioProcessor::prepareToPlay (double newSampleRate, int)
{
    engine.setSampleRate (newSampleRate);
    engine.reset();
    noteStack.reset();   // also publishes -1 as the playing step
}

namespace
{
// Note messages straight from their bytes: building a juce::MidiMessage for a long system
// exclusive message would allocate on the audio thread.
enum class NoteEvent { none, on, off };

NoteEvent noteEventOf (const juce::MidiMessageMetadata& event, int& note) noexcept
{
    if (event.numBytes < 3)
        return NoteEvent::none;

    const auto status = event.data[0] & 0xf0;
    note = event.data[1] & 0x7f;
    if (status == 0x80)
        return NoteEvent::off;
    if (status == 0x90)
        return (event.data[2] & 0x7f) == 0 ? NoteEvent::off : NoteEvent::on;
    return NoteEvent::none;
}
} // namespace

bool VrellAudioProcessor::handleEventsAt (int frame, juce::MidiBufferIterator& event,
                                          const juce::MidiBufferIterator& lastEvent, int& nextEventFrame) noexcept
{
    bool triggered = false;
    for (; event != lastEvent; ++event)
    {
        const auto message = *event;
        if (message.samplePosition > frame)
        {
            nextEventFrame = message.samplePosition;
            return triggered;
        }
        // Events before the block (or skipped over) are never applied.
        if (message.samplePosition < frame)
            continue;

        int note = 0;
        switch (noteEventOf (message, note))
        {
            case NoteEvent::off: handleNoteOff (note); break;
            case NoteEvent::on: handleNoteOn (note); triggered = true; break;
            case NoteEvent::none: break;
        }
    }
    nextEventFrame = INT_MAX;
    return triggered;
}

void VrellAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();

    const int numFrames = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    float* const left = numChannels > 0 ? buffer.getWritePointer (0) : nullptr;
    float* const right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;

    // Between two events nothing but time and the 50 Hz tick moves the sound; the engine stops
    // a run before each tick, where the parameters are read anew. Events after the block's
    // last frame are never applied.
    auto event = midi.cbegin();
    const auto lastEvent = midi.cend();
    for (int j = 0; j < numFrames;)
    {
        int nextEventFrame = 0;
        const bool triggered = handleEventsAt (j, event, lastEvent, nextEventFrame);
        const int runEnd = std::min (nextEventFrame, numFrames);

        float* const out = left != nullptr ? left + j : unheardRun;
        const int room = left != nullptr ? runEnd - j : std::min (runEnd - j, static_cast<int> (std::size (unheardRun)));
        j += renderRun (triggered, out, room);
    }

    if (right != nullptr)
        std::copy (left, left + numFrames, right);
}

int VrellAudioProcessor::renderRun (bool triggered, float* out, int maxFrames) noexcept
{
    const vrell::EngineParameters& p = followParameters();
    const double gate = noteStack.noteGate ? 1.0 : 0.0;
    return engine.renderRun (noteStack.frequency(), gate, triggered, vrell::sampleIndexFor (p),
                             vrell::ornamentSlotFor (p), p, out, maxFrames);
}

void VrellAudioProcessor::processBlockFrameByFrame (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();

    const int numFrames = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    float* const left = numChannels > 0 ? buffer.getWritePointer (0) : nullptr;
    float* const right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;

    auto event = midi.cbegin();
    const auto lastEvent = midi.cend();

    for (int j = 0; j < numFrames; ++j)
    {
        const int sampleIndex = juce::jlimit (1, 16, vrell::parameterToInt (sampleParam->load())) - 1;
        const int ornamentSlot = vrell::parameterToInt (ornamentParam->load());
        int nextEventFrame = 0;
        const bool triggered = handleEventsAt (j, event, lastEvent, nextEventFrame);

        const double gate = noteStack.noteGate ? 1.0 : 0.0;
        const float value = processSample (noteStack.frequency(), gate, triggered, sampleIndex, ornamentSlot);

        if (left != nullptr)
            left[j] = value;
        if (right != nullptr)
            right[j] = value;
    }
}

vrell::EngineParameters VrellAudioProcessor::loadParameters() const noexcept
{
    vrell::EngineParameters p;
    p.perfectTune = perfectTuneParam->load();
    p.patternNoise = patternNoiseParam->load();
    p.envShape = envShapeParam->load();
    p.ratioIdx = ratioIdxParam->load();
    p.noteVol = noteVolParam->load();
    p.cmdType = cmdTypeParam->load();
    p.cmdSpeed = cmdSpeedParam->load();
    p.cmdSteps = cmdStepsParam->load();
    p.gateOn = gateOnParam->load();
    p.gateOff = gateOffParam->load();
    p.smpStartStep = smpStartStepParam->load();
    p.ornStartStep = ornStartStepParam->load();
    p.envMode = envModeParam->load();
    p.manualEnvVal = manualEnvValParam->load();
    p.sample = sampleParam->load();
    p.ornament = ornamentParam->load();
    return p;
}

namespace
{
// Stores only a value that changed, bit for bit (so also a NaN that stays a NaN).
void follow (float& field, const std::atomic<float>* handle) noexcept
{
    const float value = handle->load();
    uint32_t a, b;
    std::memcpy (&a, &value, sizeof a);
    std::memcpy (&b, &field, sizeof b);
    if (a != b)
        field = value;
}
} // namespace

// The engine compares the block it is handed with its own copy in wide loads; a block built
// afresh with narrow stores would make those loads wait for the stores on every run.
const vrell::EngineParameters& VrellAudioProcessor::followParameters() noexcept
{
    auto& p = runParameters;
    follow (p.perfectTune, perfectTuneParam);
    follow (p.patternNoise, patternNoiseParam);
    follow (p.envShape, envShapeParam);
    follow (p.ratioIdx, ratioIdxParam);
    follow (p.noteVol, noteVolParam);
    follow (p.cmdType, cmdTypeParam);
    follow (p.cmdSpeed, cmdSpeedParam);
    follow (p.cmdSteps, cmdStepsParam);
    follow (p.gateOn, gateOnParam);
    follow (p.gateOff, gateOffParam);
    follow (p.smpStartStep, smpStartStepParam);
    follow (p.ornStartStep, ornStartStepParam);
    follow (p.envMode, envModeParam);
    follow (p.manualEnvVal, manualEnvValParam);
    follow (p.sample, sampleParam);
    follow (p.ornament, ornamentParam);
    return p;
}

float VrellAudioProcessor::processSample (double frequency, double gate, bool triggered, int sampleIndex,
                                          int ornamentSlot) noexcept
{
    return engine.processSample (frequency, gate, triggered, sampleIndex, ornamentSlot, loadParameters());
}

juce::AudioProcessorEditor* VrellAudioProcessor::createEditor()
{
    return new VrellAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VrellAudioProcessor();
}

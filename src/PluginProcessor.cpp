#include "PluginProcessor.h"
#include "PluginEditor.h"

// The instrument uses no audio input. The VST3 (and every other build) keeps the stereo input bus
// it has always declared, which its hosts deactivate. The LV2 declares none: Ardour takes an LV2
// plug-in for an instrument by its class only where the LV2 core ontology is installed, and
// otherwise by its ports (MIDI in, audio out, no audio in); on a MIDI track, whose strict I/O gives
// any other plug-in no more audio outputs than audio inputs reach it (none), the instrument would
// be connected to no output at all and the track would play silence.
juce::AudioProcessor::BusesProperties VrellAudioProcessor::busesFor (WrapperType wrapper)
{
    auto buses = BusesProperties();
    if (wrapper != wrapperType_LV2)
        buses = buses.withInput ("Input", juce::AudioChannelSet::stereo(), true);
    return buses.withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

VrellAudioProcessor::VrellAudioProcessor()
    : juce::AudioProcessor (busesFor (juce::PluginHostType::getPluginLoadedAs())),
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

void VrellAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();

    const int numFrames = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    float* const left = numChannels > 0 ? buffer.getWritePointer (0) : nullptr;
    float* const right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;

    // The buffer is sorted by time, so one cursor walks it once for the whole block; events
    // before the block or after its last frame are never applied.
    auto event = midi.cbegin();
    const auto lastEvent = midi.cend();

    for (int j = 0; j < numFrames; ++j)
    {
        const int sampleIndex = juce::jlimit (1, 16, vrell::parameterToInt (sampleParam->load())) - 1;
        const int ornamentSlot = vrell::parameterToInt (ornamentParam->load());
        bool triggered = false;

        while (event != lastEvent && (*event).samplePosition < j)
            ++event;

        for (; event != lastEvent && (*event).samplePosition == j; ++event)
        {
            int note = 0;
            switch (noteEventOf (*event, note))
            {
                case NoteEvent::off: handleNoteOff (note); break;
                case NoteEvent::on: handleNoteOn (note); triggered = true; break;
                case NoteEvent::none: break;
            }
        }

        const double gate = noteStack.noteGate ? 1.0 : 0.0;
        const float value = processSample (noteStack.frequency(), gate, triggered, sampleIndex, ornamentSlot);

        if (left != nullptr)
            left[j] = value;
        if (right != nullptr)
            right[j] = value;
    }
}

float VrellAudioProcessor::processSample (double frequency, double gate, bool triggered, int sampleIndex,
                                          int ornamentSlot) noexcept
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
    return engine.processSample (frequency, gate, triggered, sampleIndex, ornamentSlot, p);
}

juce::AudioProcessorEditor* VrellAudioProcessor::createEditor()
{
    return new VrellAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VrellAudioProcessor();
}

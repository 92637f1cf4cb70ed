#include "PluginProcessor.h"
#include "PluginEditor.h"
#include "Vst3MidiMapping.h"

VrellAudioProcessor::VrellAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, juce::Identifier (vrell::kParameterTreeType), createParameterLayout())
{
    for (int i = 0; i < vrell::kNumParameters; ++i)
        parameterValues[static_cast<size_t> (i)] = parameters.getRawParameterValue (vrell::kParameters[i].id);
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
    midiInput.reset();
}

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

    // The host's side of the wheel lands at the start of the block, its own resolution.
    midiInput.takeBendRangeParameter (parameterValues[kPitchBendRangeValue]->load());
    midiInput.takeBendParameter (parameterValues[kPitchBendValue]->load());

    for (int j = 0; j < numFrames; ++j)
    {
        const int sampleIndex = juce::jlimit (1, 16, vrell::parameterToInt (parameterValues[kSampleValue]->load())) - 1;
        const int ornamentSlot = vrell::parameterToInt (parameterValues[kOrnamentValue]->load());
        bool triggered = false;

        while (event != lastEvent && (*event).samplePosition < j)
            ++event;

        // Messages straight from their bytes: building a juce::MidiMessage for a long system
        // exclusive message would allocate on the audio thread.
        for (; event != lastEvent && (*event).samplePosition == j; ++event)
            triggered = midiInput.handleMessage ((*event).data, (*event).numBytes) || triggered;

        // At rest the factor is exactly 1.0, and the product the note's frequency, bit for bit.
        const double gate = noteStack.noteGate ? 1.0 : 0.0;
        const double frequency = noteStack.frequency() * midiInput.pitchFactor();
        const float value = processSample (frequency, gate, triggered, sampleIndex, ornamentSlot);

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
    for (int i = 0; i < vrell::kNumParameters; ++i)
        if (const auto field = vrell::kParameters[i].engineField)
            p.*field = parameterValues[static_cast<size_t> (i)]->load();
    return engine.processSample (frequency, gate, triggered, sampleIndex, ornamentSlot, p);
}

int32_t VrellAudioProcessor::queryIEditController (const Steinberg::TUID iid, void** obj)
{
    return vrell::queryPitchWheelMapping (iid, obj, vrell::ParamIDs::pitchBend);
}

int32_t VrellAudioProcessor::queryIAudioProcessor (const Steinberg::TUID iid, void** obj)
{
    return vrell::queryPitchWheelMapping (iid, obj, vrell::ParamIDs::pitchBend);
}

void VrellAudioProcessor::showMessage (const juce::String& text)
{
    if (auto* editor = dynamic_cast<VrellAudioProcessorEditor*> (getActiveEditor()))
        editor->showMessage (text);
}

juce::AudioProcessorEditor* VrellAudioProcessor::createEditor()
{
    return new VrellAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VrellAudioProcessor();
}

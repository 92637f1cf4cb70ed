#include "PluginProcessor.h"
#include "PluginEditor.h"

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
        const int sampleIndex = juce::jlimit (1, 16, vrell::parameterToInt (parameterValues[kSampleValue]->load())) - 1;
        const int ornamentSlot = vrell::parameterToInt (parameterValues[kOrnamentValue]->load());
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
    for (int i = 0; i < vrell::kNumParameters; ++i)
        if (const auto field = vrell::kParameters[i].engineField)
            p.*field = parameterValues[static_cast<size_t> (i)]->load();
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

#include "PluginProcessor.h"
#include "PluginEditor.h"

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
    sampleRate = newSampleRate;
    playingStep.store (-1);
}

void VrellAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();
}

juce::AudioProcessorEditor* VrellAudioProcessor::createEditor()
{
    return new VrellAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VrellAudioProcessor();
}

#include "PluginEditor.h"

VrellAudioProcessorEditor::VrellAudioProcessorEditor (VrellAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    setSize (juce::jmax (850, processor.lastEditorWidth), 334);
}

VrellAudioProcessorEditor::~VrellAudioProcessorEditor() = default;

void VrellAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (30, 33, 40));
}

void VrellAudioProcessorEditor::resized() {}

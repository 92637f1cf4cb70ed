/*
 * Builds the column left of the grid: a Sample knob and an Ornament knob, each bound to its host
 * parameter, and the computer keyboard's switch above them. Each knob writes its value into the
 * processor's current index and then calls onPick, so a host change to the parameter also reaches
 * the processor and the grid through the same callback. Layout places the knobs at fixed fractions
 * of the panel's height.
 */
#include "IndexKnobsPanel.h"
#include "KnobSetup.h"

#include "PluginProcessor.h"

IndexKnobsPanel::IndexKnobsPanel (VrellAudioProcessor& p, ComputerKeyboard& keyboard)
    : processor (p), computerKeysSwitch (keyboard)
{
    for (auto* child : std::initializer_list<juce::Component*> { &sampleKnob, &ornamentKnob, &sampleLabel,
                                                                 &ornamentLabel, &computerKeysSwitch })
        addAndMakeVisible (child);

    // Sample counts from 1 to 16 and starts at 1, while Ornament counts from 0 to 16.
    vrell::setUpKnob (sampleKnob, sampleLabel, "Sample", 16.0, 1.0, 1.0);
    vrell::setUpKnob (ornamentKnob, ornamentLabel, "Ornament", 16.0, 0.0);
    // Passing false places each caption above its knob rather than to its left.
    sampleLabel.attachToComponent (&sampleKnob, false);
    ornamentLabel.attachToComponent (&ornamentKnob, false);
    sampleKnob.onValueChange = [this]
    {
        // The knob shows samples from 1, and the processor counts them from 0: knob value 1 stores
        // index 0, and 16 stores 15.
        processor.currentSampleIndex.exchange (static_cast<int> (sampleKnob.getValue()) - 1);
        if (onPick)
            onPick();
    };
    ornamentKnob.onValueChange = [this]
    {
        // Ornaments are stored as shown, with no offset, because that knob already starts at 0.
        processor.currentOrnamentIndex.exchange (static_cast<int> (ornamentKnob.getValue()));
        if (onPick)
            onPick();
    };

    auto& tree = processor.getParameters();
    sampleBinding = vrell::bindParameter (tree, vrell::ParamIDs::sample, sampleKnob);
    ornamentBinding = vrell::bindParameter (tree, vrell::ParamIDs::ornament, ornamentKnob);

    // bindParameter already gives each knob its parameter's ID, so only the captions and the
    // switch need IDs set here to be found by ID.
    sampleLabel.setComponentID ("sampleLabel");
    ornamentLabel.setComponentID ("ornamentLabel");
    computerKeysSwitch.setComponentID ("computerKeys");
}

IndexKnobsPanel::~IndexKnobsPanel() = default;

void IndexKnobsPanel::parentHierarchyChanged()
{
    // An attached caption takes its height from the look it has when placed: in the window,
    // that is the window's look.
    sampleLabel.attachToComponent (&sampleKnob, false);
    ornamentLabel.attachToComponent (&ornamentKnob, false);
}

void IndexKnobsPanel::resized()
{
    // The knobs' centres sit a quarter and three quarters down the grid's body.
    const int a = getHeight() - 29;
    // Worked example: a height of 349 gives a body of 320, so the Sample centre is at 107 and the
    // Ornament centre is at 267, and the 80-pixel knobs start at y 67 and 227.
    const int sampleCentreY = static_cast<int> (27.0f + 0.25f * static_cast<float> (a));
    const int ornamentCentreY = static_cast<int> (27.0f + 0.75f * static_cast<float> (a));
    computerKeysSwitch.setBounds (4, 3, 84, 16);
    sampleKnob.setBounds (5, sampleCentreY - 40, 80, 80);
    ornamentKnob.setBounds (5, ornamentCentreY - 40, 80, 80);
}

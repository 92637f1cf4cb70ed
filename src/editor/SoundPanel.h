#pragma once

// The sound panel, below the grid: the pitch and envelope switches, the envelope's shape with
// its ratio or manual value, the modulation command with the knobs it uses, the output switch,
// noise and volume. Its row of columns spreads over the width left of the logo.

#include "ParameterBinding.h"
#include "SensitiveSlider.h"
#include "ValueDragBox.h"

#include <array>
#include <utility>
#include <vector>

class SoundPanel : public juce::Component
{
public:
    // The row's columns end here; the logo's column starts to the right.
    static constexpr float splitX = 647.75f;

    explicit SoundPanel (juce::AudioProcessorValueTreeState&);
    ~SoundPanel() override;

    void resized() override;

    // The shape and the Manual switch decide which of ratio and manual value shows, and whether
    // it means anything.
    void updateKnobEnablement();
    void layoutBottomRow();

private:
    using KnobAndLabel = std::pair<juce::Slider*, juce::Label*>;
    // The six command knobs in their fixed column order.
    std::array<KnobAndLabel, 6> getCommandKnobs();
    void showCommandKnobs();

    juce::Label engineEmulationLabel, envelopeValueLabel;
    juce::TextButton perfectPitchButton, manualButton;

    SensitiveSlider envShapeKnob, ratioKnob;
    juce::Label envShapeLabel, ratioLabel, valueLabel;

    ValueDragBox manualValueBox;

    juce::Label commandLabel;
    // The output mode, under the command selector: Exact or Clean.
    juce::Label outputLabel;
    juce::TextButton outputButton;
    juce::ComboBox commandSelector;

    SensitiveSlider speedKnob, stepsKnob, soundOnKnob, soundOffKnob;
    juce::Label speedLabel, stepsLabel, soundOnLabel, soundOffLabel;

    SensitiveSlider sampleStartKnob, ornamentStartKnob;
    juce::Label sampleStartLabel, ornamentStartLabel;

    SensitiveSlider noiseKnob, volumeKnob;
    juce::Label noiseLabel, volumeLabel;

    std::vector<KnobAndLabel> visibleCommandKnobs;

    // After the controls, so that they are let go first.
    std::vector<vrell::Binding> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoundPanel)
};

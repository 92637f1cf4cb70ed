#pragma once

// The plug-in's window: the tracker grid with the sample and ornament knobs above, the row of
// parameter controls below, the logo that opens the about panel. Everything is laid out once
// on an 850 x 334 design surface that is scaled uniformly to the window.

#include "PluginProcessor.h"
#include "editor/AboutButtonLookAndFeel.h"
#include "editor/AboutOverlay.h"
#include "editor/BankBrowser.h"
#include "editor/ComputerKeyboard.h"
#include "editor/ComputerKeysSwitch.h"
#include "editor/CompactSelectorLookAndFeel.h"
#include "editor/ControllerLearnOverlay.h"
#include "editor/FocusOrder.h"
#include "editor/LarkvaneLookAndFeel.h"
#include "editor/MessageLine.h"
#include "editor/SensitiveSlider.h"
#include "editor/StealthLinkButton.h"
#include "editor/TrackerGrid.h"
#include "editor/UndoKeys.h"
#include "editor/ValueDragBox.h"

#include <array>
#include <atomic>
#include <utility>
#include <vector>

class VrellAudioProcessorEditor : public juce::AudioProcessorEditor,
                                  private juce::Timer,
                                  public juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int designWidth = 850;
    static constexpr int designHeight = 334;
    static constexpr int maximumWidth = 2550;
    static constexpr int maximumHeight = 1002;
    static constexpr double aspectRatio = 2.5449101796407185; // 850 / 334
    static constexpr int upperPanelHeight = 228;

    explicit VrellAudioProcessorEditor (VrellAudioProcessor&);
    ~VrellAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void parentHierarchyChanged() override;
    // Tab visits only what shows the keyboard focus (see FocusOrder).
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    // A failed load or save, in one line over the foot of the grid for a few seconds (a click
    // puts it away).
    void showMessage (const juce::String& text) { messageLine.show (text); }
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // The notes played from the computer keyboard (its switch, octave and held keys).
    ComputerKeyboard& getComputerKeyboard() noexcept { return computerKeyboard; }

    void updateKnobEnablement();
    void layoutBottomRow();
    float getSplitX() const noexcept { return 647.75f; }

private:
    void timerCallback() override;
    void showManualValue (float newValue);

    using KnobAndLabel = std::pair<juce::Slider*, juce::Label*>;
    // The six command knobs in their fixed column order.
    std::array<KnobAndLabel, 6> getCommandKnobs();

    juce::Rectangle<float> getLogoArea() const;
    // Where the logo is drawn inside its area (its own aspect, centred).
    juce::Rectangle<float> getLogoBounds() const;
    void showCommandKnobs();
    void setAboutPanelVisible (bool);

    int lastSeenPlayingStep = -1;
    VrellAudioProcessor& audioProcessor;
    LarkvaneLookAndFeel lookAndFeel;
    std::unique_ptr<juce::Drawable> logo;

    juce::Component designSurface, upperPanel, lowerPanel;
    TrackerGrid trackerGrid;

    juce::Slider sampleKnob, ornamentKnob;
    juce::Label sampleLabel, ornamentLabel;

    juce::Label engineEmulationLabel, envelopeValueLabel;
    juce::TextButton perfectPitchButton, manualButton;

    SensitiveSlider envShapeKnob, ratioKnob;
    juce::Label envShapeLabel, ratioLabel, valueLabel;

    ValueDragBox manualValueBox;
    MessageLine messageLine;
    UndoKeys undoKeys { [this] { if (audioProcessor.undoBankChange()) showUndoneChange(); },
                        [this] { if (audioProcessor.redoBankChange()) showUndoneChange(); } };
    // Brings the sample or ornament the last undo or redo changed into view.
    void showUndoneChange();

    ComputerKeyboard computerKeyboard { audioProcessor.windowNotes, audioProcessor.computerKeysOn,
                                        audioProcessor.computerKeysOctave };
    ComputerKeysSwitch computerKeysSwitch { computerKeyboard };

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

    // Key mode, arpeggio speed and order: the strip below the logo.
    CompactSelectorLookAndFeel compactSelectorLookAndFeel;
    juce::ComboBox keyModeSelector, arpSpeedSelector, arpOrderSelector;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;
    std::unique_ptr<SliderAttachment> sampleAttachment, ornamentAttachment, envShapeAttachment, ratioAttachment,
        cmdSpeedAttachment, cmdStepsAttachment, gateOnAttachment, gateOffAttachment, smpStartStepAttachment,
        ornStartStepAttachment, patternNoiseAttachment, noteVolAttachment;
    std::unique_ptr<ButtonAttachment> perfectTuneAttachment, envModeAttachment, outputAttachment;
    std::unique_ptr<ComboBoxAttachment> cmdTypeAttachment, keyModeAttachment, arpSpeedAttachment, arpOrderAttachment;

    juce::ResizableCornerComponent resizer { this, getConstrainer() };

    // Above the logo: the loaded bank's name, previous/next and the bank menu.
    BankBrowser bankBrowser { audioProcessor };

    juce::TextButton aboutButton;
    AboutOverlay aboutOverlay;
    // MIDI learn: the menu of every control that sets a parameter, and the marks of the mapped ones.
    ControllerLearnOverlay learnOverlay { audioProcessor.controllerMappings, audioProcessor.getControllerMoves() };
    juce::TextButton aboutOkButton;
    StealthLinkButton linkButton;
    AboutButtonLookAndFeel aboutButtonLookAndFeel;

    // Set when host automation changes the manual value on another thread; the next timer tick
    // shows the parameter's value.
    std::atomic<float>* manualValueRaw = nullptr;
    std::atomic<bool> manualValuePending { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VrellAudioProcessorEditor)
};

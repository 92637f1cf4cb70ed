#pragma once

// The plug-in's window: the tracker grid with the sample and ornament knobs beside it, the sound
// panel below, the logo (which opens the about panel) with the bank row above it and the strip
// below it, and the Play panel that the strip's Play button opens over the grid. Each panel owns its controls and their bindings; the window only makes the panels
// and places them, once, on an 850 x 334 design surface that is scaled uniformly to the window.

#include "PluginProcessor.h"
#include "editor/AboutButtonLookAndFeel.h"
#include "editor/AboutOverlay.h"
#include "editor/ComputerKeyboard.h"
#include "editor/ControllerLearnOverlay.h"
#include "editor/FocusOrder.h"
#include "editor/IndexKnobsPanel.h"
#include "editor/LarkvaneLookAndFeel.h"
#include "editor/LogoColumnPanel.h"
#include "editor/MessageLine.h"
#include "editor/PlayPanel.h"
#include "editor/SoundPanel.h"
#include "editor/StealthLinkButton.h"
#include "editor/TrackerGrid.h"
#include "editor/UndoKeys.h"

class VrellAudioProcessorEditor : public juce::AudioProcessorEditor,
                                  private juce::Timer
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

    // The notes played from the computer keyboard (its switch, octave and held keys).
    ComputerKeyboard& getComputerKeyboard() noexcept { return computerKeyboard; }

    float getSplitX() const noexcept { return SoundPanel::splitX; }

private:
    void timerCallback() override;

    juce::Rectangle<float> getLogoArea() const;
    // Where the logo is drawn inside its area (its own aspect, centred).
    juce::Rectangle<float> getLogoBounds() const;
    void setAboutPanelVisible (bool);
    // Opens or closes the Play panel over the grid, with the Play button showing which.
    void setPlayPanelVisible (bool);

    int lastSeenPlayingStep = -1;
    VrellAudioProcessor& audioProcessor;
    LarkvaneLookAndFeel lookAndFeel;
    std::unique_ptr<juce::Drawable> logo;

    juce::Component designSurface, upperPanel;
    TrackerGrid trackerGrid;

    ComputerKeyboard computerKeyboard { audioProcessor.windowNotes, audioProcessor.computerKeysOn,
                                        audioProcessor.computerKeysOctave };
    IndexKnobsPanel indexKnobs { audioProcessor, computerKeyboard };
    SoundPanel soundPanel { audioProcessor.getParameters() };
    LogoColumnPanel logoColumn { audioProcessor };
    PlayPanel playPanel { audioProcessor.getParameters() };

    MessageLine messageLine;
    UndoKeys undoKeys { [this] { if (audioProcessor.undoBankChange()) showUndoneChange(); },
                        [this] { if (audioProcessor.redoBankChange()) showUndoneChange(); } };
    // Brings the sample or ornament the last undo or redo changed into view.
    void showUndoneChange();

    juce::ResizableCornerComponent resizer { this, getConstrainer() };

    juce::TextButton aboutButton;
    AboutOverlay aboutOverlay;
    // MIDI learn: the menu of every control that sets a parameter, and the marks of the mapped ones.
    ControllerLearnOverlay learnOverlay { audioProcessor.controllerMappings, audioProcessor.getControllerMoves() };
    juce::TextButton aboutOkButton;
    StealthLinkButton linkButton;
    AboutButtonLookAndFeel aboutButtonLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VrellAudioProcessorEditor)
};

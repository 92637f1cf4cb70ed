#pragma once

// The standalone instrument's window: the framework's standalone window with the differences a
// musician would expect. It reopens at the size it was left (the framework keeps only its
// place); "Reset to default state" in its Options menu asks before it wipes the bank and every
// knob, since that cannot be undone. Beside Options sits the tempo the standalone plays at, kept
// in the settings; and the controllers learnt for the knobs belong to the musician's controller
// rather than to the sound: they live in the settings, kept across a restart and a reset.

#include "TempoField.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "ResetBoxLookAndFeel.h"

#include <functional>

class VrellStandaloneWindow : public juce::StandaloneFilterWindow,
                              private juce::ChangeListener
{
public:
    // The settings key that holds the window's width (its height follows from the proportions).
    static constexpr const char* widthKey = "editorWidth";
    // The settings key that holds the tempo.
    static constexpr const char* tempoKey = "tempo";
    // The settings key that holds the controller mappings.
    static constexpr const char* controllersKey = "midiControllers";

    VrellStandaloneWindow (const juce::String& title, juce::PropertySet* settings,
                           const juce::Array<PluginInOuts>& channels, bool openEveryMidiInput);
    ~VrellStandaloneWindow() override;

    // Called after a confirmed reset has made a fresh instrument.
    std::function<void()> onReset;

    void resized() override;

private:
    // The instrument (a fresh one after a reset too) hears the tempo field.
    void giveTempo();
    // The Options button: the framework's menu, with the reset asking first.
    void buttonClicked (juce::Button*) override;
    void askToReset();
    juce::AudioProcessorEditor* getEditor() const;
    void showEditorAtWidth (int width);

    StandaloneTempo tempo;
    TempoField tempoField { tempo };
    ResetBoxLookAndFeel resetBoxLook;
    // The settings' mappings given to the instrument, and its changes written back.
    void keepControllersInSettings();
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    JUCE_DECLARE_NON_COPYABLE (VrellStandaloneWindow)
};

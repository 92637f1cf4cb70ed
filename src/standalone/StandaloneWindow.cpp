#include "StandaloneWindow.h"

#include "PluginProcessor.h"

namespace
{
// The framework's menu item numbers, which its handleMenuResult() answers.
enum MenuItem
{
    audioSettings = 1,
    saveState,
    loadState,
    resetState
};
} // namespace

VrellStandaloneWindow::VrellStandaloneWindow (const juce::String& title, juce::PropertySet* settings,
                                              const juce::Array<PluginInOuts>& channels, bool openEveryMidiInput)
    : juce::StandaloneFilterWindow (title,
                                    juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                                    settings, false, juce::String(), nullptr, channels, openEveryMidiInput)
{
    if (settings != nullptr)
    {
        showEditorAtWidth (settings->getIntValue (widthKey, 0));
        tempoField.setValue (settings->getDoubleValue (tempoKey, StandaloneTempo::kDefault));
    }
    tempo.bpm.store (tempoField.getValue());
    const auto keep = tempoField.onValueChange;
    tempoField.onValueChange = [this, keep] {
        keep();
        if (auto* kept = pluginHolder->settings.get())
            kept->setValue (tempoKey, tempoField.getValue());
    };
    juce::Component::addAndMakeVisible (tempoField);
    giveTempo();
    resized();
    keepControllersInSettings();
}

VrellStandaloneWindow::~VrellStandaloneWindow()
{
    if (auto* processor = dynamic_cast<VrellAudioProcessor*> (getAudioProcessor()))
        processor->controllerMappings.removeChangeListener (this);

    if (auto* settings = pluginHolder->settings.get())
        if (auto* editor = getEditor())
            settings->setValue (widthKey, editor->getWidth());
    // The audio thread stops before the tempo it reads goes away.
    pluginHolder->stopPlaying();
    if (auto* processor = getAudioProcessor())
        processor->setPlayHead (nullptr);
}

void VrellStandaloneWindow::giveTempo()
{
    // Under the callback lock: the audio player puts a play head of its own on an instrument that
    // has none for the length of a callback, and takes it off again at the end.
    if (auto* processor = getAudioProcessor())
    {
        const juce::ScopedLock lock (processor->getCallbackLock());
        processor->setPlayHead (&tempo);
    }
}

void VrellStandaloneWindow::resized()
{
    juce::StandaloneFilterWindow::resized();
    // In the title bar, after the framework's Options button.
    const int bar = getTitleBarHeight();
    tempoField.setBounds (76, 4, 130, juce::jmax (16, bar - 6));
}

void VrellStandaloneWindow::keepControllersInSettings()
{
    auto* processor = dynamic_cast<VrellAudioProcessor*> (getAudioProcessor());
    auto* settings = pluginHolder->settings.get();
    if (processor == nullptr || settings == nullptr)
        return;

    // Settings from before mappings existed have none: the instrument keeps what its saved
    // state gave it.
    if (settings->containsKey (controllersKey))
        processor->controllerMappings.restoreFromText (settings->getValue (controllersKey));
    processor->controllerMappings.addChangeListener (this);
}

void VrellStandaloneWindow::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* settings = pluginHolder->settings.get();
    if (settings == nullptr)
        return;
    // An empty list is written too, so that forgetting every mapping outlives a restart.
    auto xml = static_cast<vrell::ControllerMappings*> (source)->toXml();
    if (xml == nullptr)
        xml = std::make_unique<juce::XmlElement> (vrell::ControllerMappings::kElementTag);
    settings->setValue (controllersKey, xml.get());
}

juce::AudioProcessorEditor* VrellStandaloneWindow::getEditor() const
{
    auto* processor = getAudioProcessor();
    return processor != nullptr ? processor->getActiveEditor() : nullptr;
}

void VrellStandaloneWindow::showEditorAtWidth (int width)
{
    auto* editor = getEditor();
    if (editor == nullptr || width <= 0 || width == editor->getWidth())
        return;

    // The editor's own limits and proportions decide; the window follows the editor and stays
    // where it was, on the screen.
    const auto aspect = static_cast<double> (editor->getWidth()) / juce::jmax (1, editor->getHeight());
    editor->setSize (width, juce::roundToInt (width / aspect));
    setBoundsConstrained (getBounds());
}

void VrellStandaloneWindow::buttonClicked (juce::Button*)
{
    juce::PopupMenu menu;
    menu.addItem (audioSettings, TRANS ("Audio/MIDI Settings..."));
    menu.addSeparator();
    menu.addItem (saveState, TRANS ("Save current state..."));
    menu.addItem (loadState, TRANS ("Load a saved state..."));
    menu.addSeparator();
    menu.addItem (resetState, TRANS ("Reset to default state..."));

    menu.showMenuAsync (juce::PopupMenu::Options(),
                        [window = juce::Component::SafePointer<VrellStandaloneWindow> (this)] (int result)
                        {
                            if (window == nullptr || result == 0)
                                return;
                            if (result == resetState)
                                window->askToReset();
                            else
                                window->handleMenuResult (result);
                        });
}

void VrellStandaloneWindow::askToReset()
{
    auto* box = resetBoxLook.createAlertWindow (TRANS ("Reset to default state"),
                                                TRANS ("Every sample, every ornament and every knob goes back to a fresh "
                                                       "Vrell. This cannot be undone."),
                                                TRANS ("Reset"), TRANS ("Cancel"), {}, juce::MessageBoxIconType::WarningIcon, 2,
                                                this);
    box->enterModalState (true,
                          juce::ModalCallbackFunction::create (
                              [window = juce::Component::SafePointer<VrellStandaloneWindow> (this)] (int result)
                              {
                                  // 1 is the first button (Reset); Cancel and Escape give 0.
                                  if (window == nullptr || result != 1)
                                      return;

                                  const int width = window->getEditor() != nullptr ? window->getEditor()->getWidth() : 0;
                                  window->resetToDefaultState();
                                  window->giveTempo();
                                  window->keepControllersInSettings();
                                  window->showEditorAtWidth (width);
                                  if (window->onReset)
                                      window->onReset();
                              }),
                          true);
}

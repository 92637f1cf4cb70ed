// The standalone instrument: the framework's standalone window around the plug-in's own editor,
// played from MIDI keyboards through ALSA without a DAW.
//
// Two choices differ from the framework's stock application. Every MIDI input is opened as it
// appears, so a keyboard plugged in before or after start-up plays at once without a trip to the
// settings. And the window asks for no audio input: the instrument makes its sound from MIDI
// alone, so there is nothing to record and no feedback loop to warn about. The window also has
// a strip of piano keys under the editor, so that it sounds without any MIDI keyboard.

#include "PluginProcessor.h"
#include "KeyStripWindow.h"

namespace
{
const char* const dialogFolderKey = "dialogFolder";

class VrellStandaloneApp : public juce::JUCEApplication
{
public:
    VrellStandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.folderName = "~/.config";
        settings.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        juce::Array<KeyStripWindow::PluginInOuts> noInputStereoOutput;
        noInputStereoOutput.add ({ 0, 2 });
        constexpr bool openEveryMidiInput = true;

        window = std::make_unique<KeyStripWindow> (getApplicationName(), settings.getUserSettings(),
                                                   noInputStereoOutput, openEveryMidiInput);
        keepDialogFolderInSettings();
        // A reset makes a fresh instrument, which keeps its folder in the settings too.
        window->onReset = [this] { keepDialogFolderInSettings(); };
        window->setVisible (true);
    }

    void shutdown() override
    {
        window = nullptr;
        settings.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->pluginHolder->savePluginState();

        // An open dialog (the settings, a file chooser) is closed first; quit once it has gone.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, [] {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        }
        else
        {
            quit();
        }
    }

private:
    // The folder the Load and Save dialogs opened last outlives the program.
    void keepDialogFolderInSettings()
    {
        auto* processor = dynamic_cast<VrellAudioProcessor*> (window->getAudioProcessor());
        auto* properties = settings.getUserSettings();
        if (processor == nullptr || properties == nullptr)
            return;

        if (const auto saved = properties->getValue (dialogFolderKey); juce::File::isAbsolutePath (saved))
            processor->dialogFolder.setLastUsed (juce::File (saved));
        processor->dialogFolder.onChange = [properties] (const juce::File& folder)
        { properties->setValue (dialogFolderKey, folder.getFullPathName()); };
    }

    juce::ApplicationProperties settings;
    std::unique_ptr<KeyStripWindow> window;
};
} // namespace

JUCE_CREATE_APPLICATION_DEFINE (VrellStandaloneApp)

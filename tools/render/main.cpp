// vrell-render: renders a Standard MIDI File through Vrell into a WAV file.
//
// On a terminal it draws a progress bar on stderr and says what it wrote; in a script or a pipe
// it prints nothing but errors. Every error is one line on stderr and a non-zero exit status.

#include "RenderSettings.h"
#include "SongRenderer.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <cstring>
#include <iostream>
#include <unistd.h>

namespace
{
// An interrupted render removes its unfinished file: the path is kept in plain memory so that
// the signal handler needs nothing but unlink.
char unfinishedFile[4096] = {};

extern "C" void removeUnfinishedFileAndStop (int signalNumber)
{
    if (unfinishedFile[0] != '\0')
        ::unlink (unfinishedFile);
    std::signal (signalNumber, SIG_DFL);
    std::raise (signalNumber);
}

void rememberUnfinishedFile (const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();
    if (path.size() < sizeof (unfinishedFile))
        std::memcpy (unfinishedFile, path.c_str(), path.size() + 1);
}

class ProgressBar
{
public:
    void show (double fraction)
    {
        const int percent = juce::jlimit (0, 100, static_cast<int> (fraction * 100.0));
        if (percent == shownPercent)
            return;
        shownPercent = percent;

        constexpr int width = 40;
        const int filled = percent * width / 100;
        std::cerr << "\rRendering [" << std::string (static_cast<size_t> (filled), '#')
                  << std::string (static_cast<size_t> (width - filled), '.') << "] " << percent << "%" << std::flush;
    }

    void end()
    {
        if (shownPercent >= 0)
            std::cerr << "\r" << std::string (60, ' ') << "\r" << std::flush;
        shownPercent = -1;
    }

private:
    int shownPercent = -1;
};

int fail (const juce::String& message)
{
    std::cerr << "vrell-render: " << message << std::endl;
    return 1;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    vrell::render::RenderSettings settings;
    if (auto error = vrell::render::parseCommandLine (arguments, settings); error.isNotEmpty())
        return fail (error);

    if (settings.showHelp)
    {
        std::cout << vrell::render::usageText();
        return 0;
    }

    for (int signalNumber : { SIGINT, SIGTERM, SIGHUP })
        std::signal (signalNumber, removeUnfinishedFileAndStop);

    // The processor's parameter tree runs a timer, which needs the framework's message queue.
    juce::ScopedJuceInitialiser_GUI framework;

    const bool onTerminal = ::isatty (STDERR_FILENO) != 0;
    ProgressBar bar;

    vrell::render::RenderCallbacks callbacks;
    callbacks.started = rememberUnfinishedFile;
    if (onTerminal)
        callbacks.progress = [&bar] (double fraction) { bar.show (fraction); };

    vrell::render::RenderReport report;
    const double startMs = juce::Time::getMillisecondCounterHiRes();
    const auto error = vrell::render::renderSong (settings, callbacks, report);
    const double elapsedSeconds = (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0;
    unfinishedFile[0] = '\0';
    bar.end();

    if (error.isNotEmpty())
        return fail (error);

    if (onTerminal)
    {
        std::cerr << "Wrote " << settings.outputFile.getFullPathName() << ": "
                  << juce::String (report.seconds, 1) << " s of audio in " << juce::String (elapsedSeconds, 2)
                  << " s";
        if (elapsedSeconds > 0.0)
            std::cerr << " (" << juce::roundToInt (report.seconds / elapsedSeconds) << "x real time)";
        std::cerr << std::endl;
    }
    return 0;
}

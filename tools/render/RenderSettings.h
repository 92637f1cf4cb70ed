#pragma once

// What one run of vrell-render is asked to do, read from its command line. Reading checks only
// the form of each option; whether a parameter ID exists or a file can be read is found out
// when the song is rendered.

#include <juce_core/juce_core.h>

#include <vector>

namespace vrell::render
{
// One `--set ID=VALUE[@SECONDS]`: from the start when no time is given.
struct ParameterSetting
{
    juce::String id;
    double value = 0.0;
    double seconds = 0.0;
    bool timed = false;
    juce::String origin; // where it was written, for error messages ("--set" or "file:line")
};

struct RenderSettings
{
    juce::File midiFile;
    juce::File outputFile;
    juce::File bankFile; // none when it is the default File()
    juce::File stateFile; // a host state (parameters, bank, controller mappings); none when File()
    std::vector<ParameterSetting> settings;
    double sampleRate = 44100.0;
    int bitsPerSample = 16; // 16: PCM; 32: float
    double tailSeconds = 1.0;
    bool showHelp = false;
};

// Reads the arguments after the program name. Returns an empty string on success, else the
// one-line reason.
juce::String parseCommandLine (const juce::StringArray& arguments, RenderSettings& settings);

// Parses one `ID=VALUE[@SECONDS]` as written after --set or on a line of an automation file.
juce::String parseParameterSetting (const juce::String& text, const juce::String& origin, ParameterSetting& setting);

// Lines of `ID=VALUE[@SECONDS]`; blank lines and text after '#' are ignored.
juce::String readAutomationFile (const juce::File& file, std::vector<ParameterSetting>& settings);

juce::String usageText();
} // namespace vrell::render

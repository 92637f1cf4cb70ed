/*
 * Turns the vrell-render command line into RenderSettings. Options fill in files, rate, bits and
 * tail, while each --set and each line of an automation file becomes a ParameterSetting through
 * parseParameterSetting. A setting's value can be a number, an on/off word or a choice's name, and
 * "@SECONDS" can be added to time it. Each parser returns an empty string on success and a message
 * on failure, and the first failure ends parsing. usageText ends with a listing of the parameter
 * table built from kParameters.
 */
#include "RenderSettings.h"

#include "Parameters.h"

#include <cmath>
#include <cstdlib>

namespace vrell::render
{
namespace
{
    // The whole text must be one finite number: "12abc", "" and "nan" are refused.
    bool parseNumber (const juce::String& text, double& result)
    {
        // Trimming first lets " 12 " through, and an empty result is refused before strtod sees
        // it.
        const auto trimmed = text.trim();
        if (trimmed.isEmpty())
            return false;

        const auto utf8 = trimmed.toStdString();
        char* end = nullptr;
        // strtod reads the longest numeric prefix, so comparing end with the string's end rejects
        // trailing text: for "12abc" it stops at 'a'. isfinite rejects the "inf" and "nan" that
        // strtod accepts.
        const double value = std::strtod (utf8.c_str(), &end);
        if (end != utf8.c_str() + utf8.size() || ! std::isfinite (value))
            return false;

        result = value;
        return true;
    }

    // Switches read from the parameter's own words as well as 0 and 1.
    bool parseSwitchWord (const juce::String& text, double& result)
    {
        // The comparison ignores case and surrounding spaces, so "On" and " TRUE " both give 1.
        const auto word = text.trim().toLowerCase();
        if (word == "on" || word == "true")
            result = 1.0;
        else if (word == "off" || word == "false")
            result = 0.0;
        else
            return false;
        return true;
    }

    // Every parameter of the table with the values it takes, wrapped at 100 columns.
    juce::String parameterList()
    {
        // Each entry is appended to the current line, and the line is flushed once the entry would
        // not fit. The first line starts with the "Parameter IDs:" heading.
        constexpr int kWidth = 100;
        juce::String text, line = "Parameter IDs:";

        for (int i = 0; i < kNumParameters; ++i)
        {
            const auto& info = kParameters[i];
            juce::String values = juce::String (info.minimum) + "-" + juce::String (info.maximum);
            // The later kind checks override the raw minimum-maximum default. Continuous
            // parameters show their plain range, toggles show 0/1, and choices show their names
            // joined by slashes.
            if (info.kind == ParameterKind::continuous)
                values = juce::String (plainMinimum (info)) + "-" + juce::String (plainMaximum (info));
            if (info.kind == ParameterKind::toggle)
                values = "0/1";
            if (info.kind == ParameterKind::choice)
                values = juce::StringArray (info.choices.names, info.choices.count).joinIntoString ("/");
            const auto entry = juce::String (info.id) + " (" + values + ")" + (i + 1 < kNumParameters ? "," : ".");

            // One space plus the entry must fit in 100 columns. With a 95-character line and a
            // 10-character entry, 95 + 1 + 10 = 106, so the line is flushed and the entry starts
            // the next one.
            if (line.length() + 1 + entry.length() > kWidth)
            {
                text << line << "\n";
                line = entry;
            }
            else
            {
                line << " " << entry;
            }
        }

        // The last line is still pending here and gets the closing sentence with no line break
        // before it.
        return text + line + " Switches also take on/off; choices take their names or their numbers from 0.\n";
    }
} // namespace

juce::String parseParameterSetting (const juce::String& text, const juce::String& origin, ParameterSetting& setting)
{
    // A position of 0 or less catches both a missing '=' (-1) and an empty ID such as "=5" (0).
    const int equals = text.indexOfChar ('=');
    if (equals <= 0)
        return origin + ": expected ID=VALUE or ID=VALUE@SECONDS, got \"" + text + "\"";

    // Resetting first means no timed flag or seconds left from earlier use survive into this
    // setting.
    setting = {};
    setting.origin = origin;
    setting.id = text.substring (0, equals).trim();

    auto valueText = text.substring (equals + 1);
    const int at = valueText.indexOfChar ('@');
    if (at >= 0)
    {
        const auto timeText = valueText.substring (at + 1);
        valueText = valueText.substring (0, at);
        if (! parseNumber (timeText, setting.seconds) || setting.seconds < 0.0)
            return origin + ": the time in \"" + text + "\" is not a number of seconds of 0 or more";
        setting.timed = true;
    }

    // A number is tried before a switch word. Either one succeeds without looking up the ID, so
    // the parameter table is only consulted for names.
    if (parseNumber (valueText, setting.value) || parseSwitchWord (valueText, setting.value))
        return {};

    // A choice also takes the name of its value, in any case.
    const int index = parameterIndex (setting.id.toRawUTF8());
    // Names are looked up only for choice parameters, and choiceIndex gets the trimmed text. A
    // match stores the choice's index as the value.
    if (index >= 0 && kParameters[index].kind == ParameterKind::choice)
    {
        const auto& info = kParameters[index];
        const int choice = choiceIndex (info, valueText.trim());
        if (choice < 0)
            return origin + ": the value in \"" + text + "\" is neither a number nor one of "
                   + juce::StringArray (info.choices.names, info.choices.count).joinIntoString (", ");
        setting.value = choice;
        return {};
    }

    // This covers an unknown ID, and a known non-choice ID whose value is neither a number nor a
    // switch word.
    return origin + ": the value in \"" + text + "\" is not a number";

    return {};
}

// Settings are appended without clearing, so earlier --set entries stay ahead of this file's
// lines. On a bad line, the lines before it remain appended and the error is returned.
juce::String readAutomationFile (const juce::File& file, std::vector<ParameterSetting>& settings)
{
    if (! file.existsAsFile())
        return "cannot read automation file " + file.getFullPathName().quoted() + ": no such file";

    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());

    for (int i = 0; i < lines.size(); ++i)
    {
        // Text from '#' on is dropped, so "noteVol=12 # loud" leaves "noteVol=12". Blank lines and
        // comment-only lines are skipped.
        const auto line = lines[i].upToFirstOccurrenceOf ("#", false, false).trim();
        if (line.isEmpty())
            continue;

        ParameterSetting setting;
        // The origin gives the file name and a 1-based line number, for example "song.txt:3".
        const auto origin = file.getFileName() + ":" + juce::String (i + 1);
        if (auto error = parseParameterSetting (line, origin, setting); error.isNotEmpty())
            return error;
        settings.push_back (setting);
    }
    return {};
}

juce::String parseCommandLine (const juce::StringArray& arguments, RenderSettings& settings)
{
    // Settings start from their defaults on every call, and arguments are read left to right. Help
    // returns at once, before the check that a MIDI file was given.
    settings = {};
    bool outputGiven = false;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        // takeValue advances i past the value it consumes, so the loop does not read that value
        // again as an argument.
        const auto takeValue = [&] (juce::String& value) -> juce::String {
            if (i + 1 >= arguments.size())
                return "option " + argument + " needs a value (try --help)";
            value = arguments[++i];
            return {};
        };

        juce::String value;
        juce::String error;

        if (argument == "-h" || argument == "--help")
        {
            settings.showHelp = true;
            return {};
        }
        else if (argument == "-o" || argument == "--output")
        {
            if ((error = takeValue (value)).isEmpty())
            {
                // Relative paths are resolved against the current working directory, as they are
                // for every file option.
                settings.outputFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
                outputGiven = true;
            }
        }
        else if (argument == "--bank")
        {
            if ((error = takeValue (value)).isEmpty())
                settings.bankFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
        else if (argument == "--state")
        {
            if ((error = takeValue (value)).isEmpty())
                settings.stateFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
        else if (argument == "--set")
        {
            if ((error = takeValue (value)).isEmpty())
            {
                ParameterSetting setting;
                error = parseParameterSetting (value, "--set", setting);
                // Settings keep their command-line order, interleaved with the lines of any
                // automation files.
                settings.settings.push_back (setting);
            }
        }
        else if (argument == "--automation")
        {
            if ((error = takeValue (value)).isEmpty())
                error = readAutomationFile (juce::File::getCurrentWorkingDirectory().getChildFile (value),
                                            settings.settings);
        }
        else if (argument == "--rate")
        {
            // The rate must be a whole number in range, so 44100.5 and 7999 are both refused.
            if ((error = takeValue (value)).isEmpty()
                && (! parseNumber (value, settings.sampleRate) || settings.sampleRate != std::floor (settings.sampleRate)
                    || settings.sampleRate < 8000.0 || settings.sampleRate > 384000.0))
                error = "--rate takes a whole number of frames per second from 8000 to 384000, got \"" + value + "\"";
        }
        else if (argument == "--bits")
        {
            if ((error = takeValue (value)).isEmpty())
            {
                // Only "16" or "32" are accepted, after trimming, before getIntValue reads the
                // number.
                if (value.trim() == "16" || value.trim() == "32")
                    settings.bitsPerSample = value.getIntValue();
                else
                    error = "--bits takes 16 (PCM) or 32 (float), got \"" + value + "\"";
            }
        }
        else if (argument == "--tail")
        {
            if ((error = takeValue (value)).isEmpty()
                && (! parseNumber (value, settings.tailSeconds) || settings.tailSeconds < 0.0
                    || settings.tailSeconds > 3600.0))
                error = "--tail takes seconds from 0 to 3600, got \"" + value + "\"";
        }
        else if (argument.startsWith ("-") && argument != "-")
        {
            // A lone "-" does not count as an option and falls through to the MIDI-file branches.
            error = "unknown option " + argument + " (try --help)";
        }
        else if (settings.midiFile == juce::File())
        {
            // A default juce::File means no MIDI file has been seen yet, so the first non-option
            // argument fills it.
            settings.midiFile = juce::File::getCurrentWorkingDirectory().getChildFile (argument);
        }
        else
        {
            error = "only one MIDI file can be rendered at a time, got " + argument.quoted() + " as well";
        }

        if (error.isNotEmpty())
            return error;
    }

    if (settings.midiFile == juce::File())
        return "no MIDI file given (try --help)";

    // Without -o, the output goes in the working directory under the MIDI file's name. For
    // example, "songs/a.mid" gives "a.wav" there.
    if (! outputGiven)
        settings.outputFile = juce::File::getCurrentWorkingDirectory().getChildFile (
            settings.midiFile.getFileNameWithoutExtension() + ".wav");

    return {};
}

juce::String usageText()
{
    // The option text is followed by parameterList, so the help always matches the parameter
    // table.
    return juce::String ("Usage: vrell-render [options] SONG.mid\n"
           "\n"
           "Plays a Standard MIDI File through Vrell, exactly as the plug-in would, and writes a WAV file.\n"
           "The file's tempo map (120 BPM without set-tempo events) is the song's tempo and position, as a\n"
           "DAW playing the song gives them: --set tickRate=Tempo puts the sequencer's ticks on its beat.\n"
           "\n"
           "Options:\n"
           "  -o, --output FILE        the WAV file to write (default: SONG.wav in the current folder)\n"
           "  --bank FILE              a whole-bank document (.vrellall) to play with\n"
           "                           (default: the instrument's built-in bank)\n"
           "  --state FILE             a host state, the bytes the plug-in gives its host: its\n"
           "                           parameters, bank and controller mappings (MIDI learn), which\n"
           "                           the file's controllers play through; --bank and --set apply after it\n"
           "  --set ID=VALUE           set a parameter before the song starts, e.g. --set noteVol=12\n"
           "  --set ID=VALUE@SECONDS   change a parameter at a time in the song, e.g. --set cmdType=1@12.5\n"
           "                           (--set can be given any number of times)\n"
           "  --automation FILE        read settings from a file, one ID=VALUE[@SECONDS] per line, # comments\n"
           "  --rate HZ                frames per second (default 44100)\n"
           "  --bits 16|32             16-bit PCM or 32-bit float samples (default 16)\n"
           "  --tail SECONDS           time rendered after the last MIDI event (default 1)\n"
           "  -h, --help               show this text\n"
           "\n")
           + parameterList();
}
} // namespace vrell::render

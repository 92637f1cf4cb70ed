#include "Parameters.h"

namespace vrell
{
namespace
{
    template <size_t N>
    juce::String tableText (const char* const (&table)[N], int value)
    {
        return table[juce::jlimit (0, static_cast<int> (N) - 1, value)];
    }

    using Attributes = juce::AudioParameterIntAttributes;

    std::unique_ptr<juce::AudioParameterInt> intParameter (const char* id, int versionHint, const char* name,
                                                           int minimum, int maximum, int defaultValue,
                                                           juce::String (*text) (int) = nullptr)
    {
        auto attributes = Attributes();
        if (text != nullptr)
            attributes = attributes.withStringFromValueFunction ([text] (int value, int) { return text (value); });

        return std::make_unique<juce::AudioParameterInt> (juce::ParameterID { id, versionHint }, name,
                                                          minimum, maximum, defaultValue, attributes);
    }
} // namespace

juce::String envShapeText (int value) { return tableText (kEnvShapeNames, value); }
juce::String ratioText (int value) { return tableText (kRatioNames, value); }
juce::String commandText (int value) { return tableText (kCommandNames, value); }
juce::String noteVolText (int value) { return juce::String::toHexString (juce::jlimit (0, 15, value)).toUpperCase(); }
juce::String perfectTuneText (bool value) { return value ? "Perfect Pitch" : "Native Pitch"; }
juce::String pitchBendRangeText (float semitones) { return juce::String (semitones, 2); }

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (intParameter (ParamIDs::sample, 0, "Active Sample", 1, 16, 1));
    layout.add (intParameter (ParamIDs::ornament, 0, "Active Ornament", 0, 16, 0));
    layout.add (std::make_unique<juce::AudioParameterBool> (
        juce::ParameterID { ParamIDs::perfectTune, 0 }, "Native/Perfect Pitch", true,
        juce::AudioParameterBoolAttributes().withStringFromValueFunction ([] (bool value, int) { return perfectTuneText (value); })));
    layout.add (intParameter (ParamIDs::envShape, 1, "Envelope/Tone", 0, 4, 4, envShapeText));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { ParamIDs::envMode, 0 },
                                                            "Manual Envelope Toggle", false));
    layout.add (intParameter (ParamIDs::manualEnvVal, 0, "Manual Envelope Value", 0, 65535, 0));
    layout.add (intParameter (ParamIDs::ratioIdx, 1, "Ratio", 0, 7, 0, ratioText));
    layout.add (intParameter (ParamIDs::cmdType, 1, "Command", 0, 8, 0, commandText));
    layout.add (intParameter (ParamIDs::cmdSpeed, 0, "Command Speed", 0, 15, 0));
    layout.add (intParameter (ParamIDs::cmdSteps, 0, "Command Steps", 0, 255, 0));
    layout.add (intParameter (ParamIDs::gateOn, 0, "Gate Sound On", 0, 15, 0));
    layout.add (intParameter (ParamIDs::gateOff, 0, "Gate Sound Off", 0, 15, 0));
    layout.add (intParameter (ParamIDs::smpStartStep, 0, "Sample Start Step", 0, 63, 0));
    layout.add (intParameter (ParamIDs::ornStartStep, 0, "Ornament Start Step", 0, 63, 0));
    layout.add (intParameter (ParamIDs::patternNoise, 0, "Global Noise", 0, 31, 0));
    layout.add (intParameter (ParamIDs::noteVol, 1, "Global Volume", 0, 15, 15, noteVolText));

    // The pitch wheel's two, after the sixteen so that theirs keep every index. Neither is
    // automatable: the range is a setting saved with the project, the wheel a performance
    // gesture that a VST3 host maps to a parameter.
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { ParamIDs::pitchBendRange, 2 }, "Pitch Bend Range",
        juce::NormalisableRange<float> (0.0f, 24.0f, 0.01f), 2.0f,
        juce::AudioParameterFloatAttributes()
            .withLabel ("semitones")
            .withAutomatable (false)
            .withStringFromValueFunction ([] (float value, int) { return pitchBendRangeText (value); })));
    layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { ParamIDs::pitchBend, 2 }, "Pitch Bend",
                                                           -8192, 8191, 0, Attributes().withAutomatable (false)));

    return layout;
}
} // namespace vrell

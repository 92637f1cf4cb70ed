/*
 * Builds the host parameters from the kParameters table. makeParameter picks a framework parameter
 * class by the row's kind and attaches the row's range, default, label and value text.
 * createParameterLayout adds one parameter per row. The value-text functions clamp into their name
 * tables, so any value shows some name.
 */
#include "Parameters.h"

namespace vrell
{
namespace
{
    template <size_t N>
    juce::String tableText (const char* const (&table)[N], int value)
    {
        // Example: envShape has five names, so a value of 9 shows the last name and -1 shows the
        // first.
        return table[juce::jlimit (0, static_cast<int> (N) - 1, value)];
    }

    // The kinds are tested in turn, and a row matching none of them (whole) becomes an
    // AudioParameterInt.
    std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParameterInfo& info)
    {
        const juce::ParameterID id { info.id, info.versionHint };
        // text is a plain function pointer, so the lambdas below capture it by value.
        const auto text = info.text;

        if (info.kind == ParameterKind::toggle)
        {
            auto attributes = juce::AudioParameterBoolAttributes().withAutomatable (info.automatable).withLabel (info.label);
            if (text != nullptr)
                attributes = attributes.withStringFromValueFunction ([text] (bool value, int) { return text (value ? 1 : 0); });
            return std::make_unique<juce::AudioParameterBool> (id, info.name, info.defaultValue != 0, attributes);
        }

        if (info.kind == ParameterKind::hundredths)
        {
            const auto attributes = juce::AudioParameterFloatAttributes()
                                        .withAutomatable (info.automatable)
                                        .withLabel (info.label)
                                        .withStringFromValueFunction ([] (float value, int) { return hundredthsText (value); });
            // Steps of 0.01 over the row's own range: Pitch Bend Range runs from 0 to 24 with a
            // default of 2.
            return std::make_unique<juce::AudioParameterFloat> (
                id, info.name, juce::NormalisableRange<float> ((float) info.minimum, (float) info.maximum, 0.01f),
                (float) info.defaultValue, attributes);
        }

        if (info.kind == ParameterKind::continuous)
        {
            const auto attributes = juce::AudioParameterFloatAttributes()
                                        .withAutomatable (info.automatable)
                                        .withLabel (info.label)
                                        .withStringFromValueFunction ([] (float value, int) { return hundredthsText (value); });
            // Here the row's numbers are hundredths, which the plain* functions divide: Vibrato
            // Rate's 50..1200 with default 550 becomes 0.5..12 Hz with default 5.5; with no
            // interval given, the value is continuous.
            return std::make_unique<juce::AudioParameterFloat> (
                id, info.name,
                juce::NormalisableRange<float> ((float) plainMinimum (info), (float) plainMaximum (info)),
                (float) plainDefault (info), attributes);
        }

        if (info.kind == ParameterKind::choice)
        {
            juce::StringArray names;
            for (int i = 0; i < info.choices.count; ++i)
                names.add (info.choices.names[i]);
            const auto attributes = juce::AudioParameterChoiceAttributes().withAutomatable (info.automatable).withLabel (info.label);
            // The default is the index of a name, just as the raw value is.
            return std::make_unique<juce::AudioParameterChoice> (id, info.name, names, info.defaultValue, attributes);
        }

        auto attributes = juce::AudioParameterIntAttributes().withAutomatable (info.automatable).withLabel (info.label);
        if (text != nullptr)
            attributes = attributes.withStringFromValueFunction ([text] (int value, int) { return text (value); });
        return std::make_unique<juce::AudioParameterInt> (id, info.name, info.minimum, info.maximum, info.defaultValue,
                                                          attributes);
    }
} // namespace

juce::String envShapeText (int value) { return tableText (kEnvShapeNames, value); }
juce::String ratioText (int value) { return tableText (kRatioNames, value); }
juce::String commandText (int value) { return tableText (kCommandNames, value); }
// One hex digit: 10 shows as A, 15 as F, and anything above 15 also as F.
juce::String noteVolText (int value) { return juce::String::toHexString (juce::jlimit (0, 15, value)).toUpperCase(); }
juce::String perfectTuneText (bool value) { return value ? "Perfect Pitch" : "Native Pitch"; }
juce::String hundredthsText (float value) { return juce::String (value, 2); }

// Case is ignored, so clean finds Clean at index 1 in the output names; a row without names has a
// count of 0 and always gives -1.
int choiceIndex (const ParameterInfo& info, const juce::String& name)
{
    for (int i = 0; i < info.choices.count; ++i)
        if (name.equalsIgnoreCase (info.choices.names[i]))
            return i;
    return -1;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // One parameter per row, in table order, which is the order a host sees.
    for (const auto& info : kParameters)
        layout.add (makeParameter (info));

    return layout;
}
} // namespace vrell

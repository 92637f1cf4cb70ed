// The sixteen host parameters as a host sees them: IDs, names, ranges, defaults, texts.

#include "PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct ParameterRow
{
    // Parameter ID the host and the value-tree state use; it is compared with getParameterID and
    // passed to getRawParameterValue.
    const char* id;
    const char* name;
    // True for the two on/off rows, which must be AudioParameterBool; every other row must be an
    // AudioParameterInt whose range is compared.
    bool isBool;
    // Plain, unnormalised values. For a bool row minimum and maximum are never compared, but
    // defaultValue is still checked as 0 or 1; versionHint is what getVersionHint must report.
    int minimum, maximum, defaultValue, versionHint;
    // Text shown at the default, e.g. "F" both for noteVol at 15 and for envShape at 4.
    const char* defaultText;
};

// Host order.
const ParameterRow kParameterTable[] = {
    { "sample", "Active Sample", false, 1, 16, 1, 0, "1" },
    { "ornament", "Active Ornament", false, 0, 16, 0, 0, "0" },
    { "perfectTune", "Native/Perfect Pitch", true, 0, 1, 1, 0, "Perfect Pitch" },
    { "envShape", "Envelope/Tone", false, 0, 4, 4, 1, "F" },
    { "envMode", "Manual Envelope Toggle", true, 0, 1, 0, 0, "Off" },
    { "manualEnvVal", "Manual Envelope Value", false, 0, 65535, 0, 0, "0" },
    { "ratioIdx", "Ratio", false, 0, 7, 0, 1, "1:1" },
    { "cmdType", "Command", false, 0, 8, 0, 1, "No command" },
    { "cmdSpeed", "Command Speed", false, 0, 15, 0, 0, "0" },
    { "cmdSteps", "Command Steps", false, 0, 255, 0, 0, "0" },
    { "gateOn", "Gate Sound On", false, 0, 15, 0, 0, "0" },
    { "gateOff", "Gate Sound Off", false, 0, 15, 0, 0, "0" },
    { "smpStartStep", "Sample Start Step", false, 0, 63, 0, 0, "0" },
    { "ornStartStep", "Ornament Start Step", false, 0, 63, 0, 0, "0" },
    { "patternNoise", "Global Noise", false, 0, 31, 0, 0, "0" },
    { "noteVol", "Global Volume", false, 0, 15, 15, 1, "F" },
};

// Throws instead of returning null, so a wrong ID fails the test that uses it rather than
// dereferencing null.
juce::RangedAudioParameter& parameter (VrellAudioProcessor& processor, const char* id)
{
    auto* p = processor.getParameters().getParameter (id);
    if (p == nullptr)
        throw std::runtime_error (std::string ("no parameter ") + id);
    return *p;
}

// getText expects a normalised value, so the plain value is mapped into 0..1 first; noteVol at 10
// becomes 10/15 and reads back as "A".
juce::String textFor (juce::RangedAudioParameter& p, float plainValue)
{
    return p.getText (p.convertTo0to1 (plainValue), 1024);
}
} // namespace

TEST (Parameters, TableMatchesInHostOrder)
{
    VrellAudioProcessor processor;
    // getParameters() gives the value-tree state; its processor member is the AudioProcessor,
    // whose own getParameters() is the flat list in host order.
    const auto& params = processor.getParameters().processor.getParameters();
    // The sixteen come first; the pitch wheel's two and later settings follow them, each
    // checked where it is tested (PitchBendTests, OutputParameterTests, ...).
    ASSERT_GE (params.size(), 18);

    // Entry i of the host list must match row i of the table, so reordering either side fails
    // here.
    for (int i = 0; i < 16; ++i)
    {
        const auto& row = kParameterTable[i];
        SCOPED_TRACE (row.id);
        // The list holds base parameter pointers; the ranged type is needed for IDs, version hints
        // and range conversion.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), row.id);
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getVersionHint(), row.versionHint);
        // All sixteen are automatable, are not meta parameters and carry no unit label.
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (p->getLabel(), "");

        if (row.isBool)
            EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr);
        else
        {
            auto* ip = dynamic_cast<juce::AudioParameterInt*> (p);
            ASSERT_NE (ip, nullptr);
            EXPECT_EQ (ip->getRange().getStart(), row.minimum);
            EXPECT_EQ (ip->getRange().getEnd(), row.maximum);
        }

        // The default is held normalised, so it is mapped back to the plain range before comparing
        // with the table.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), static_cast<float> (row.defaultValue));
        EXPECT_EQ (p->getCurrentValueAsText(), row.defaultText);
        // The raw value the processor reads holds the plain value, e.g. 15 for noteVol rather than
        // its normalised 1.0.
        EXPECT_FLOAT_EQ (processor.getParameters().getRawParameterValue (row.id)->load(), static_cast<float> (row.defaultValue));
    }
}

// The parameter table feeds every field of the engine's block from exactly one parameter, and
// the block's own defaults are the parameters' defaults.
TEST (Parameters, EveryEngineFieldFedOnceWithTheParameterDefault)
{
    // A value no field of the block starts with; a field already holding it was reached earlier in
    // this loop.
    constexpr float kMark = -12345.0f;
    const vrell::EngineParameters defaults;
    vrell::EngineParameters marked;
    size_t fed = 0;

    for (const auto& info : vrell::kParameters)
    {
        // Entries with no engine field are skipped and not counted.
        if (info.engineField == nullptr)
            continue;
        SCOPED_TRACE (info.id);
        ++fed;
        EXPECT_FLOAT_EQ (defaults.*info.engineField, static_cast<float> (info.defaultValue));
        EXPECT_NE (marked.*info.engineField, kMark) << "a field fed by two parameters";
        // Marking after the check makes a second parameter pointing at the same field fail the
        // check above.
        marked.*info.engineField = kMark;
    }
    // With no field fed twice, the fed count times sizeof (float) equalling the block's size means
    // each float slot is fed; with 4-byte floats, 12 fed fields must make a 48-byte block.
    EXPECT_EQ (fed * sizeof (float), sizeof (vrell::EngineParameters));
}

TEST (Parameters, ValueTextsAndTheirClamping)
{
    // One input value and the text each of the four text functions must give for it.
    struct Case { int value; const char* envShape; const char* ratio; const char* command; const char* volume; };
    // Values below a range show its lowest text and values above show its highest, so -5 reads as
    // 0 would and 99 as the top of each range.
    const Case cases[] = {
        { -5, "8", "1:1", "No command", "0" },
        { 0, "8", "1:1", "No command", "0" },
        { 1, "A", "3:4", "Tone down", "1" },
        { 3, "E", "1:4", "Tone portamento", "3" },
        { 4, "F", "3:1", "Envelope down", "4" },
        { 6, "F", "2:1", "Gate", "6" },
        { 7, "F", "3:2", "Sample start step", "7" },
        { 8, "F", "3:2", "Ornament start step", "8" },
        { 10, "F", "3:2", "Ornament start step", "A" },
        { 15, "F", "3:2", "Ornament start step", "F" },
        { 99, "F", "3:2", "Ornament start step", "F" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        EXPECT_EQ (vrell::envShapeText (c.value), c.envShape);
        EXPECT_EQ (vrell::ratioText (c.value), c.ratio);
        EXPECT_EQ (vrell::commandText (c.value), c.command);
        EXPECT_EQ (vrell::noteVolText (c.value), c.volume);
    }

    EXPECT_EQ (vrell::perfectTuneText (false), "Native Pitch");
    EXPECT_EQ (vrell::perfectTuneText (true), "Perfect Pitch");
}

TEST (Parameters, HostTextsAtTheEndsOfTheirRanges)
{
    VrellAudioProcessor processor;
    // The host path normalises and calls getText, so these show it reaches the same texts at the
    // top of each range; manualEnvVal shows decimal while noteVol shows one hexadecimal digit.
    EXPECT_EQ (textFor (parameter (processor, "manualEnvVal"), 65535.0f), "65535");
    EXPECT_EQ (textFor (parameter (processor, "noteVol"), 10.0f), "A");
    EXPECT_EQ (textFor (parameter (processor, "cmdType"), 8.0f), "Ornament start step");
    EXPECT_EQ (textFor (parameter (processor, "ratioIdx"), 7.0f), "3:2");
    EXPECT_EQ (textFor (parameter (processor, "perfectTune"), 0.0f), "Native Pitch");
    EXPECT_EQ (textFor (parameter (processor, "sample"), 16.0f), "16");
}

TEST (Parameters, TypedTextIsParsedAsDecimal)
{
    VrellAudioProcessor processor;
    // Text typed into a host field and the plain value it must parse to.
    struct Case { const char* id; const char* text; float expected; };
    const Case cases[] = {
        { "noteVol", "F", 0.0f },   // shown in hexadecimal, typed in decimal
        { "noteVol", "12", 12.0f },
        { "envShape", "A", 0.0f },
        { "envShape", "3", 3.0f },
        { "cmdSteps", "200", 200.0f },
        { "sample", "99", 16.0f },  // beyond the range: clamped
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + c.text);
        auto& p = parameter (processor, c.id);
        // getValueForText returns a normalised value, so it is mapped back to plain. envShape "A"
        // parses to 0, not to the 1 shown as "A", and 99 for sample clamps to 16.
        EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getValueForText (c.text)), c.expected);
    }
}

TEST (Parameters, RawValuesFollowTheParameterObjects)
{
    VrellAudioProcessor processor;
    auto& p = parameter (processor, "cmdSteps");
    // setValueNotifyingHost takes a normalised value, so 77 is first mapped into 0..1 over the
    // 0..255 range.
    p.setValueNotifyingHost (p.convertTo0to1 (77.0f));
    EXPECT_FLOAT_EQ (processor.getParameters().getRawParameterValue ("cmdSteps")->load(), 77.0f);
}

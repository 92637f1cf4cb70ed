// The "output" setting as a host and a project see it: a choice after the pitch wheel's two,
// read by name in any case, saved only when it is not Exact, and Exact wherever it is missing.

#include "PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
juce::RangedAudioParameter& parameter (VrellAudioProcessor& processor, const char* id)
{
    auto* p = processor.getParameters().getParameter (id);
    if (p == nullptr)
        throw std::runtime_error (std::string ("no parameter ") + id);
    return *p;
}

void setPlain (VrellAudioProcessor& processor, const char* id, float value)
{
    auto& p = parameter (processor, id);
    p.setValueNotifyingHost (p.convertTo0to1 (value));
}

juce::MemoryBlock stateOf (VrellAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
}

constexpr int kOutputIndex = 18;
} // namespace

TEST (OutputParameter, AChoiceOfExactAndCleanAfterThePitchWheel)
{
    VrellAudioProcessor processor;
    const auto& params = processor.getParameters().processor.getParameters();
    ASSERT_GT (params.size(), kOutputIndex);

    auto* output = dynamic_cast<juce::AudioParameterChoice*> (params[kOutputIndex]);
    ASSERT_NE (output, nullptr);
    EXPECT_EQ (output->getParameterID(), "output");
    EXPECT_EQ (output->getName (100), "Output");
    EXPECT_EQ (output->choices, juce::StringArray ({ "Exact", "Clean" }));
    EXPECT_EQ (output->getIndex(), 0);
    EXPECT_EQ (output->getCurrentValueAsText(), "Exact");
    EXPECT_FALSE (output->isAutomatable());
    EXPECT_EQ (output->getVersionHint(), 3);
    EXPECT_EQ (processor.outputMode(), vrell::OutputMode::exact);

    setPlain (processor, "output", 1.0f);
    EXPECT_EQ (output->getCurrentValueAsText(), "Clean");
    EXPECT_EQ (processor.getParameters().getRawParameterValue ("output")->load(), 1.0f);
    EXPECT_EQ (processor.outputMode(), vrell::OutputMode::clean);
}

TEST (OutputParameter, ChoiceNamesReadInAnyCase)
{
    const auto& info = vrell::kParameters[vrell::parameterIndex ("output")];
    struct Case { const char* text; int index; };
    const Case cases[] = { { "Exact", 0 }, { "exact", 0 }, { "Clean", 1 }, { "CLEAN", 1 }, { "cLeAn", 1 },
                           { "Clea", -1 }, { "", -1 }, { "1", -1 }, { "Clean ", -1 } };
    for (const auto& c : cases)
        EXPECT_EQ (vrell::choiceIndex (info, c.text), c.index) << '"' << c.text << '"';
}

// Exact leaves the host state as it was before the setting existed, byte for byte; Clean is
// saved and restored; a state without the setting opens as Exact, whatever was playing before.
TEST (OutputParameter, HostStateCarriesCleanAndOpensOldProjectsAsExact)
{
    VrellAudioProcessor exact;
    setPlain (exact, "noteVol", 9.0f);
    const auto exactState = stateOf (exact);
    const auto exactXml = xmlOf (exactState);
    ASSERT_NE (exactXml, nullptr);
    EXPECT_EQ (exactXml->getChildByAttribute ("id", "output"), nullptr);
    EXPECT_NE (exactXml->getChildByAttribute ("id", "pitchBendRange"), nullptr) << "only the new setting is left out";

    VrellAudioProcessor clean;
    setPlain (clean, "noteVol", 9.0f);
    setPlain (clean, "output", 1.0f);
    const auto cleanState = stateOf (clean);
    const auto cleanXml = xmlOf (cleanState);
    ASSERT_NE (cleanXml, nullptr);
    ASSERT_NE (cleanXml->getChildByAttribute ("id", "output"), nullptr);
    EXPECT_EQ (cleanXml->getChildByAttribute ("id", "output")->getDoubleAttribute ("value"), 1.0);
    // Apart from the one element, Clean saves what Exact saves.
    cleanXml->removeChildElement (cleanXml->getChildByAttribute ("id", "output"), true);
    EXPECT_TRUE (cleanXml->isEquivalentTo (exactXml.get(), false));

    VrellAudioProcessor restored;
    restored.setStateInformation (cleanState.getData(), static_cast<int> (cleanState.getSize()));
    EXPECT_EQ (restored.outputMode(), vrell::OutputMode::clean);
    EXPECT_EQ (stateOf (restored), cleanState);

    restored.setStateInformation (exactState.getData(), static_cast<int> (exactState.getSize()));
    EXPECT_EQ (restored.outputMode(), vrell::OutputMode::exact);
    EXPECT_EQ (restored.getParameters().getRawParameterValue ("noteVol")->load(), 9.0f);
    EXPECT_EQ (stateOf (restored), exactState);
}

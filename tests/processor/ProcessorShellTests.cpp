// Identity, lifecycle and host state of the processor.

#include "PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Serialises the processor's host state into a new block.
juce::MemoryBlock stateOf (VrellAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// setValueNotifyingHost takes a normalised value, so the plain value is mapped into 0..1 first.
void setPlain (VrellAudioProcessor& processor, const char* id, float value)
{
    auto* p = processor.getParameters().getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

float raw (VrellAudioProcessor& processor, const char* id)
{
    return processor.getParameters().getRawParameterValue (id)->load();
}
} // namespace

TEST (ProcessorShell, Identity)
{
    VrellAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Vrell");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    // The default bank, then the factory library (whose programs the library's tests check).
    EXPECT_GE (processor.getNumPrograms(), 6);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    // The editor size the processor keeps starts at 850 by 334.
    EXPECT_EQ (processor.lastEditorWidth, 850);
    EXPECT_EQ (processor.lastEditorHeight, 334);
    EXPECT_EQ (processor.currentSampleIndex.load(), 0);
    EXPECT_EQ (processor.currentOrnamentIndex.load(), 0);
    // -1 while no note is playing.
    EXPECT_EQ (processor.playingStep.load(), -1);
}

TEST (ProcessorShell, StateRoundTripIsByteIdentical)
{
    VrellAudioProcessor source;
    // Four parameters moved from their defaults, among them manualEnvVal high in its 0..65535
    // range and perfectTune switched off.
    setPlain (source, "cmdType", 3.0f);
    setPlain (source, "manualEnvVal", 40000.0f);
    setPlain (source, "perfectTune", 0.0f);
    setPlain (source, "noteVol", 9.0f);
    const auto saved = stateOf (source);

    VrellAudioProcessor restored;
    restored.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_FLOAT_EQ (raw (restored, "cmdType"), 3.0f);
    EXPECT_FLOAT_EQ (raw (restored, "manualEnvVal"), 40000.0f);
    EXPECT_FLOAT_EQ (raw (restored, "perfectTune"), 0.0f);
    EXPECT_FLOAT_EQ (raw (restored, "noteVol"), 9.0f);
    // Saving the restored processor must reproduce every byte, not just the four values.
    EXPECT_EQ (stateOf (restored), saved);
}

TEST (ProcessorShell, GarbageStateChangesNothing)
{
    VrellAudioProcessor source;
    setPlain (source, "cmdSteps", 12.0f);
    const auto good = stateOf (source);

    VrellAudioProcessor target;
    // The target's own change, which each bad block below must leave in place.
    setPlain (target, "gateOn", 5.0f);
    const auto before = stateOf (target);

    std::vector<juce::MemoryBlock> hostile;
    // Half of a valid state and its first seven bytes; the cmdSteps value of 12 inside them must
    // not reach the target.
    hostile.emplace_back (good.getData(), good.getSize() / 2);   // truncated
    hostile.emplace_back (good.getData(), 7);                    // header only
    // The fixed seed makes the twenty noise blocks, each 1 to 4000 bytes, the same on every run.
    juce::Random random (1234);
    for (int i = 0; i < 20; ++i)
    {
        juce::MemoryBlock noise (static_cast<size_t> (random.nextInt (4000) + 1));
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        hostile.push_back (noise);
    }
    {
        // A well-formed host block whose XML root has a tag other than the state's.
        juce::MemoryBlock wrongTag;
        juce::XmlElement xml ("NotParameters");
        xml.setAttribute ("x", 1);
        juce::AudioProcessor::copyXmlToBinary (xml, wrongTag);
        hostile.push_back (wrongTag);
    }

    for (const auto& block : hostile)
        target.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    // A null pointer with size zero.
    target.setStateInformation (nullptr, 0);

    // The whole state must be as it was before the bad loads, not only gateOn.
    EXPECT_EQ (stateOf (target), before);
    EXPECT_FLOAT_EQ (raw (target, "gateOn"), 5.0f);
}

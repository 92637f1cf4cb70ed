// The built bundle, loaded the way a DAW loads it: scan, instantiate, inspect, process, state.

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <vector>

namespace
{
std::unique_ptr<juce::PluginDescription> scanBundle()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, VRELL_VST3_BUNDLE);
    if (found.size() != 1)
        return nullptr;
    return std::make_unique<juce::PluginDescription> (*found[0]);
}

std::unique_ptr<juce::AudioPluginInstance> loadInstance (double rate = 44100.0, int block = 512)
{
    auto description = scanBundle();
    if (description == nullptr)
        return nullptr;
    juce::VST3PluginFormat format;
    juce::String error;
    return format.createInstanceFromDescription (*description, rate, block, error);
}

juce::MemoryBlock stateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation (block);
    return block;
}

// Native pitch, and the tone alone on sample 1's first step (no noise gating it), set through
// the state a host would restore.
void playNativeToneOnly (juce::AudioPluginInstance& plugin)
{
    // The host keeps the plug-in's own bytes base64-encoded in its <IComponent> element.
    const auto hostState = stateOf (plugin);
    auto hostXml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
    ASSERT_NE (hostXml, nullptr);
    auto* component = hostXml->getChildByName ("IComponent");
    ASSERT_NE (component, nullptr);
    juce::MemoryBlock state;
    ASSERT_TRUE (state.fromBase64Encoding (component->getAllSubText()));
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));
    ASSERT_NE (xml, nullptr);
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        if (param->getStringAttribute ("id") == "perfectTune")
            param->setAttribute ("value", 0.0);
    auto* bankElement = xml->getChildByName ("Bank");
    ASSERT_NE (bankElement, nullptr);
    auto document = juce::JSON::parse (bankElement->getAllSubText());
    auto* samples = document.getProperty ("samples", {}).getArray();
    ASSERT_NE (samples, nullptr);
    auto* noiseMask = samples->getReference (0).getProperty ("maskNData", {}).getArray();
    ASSERT_NE (noiseMask, nullptr);
    noiseMask->set (0, 0);   // arrays inside a var are shared, so the document changes too
    bankElement->deleteAllTextElements();
    bankElement->addTextElement (juce::JSON::toString (document));
    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*xml, edited);
    component->deleteAllTextElements();
    component->addTextElement (edited.toBase64Encoding());
    juce::MemoryBlock editedHostState;
    juce::AudioProcessor::copyXmlToBinary (*hostXml, editedHostState);
    plugin.setStateInformation (editedHostState.getData(), static_cast<int> (editedHostState.getSize()));
    ASSERT_EQ (plugin.getParameters()[2]->getCurrentValueAsText(), "Native Pitch");
}

// Prepares, plays `first` at the start and counts the square's rising edges over one second.
int risingEdgesInOneSecond (juce::AudioPluginInstance& plugin, const juce::MidiBuffer& first)
{
    plugin.prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    int risingEdges = 0;
    float previous = 0.0f;
    for (int block = 0; block * 512 < 44100; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            midi = first;
        plugin.processBlock (buffer, midi);
        for (int j = 0; j < 512 && block * 512 + j < 44100; ++j)
        {
            const float v = buffer.getSample (0, j);
            risingEdges += (previous == 0.0f && v > 0.0f) ? 1 : 0;
            previous = v;
        }
    }
    return risingEdges;
}
} // namespace

TEST (HostedPlugin, ScanShowsOneInstrumentWithItsIdentity)
{
    auto description = scanBundle();
    ASSERT_NE (description, nullptr) << "bundle: " << VRELL_VST3_BUNDLE;
    EXPECT_EQ (description->name, "Vrell");
    EXPECT_EQ (description->manufacturerName, "Larkvane Development");
    EXPECT_EQ (description->category, "Instrument|Synth");
    EXPECT_EQ (description->version, "1.0.0");
    EXPECT_TRUE (description->isInstrument);
    EXPECT_EQ (description->pluginFormatName, "VST3");
}

TEST (HostedPlugin, ExposesTheSixteenParametersInHostOrder)
{
    auto plugin = loadInstance();
    ASSERT_NE (plugin, nullptr);

    const std::pair<const char*, const char*> expected[] = {
        { "Active Sample", "1" }, { "Active Ornament", "0" }, { "Native/Perfect Pitch", "Perfect Pitch" },
        { "Envelope/Tone", "F" }, { "Manual Envelope Toggle", "Off" }, { "Manual Envelope Value", "0" },
        { "Ratio", "1:1" }, { "Command", "No command" }, { "Command Speed", "0" }, { "Command Steps", "0" },
        { "Gate Sound On", "0" }, { "Gate Sound Off", "0" }, { "Sample Start Step", "0" },
        { "Ornament Start Step", "0" }, { "Global Noise", "0" }, { "Global Volume", "F" },
    };

    const auto& params = plugin->getParameters();
    // After the sixteen, the settings added later, in order (the pitch wheel's two, the output
    // mode, the key mode and the arpeggio's two); the wrapper may add its own bypass parameter
    // after ours, and the program list's parameter (the factory library) after that. Beyond
    // those come only the wrapper's hidden MIDI-controller parameters, through which a VST3 host
    // hands over the controllers at their frames: one for each controller, the channel pressure
    // and the wheel on each of the sixteen channels, none of them automatable.
    const char* const later[] = { "Pitch Bend Range", "Pitch Bend", "Output", "Key Mode", "Arp Speed", "Arp Order" };
    const int ours = 16 + static_cast<int> (std::size (later));
    ASSERT_GE (params.size(), ours);
    int wrapperParameters = 0, controllerParameters = 0;
    for (int i = ours; i < params.size(); ++i)
    {
        if (params[i]->getName (100).startsWith ("MIDI CC "))
        {
            ++controllerParameters;
            EXPECT_FALSE (params[i]->isAutomatable()) << params[i]->getName (100);
        }
        else
        {
            EXPECT_EQ (controllerParameters, 0) << "the wrapper's own come before the controllers";
            ++wrapperParameters;
        }
    }
    EXPECT_EQ (controllerParameters, 16 * 130);
    ASSERT_LE (wrapperParameters, 2);
    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (params[i]->getName (100), expected[i].first);
        EXPECT_EQ (params[i]->getCurrentValueAsText(), expected[i].second);
    }
    for (int i = 16; i < ours; ++i)
        EXPECT_EQ (params[i]->getName (100), later[i - 16]);
    if (wrapperParameters > 0)
    {
        EXPECT_TRUE (params[ours]->getName (100).containsIgnoreCase ("bypass"));
    }
    if (wrapperParameters == 2)
    {
        EXPECT_EQ (params[ours + 1]->getName (100), "Program");
    }
}

// How a host sees the two: listed after the sixteen, neither automatable, the range shown in
// hundredths of a semitone.
TEST (HostedPlugin, ThePitchWheelParametersFollowTheSixteen)
{
    auto plugin = loadInstance();
    ASSERT_NE (plugin, nullptr);
    const auto& params = plugin->getParameters();
    ASSERT_GE (params.size(), 18);

    EXPECT_EQ (params[16]->getName (100), "Pitch Bend Range");
    EXPECT_EQ (params[16]->getCurrentValueAsText(), "2.00");
    EXPECT_EQ (params[16]->getLabel(), "semitones");
    EXPECT_FALSE (params[16]->isAutomatable());
    EXPECT_EQ (params[17]->getName (100), "Pitch Bend");
    EXPECT_EQ (params[17]->getCurrentValueAsText(), "0");
    EXPECT_FALSE (params[17]->isAutomatable());
}

TEST (HostedPlugin, StateSurvivesGetSetGet)
{
    auto plugin = loadInstance();
    ASSERT_NE (plugin, nullptr);
    auto* volume = plugin->getParameters()[15];
    volume->setValueNotifyingHost (volume->getValueForText ("9"));

    const auto first = stateOf (*plugin);
    ASSERT_GT (first.getSize(), 0u);

    auto other = loadInstance();
    ASSERT_NE (other, nullptr);
    other->setStateInformation (first.getData(), static_cast<int> (first.getSize()));
    EXPECT_EQ (other->getParameters()[15]->getCurrentValueAsText(), "9");
    EXPECT_EQ (stateOf (*other), first);
}

// The factory library is the VST3's program list: what a host shows in its preset menu. Choosing
// a program loads that bank; the parameters stay as they were.
TEST (HostedPlugin, ListsTheFactoryBanksAsProgramsAndLoadsTheChosenOne)
{
    const juce::File examples (VRELL_EXAMPLES_DIR);
    juce::StringArray names { "Default" }, files { "" };
    for (const auto& line : juce::StringArray::fromLines (examples.getChildFile ("factory-banks.txt").loadFileAsString()))
        if (! line.startsWith ("#") && line.containsChar ('\t'))
        {
            files.add (line.upToFirstOccurrenceOf ("\t", false, false));
            names.add (line.fromFirstOccurrenceOf ("\t", false, false));
        }

    auto plugin = loadInstance();
    ASSERT_NE (plugin, nullptr);
    ASSERT_EQ (plugin->getNumPrograms(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ (plugin->getProgramName (i), names[i]);

    auto* volume = plugin->getParameters()[15];
    volume->setValueNotifyingHost (volume->getValueForText ("9"));
    for (const int program : { 3, 1 })
    {
        SCOPED_TRACE (names[program]);
        plugin->setCurrentProgram (program);
        const auto hostState = stateOf (*plugin);
        const auto hostXml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
        ASSERT_NE (hostXml, nullptr);
        const auto* component = hostXml->getChildByName ("IComponent");
        ASSERT_NE (component, nullptr);
        juce::MemoryBlock state;
        ASSERT_TRUE (state.fromBase64Encoding (component->getAllSubText()));
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));
        ASSERT_NE (xml, nullptr);
        const auto* bank = xml->getChildByName ("Bank");
        ASSERT_NE (bank, nullptr);
        EXPECT_EQ (juce::JSON::toString (juce::JSON::parse (bank->getAllSubText())),
                   juce::JSON::toString (juce::JSON::parse (examples.getChildFile (files[program]))));
        EXPECT_EQ (plugin->getParameters()[15]->getCurrentValueAsText(), "9");
    }
}

TEST (HostedPlugin, ProcessesCleanlyAtEveryRateAndBlockSize)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const int blockSize : { 1, 64, 512, 4096 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (blockSize) + " frames");
            auto plugin = loadInstance (rate, blockSize);
            ASSERT_NE (plugin, nullptr);
            plugin->prepareToPlay (rate, blockSize);

            juce::AudioBuffer<float> buffer (2, blockSize);
            const int totalFrames = static_cast<int> (rate * 0.25);
            bool allFinite = true, anyDenormal = false;
            for (int done = 0; done < totalFrames; done += blockSize)
            {
                juce::MidiBuffer midi;
                if (done == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
                buffer.clear();
                plugin->processBlock (buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    for (int j = 0; j < blockSize; ++j)
                    {
                        const float v = buffer.getSample (ch, j);
                        allFinite = allFinite && std::isfinite (v);
                        anyDenormal = anyDenormal || std::fpclassify (v) == FP_SUBNORMAL;
                    }
            }
            EXPECT_TRUE (allFinite);
            EXPECT_FALSE (anyDenormal);
            plugin->releaseResources();
        }
    }
}

// Note 69 in native pitch has the tone period 503: the square's fundamental is 221675 / 503 / 2.
TEST (HostedPlugin, Note69SoundsAtTheNativePitch)
{
    auto plugin = loadInstance (44100.0, 512);
    ASSERT_NE (plugin, nullptr);
    ASSERT_NO_FATAL_FAILURE (playNativeToneOnly (*plugin));

    juce::MidiBuffer first;
    first.addEvent (juce::MidiMessage::noteOn (1, 69, 0.8f), 0);
    EXPECT_NEAR (risingEdgesInOneSecond (*plugin, first), 221675.0 / 503.0 / 2.0, 1.5);
}

// A VST3 host has no raw pitch wheel: it asks the plug-in's MIDI mapping and sends the wheel as
// a change of the parameter named there. The framework's hosting does exactly that with the
// wheel messages of the buffer. Note 57 bent up by 12 semitones sounds where note 69 does.
TEST (HostedPlugin, PitchWheelBendsThroughTheMidiMapping)
{
    auto plugin = loadInstance (44100.0, 512);
    ASSERT_NE (plugin, nullptr);
    ASSERT_NO_FATAL_FAILURE (playNativeToneOnly (*plugin));

    juce::MidiBuffer plain;
    plain.addEvent (juce::MidiMessage::noteOn (1, 57, 0.8f), 0);
    const int unbent = risingEdgesInOneSecond (*plugin, plain);
    EXPECT_NEAR (unbent, 221675.0 / 1007.0 / 2.0, 1.5);

    auto* range = plugin->getParameters()[16];
    range->setValueNotifyingHost (range->getValueForText ("12"));
    ASSERT_EQ (range->getCurrentValueAsText(), "12.00");

    juce::MidiBuffer bent;
    bent.addEvent (juce::MidiMessage::pitchWheel (1, 16383), 0);
    bent.addEvent (juce::MidiMessage::noteOn (1, 57, 0.8f), 0);
    const int up = risingEdgesInOneSecond (*plugin, bent);
    EXPECT_NEAR (up, 221675.0 / 503.0 / 2.0, 1.5);
    EXPECT_NEAR (static_cast<double> (up) / unbent, 1007.0 / 503.0, 0.01);
    EXPECT_EQ (plugin->getParameters()[17]->getCurrentValueAsText(), "8191");

    // Down by 12 on another channel: the wheel is mapped on every channel.
    juce::MidiBuffer down;
    down.addEvent (juce::MidiMessage::pitchWheel (5, 0), 0);
    down.addEvent (juce::MidiMessage::noteOn (5, 69, 0.8f), 0);
    EXPECT_NEAR (risingEdgesInOneSecond (*plugin, down), 221675.0 / 1007.0 / 2.0, 1.5);
}

// A controller reaches the plug-in through the MIDI mapping, on any channel: "all notes off"
// ends the held note as letting go of its key does. (The framework's hosting hands a mapped
// controller over at the start of its block; Ardour hands it over at its frame, and the DAW
// test holds the VST3 to the LV2's samples there.)
TEST (HostedPlugin, ControllersReachThePluginThroughTheMidiMapping)
{
    auto plugin = loadInstance (44100.0, 512);
    ASSERT_NE (plugin, nullptr);
    ASSERT_NO_FATAL_FAILURE (playNativeToneOnly (*plugin));

    const auto render = [&plugin] (const juce::MidiMessage& release)
    {
        plugin->prepareToPlay (44100.0, 512);
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, 512);
        for (int block = 0; block < 8; ++block)
        {
            juce::MidiBuffer midi;
            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (release.getChannel(), 69, 0.8f), 0);
            if (block == 2)
                midi.addEvent (release, 0);
            plugin->processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
        }
        return out;
    };

    for (const int channel : { 1, 3, 16 })
    {
        SCOPED_TRACE (channel);
        const auto letGo = render (juce::MidiMessage::noteOff (channel, 69));
        const auto held = render (juce::MidiMessage::noteOn (channel, 69, 0.8f));
        ASSERT_NE (letGo, held) << "the release must be heard within the blocks rendered";
        EXPECT_EQ (render (juce::MidiMessage::allNotesOff (channel)), letGo);
    }
}

// The same chord in each key mode: Mono sounds the newest key, the arpeggio takes turns between
// the three (a third of the second each), Poly sounds all three at once, summed.
TEST (HostedPlugin, PlaysAChordInEachKeyMode)
{
    auto plugin = loadInstance (44100.0, 512);
    ASSERT_NE (plugin, nullptr);
    ASSERT_NO_FATAL_FAILURE (playNativeToneOnly (*plugin));

    const auto& params = plugin->getParameters();
    ASSERT_GE (params.size(), 22);
    const char* const names[] = { "Key Mode", "Arp Speed", "Arp Order" };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (params[19 + i]->getName (64), names[i]);
        EXPECT_TRUE (params[19 + i]->isAutomatable()) << names[i];
    }
    auto* keyMode = params[19];

    const auto keys = [] (std::initializer_list<int> notes)
    {
        juce::MidiBuffer midi;
        for (int note : notes)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
        return midi;
    };
    const auto loudest = [&] (const juce::MidiBuffer& first)
    {
        plugin->prepareToPlay (44100.0, 512);
        juce::AudioBuffer<float> buffer (2, 512);
        float peak = 0.0f;
        for (int block = 0; block < 20; ++block)
        {
            juce::MidiBuffer midi;
            if (block == 0)
                midi = first;
            plugin->processBlock (buffer, midi);
            peak = std::max (peak, buffer.getMagnitude (0, 0, 512));
        }
        return peak;
    };

    // Each measurement ends with the keys let go: the host's restart keeps the voices.
    const auto release = [&]
    {
        juce::MidiBuffer offs;
        for (int note : { 60, 64, 67 })
            offs.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        juce::AudioBuffer<float> buffer (2, 512);
        plugin->processBlock (buffer, offs);
    };
    const auto edges = [&] (const juce::MidiBuffer& first)
    {
        const int counted = risingEdgesInOneSecond (*plugin, first);
        release();
        return counted;
    };
    const auto peak = [&] (const juce::MidiBuffer& first)
    {
        const float value = loudest (first);
        release();
        return value;
    };

    std::map<int, int> alone;
    for (int note : { 60, 64, 67 })
        alone[note] = edges (keys ({ note }));
    ASSERT_LT (alone[60], alone[64]);
    ASSERT_LT (alone[64], alone[67]);

    keyMode->setValueNotifyingHost (keyMode->getValueForText ("Mono"));
    EXPECT_EQ (edges (keys ({ 60, 64, 67 })), alone[67]);
    EXPECT_FLOAT_EQ (peak (keys ({ 60, 64, 67 })), 0.25f);

    keyMode->setValueNotifyingHost (keyMode->getValueForText ("Arpeggio"));
    ASSERT_EQ (keyMode->getCurrentValueAsText(), "Arpeggio");
    EXPECT_NEAR (edges (keys ({ 60, 64, 67 })), (alone[60] + alone[64] + alone[67]) / 3.0, 4.0);
    EXPECT_FLOAT_EQ (peak (keys ({ 60, 64, 67 })), 0.25f);

    keyMode->setValueNotifyingHost (keyMode->getValueForText ("Poly"));
    ASSERT_EQ (keyMode->getCurrentValueAsText(), "Poly");
    EXPECT_FLOAT_EQ (peak (keys ({ 60, 64, 67 })), 0.75f);
    EXPECT_FLOAT_EQ (peak (keys ({ 60 })), 0.25f);
}

// The built LV2 bundle loaded through the framework's LV2 hosting, beside the built VST3 through
// its VST3 hosting: the same instrument, the same samples, and a host state that carries the
// whole bank from one LV2 instance to another.

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <vector>

namespace
{
std::unique_ptr<juce::PluginDescription> describe (juce::AudioPluginFormat& format, const juce::String& identifier)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, identifier);
    return found.size() == 1 ? std::make_unique<juce::PluginDescription> (*found[0]) : nullptr;
}

// The framework's LV2 format finds only the plug-ins its own world has loaded: every look-up
// searches the folder that holds the built bundle (the home folder is the test's own).
std::unique_ptr<juce::PluginDescription> describeLv2 (juce::LV2PluginFormat& format)
{
    format.searchPathsForPlugins (juce::FileSearchPath (juce::File (VRELL_LV2_BUNDLE).getParentDirectory().getFullPathName()),
                                  false, false);
    return describe (format, VRELL_LV2_URI);
}

std::unique_ptr<juce::AudioPluginInstance> loadLv2 (double rate = 44100.0, int block = 512)
{
    juce::LV2PluginFormat format;
    auto description = describeLv2 (format);
    if (description == nullptr)
        return nullptr;
    juce::String error;
    return format.createInstanceFromDescription (*description, rate, block, error);
}

std::unique_ptr<juce::AudioPluginInstance> loadVst3 (double rate = 44100.0, int block = 512)
{
    juce::VST3PluginFormat format;
    auto description = describe (format, VRELL_VST3_BUNDLE);
    if (description == nullptr)
        return nullptr;
    juce::String error;
    return format.createInstanceFromDescription (*description, rate, block, error);
}

juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            return parameter;
    return nullptr;
}

// The sixteen, by name: the LV2 host lists parameters in its own order.
std::vector<juce::String> sixteenNames (juce::AudioPluginInstance& vst3)
{
    std::vector<juce::String> names;
    for (int i = 0; i < 16 && i < vst3.getParameters().size(); ++i)
        names.push_back (vst3.getParameters()[i]->getName (100));
    return names;
}

struct TimedMessage
{
    int frame;
    juce::MidiMessage message;
};

// Two channels of frames: the plug-in played block by block, as a host plays it.
std::vector<std::vector<float>> play (juce::AudioPluginInstance& plugin, double rate, int block, int frames,
                                      const std::vector<TimedMessage>& messages)
{
    plugin.prepareToPlay (rate, block);
    const int channels = std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, block);
    std::vector<std::vector<float>> out (2);
    for (int start = 0; start < frames; start += block)
    {
        juce::MidiBuffer midi;
        for (const auto& m : messages)
            if (m.frame >= start && m.frame < start + block)
                midi.addEvent (m.message, m.frame - start);
        buffer.clear();
        plugin.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            out[static_cast<size_t> (c)].insert (out[static_cast<size_t> (c)].end(), buffer.getReadPointer (c),
                                                 buffer.getReadPointer (c) + std::min (block, frames - start));
    }
    plugin.releaseResources();
    return out;
}

// The plug-in's own state inside the LV2 host's: a Turtle document that holds it as one string.
struct Lv2State
{
    juce::String turtle;
    int begin = -1, end = -1;   // the string's characters

    explicit Lv2State (const juce::MemoryBlock& block) : turtle (block.toString())
    {
        const auto key = turtle.indexOf (":StateString>");
        begin = key < 0 ? -1 : turtle.indexOfChar (key, '"') + 1;
        end = begin <= 0 ? -1 : turtle.indexOfChar (begin, '"');
    }

    bool found() const { return begin > 0 && end > begin; }

    std::unique_ptr<juce::XmlElement> pluginXml() const
    {
        juce::MemoryBlock bytes;
        if (! found() || ! bytes.fromBase64Encoding (turtle.substring (begin, end)))
            return nullptr;
        return juce::AudioProcessor::getXmlFromBinary (bytes.getData(), static_cast<int> (bytes.getSize()));
    }

    juce::MemoryBlock withPluginXml (const juce::XmlElement& xml) const
    {
        juce::MemoryBlock bytes;
        juce::AudioProcessor::copyXmlToBinary (xml, bytes);
        const auto text = turtle.substring (0, begin) + bytes.toBase64Encoding() + turtle.substring (end);
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }
};

juce::MemoryBlock stateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation (block);
    return block;
}

// Where two bank documents first differ, as a path ("samples[3].envData[17]"), or empty.
juce::String firstDifference (const juce::var& a, const juce::var& b, const juce::String& path = {})
{
    if (a.isArray() || b.isArray())
    {
        if (! a.isArray() || ! b.isArray() || a.size() != b.size())
            return path + " (length)";
        for (int i = 0; i < a.size(); ++i)
            if (auto d = firstDifference (a[i], b[i], path + "[" + juce::String (i) + "]"); d.isNotEmpty())
                return d;
        return {};
    }
    if (auto* objectA = a.getDynamicObject())
    {
        auto* objectB = b.getDynamicObject();
        if (objectB == nullptr || objectA->getProperties().size() != objectB->getProperties().size())
            return path + " (keys)";
        for (const auto& property : objectA->getProperties())
            if (auto d = firstDifference (property.value, b[property.name], path + "." + property.name.toString());
                d.isNotEmpty())
                return d;
        return {};
    }
    return a == b && a.toString() == b.toString() ? juce::String() : path + " (" + a.toString() + " vs " + b.toString() + ")";
}
} // namespace

TEST (Lv2Bundle, LoadsAsTheInstrumentWithStereoOutputAndNoAudioInput)
{
    juce::LV2PluginFormat format;
    auto description = describeLv2 (format);
    ASSERT_NE (description, nullptr) << "no plug-in " << VRELL_LV2_URI << " beside " << VRELL_LV2_BUNDLE;
    EXPECT_EQ (description->name, "Vrell");
    EXPECT_EQ (description->manufacturerName, "Larkvane Development");
    EXPECT_EQ (description->pluginFormatName, "LV2");
    EXPECT_EQ (description->fileOrIdentifier, VRELL_LV2_URI);
    EXPECT_TRUE (description->isInstrument);

    auto lv2 = loadLv2();
    ASSERT_NE (lv2, nullptr);
    EXPECT_TRUE (lv2->acceptsMidi());
    EXPECT_EQ (lv2->getTotalNumInputChannels(), 0);
    EXPECT_EQ (lv2->getTotalNumOutputChannels(), 2);

    // The VST3 keeps the stereo input bus it has always declared.
    auto vst3 = loadVst3();
    ASSERT_NE (vst3, nullptr);
    EXPECT_EQ (vst3->getTotalNumInputChannels(), 2);
    EXPECT_EQ (vst3->getTotalNumOutputChannels(), 2);
}

// Names, defaults and ranges as the VST3 has them. LV2 carries the texts of switches and choices
// (as scale points); other whole-number controls show their numbers in an LV2 host's own controls.
TEST (Lv2Bundle, HasTheSixteenParametersOfTheVst3)
{
    auto lv2 = loadLv2();
    auto vst3 = loadVst3();
    ASSERT_NE (lv2, nullptr);
    ASSERT_NE (vst3, nullptr);
    const auto names = sixteenNames (*vst3);
    ASSERT_EQ (names.size(), 16u);

    for (int i = 0; i < 16; ++i)
    {
        auto* v = vst3->getParameters()[i];
        auto* l = parameterNamed (*lv2, v->getName (100));
        SCOPED_TRACE (v->getName (100));
        ASSERT_NE (l, nullptr);
        EXPECT_NEAR (l->getDefaultValue(), v->getDefaultValue(), 1.0e-6);
        if (l->getNumSteps() < 1000)
        {
            // A switch or a choice: the LV2 carries each value's text.
            const int steps = l->getNumSteps();
            for (int s = 0; s < steps; ++s)
            {
                const auto value = static_cast<float> (s) / static_cast<float> (steps - 1);
                EXPECT_EQ (l->getText (value, 100), v->getText (value, 100));
            }
            continue;
        }
        // A whole number from the LV2's lowest to its highest value: the VST3 takes as many values
        // at the same places, and where it shows them all as numbers, they are the same numbers.
        const auto lowest = l->getText (0.0f, 100).getIntValue();
        const auto highest = l->getText (1.0f, 100).getIntValue();
        ASSERT_LT (lowest, highest);
        const int count = highest - lowest + 1;
        const int checked = count <= 256 ? count : 2;
        juce::StringArray vst3Texts, lv2Texts;
        for (int k = 0; k < checked; ++k)
        {
            const auto value = static_cast<float> (k) / static_cast<float> (checked - 1);
            vst3Texts.addIfNotAlreadyThere (v->getText (value, 100));
            lv2Texts.add (l->getText (value, 100));
        }
        EXPECT_EQ (vst3Texts.size(), checked);
        bool plainNumbers = true;
        for (const auto& text : vst3Texts)
            plainNumbers = plainNumbers && text.containsOnly ("-0123456789");
        if (plainNumbers)
            EXPECT_EQ (lv2Texts, vst3Texts);
    }
}

// The same notes and parameter values through both formats give the same samples, bit for bit.
TEST (Lv2Sound, PlaysTheSameSamplesAsTheVst3)
{
    // Non-default values by name: a value and the number of values the parameter takes.
    const std::tuple<const char*, int, int> settings[] = {
        { "Native/Perfect Pitch", 0, 2 }, { "Command", 1, 9 }, { "Command Speed", 2, 16 },
        { "Command Steps", 3, 256 }, { "Global Noise", 5, 32 }, { "Global Volume", 12, 16 },
    };

    for (const double rate : { 44100.0, 48000.0 })
        for (const int block : { 64, 512 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, blocks of " + juce::String (block));
            auto lv2 = loadLv2 (rate, block);
            auto vst3 = loadVst3 (rate, block);
            ASSERT_NE (lv2, nullptr);
            ASSERT_NE (vst3, nullptr);
            for (const auto& [name, value, count] : settings)
            {
                auto* v = parameterNamed (*vst3, name);
                auto* l = parameterNamed (*lv2, name);
                ASSERT_NE (v, nullptr);
                ASSERT_NE (l, nullptr);
                const auto normalised = static_cast<float> (value) / static_cast<float> (count - 1);
                v->setValueNotifyingHost (normalised);
                l->setValueNotifyingHost (normalised);
            }

            const auto at = [rate] (double seconds) { return static_cast<int> (seconds * rate); };
            // Within blocks and on their edges; two keys held at once; a rest; the last note held.
            const std::vector<TimedMessage> messages = {
                { 100, juce::MidiMessage::noteOn (1, 57, 0.8f) },
                { at (0.10), juce::MidiMessage::noteOn (1, 64, 0.5f) },
                { at (0.20), juce::MidiMessage::noteOff (1, 64) },
                { at (0.30), juce::MidiMessage::noteOff (1, 57) },
                { 512 * 40, juce::MidiMessage::noteOn (1, 69, 1.0f) },
                { 512 * 40 + 63, juce::MidiMessage::noteOn (1, 45, 1.0f) },
            };
            const int frames = at (0.6);
            const auto fromLv2 = play (*lv2, rate, block, frames, messages);
            const auto fromVst3 = play (*vst3, rate, block, frames, messages);

            int sounding = 0;
            for (const auto v : fromVst3[0])
                sounding += v != 0.0f ? 1 : 0;
            EXPECT_GT (sounding, frames / 20);
            for (size_t c = 0; c < 2; ++c)
            {
                SCOPED_TRACE ("channel " + juce::String (static_cast<int> (c) + 1));
                ASSERT_EQ (fromLv2[c].size(), fromVst3[c].size());
                size_t differing = 0, first = 0;
                for (size_t i = fromLv2[c].size(); i-- > 0;)
                    if (fromLv2[c][i] != fromVst3[c][i])
                        ++differing, first = i;
                EXPECT_EQ (differing, 0u) << "first at frame " << first;
            }
        }
}

// A chord in each key mode through both formats: the same samples, bit for bit.
const char* const vrellKeyModeNames[] = { "Mono", "Arpeggio", "Poly" };

TEST (Lv2Sound, PlaysChordsInEveryKeyModeAsTheVst3Does)
{
    constexpr double rate = 48000.0;
    const std::vector<TimedMessage> chord = {
        { 10, juce::MidiMessage::noteOn (1, 57, 0.8f) },   { 700, juce::MidiMessage::noteOn (1, 61, 0.8f) },
        { 900, juce::MidiMessage::noteOn (1, 64, 0.8f) },  { 3000, juce::MidiMessage::noteOn (1, 69, 0.8f) },
        { 9000, juce::MidiMessage::noteOff (1, 61) },      { 15000, juce::MidiMessage::noteOff (1, 57) },
    };
    std::vector<std::vector<float>> heard;
    for (const int mode : { 0, 1, 2 })
    {
        SCOPED_TRACE (vrellKeyModeNames[mode]);
        auto lv2 = loadLv2 (rate, 256);
        auto vst3 = loadVst3 (rate, 256);
        ASSERT_NE (lv2, nullptr);
        ASSERT_NE (vst3, nullptr);
        for (auto* plugin : { lv2.get(), vst3.get() })
        {
            auto* keyMode = parameterNamed (*plugin, "Key Mode");
            auto* order = parameterNamed (*plugin, "Arp Order");
            ASSERT_NE (keyMode, nullptr);
            ASSERT_NE (order, nullptr);
            // By normalised value, as the other settings here: mode of three, Up-Down of four.
            keyMode->setValueNotifyingHost (static_cast<float> (mode) / 2.0f);
            order->setValueNotifyingHost (2.0f / 3.0f);
        }
        const auto fromLv2 = play (*lv2, rate, 256, 20000, chord);
        const auto fromVst3 = play (*vst3, rate, 256, 20000, chord);
        EXPECT_EQ (fromLv2[0], fromVst3[0]);
        EXPECT_GT (*std::max_element (fromVst3[0].begin(), fromVst3[0].end()), 0.0f);
        heard.push_back (fromVst3[0]);
    }
    ASSERT_EQ (heard.size(), 3u);
    EXPECT_NE (heard[0], heard[1]);
    EXPECT_NE (heard[1], heard[2]);
}

// A state saved through one LV2 instance and restored into a fresh one gives the same bank, cell
// for cell and name for name, and the same parameters.
TEST (Lv2State, CarriesTheWholeBankToAFreshInstance)
{
    const auto demoText = juce::File (VRELL_DEMO_BANK).loadFileAsString();
    const auto demo = juce::JSON::parse (demoText);
    ASSERT_TRUE (demo.isObject());

    // The first instance is given the demo bank and a quieter voice through its own state.
    auto first = loadLv2();
    ASSERT_NE (first, nullptr);
    const Lv2State initial (stateOf (*first));
    ASSERT_TRUE (initial.found()) << initial.turtle;
    auto xml = initial.pluginXml();
    ASSERT_NE (xml, nullptr);
    auto* bank = xml->getChildByName ("Bank");
    ASSERT_NE (bank, nullptr);
    EXPECT_NE (firstDifference (juce::JSON::parse (bank->getAllSubText()), demo), "")
        << "the demo bank must differ from the bank a new instance starts with";
    bank->deleteAllTextElements();
    bank->addTextElement (demoText);
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        if (param->getStringAttribute ("id") == "noteVol")
            param->setAttribute ("value", 9.0);
    const auto edited = initial.withPluginXml (*xml);
    first->setStateInformation (edited.getData(), static_cast<int> (edited.getSize()));

    // Saved through the first, restored into a fresh one, saved again.
    const auto saved = stateOf (*first);
    auto second = loadLv2();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    const Lv2State restored (stateOf (*second));
    auto restoredXml = restored.pluginXml();
    ASSERT_NE (restoredXml, nullptr);
    auto* restoredBank = restoredXml->getChildByName ("Bank");
    ASSERT_NE (restoredBank, nullptr);
    EXPECT_EQ (firstDifference (juce::JSON::parse (restoredBank->getAllSubText()), demo), "");

    auto* volume = restoredXml->getChildByAttribute ("id", "noteVol");
    ASSERT_NE (volume, nullptr);
    EXPECT_EQ (volume->getDoubleAttribute ("value"), 9.0);
    // And the plug-in's own bytes are the ones the first instance saved.
    EXPECT_EQ (restored.turtle.substring (restored.begin, restored.end),
               Lv2State (saved).turtle.substring (Lv2State (saved).begin, Lv2State (saved).end));
}

// The factory library: its list, the banks it names (every instrument named, audible and unlike
// every other), and the programs through which hosts and the window load them.

#include "PluginProcessor.h"
#include "bank/Documents.h"
#include "bank/JsonText.h"
#include "library/FactoryLibrary.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

namespace
{
const juce::File kExamples { VRELL_EXAMPLES_DIR };

struct ListCase
{
    const char* text;
    std::vector<std::pair<const char*, const char*>> entries;
};

TEST (FactoryList, ReadsFileAndNameSkippingCommentsAndBrokenLines)
{
    const ListCase cases[] = {
        { "a.vrellall\tA\r\nb.vrellall\tBe Sea\n", { { "a.vrellall", "A" }, { "b.vrellall", "Be Sea" } } },
        { "# comment\ta\n\n a.vrellall \t A  \n", { { "a.vrellall", "A" } } },
        { "no tab here\n\tno file\nno name\t\nc.vrellall\tC", { { "c.vrellall", "C" } } },
        { "", {} },
        // Not UTF-8: a cut sequence, and overlong ones (E0 90 8D for U+040D), which made the
        // framework's string copies write past their end.
        { "a.vrellall\tA\n\xe2\x82", {} },
        { "\t\xe0\x90\x8d" "n\xe0\x90\x8d\xe0\x90\x8d\xe0\x90\x8d" "V\xe0\x90\x8d\xe0\x90\x8d" "V\xe0\x90\x8d\xe0\x90\x8d", {} },
        { "a.vrellall\t\xc0\xc1", {} },
        { "d.vrellall\tD\xc3\xa9j\xc3\xa0 vu \xf0\x9f\x8e\xb9", { { "d.vrellall", "D\xc3\xa9j\xc3\xa0 vu \xf0\x9f\x8e\xb9" } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto entries = vrell::parseFactoryList (juce::String::fromUTF8 (c.text));   // the bytes as they are
        ASSERT_EQ (entries.size(), c.entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
        {
            EXPECT_EQ (entries[i].fileName, juce::String::fromUTF8 (c.entries[i].first));
            EXPECT_EQ (entries[i].name, juce::String::fromUTF8 (c.entries[i].second));
        }
    }
}

// The library built into the plug-in is the list under examples/, every file of it, in order.
TEST (FactoryLibrary, HoldsEveryListedBankInTheListsOrder)
{
    const auto listed = vrell::parseFactoryList (kExamples.getChildFile ("factory-banks.txt").loadFileAsString());
    const auto& library = vrell::FactoryLibrary::get();
    ASSERT_GE (listed.size(), 6u);   // the demo and at least five themed banks
    ASSERT_EQ (library.size(), static_cast<int> (listed.size()));

    std::set<juce::String> names;
    for (int i = 0; i < library.size(); ++i)
    {
        SCOPED_TRACE (listed[static_cast<size_t> (i)].fileName);
        EXPECT_EQ (library.name (i), listed[static_cast<size_t> (i)].name);
        EXPECT_TRUE (names.insert (library.name (i)).second) << "two banks called " << library.name (i);
        const auto file = kExamples.getChildFile (listed[static_cast<size_t> (i)].fileName);
        ASSERT_TRUE (file.existsAsFile());
        EXPECT_EQ (vrell::toJsonText (library.document (i)), vrell::toJsonText (juce::JSON::parse (file)));
    }
}

// A file in the bank folder with a factory bank's name is the musician's: only an untouched copy
// counts as the factory's, and a damaged one (here nested far deeper than any document) is read
// without fault.
TEST (FactoryLibrary, TellsAnUntouchedCopyFromAnEditedOrDamagedOne)
{
    const auto& library = vrell::FactoryLibrary::get();
    ASSERT_GT (library.size(), 0);
    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto copy = folder.getFile().getChildFile (library.fileName (0));
    const auto original = kExamples.getChildFile (library.fileName (0)).loadFileAsString();

    ASSERT_TRUE (copy.replaceWithText (original));
    EXPECT_TRUE (library.isFactoryCopy (copy));
    ASSERT_TRUE (copy.replaceWithText (original.replaceFirstOccurrenceOf ("\"samples\"", "\"samples\" ").replace ("0", "1")));
    EXPECT_FALSE (library.isFactoryCopy (copy));
    ASSERT_TRUE (copy.replaceWithText (juce::String::repeatedString ("[", 1 << 20)));
    EXPECT_FALSE (library.isFactoryCopy (copy));
    ASSERT_TRUE (copy.replaceWithText ("{\"type\": \"Vrell_All\", \"samples\": [1e99999999999999999999"));
    EXPECT_FALSE (library.isFactoryCopy (copy));
    EXPECT_FALSE (library.isFactoryCopy (folder.getFile().getChildFile ("elsewhere.vrellall")));
    folder.getFile().deleteRecursively();
}

struct Instrument
{
    juce::String bank, name;
    int bankIndex, sample;
};

std::vector<Instrument> themedInstruments()
{
    const auto& library = vrell::FactoryLibrary::get();
    std::vector<Instrument> instruments;
    for (int b = 0; b < library.size(); ++b)
    {
        if (library.fileName (b) == "demo.vrellall")
            continue;
        for (int i = 0; i < vrell::kNumSamples; ++i)
            instruments.push_back ({ library.name (b), library.document (b)["samples"][i]["name"].toString(), b, i });
    }
    return instruments;
}

TEST (FactoryLibrary, EveryThemedBankNamesSixteenInstrumentsAndTheOrnamentsTheyUse)
{
    const auto instruments = themedInstruments();
    ASSERT_GE (instruments.size(), 80u);

    std::set<juce::String> names;
    for (const auto& instrument : instruments)
    {
        EXPECT_FALSE (instrument.name.startsWith ("Sample #")) << instrument.bank << " " << instrument.sample + 1;
        EXPECT_LE (instrument.name.length(), 16) << instrument.name;
        EXPECT_TRUE (names.insert (instrument.bank + "/" + instrument.name).second) << instrument.name;
    }

    const auto& library = vrell::FactoryLibrary::get();
    for (int b = 0; b < library.size(); ++b)
    {
        const auto& ornaments = library.document (b)["ornaments"];
        ASSERT_EQ (ornaments.size(), 16) << library.name (b);
        EXPECT_FALSE (ornaments[0]["name"].toString().startsWith ("Ornament #")) << library.name (b) << " has no ornament";
    }
}

// One held note and its release through the processor, at the parameters of a fresh instance.
std::vector<float> renderNote (VrellAudioProcessor& processor, int sample, int key)
{
    auto* parameter = processor.getParameters().getParameter (vrell::ParamIDs::sample);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (static_cast<float> (sample + 1)));

    constexpr int kBlock = 512, kHeld = 44100, kFrames = 44100 + 11025;
    processor.prepareToPlay (44100.0, kBlock);
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, kBlock);
    for (int start = 0; start < kFrames; start += kBlock)
    {
        juce::MidiBuffer midi;
        if (start == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, key, static_cast<juce::uint8> (100)), 0);
        if (start <= kHeld && kHeld < start + kBlock)
            midi.addEvent (juce::MidiMessage::noteOff (1, key), kHeld - start);
        processor.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + kBlock);
    }
    return out;
}

// Audible and moving: a held note that reaches a clear level and is not one constant value.
TEST (FactoryLibrary, EveryInstrumentSoundsOnLowAndHighKeysAndNoTwoSoundAlike)
{
    const auto& library = vrell::FactoryLibrary::get();
    VrellAudioProcessor processor;
    std::map<std::vector<float>, juce::String> heard;
    int loadedBank = -1;

    for (const auto& instrument : themedInstruments())
    {
        const auto what = instrument.bank + " / " + instrument.name;
        if (loadedBank != instrument.bankIndex)
        {
            ASSERT_TRUE (vrell::readBankDocument (library.document (instrument.bankIndex), processor.bank));
            loadedBank = instrument.bankIndex;
        }

        for (const int key : { 36, 60, 84 })
        {
            const auto out = renderNote (processor, instrument.sample, key);
            const auto held = std::vector<float> (out.begin(), out.begin() + 44100);
            const auto [low, high] = std::minmax_element (held.begin(), held.end());
            EXPECT_GT (*high - *low, 0.1f) << what << " on key " << key << " is silent or stuck at one level";

            if (key == 60)
            {
                const auto [entry, isNew] = heard.emplace (out, what);
                EXPECT_TRUE (isNew) << what << " sounds exactly like " << entry->second;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Programs: the default bank, then the factory banks.

bool bankEquals (const vrell::Bank& bank, const juce::var& document)
{
    vrell::Bank expected;
    vrell::readBankDocument (document, expected);
    return vrell::toJsonText (vrell::bankDocument (bank)) == vrell::toJsonText (vrell::bankDocument (expected));
}

struct ProgramChanges : juce::AudioProcessorListener
{
    explicit ProgramChanges (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~ProgramChanges() override { processor.removeListener (this); }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        stateChanges += details.nonParameterStateChanged ? 1 : 0;
        programChanges += details.programChanged ? 1 : 0;
    }
    juce::AudioProcessor& processor;
    int stateChanges = 0, programChanges = 0;
};

TEST (Programs, AreTheDefaultBankThenTheFactoryBanks)
{
    const auto& library = vrell::FactoryLibrary::get();
    VrellAudioProcessor processor;
    ASSERT_EQ (processor.getNumPrograms(), 1 + library.size());
    EXPECT_EQ (processor.getProgramName (0), "Default");
    for (int i = 0; i < library.size(); ++i)
        EXPECT_EQ (processor.getProgramName (i + 1), library.name (i));

    // A fresh instance keeps the default bank and its default state.
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (bankEquals (processor.bank, vrell::bankDocument (vrell::Bank())));
    EXPECT_EQ (processor.loadedBank.name(), "Default");
    EXPECT_FALSE (processor.loadedBank.isChanged (processor.bank));
}

TEST (Programs, ChoosingOneLoadsItsBankAsOneUndoStepAndTellsTheHost)
{
    const auto& library = vrell::FactoryLibrary::get();
    VrellAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    ProgramChanges host (processor);
    auto& tree = processor.getParameters();
    auto* volume = tree.getParameter (vrell::ParamIDs::noteVol);
    volume->setValueNotifyingHost (volume->convertTo0to1 (9.0f));
    auto parameterValues = [&tree]
    {
        std::vector<float> values;
        for (const auto& parameter : vrell::kParameters)
            values.push_back (tree.getRawParameterValue (parameter.id)->load());
        return values;
    };
    const auto parametersBefore = parameterValues();

    for (int program = 1; program < processor.getNumPrograms(); ++program)
    {
        SCOPED_TRACE (program);
        const auto undoSteps = processor.bankHistory.numUndoSteps();
        processor.setCurrentProgram (program);
        EXPECT_EQ (processor.getCurrentProgram(), program);
        EXPECT_TRUE (bankEquals (processor.bank, library.document (program - 1)));
        EXPECT_EQ (processor.bankHistory.numUndoSteps(), undoSteps + 1);
        EXPECT_EQ (processor.loadedBank.name(), library.name (program - 1));
        EXPECT_FALSE (processor.loadedBank.isChanged (processor.bank));
    }
    EXPECT_GE (host.stateChanges, library.size());
    EXPECT_GE (host.programChanges, library.size());

    // The parameters are the musician's: a bank holds none.
    EXPECT_EQ (parameterValues(), parametersBefore);

    // One undo goes back to the bank before, the default program to the default bank.
    ASSERT_TRUE (processor.undoBankChange());
    EXPECT_TRUE (bankEquals (processor.bank, library.document (library.size() - 2)));
    processor.setCurrentProgram (0);
    EXPECT_TRUE (bankEquals (processor.bank, vrell::bankDocument (vrell::Bank())));

    // Out of range: nothing.
    const auto undoSteps = processor.bankHistory.numUndoSteps();
    processor.setCurrentProgram (processor.getNumPrograms());
    processor.setCurrentProgram (-1);
    EXPECT_EQ (processor.bankHistory.numUndoSteps(), undoSteps);
}

// A host may restore a preset on its own thread: the load still happens on the message thread,
// as an undo step, before the call returns.
TEST (Programs, ChosenFromAnotherThreadLoadAsAnUndoStepBeforeTheCallReturns)
{
    const auto& library = vrell::FactoryLibrary::get();
    VrellAudioProcessor processor;
    std::atomic<bool> returned { false };
    bool loadedWhenReturned = false;

    std::thread host ([&]
                      {
                          processor.setCurrentProgram (2);
                          loadedWhenReturned = bankEquals (processor.bank, library.document (1));
                          returned = true;
                      });
    while (! returned)
        testing_support::deliverPostedMessages();
    host.join();

    EXPECT_TRUE (loadedWhenReturned);
    EXPECT_EQ (processor.bankHistory.numUndoSteps(), 1u);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
}

// ... and when the message thread does not answer, the host's thread loads it after a wait,
// as a host state restore does (a fresh history); the late message then changes nothing.
TEST (Programs, ChosenFromAnotherThreadWhileTheMessageThreadIsBusyLoadAfterAWait)
{
    const auto& library = vrell::FactoryLibrary::get();
    VrellAudioProcessor processor;
    processor.setCurrentProgram (1);
    ASSERT_EQ (processor.bankHistory.numUndoSteps(), 1u);

    std::thread host ([&] { processor.setCurrentProgram (3); });
    host.join();   // the message thread is this one, and it is busy waiting here

    EXPECT_TRUE (bankEquals (processor.bank, library.document (2)));
    EXPECT_EQ (processor.getCurrentProgram(), 3);
    EXPECT_EQ (processor.loadedBank.name(), library.name (2));
    EXPECT_EQ (processor.bankHistory.numUndoSteps(), 0u);

    testing_support::deliverPostedMessages();
    EXPECT_TRUE (bankEquals (processor.bank, library.document (2)));
    EXPECT_EQ (processor.bankHistory.numUndoSteps(), 0u);
}

TEST (LoadedBank, NamesTheBankAndMarksItChangedUntilTheEditIsUndone)
{
    VrellAudioProcessor processor;
    processor.setCurrentProgram (2);
    const auto name = processor.getProgramName (2);
    EXPECT_EQ (processor.loadedBank.name(), name);

    struct Edit
    {
        const char* what;
        std::function<void (vrell::Bank&)> apply;
    };
    const Edit edits[] = {
        { "a step's volume", [] (vrell::Bank& b) { b.envData[3][0].set (b.envData[3][0].get() ^ 1); } },
        { "an ornament's loop", [] (vrell::Bank& b) { b.ornamentLoopEnd[16].set (b.ornamentLoopEnd[16].get() + 1); } },
        { "a sample's name", [] (vrell::Bank& b) { b.sampleNames.set (15, "Renamed"); } },
    };
    for (const auto& edit : edits)
    {
        SCOPED_TRACE (edit.what);
        processor.beginBankEdit();
        edit.apply (processor.bank);
        processor.endBankEdit();
        EXPECT_TRUE (processor.loadedBank.isChanged (processor.bank));
        EXPECT_EQ (processor.loadedBank.name(), name);
        ASSERT_TRUE (processor.undoBankChange());
        EXPECT_FALSE (processor.loadedBank.isChanged (processor.bank));
    }

    // A project's bank restored from the host's state is the project's.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    VrellAudioProcessor other;
    other.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    EXPECT_EQ (other.loadedBank.name(), vrell::LoadedBank::kProjectName);
    EXPECT_FALSE (other.loadedBank.isChanged (other.bank));
}
} // namespace

// The host state block: the parameter tree's XML with the whole bank in a <Bank> child.

#include "BankTestSupport.h"
#include "bank/BankFiles.h"
#include "bank/Documents.h"
#include "bank/HostState.h"
#include "bank/JsonText.h"

#include <gtest/gtest.h>

#include <thread>

using namespace vrell;
using banktest::snapshot;

namespace
{
// Asks the processor for its state through getStateInformation, the same call a host makes when it
// saves a project.
juce::MemoryBlock stateOf (VrellAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restore (VrellAudioProcessor& processor, const juce::MemoryBlock& block)
{
    // Passes the block in as a pointer and an int size, the same entry point a host uses when it
    // restores a project.
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

void setPlain (VrellAudioProcessor& processor, const char* id, float value)
{
    auto* p = processor.getParameters().getParameter (id);
    // Converts the plain value to the parameter's 0..1 range before it is set, so that raw() reads
    // back the same plain number; for example, 3.0 for cmdType reads back as 3.0.
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

float raw (VrellAudioProcessor& processor, const char* id)
{
    // Reads the value in plain units, not normalised to 0..1, which lets the tests compare it
    // directly with the value passed to setPlain.
    return processor.getParameters().getRawParameterValue (id)->load();
}

// A state block in the framework's wrapper around the given XML text.
juce::MemoryBlock wrap (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    // The header is two 32-bit ints, the magic number and then the UTF-8 byte count, followed by
    // the text and a terminating zero byte; "<Parameters/>" has 13 bytes, so the block is 8 + 13 +
    // 1 = 22 bytes.
    out.writeInt ((int) kStateMagic);
    out.writeInt (xmlText.getNumBytesAsUTF8());
    out << xmlText;
    out.writeByte (0);
    out.flush();
    return block;
}

juce::String xmlTextOf (const juce::MemoryBlock& block)
{
    // Skips the 8-byte header and drops the trailing zero byte, so the 22-byte block for
    // "<Parameters/>" gives back its 13 bytes of text.
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
}

void fillOddBank (Bank& bank)
{
    banktest::fillDistinct (bank, 9);
    // These names carry characters that XML and JSON must escape, non-ASCII UTF-8, an empty name,
    // a 10000-character name, and CR LF, a tab and "]]>", so that a save which fails to escape any
    // of them cannot round-trip.
    bank.sampleNames.set (0, "a \"quoted\" <tag> & \\ back");
    bank.sampleNames.set (1, juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9 \xf0\x9f\x8e\xb5"));
    // Sample name 2 is left empty on purpose; the threaded test below relies on it being the only
    // empty name.
    bank.sampleNames.set (2, "");
    bank.sampleNames.set (3, juce::String::repeatedString ("ab", 5000));
    bank.ornamentNames.set (4, "line\r\nbreak\ttab]]>");
}
} // namespace

TEST (HostState, RoundTripRestoresEverythingAndIsByteIdentical)
{
    VrellAudioProcessor source;
    fillOddBank (source.bank);
    setPlain (source, "cmdType", 3.0f);
    setPlain (source, "noteVol", 9.0f);
    source.markTrackerDataDirty();
    const auto saved = stateOf (source);

    // The saved text is parameter XML whose root is Parameters, with a Bank child that holds the
    // bank's JSON text.
    const auto xml = juce::parseXML (xmlTextOf (saved));
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("Parameters"));
    ASSERT_NE (xml->getChildByName ("Bank"), nullptr);
    // The same text, but for the line ends that the XML reader turns into LF.
    EXPECT_EQ (juce::StringArray::fromLines (xml->getChildByName ("Bank")->getAllSubText()),
               juce::StringArray::fromLines (toJsonText (bankDocument (source.bank))));

    VrellAudioProcessor restored;
    restore (restored, saved);
    EXPECT_TRUE (snapshot (restored.bank) == snapshot (source.bank));
    EXPECT_FLOAT_EQ (raw (restored, "cmdType"), 3.0f);
    EXPECT_FLOAT_EQ (raw (restored, "noteVol"), 9.0f);
    // Saving the restored processor gives the same bytes, so the restore neither drops nor adds
    // any state.
    EXPECT_EQ (stateOf (restored), saved);
    // After a restore the Bank element is not left inside the parameter tree, so the bank exists
    // only in processor.bank.
    EXPECT_FALSE (restored.getParameters().state.getChildWithName ("Bank").isValid());
}

TEST (HostState, ProjectAndFileGiveTheSameBank)
{
    // Save All, then a project round trip, then loading the file back: the same bank, cell for
    // cell and name for name.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vrell-state", "", false);
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("song.vrellall");

    VrellAudioProcessor source;
    fillOddBank (source.bank);
    ASSERT_TRUE (saveDocumentFile (file, kBankFileExtension, toJsonText (bankDocument (source.bank))));

    VrellAudioProcessor project;
    restore (project, stateOf (source));

    VrellAudioProcessor fromFile;
    ASSERT_TRUE (loadBankFile (file, fromFile.bank));

    EXPECT_TRUE (snapshot (project.bank) == snapshot (source.bank));
    EXPECT_TRUE (snapshot (fromFile.bank) == snapshot (source.bank));
    folder.deleteRecursively();
}

TEST (HostState, BlocksThatAreNotOursChangeNothing)
{
    VrellAudioProcessor source;
    fillOddBank (source.bank);
    setPlain (source, "cmdSteps", 12.0f);
    const auto good = stateOf (source);
    const auto goodText = xmlTextOf (good);

    std::vector<juce::MemoryBlock> hostile;
    // Truncated copies of a good block: half of it, 20 bytes short, 7 bytes (less than the 8-byte
    // header) and 9 bytes (the header plus one byte).
    for (const auto size : { good.getSize() / 2, good.getSize() - 20, (size_t) 7, (size_t) 9 })
        hostile.emplace_back (good.getData(), size);

    // The fixed seed makes the random blocks the same on every run.
    juce::Random random (99);
    for (int i = 0; i < 30; ++i)
    {
        // nextInt (5000) gives 0 to 4999, so the noise blocks are 1 to 5000 bytes long and never
        // empty.
        juce::MemoryBlock noise ((size_t) random.nextInt (5000) + 1);
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        if (i % 2 == 0) // random bytes behind a valid wrapper header
            noise.copyFrom (good.getData(), 0, juce::jmin ((size_t) 8, noise.getSize()));
        hostile.push_back (noise);
    }

    // bankStart is the index just past the 6 characters of "<Bank>", where the bank's JSON text
    // begins.
    const auto bankStart = goodText.indexOf ("<Bank>") + 6;
    const juce::String texts[] = {
        goodText.replace ("<Parameters", "<Parameterz").replace ("</Parameters>", "</Parameterz>"),
        goodText.replace ("Vrell_All", "Vrell_Sample"),
        goodText.substring (0, bankStart) + "{\"type\": " + goodText.substring (bankStart),
        goodText.replace ("</Bank>", "</Bank><Bank>" + goodText.substring (bankStart, goodText.indexOf ("</Bank>")) + "</Bank>"),
        goodText.replace ("<Bank>", "<Bank>[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["),
        goodText.replace ("<Parameters", "<!DOCTYPE p [<!ENTITY a \"&a;\">]><Parameters"),
        goodText.replace ("</Parameters>", juce::String::repeatedString ("<x>", 100000) + "</Parameters>"),
        goodText.replace ("<Bank>", "<Bank></Bank><Bank>"),
        goodText + juce::String::fromUTF8 ("<?\xe0\x89", 4),
        goodText.replace ("<Bank>", "<?x?> text<Bank>"),   // sent the framework's reader round for ever
        goodText.replace ("</Parameters>", "&#x"),          // the reader stepped past the end
        goodText.replace ("value=\"12.0\"", "value=\"1e99999999999\"").replace ("value=\"12\"", "value=\"1e99999999999\""),
    };
    for (const auto& text : texts)
    {
        // Each variant must actually differ from the good text; a replace that matched nothing
        // would otherwise quietly test the good block again.
        EXPECT_NE (text, goodText);
        hostile.push_back (wrap (text));
    }

    VrellAudioProcessor target;
    fillOddBank (target.bank);
    target.bank.sampleNames.set (5, "target's own");
    setPlain (target, "gateOn", 5.0f);
    const auto before = stateOf (target);
    const auto bankBefore = snapshot (target.bank);

    for (const auto& block : hostile)
        restore (target, block);
    // A null pointer and a negative size must also be ignored.
    target.setStateInformation (nullptr, 0);
    target.setStateInformation (good.getData(), -1);

    // After every hostile block, the state saves to the same bytes as before, so no block changed
    // the parameters or the bank even in part.
    EXPECT_EQ (stateOf (target), before);
    EXPECT_TRUE (snapshot (target.bank) == bankBefore);
    EXPECT_FLOAT_EQ (raw (target, "gateOn"), 5.0f);
}

TEST (HostState, WithoutBankTheParametersChangeAndTheBankStays)
{
    VrellAudioProcessor source;
    setPlain (source, "noteVol", 4.0f);
    auto xml = juce::parseXML (xmlTextOf (stateOf (source)));
    ASSERT_NE (xml, nullptr);
    // Removes the Bank child and rewraps the XML with the framework's own copyXmlToBinary, giving
    // a state block that has parameters but no bank.
    xml->deleteAllChildElementsWithTagName ("Bank");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);

    VrellAudioProcessor target;
    fillOddBank (target.bank);
    const auto bankBefore = snapshot (target.bank);
    restore (target, block);

    EXPECT_FLOAT_EQ (raw (target, "noteVol"), 4.0f);
    EXPECT_TRUE (snapshot (target.bank) == bankBefore);
}

TEST (HostState, AHostMayRestoreFromAnotherThread)
{
    VrellAudioProcessor source;
    fillOddBank (source.bank);
    const auto saved = stateOf (source);

    VrellAudioProcessor target;
    // An open editor means the restore has something to repaint, so that path runs while the host
    // thread works.
    std::unique_ptr<juce::AudioProcessorEditor> editor (target.createEditorIfNeeded());
    // The restore runs off the message thread, as some hosts call it, while the loop below reads
    // the bank at the same time.
    std::thread host ([&] { restore (target, saved); });

    // Meanwhile the message thread reads the names, as the painting grid does, and stamps.
    for (int n = 0; n < 200; ++n)
    {
        for (int i = 0; i < kNumSamples; ++i)
            EXPECT_FALSE (target.bank.sampleNames.get (i).isEmpty() && i != 2);
        target.markTrackerDataDirty();
    }
    host.join();
    // Delivers the messages the restore posted before the editor is destroyed.
    banktest::deliverPostedMessages(); // the editor's repaint arrives here

    EXPECT_TRUE (snapshot (target.bank) == snapshot (source.bank));
    editor.reset();
}

TEST (HostState, ReaderRejectsWhatTheFrameworkWouldMishandle)
{
    // The pure reader, as the fuzz target drives it.
    VrellAudioProcessor source;
    const auto good = stateOf (source);
    // The reader splits the block into the parameter XML, with its Bank child removed, and the
    // bank document as a separate value.
    const auto parsed = readHostState (good.getData(), good.getSize(), "Parameters");
    ASSERT_TRUE (parsed.has_value());
    EXPECT_EQ (parsed->parameters->getChildByName ("Bank"), nullptr);
    EXPECT_NE (documentOfType (parsed->bankDocument, kBankDocumentType), nullptr);

    // A declared length beyond the block is cut to the block (hosts append their own data).
    auto longer = wrap ("<Parameters/>");
    // The second 32-bit word is the declared text length; 1 << 30 is 1073741824, far beyond the
    // 22-byte block, yet the read still succeeds.
    static_cast<juce::uint32*> (longer.getData())[1] = 1u << 30;
    EXPECT_TRUE (readHostState (longer.getData(), longer.getSize(), "Parameters").has_value());

    // The reader is refused DOCTYPE declarations, more than kMaxStateTags tags, processing
    // instructions other than the opening XML declaration, and any entity or character reference
    // that is incomplete.
    EXPECT_FALSE (isSafeForXmlReader ("<!DOCTYPE a><a/>"));
    EXPECT_FALSE (isSafeForXmlReader (juce::String::repeatedString ("<a>", kMaxStateTags + 1)));
    EXPECT_TRUE (isSafeForXmlReader ("<a x=\"1\">&lt;&#233;</a>"));
    EXPECT_TRUE (isSafeForXmlReader ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <a/>"));
    EXPECT_FALSE (isSafeForXmlReader ("<a><?p?>text</a>"));
    for (const char* reference : { "&amp;", "&#10;", "&#xE9;", "&quot;" })
        EXPECT_TRUE (isSafeForXmlReader (juce::String ("<a x=\"") + reference + "\">" + reference + "</a>")) << reference;
    // Each of these is a reference that is cut off, empty, malformed or broken by a space, placed
    // at the end of the text.
    for (const char* cut : { "&#x", "&#", "&", "&#;", "&#x;", "&amp", "&#12a;", "& amp;" })
        EXPECT_FALSE (isSafeForXmlReader (juce::String ("<a>") + cut)) << cut;
}

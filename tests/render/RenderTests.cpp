// vrell-render against the processor it links: the same song and settings give the same
// samples as driving VrellAudioProcessor::processBlock directly, in other block sizes; and every
// bad input is one line on stderr, a non-zero exit and no file left behind.

#include "PluginProcessor.h"
#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

using namespace vrell::test;

namespace
{
// One parameter setting: `value` is in the parameter's own units, not 0 to 1 (setPlain converts
// it), and `seconds` is when it takes effect; the initial list ignores `seconds`.
struct Change
{
    double seconds;
    const char* id;
    float value;
};

// A small bank: sample 1 a decaying square that loops steps 1-3, sample 2 plain noise, and
// ornament 1 a major arpeggio. The other members take the reading rules' defaults.
juce::String testBankDocument()
{
    // Builds a 64-entry column: the `head` values first, then `rest` until there are 64. For
    // example { 15, 12, 10, 8 } with 0 gives 15, 12, 10, 8 and sixty zeros. A head longer than 64
    // is kept whole, since the loop only pads.
    auto column = [] (std::initializer_list<int> head, int rest) {
        juce::Array<juce::var> values;
        for (int v : head)
            values.add (v);
        while (values.size() < 64)
            values.add (rest);
        return juce::var (values);
    };

    juce::Array<juce::var> samples, ornaments;
    // Sixteen samples and sixteen ornaments. Only the first two samples get data, and every
    // ornament is the same 0, 4, 7 arpeggio looping over its three steps.
    for (int i = 0; i < 16; ++i)
    {
        auto* sample = new juce::DynamicObject();
        sample->setProperty ("name", "Test " + juce::String (i + 1));
        if (i == 0)
        {
            sample->setProperty ("envData", column ({ 15, 12, 10, 8 }, 0));
            sample->setProperty ("maskNData", column ({}, 0));
            sample->setProperty ("maskEData", column ({}, 0));
            sample->setProperty ("loopStart", 1);
            sample->setProperty ("loopEnd", 3);
        }
        else if (i == 1)
        {
            sample->setProperty ("envData", column ({}, 13));
            sample->setProperty ("noiseData", column ({}, 4));
            sample->setProperty ("maskTData", column ({}, 0));
            sample->setProperty ("maskEData", column ({}, 0));
        }
        // The var takes the DynamicObject by reference count, so the raw `new` is not deleted
        // here.
        samples.add (juce::var (sample));

        auto* ornament = new juce::DynamicObject();
        ornament->setProperty ("name", "Arp " + juce::String (i + 1));
        ornament->setProperty ("ornData", column ({ 0, 4, 7 }, 0));
        ornament->setProperty ("loopStart", 0);
        ornament->setProperty ("loopEnd", 2);
        ornaments.add (juce::var (ornament));
    }

    auto* root = new juce::DynamicObject();
    root->setProperty ("type", "Vrell_All");
    root->setProperty ("samples", samples);
    root->setProperty ("ornaments", ornaments);
    // Written across several lines, with up to 15 decimal places.
    return juce::JSON::toString (juce::var (root), false, 15);
}

// What a DAW does when it restores a project: the host state with the document in <Bank>.
void restoreBank (VrellAudioProcessor& processor, const juce::String& bankText)
{
    // The XML is wrapped by copyXmlToBinary in the same binary form a host stores, so
    // setStateInformation reads it as it would read a saved project.
    juce::XmlElement state ("Parameters");
    state.createNewChildElement ("Bank")->addTextElement (bankText);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

void setPlain (VrellAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getParameters().getParameter (id);
    // An ASSERT inside a helper only returns from the helper, which is why this function returns
    // void. The calling test still carries on after an unknown id.
    ASSERT_NE (parameter, nullptr) << id;
    // convertTo0to1 maps the plain value onto the parameter's range. For example noteVol 11 of 0
    // to 15 becomes 11/15.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Rounds to the nearest frame. Tick 384 is 0.2 s, which is frame 8820 at 44.1 kHz.
juce::int64 frameOf (double seconds, double rate) { return std::llround (seconds * rate); }

// The song driven through processBlock in blocks of `blockSize`, cut where a change falls.
std::vector<float> renderDirectly (const std::vector<Note>& notes, double rate, const juce::String& bankText,
                                   const std::vector<Change>& initial, const std::vector<Change>& changes,
                                   double tailSeconds, int blockSize)
{
    VrellAudioProcessor processor;
    if (bankText.isNotEmpty())
        restoreBank (processor, bankText);
    for (const auto& c : initial)
        setPlain (processor, c.id, c.value);
    processor.prepareToPlay (rate, blockSize);

    struct Event
    {
        juce::int64 frame;
        // The stable_sort below uses this so that a key released and struck on the same frame (64
        // at tick 1664 in kSong) is sent off first and then on, as the file orders them.
        int order; // note-offs before note-ons at the same frame, as in the file
        juce::MidiMessage message;
    };
    std::vector<Event> events;
    // Starts at -1 so that a song without notes makes `total` only the tail.
    juce::int64 lastFrame = -1;
    for (const auto& n : notes)
    {
        const auto on = frameOf (n.startTick / kTicksPerSecond, rate);
        const auto off = frameOf (n.endTick / kTicksPerSecond, rate);
        events.push_back ({ on, 1, juce::MidiMessage::noteOn (1, n.key, static_cast<juce::uint8> (100)) });
        events.push_back ({ off, 0, juce::MidiMessage::noteOff (1, n.key) });
        lastFrame = std::max ({ lastFrame, on, off });
    }
    // Orders by frame first and then by `order`; events with equal keys keep their push order.
    std::stable_sort (events.begin(), events.end(),
                      [] (const Event& a, const Event& b) { return a.frame != b.frame ? a.frame < b.frame : a.order < b.order; });

    // One frame past the last event, plus the tail. For kSong at 44.1 kHz the last note-off is
    // tick 3200, about 1.667 s, which is frame 73500. Adding 1 and a 0.25 s tail of 11025 frames
    // gives 84526 frames.
    const juce::int64 total = lastFrame + 1 + frameOf (tailSeconds, rate);
    std::vector<float> out;
    // Two channels, although only channel 0 is kept.
    juce::AudioBuffer<float> buffer (2, blockSize);
    size_t nextChange = 0;
    for (juce::int64 start = 0; start < total;)
    {
        // `changes` must be sorted by time. Every change whose frame has been reached is applied
        // before the block that starts there, so the three changes at 0.8 s all land in one pass.
        while (nextChange < changes.size() && frameOf (changes[nextChange].seconds, rate) <= start)
        {
            setPlain (processor, changes[nextChange].id, changes[nextChange].value);
            ++nextChange;
        }
        auto end = std::min<juce::int64> (start + blockSize, total);
        // Cuts the block short at the next change, so each change starts a new block exactly on
        // its frame rather than being rounded to a block boundary.
        if (nextChange < changes.size())
            end = std::min (end, frameOf (changes[nextChange].seconds, rate));

        juce::MidiBuffer midi;
        // Event times are given relative to the block's first frame; events outside the block are
        // left for later blocks.
        for (const auto& e : events)
            if (e.frame >= start && e.frame < end)
                midi.addEvent (e.message, static_cast<int> (e.frame - start));

        // Never larger than `blockSize`, and with reallocation avoided this only shrinks the
        // buffer's view. Old contents are neither kept nor cleared.
        buffer.setSize (2, static_cast<int> (end - start), false, false, true);
        processor.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
        start = end;
    }
    return out;
}

juce::String settingText (const Change& c, bool timed)
{
    auto text = juce::String (c.id) + "=" + juce::String (static_cast<int> (c.value));
    return timed ? text + "@" + juce::String (c.seconds) : text;
}

int countLines (const juce::String& text)
{
    // The trailing newline is trimmed first, so "msg\n" counts as one line, not two.
    return juce::StringArray::fromLines (text.trimEnd()).size();
}

// Overlapping keys (last-note priority and the fall back to the held key), a re-struck key and
// a note that starts on the tick its predecessor ends.
const std::vector<Note> kSong {
    { 0, 768, 60 }, { 384, 1152, 67 }, { 1280, 1664, 64 }, { 1664, 2304, 64 }, { 2432, 3200, 55 },
};

// The parameter is the sample rate, for both the render and the file header.
class RendererMatchesProcessor : public ::testing::TestWithParam<double>
{
};

TEST_P (RendererMatchesProcessor, SameSamplesAsProcessBlockWithBankSettingsAndAutomation)
{
    const double rate = GetParam();
    ScratchFolder scratch;
    writeMidiFile (scratch.file ("song.mid"), kSong);
    const auto bank = testBankDocument();
    scratch.file ("bank.vrellall").replaceWithText (bank);

    // noteVol 11 goes on the command line and perfectTune 0 goes in the automation file, both with
    // no time.
    const std::vector<Change> initial { { 0.0, "noteVol", 11.0f }, { 0.0, "perfectTune", 0.0f } };
    // Changes fall inside blocks and inside notes: a sample switch mid-note, an ornament, the
    // gate command, and an envelope shape the first sample does not use.
    const std::vector<Change> changes {
        { 0.3, "sample", 2.0f }, { 0.52, "ornament", 1.0f }, { 0.61, "sample", 1.0f },
        { 0.8, "gateOn", 2.0f }, { 0.8, "gateOff", 1.0f }, { 0.8, "cmdType", 6.0f }, { 1.1, "envShape", 1.0f },
    };

    // Half the settings on the command line, half from an automation file.
    juce::StringArray arguments { scratch.file ("song.mid").getFullPathName(), "-o",
                                  scratch.file ("song.wav").getFullPathName(),
                                  "--bank", scratch.file ("bank.vrellall").getFullPathName(),
                                  "--rate", juce::String (static_cast<int> (rate)), "--bits", "32", "--tail", "0.25",
                                  "--set", settingText (initial[0], false) };
    juce::String automation = "# settings from a file\n" + settingText (initial[1], false) + "\n";
    // Even-numbered changes (0, 2, 4, 6) go on the command line and odd-numbered ones in the file,
    // each followed by a trailing comment and a blank line. The renderer must therefore merge the
    // two sources into time order, including the three changes at 0.8 s split between them.
    for (size_t i = 0; i < changes.size(); ++i)
    {
        if (i % 2 == 0)
            arguments.addArray ({ "--set", settingText (changes[i], true) });
        else
            automation << settingText (changes[i], true) << "   # a comment\n\n";
    }
    scratch.file ("song.automation").replaceWithText (automation);
    arguments.addArray ({ "--automation", scratch.file ("song.automation").getFullPathName() });

    // stdout and stderr are captured into files in the scratch folder.
    const auto result = runRenderer (arguments, scratch.get());
    ASSERT_EQ (result.exitCode, 0) << result.errors;
    EXPECT_TRUE (result.output.isEmpty() && result.errors.isEmpty()) << "not on a terminal, the renderer stays quiet";

    WavContents wav;
    ASSERT_TRUE (readWav (scratch.file ("song.wav"), wav));
    // The file must carry the rate given with --rate, and it holds a single channel.
    EXPECT_EQ (wav.sampleRate, rate);
    EXPECT_EQ (wav.channels, 1);
    EXPECT_TRUE (wav.floatingPoint);

    // A block size of 97 puts block boundaries far from where a power-of-two size would, so exact
    // equality shows that the block size does not change the samples.
    const auto expected = renderDirectly (kSong, rate, bank, initial, changes, 0.25, 97);
    ASSERT_EQ (wav.samples.size(), expected.size());
    // Compares bytes rather than floats, so even a sign difference on a zero counts as a mismatch.
    EXPECT_EQ (std::memcmp (wav.samples.data(), expected.data(), expected.size() * sizeof (float)), 0);

    // Guards against two silent renders matching trivially.
    const auto loudest = *std::max_element (expected.begin(), expected.end());
    EXPECT_GT (loudest, 0.1f) << "the comparison needs sound";
    // These two control renders show that the automation and the bank each change the sound.
    // Without them, a renderer that ignored either could still pass.
    EXPECT_NE (renderDirectly (kSong, rate, bank, initial, {}, 0.25, 512), expected)
        << "the automation must change the sound";
    EXPECT_NE (renderDirectly (kSong, rate, {}, initial, changes, 0.25, 512), expected)
        << "the bank must change the sound";
}

INSTANTIATE_TEST_SUITE_P (Rates, RendererMatchesProcessor, ::testing::Values (44100.0, 48000.0));

// No --bits or --rate is given, so this checks the defaults: 16-bit PCM at 44.1 kHz.
TEST (Renderer, SixteenBitFileHoldsTheProcessorsSamplesRoundedToPcm)
{
    ScratchFolder scratch;
    writeMidiFile (scratch.file ("song.mid"), kSong);
    const auto result = runRenderer ({ scratch.file ("song.mid").getFullPathName(), "-o",
                                       scratch.file ("out.wav").getFullPathName(), "--tail", "0" },
                                     scratch.get());
    ASSERT_EQ (result.exitCode, 0) << result.errors;

    WavContents wav;
    ASSERT_TRUE (readWav (scratch.file ("out.wav"), wav));
    EXPECT_EQ (wav.bitsPerSample, 16);
    EXPECT_FALSE (wav.floatingPoint);
    EXPECT_EQ (wav.sampleRate, 44100.0);

    const auto expected = renderDirectly (kSong, 44100.0, {}, {}, {}, 0.0, 256);
    ASSERT_EQ (wav.samples.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR (wav.samples[i], expected[i], 1.0 / 32768.0) << "frame " << i;
}

TEST (Renderer, DefaultOutputIsTheSongsNameInTheCurrentFolder)
{
    ScratchFolder scratch;
    writeMidiFile (scratch.file ("tune.mid"), kSong);
    const juce::File previous = juce::File::getCurrentWorkingDirectory();
    // The child inherits the working folder, so "tune.mid" and the default output resolve inside
    // the scratch folder.
    scratch.get().setAsCurrentWorkingDirectory();
    const auto result = runRenderer ({ "tune.mid" }, scratch.get());
    // The folder is restored before any ASSERT can return early, which would otherwise leave the
    // process in a folder the ScratchFolder is about to remove.
    previous.setAsCurrentWorkingDirectory();

    ASSERT_EQ (result.exitCode, 0) << result.errors;
    WavContents wav;
    EXPECT_TRUE (readWav (scratch.file ("tune.wav"), wav));
}

// A choice is set by its name in any case, at the start and at a time, as by its number.
TEST (Renderer, ChoicesTakeTheirNamesInAnyCase)
{
    ScratchFolder scratch;
    writeMidiFile (scratch.file ("song.mid"), kSong);
    // By the expected values below, "cLeAn" and "Clean" map to 1 and "EXACT" maps to 0, whatever
    // their case.
    const auto result = runRenderer ({ scratch.file ("song.mid").getFullPathName(), "-o",
                                       scratch.file ("out.wav").getFullPathName(), "--bits", "32", "--tail", "0.25",
                                       "--set", "output=cLeAn", "--set", "output=EXACT@0.5", "--set", "output=Clean@0.9" },
                                     scratch.get());
    ASSERT_EQ (result.exitCode, 0) << result.errors;

    WavContents wav;
    ASSERT_TRUE (readWav (scratch.file ("out.wav"), wav));
    const auto expected = renderDirectly (kSong, 44100.0, {}, { { 0.0, "output", 1.0f } },
                                          { { 0.5, "output", 0.0f }, { 0.9, "output", 1.0f } }, 0.25, 512);
    EXPECT_EQ (wav.samples, expected);
    // The render with defaults must differ, or the setting could be ignored and still match.
    EXPECT_NE (renderDirectly (kSong, 44100.0, {}, {}, {}, 0.25, 512), expected) << "the choice must be heard";
}

// A chord in each key mode, the modes and orders by name: the renderer plays what the processor
// plays, and the three modes differ.
TEST (Renderer, PlaysChordsInEveryKeyMode)
{
    ScratchFolder scratch;
    // The three lower keys are struck 10 ticks (about 5 ms) apart and the fourth half a second in;
    // all four end together at tick 1900.
    const std::vector<Note> chord { { 0, 1900, 48 }, { 10, 1900, 55 }, { 20, 1900, 64 }, { 960, 1900, 67 } };
    writeMidiFile (scratch.file ("chord.mid"), chord);

    const struct
    {
        const char* mode;
        float value;
    } modes[] = { { "mono", 0.0f }, { "Arpeggio", 1.0f }, { "POLY", 2.0f } };
    std::vector<std::vector<float>> heard;
    for (const auto& m : modes)
    {
        const auto out = scratch.file (juce::String (m.mode) + ".wav");
        const auto result = runRenderer ({ scratch.file ("chord.mid").getFullPathName(), "-o", out.getFullPathName(),
                                           "--bits", "32", "--tail", "0.1", "--set", juce::String ("keyMode=") + m.mode,
                                           "--set", "arpOrder=up-down", "--set", "arpSpeed=2" },
                                         scratch.get());
        ASSERT_EQ (result.exitCode, 0) << result.errors;
        WavContents wav;
        ASSERT_TRUE (readWav (out, wav));
        const auto expected = renderDirectly (chord, 44100.0, {},
                                              { { 0.0, "keyMode", m.value }, { 0.0, "arpOrder", 2.0f }, { 0.0, "arpSpeed", 2.0f } },
                                              {}, 0.1, 512);
        EXPECT_EQ (wav.samples, expected) << m.mode;
        heard.push_back (wav.samples);
    }
    // Neighbouring modes must differ, so each mode is heard.
    EXPECT_NE (heard[0], heard[1]);
    EXPECT_NE (heard[1], heard[2]);
    // In POLY the peak must pass 0.25, which the test takes as a sign that several voices are
    // summed.
    EXPECT_GT (*std::max_element (heard[2].begin(), heard[2].end()), 0.25f) << "voices summed";
}

// The help names every parameter the processor has, with the values it takes.
TEST (Renderer, HelpListsEveryParameterOfTheProcessor)
{
    ScratchFolder scratch;
    const auto result = runRenderer ({ "--help" }, scratch.get());
    ASSERT_EQ (result.exitCode, 0) << result.errors;

    VrellAudioProcessor processor;
    // Only text after the heading is searched. Line breaks become spaces, so an entry broken at
    // its inner space still matches "id (values)".
    const auto listed = result.output.fromFirstOccurrenceOf ("Parameter IDs:", false, false).replace ("\n", " ");
    for (auto* parameter : processor.getParameters().processor.getParameters())
    {
        // A reference cast throws std::bad_cast, failing the test, if a parameter has no range.
        const auto& ranged = dynamic_cast<const juce::RangedAudioParameter&> (*parameter);
        const auto& range = ranged.getNormalisableRange();
        // The expected form is "start-end" as juce::String formats the floats, for example "0-15".
        // Bool parameters are listed as "0/1" instead, and choice parameters as their names joined
        // by "/".
        auto values = juce::String (range.start) + "-" + juce::String (range.end);
        if (dynamic_cast<const juce::AudioParameterBool*> (parameter) != nullptr)
            values = "0/1";
        if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (parameter))
            values = choice->choices.joinIntoString ("/");
        EXPECT_TRUE (listed.contains (ranged.paramID + " (" + values + ")")) << ranged.paramID << "\n" << result.output;
    }
}

// ---------------------------------------------------------------------------------------------
// Bad input: one line on stderr naming the problem, exit status 1, and the output folder as it
// was (an existing output file keeps its contents; no temporary file remains).

struct BadInput
{
    // Used as the gtest name of the case, so it may hold only letters, digits and underscores.
    const char* name;
    // Built from the scratch folder, since each run has its own paths.
    std::function<juce::StringArray (const ScratchFolder&)> arguments;
    // A piece of text the single stderr line must contain.
    const char* errorMentions;
};

// A valid song rendered into out/song.wav, which the test fills beforehand, plus the extra
// arguments under test.
juce::StringArray songTo (const ScratchFolder& s, juce::StringArray more)
{
    juce::StringArray arguments { s.file ("song.mid").getFullPathName(), "-o",
                                  s.file ("out").getChildFile ("song.wav").getFullPathName() };
    arguments.addArray (more);
    return arguments;
}

const BadInput kBadInputs[] = {
    { "MissingMidi",
      [] (const ScratchFolder& s) {
          // absent.mid is never created.
          return juce::StringArray { s.file ("absent.mid").getFullPathName(), "-o",
                                     s.file ("out").getChildFile ("song.wav").getFullPathName() };
      },
      "no such file" },
    { "NotMidi",
      [] (const ScratchFolder& s) {
          // notes.txt is plain text the test writes, used here as a song that is not MIDI.
          return juce::StringArray { s.file ("notes.txt").getFullPathName(), "-o",
                                     s.file ("out").getChildFile ("song.wav").getFullPathName() };
      },
      "not a Standard MIDI File" },
    { "MissingBank", [] (const ScratchFolder& s) { return songTo (s, { "--bank", s.file ("absent.vrellall").getFullPathName() }); },
      "no such file" },
    { "BankIsNotJson", [] (const ScratchFolder& s) { return songTo (s, { "--bank", s.file ("notes.txt").getFullPathName() }); },
      "not JSON" },
    { "BankIsASampleDocument",
      [] (const ScratchFolder& s) { return songTo (s, { "--bank", s.file ("lead.vrellsmp").getFullPathName() }); },
      "is a sample document, not a whole-bank document" },
    { "MissingState", [] (const ScratchFolder& s) { return songTo (s, { "--state", s.file ("absent.state").getFullPathName() }); },
      "no such file" },
    { "StateIsNotOurs", [] (const ScratchFolder& s) { return songTo (s, { "--state", s.file ("notes.txt").getFullPathName() }); },
      "is not a host state of this instrument" },
    { "UnknownParameter", [] (const ScratchFolder& s) { return songTo (s, { "--set", "loudness=3" }); },
      "unknown parameter \"loudness\"" },
    { "UnknownParameterInAutomationFile",
      [] (const ScratchFolder& s) { return songTo (s, { "--automation", s.file ("bad.automation").getFullPathName() }); },
      "bad.automation:3: unknown parameter \"sampel\"" },
    { "ValueOutOfRange", [] (const ScratchFolder& s) { return songTo (s, { "--set", "noteVol=16" }); },
      "noteVol takes whole numbers from 0 to 15" },
    { "BendRangeBeyondHundredths", [] (const ScratchFolder& s) { return songTo (s, { "--set", "pitchBendRange=2.555" }); },
      "pitchBendRange takes hundredths from 0 to 24" },
    { "ValueNotANumber", [] (const ScratchFolder& s) { return songTo (s, { "--set", "cmdType=loud@2" }); },
      "is not a number" },
    { "ChoiceNameUnknown", [] (const ScratchFolder& s) { return songTo (s, { "--set", "output=Smooth" }); },
      "is neither a number nor one of Exact, Clean" },
    { "ChoiceNumberOutOfRange", [] (const ScratchFolder& s) { return songTo (s, { "--set", "output=2" }); },
      "output takes whole numbers from 0 to 1" },
    { "BadTime", [] (const ScratchFolder& s) { return songTo (s, { "--set", "cmdType=1@-3" }); },
      "seconds of 0 or more" },
    { "UnknownOption", [] (const ScratchFolder& s) { return songTo (s, { "--volume", "3" }); }, "unknown option --volume" },
    { "BadBitDepth", [] (const ScratchFolder& s) { return songTo (s, { "--bits", "24" }); }, "16 (PCM) or 32 (float)" },
    { "OutputFolderMissing",
      [] (const ScratchFolder& s) {
          // The "nowhere" folder is never created, and the test checks the renderer does not
          // create it either.
          return juce::StringArray { s.file ("song.mid").getFullPathName(), "-o",
                                     s.file ("nowhere").getChildFile ("song.wav").getFullPathName() };
      },
      "does not exist" },
};

class RendererRefuses : public ::testing::TestWithParam<BadInput>
{
};

TEST_P (RendererRefuses, WithOneLineAndLeavesTheOutputAsItWas)
{
    ScratchFolder scratch;
    writeMidiFile (scratch.file ("song.mid"), kSong);
    scratch.file ("notes.txt").replaceWithText ("these are not notes\n");
    // A sample document with CRLF line ends, used where a whole-bank document is expected.
    scratch.file ("lead.vrellsmp").replaceWithText ("{\r\n  \"type\": \"Vrell_Sample\",\r\n  \"sample\": {}\r\n}");
    // The misspelt name sits on the file's third line, which the expected "bad.automation:3:"
    // depends on.
    scratch.file ("bad.automation").replaceWithText ("sample=2\n# the next line is misspelt\nsampel=3@1.0\n");
    const auto out = scratch.file ("out");
    out.createDirectory();
    // An earlier output that a refused render must leave byte for byte as it was.
    out.getChildFile ("song.wav").replaceWithText ("an earlier render");

    const auto result = runRenderer (GetParam().arguments (scratch), scratch.get());

    // Exactly 1, not just any non-zero status.
    EXPECT_EQ (result.exitCode, 1);
    EXPECT_EQ (countLines (result.errors), 1) << result.errors;
    EXPECT_TRUE (result.errors.startsWith ("vrell-render: ")) << result.errors;
    EXPECT_TRUE (result.errors.contains (GetParam().errorMentions)) << result.errors;
    EXPECT_TRUE (result.output.isEmpty());
    // Nothing else in the folder, so no temporary file may remain.
    EXPECT_EQ (filesIn (out), juce::StringArray { "song.wav" });
    EXPECT_EQ (out.getChildFile ("song.wav").loadFileAsString(), "an earlier render");
    EXPECT_FALSE (scratch.file ("nowhere").exists());
}

// Names each case after its `name` field rather than its index.
INSTANTIATE_TEST_SUITE_P (BadInputs, RendererRefuses, ::testing::ValuesIn (kBadInputs),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (Renderer, InterruptedRenderLeavesNoFileBehind)
{
    ScratchFolder scratch;
    writeMidiFile (scratch.file ("song.mid"), kSong);
    const auto out = scratch.file ("out");
    out.createDirectory();

    // An hour of 384 kHz takes far longer to render than the test waits for the file to appear.
    RendererRun run ({ scratch.file ("song.mid").getFullPathName(), "-o", out.getChildFile ("long.wav").getFullPathName(),
                       "--rate", "384000", "--tail", "3600" },
                     scratch.get());

    // Waits up to 2000 × 5 ms, about 10 s, for any file to appear in the folder.
    for (int i = 0; i < 2000 && filesIn (out).isEmpty(); ++i)
        juce::Thread::sleep (5);
    ASSERT_FALSE (filesIn (out).isEmpty()) << "the render never started writing";
    // By now the renderer is writing somewhere other than long.wav, so the output name appears
    // only when the render is complete.
    EXPECT_FALSE (out.getChildFile ("long.wav").exists()) << "the output appears only when it is complete";

    run.signal (SIGTERM);
    const auto result = run.wait();
    // The run must have ended by the signal itself. With no other file added to the folder, it
    // must also have removed its partial file.
    EXPECT_EQ (result.stopSignal, SIGTERM);
    EXPECT_TRUE (filesIn (out).isEmpty()) << filesIn (out).joinIntoString (", ");
}
} // namespace

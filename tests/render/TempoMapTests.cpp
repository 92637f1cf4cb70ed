// The renderer's tempo map, read from a table of small MIDI files: 120 BPM without set-tempo
// events or in SMPTE time, a tempo from the start, a change later on, two on one tick. And
// vrell-render under Tick Rate "Tempo": a file whose tempo and ticks per beat make fifty ticks a
// second plays exactly the 50 Hz render, one that does not plays otherwise.

#include "RenderTestSupport.h"
#include "TempoMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

using namespace vrell::test;
using vrell::render::TempoMap;

namespace
{
struct TempoEvent
{
    int tick;
    double bpm;
};

// A file of `division` ticks a quarter note (or SMPTE time where smpte), its tempo events and
// `notes` ({ tick on, tick off, key }), read back from its bytes as the renderer reads a file.
juce::MidiFile midiFile (int division, bool smpte, const std::vector<TempoEvent>& tempos, const std::vector<Note>& notes = {})
{
    juce::MidiMessageSequence track;
    for (const auto& t : tempos)
        track.addEvent (juce::MidiMessage::tempoMetaEvent (juce::roundToInt (60000000.0 / t.bpm)), t.tick);
    for (const auto& n : notes)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, n.key, static_cast<juce::uint8> (100)), n.startTick);
        track.addEvent (juce::MidiMessage::noteOff (1, n.key), n.endTick);
    }
    track.addEvent (juce::MidiMessage::endOfTrack(), notes.empty() ? 0 : notes.back().endTick);
    track.updateMatchedPairs();

    juce::MidiFile written;
    written.setTicksPerQuarterNote (division);
    written.addTrack (track);
    juce::MemoryOutputStream stream;
    written.writeTo (stream, 1);
    auto bytes = stream.getMemoryBlock();
    if (smpte)
    {
        // 25 frames a second of 40 subframes, written into the header's division field by hand:
        // the framework's own setter shifts a negative number, which is undefined behaviour.
        bytes[12] = static_cast<char> (-25);
        bytes[13] = 40;
    }

    juce::MemoryInputStream in (bytes.getData(), bytes.getSize(), false);
    juce::MidiFile read;
    read.readFrom (in, true);
    return read;
}

TEST (TempoMap, ReadFromATableOfFiles)
{
    struct Probe
    {
        int64_t frame;
        double beats, tempo;
    };
    struct Case
    {
        const char* what;
        int division;
        bool smpte;
        std::vector<TempoEvent> tempos;
        std::vector<Probe> probes;   // at 48 kHz
        int64_t firstChange;         // after frame 0
    };
    const Case cases[] = {
        { "no set-tempo event", 480, false, {}, { { 0, 0.0, 120.0 }, { 48000, 2.0, 120.0 } }, INT64_MAX },
        { "SMPTE time", 0, true, { { 0, 140.0 } }, { { 96000, 4.0, 120.0 } }, INT64_MAX },
        { "140 from the start", 480, false, { { 0, 140.0 } }, { { 0, 0.0, 140.0 }, { 48000, 140.0 / 60.0, 140.0 } }, INT64_MAX },
        { "120, then 97 from beat 8", 960, false, { { 0, 120.0 }, { 8 * 960, 97.0 } },
          { { 192000 - 1, 8.0 - 1.0 / 24000.0, 120.0 }, { 192000, 8.0, 97.0 }, { 240000, 8.0 + 97.0 / 60.0, 97.0 } }, 192000 },
        { "100 from beat 2, no event before", 480, false, { { 960, 100.0 } },
          { { 24000, 1.0, 120.0 }, { 48000, 2.0, 100.0 }, { 76800, 3.0, 100.0 } }, 48000 },
        { "two on one tick: the later holds", 480, false, { { 480, 90.0 }, { 480, 150.0 } },
          { { 24000, 1.0, 150.0 }, { 43200, 2.0, 150.0 } }, 24000 },
    };
    for (const auto& c : cases)
    {
        const TempoMap map (midiFile (c.division, c.smpte, c.tempos), 48000.0);
        for (const auto& p : c.probes)
        {
            const auto at = map.at (p.frame);
            EXPECT_NEAR (at.beats, p.beats, 1e-9) << c.what << " at frame " << p.frame;
            EXPECT_NEAR (at.tempo, p.tempo, 1e-9) << c.what << " at frame " << p.frame;
        }
        EXPECT_EQ (map.nextChangeAfter (0), c.firstChange) << c.what;
    }
}

// Three keys held from the song's start, then a fourth: in Arpeggio the ticks are heard.
std::vector<Note> heldChord (int ticksPerSecondOfFile)
{
    const int t = ticksPerSecondOfFile;
    return { { 0, 3 * t, 60 }, { 0, 3 * t, 64 }, { 0, 3 * t, 67 }, { t, 2 * t, 72 } };
}

std::vector<float> renderFile (const ScratchFolder& scratch, const juce::MidiFile& file, const juce::StringArray& sets)
{
    const auto midi = scratch.file ("song.mid"), wav = scratch.file ("song.wav");
    midi.deleteFile();
    {
        juce::FileOutputStream out (midi);
        file.writeTo (out, 1);
    }
    juce::StringArray arguments { midi.getFullPathName(), "-o", wav.getFullPathName(), "--bits", "32", "--tail", "0.2",
                                  "--bank", juce::File (VRELL_EXAMPLES_DIR).getChildFile ("demo.vrellall").getFullPathName(),
                                  "--set", "keyMode=Arpeggio", "--set", "arpSpeed=2" };
    for (const auto& s : sets)
        arguments.addArray ({ "--set", s });
    const auto result = runRenderer (arguments, scratch.get());
    EXPECT_EQ (result.exitCode, 0) << result.errors;
    WavContents contents;
    EXPECT_TRUE (readWav (wav, contents));
    return contents.samples;
}

TEST (TempoMap, TheRendererPlaysTheFilesTempo)
{
    struct Case
    {
        std::optional<double> bpm;   // the file's tempo; none: 120
        int ticksPerBeat;
        bool fiftyHertz;             // whether that makes fifty ticks a second
    };
    const Case cases[] = {
        { std::nullopt, 25, true }, { 250.0, 12, true }, { 125.0, 24, true }, { std::nullopt, 24, false }, { 140.0, 24, false },
    };
    ScratchFolder scratch;
    for (const auto& c : cases)
    {
        const double bpm = c.bpm.value_or (120.0);
        const int ticksPerSecond = juce::roundToInt (480 * bpm / 60.0);
        std::vector<TempoEvent> tempos;
        if (c.bpm)
            tempos.push_back ({ 0, *c.bpm });
        const auto file = midiFile (480, false, tempos, heldChord (ticksPerSecond));
        const auto fixed = renderFile (scratch, file, {});
        const auto timed = renderFile (scratch, file, { "tickRate=Tempo", "ticksPerBeat=" + juce::String (c.ticksPerBeat) });
        ASSERT_FALSE (fixed.empty());
        EXPECT_EQ (timed == fixed, c.fiftyHertz) << bpm << " BPM, " << c.ticksPerBeat << " a beat";
    }
}
} // namespace

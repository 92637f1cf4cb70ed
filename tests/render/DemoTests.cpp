// The demo under examples/: the bank loads into the instrument and is exactly what the instrument
// saves, its instruments are named and loop within their steps, the song only calls on named
// instruments, and the song renders to music without a silent stretch.

#include "PluginProcessor.h"
#include "RenderTestSupport.h"
#include "bank/BankFiles.h"
#include "bank/Documents.h"
#include "bank/JsonText.h"

#include <gtest/gtest.h>

using namespace vrell::test;

namespace
{
// The folder comes from the VRELL_EXAMPLES_DIR build definition, and every test here reads the
// demo's own files from it.
const juce::File kExamples { VRELL_EXAMPLES_DIR };

// If the file is missing or its text is not valid JSON, juce::JSON::parse returns a void var; the
// first test catches this with isObject before it indexes anything.
juce::var demoBank()
{
    return juce::JSON::parse (kExamples.getChildFile ("demo.vrellall").loadFileAsString());
}

// True only when the name is the prefix followed directly by the number. For example, prefix
// "Sample #" with 3 matches "Sample #3" but not "Sample #03".
bool isDefaultName (const juce::String& name, const char* prefix, int number)
{
    return name == juce::String (prefix) + juce::String (number);
}

// The check requires 0 <= start <= end <= 63, which fits the 64 steps each column holds. So start
// 8 with end 7 fails, and so does end 64.
void expectLoopWithinSteps (const juce::var& object, const juce::String& what)
{
    const int start = object["loopStart"];
    const int end = object["loopEnd"];
    EXPECT_TRUE (0 <= start && start <= end && end < 64) << what << ": loop " << start << " to " << end;
}

TEST (DemoBank, LoadsWithEveryNameAndLoopAndSavesBackByteForByte)
{
    const auto file = kExamples.getChildFile ("demo.vrellall");
    const auto bank = demoBank();
    ASSERT_TRUE (bank.isObject());

    // Loaded the way the editor's Load All loads it.
    VrellAudioProcessor processor;
    // From here on the checks read the processor's bank and compare it with the parsed JSON.
    ASSERT_TRUE (vrell::loadBankFile (file, processor.bank));

    for (int i = 0; i < 16; ++i)
    {
        const auto& sample = bank["samples"][i];
        EXPECT_EQ (processor.bank.sampleNames.get (i), sample["name"].toString());
        EXPECT_EQ (processor.bank.sampleLoopStart[i].get(), static_cast<int> (sample["loopStart"]));
        EXPECT_EQ (processor.bank.sampleLoopEnd[i].get(), static_cast<int> (sample["loopEnd"]));

        const auto& ornament = bank["ornaments"][i];
        // Ornament slots in the processor are one higher than in the file. File entry 0 is
        // compared with slot 1, and slot 0 is never checked here.
        EXPECT_EQ (processor.bank.ornamentNames.get (i + 1), ornament["name"].toString());
        EXPECT_EQ (processor.bank.ornamentLoopStart[i + 1].get(), static_cast<int> (ornament["loopStart"]));
        EXPECT_EQ (processor.bank.ornamentLoopEnd[i + 1].get(), static_cast<int> (ornament["loopEnd"]));
    }

    // Saving the loaded bank gives the file back: every cell arrived, and the file is in the
    // instrument's own layout (member order, two-space indents, CR LF line ends).
    EXPECT_EQ (vrell::toJsonText (vrell::bankDocument (processor.bank)), file.loadFileAsString());
}

TEST (DemoBank, EveryInstrumentHasFullColumnsANameAndALoopWithinItsSteps)
{
    const auto bank = demoBank();
    // getArray gives null when the member is missing or is not an array, and the ASSERT stops the
    // test before that null is used.
    const auto* samples = bank["samples"].getArray();
    const auto* ornaments = bank["ornaments"].getArray();
    ASSERT_TRUE (samples != nullptr && ornaments != nullptr);
    ASSERT_EQ (samples->size(), 16);
    ASSERT_EQ (ornaments->size(), 16);

    for (int i = 0; i < 16; ++i)
    {
        const auto& sample = samples->getReference (i);
        const auto what = "sample " + juce::String (i + 1);
        EXPECT_TRUE (sample["name"].toString().isNotEmpty()) << what;
        // Each of the nine sample columns must be an array of exactly 64 steps; the ASSERT stops
        // at the first column that is not, naming the sample and the column.
        for (const char* column : { "envData", "noiseData", "valData", "maskTData", "maskNData", "maskEData",
                                    "opsVolData", "opsToneData", "opsEnvData" })
        {
            const auto* steps = sample[column].getArray();
            ASSERT_TRUE (steps != nullptr && steps->size() == 64) << what << " " << column;
        }
        expectLoopWithinSteps (sample, what);

        const auto& ornament = ornaments->getReference (i);
        EXPECT_TRUE (ornament["name"].toString().isNotEmpty()) << "ornament " << i + 1;
        const auto* offsets = ornament["ornData"].getArray();
        ASSERT_TRUE (offsets != nullptr && offsets->size() == 64) << "ornament " << i + 1;
        // Every ornament offset must lie between -96 and 96, inclusive.
        for (const auto& offset : *offsets)
            EXPECT_TRUE (static_cast<int> (offset) >= -96 && static_cast<int> (offset) <= 96) << "ornament " << i + 1;
        expectLoopWithinSteps (ornament, "ornament " + juce::String (i + 1));
    }
}

TEST (DemoSong, UsesOnlyInstrumentsAndOrnamentsTheBankNames)
{
    const auto bank = demoBank();
    juce::StringArray lines;
    lines.addLines (kExamples.getChildFile ("demo.automation").loadFileAsString());

    int samplesUsed = 0;
    for (const auto& line : lines)
    {
        const auto setting = line.upToFirstOccurrenceOf ("#", false, false).trim();
        const auto id = setting.upToFirstOccurrenceOf ("=", false, false);
        const int value = setting.fromFirstOccurrenceOf ("=", false, false).upToFirstOccurrenceOf ("@", false, false).getIntValue();
        if (id == "sample")
        {
            ++samplesUsed;
            ASSERT_TRUE (value >= 1 && value <= 16) << line;
            // Sample numbers start at 1, so value 3 reads bank["samples"][2].
            EXPECT_FALSE (isDefaultName (bank["samples"][value - 1]["name"], "Sample #", value)) << line;
        }
        else if (id == "ornament" && value != 0)
        {
            // Ornament 0 is let through by the condition above; every other value is numbered from
            // 1, as samples are.
            ASSERT_TRUE (value >= 1 && value <= 16) << line;
            EXPECT_FALSE (isDefaultName (bank["ornaments"][value - 1]["name"], "Ornament #", value)) << line;
        }
    }
    // Demands more than ten sample settings, so the song must switch instruments often.
    EXPECT_GT (samplesUsed, 10);
}

TEST (DemoSong, RendersHalfAMinuteToAMinuteOfMusicWithoutASilentSecond)
{
    ScratchFolder scratch;
    // The renderer writes its logs into the scratch folder, and the ASSERT below prints its stderr
    // on failure.
    const auto result = runRenderer ({ kExamples.getChildFile ("demo.mid").getFullPathName(),
                                       "--bank", kExamples.getChildFile ("demo.vrellall").getFullPathName(),
                                       "--automation", kExamples.getChildFile ("demo.automation").getFullPathName(),
                                       "-o", scratch.file ("demo.wav").getFullPathName() },
                                     scratch.get());
    ASSERT_EQ (result.exitCode, 0) << result.errors;

    WavContents wav;
    ASSERT_TRUE (readWav (scratch.file ("demo.wav"), wav));
    // The length is the first channel's frame count divided by the sample rate.
    const double seconds = static_cast<double> (wav.samples.size()) / wav.sampleRate;
    EXPECT_TRUE (seconds >= 30.0 && seconds <= 60.0) << seconds << " s";

    // Every second up to the last note holds sound (the render ends with one second of tail).
    const auto second = static_cast<size_t> (wav.sampleRate);
    // Checks one-second windows that start every half second, stopping once fewer than two seconds
    // remain, so the one-second tail is never required to sound. For example, with 40 s of audio
    // the last window covers 38 s to 39 s.
    for (size_t start = 0; start + 2 * second <= wav.samples.size(); start += second / 2)
    {
        const auto first = wav.samples.begin() + static_cast<std::ptrdiff_t> (start);
        // Only a sample that is exactly zero counts as silent.
        const bool sounds = std::any_of (first, first + static_cast<std::ptrdiff_t> (second), [] (float v) { return v != 0.0f; });
        EXPECT_TRUE (sounds) << "silence from " << static_cast<double> (start) / wav.sampleRate << " s";
    }
}
// The second song plays the same chords both ways: bars 1-4 as an arpeggio in one voice (never
// above one voice's 0.25), bars 5-8 on three voices added together (above it).
TEST (ChordSong, PlaysChordsAsAnArpeggioAndOnThreeVoices)
{
    ScratchFolder scratch;
    const auto result = runRenderer ({ kExamples.getChildFile ("chords.mid").getFullPathName(),
                                       "--bank", kExamples.getChildFile ("demo.vrellall").getFullPathName(),
                                       "--automation", kExamples.getChildFile ("chords.automation").getFullPathName(),
                                       "-o", scratch.file ("chords.wav").getFullPathName(), "--bits", "32" },
                                     scratch.get());
    ASSERT_EQ (result.exitCode, 0) << result.errors;

    WavContents wav;
    ASSERT_TRUE (readWav (scratch.file ("chords.wav"), wav));
    // One bar in seconds, at 4 beats per bar and 125 beats per minute: 4 × 60 / 125 = 1.92 s.
    const double bar = 4 * 60.0 / 125.0;
    const auto peak = [&] (double fromBar, double toBar)
    {
        // Bar positions are converted to sample offsets and truncated. For example, at 44100 Hz
        // bar 4 is 4 × 1.92 × 44100 = 338688.
        const auto first = wav.samples.begin() + static_cast<std::ptrdiff_t> (fromBar * bar * wav.sampleRate);
        const auto last = wav.samples.begin() + static_cast<std::ptrdiff_t> (toBar * bar * wav.sampleRate);
        // This takes the largest value, not the largest magnitude, so negative swings are ignored.
        return *std::max_element (first, last);
    };
    // Both peak ranges end by bar 8, and this guard keeps them inside the buffer before
    // max_element's result is dereferenced.
    ASSERT_GT (wav.samples.size(), static_cast<size_t> (9 * bar * wav.sampleRate));
    EXPECT_GT (peak (0, 4), 0.1f);
    EXPECT_LE (peak (0, 4), 0.25f);
    EXPECT_GT (peak (4, 8), 0.25f);
    EXPECT_LE (peak (4, 8), 0.75f);
}
} // namespace

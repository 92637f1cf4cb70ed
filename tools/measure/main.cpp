// vrell-measure-output: how clean the output is. Renders a held tone-only square at volume 15
// through the instrument's processor, in exact and clean mode, at every semitone of a range of
// MIDI notes and at each sample rate asked for, and prints per note: the alias power against the
// signal, the strongest spur, and how far the odd harmonics up to 16 kHz lie from an ideal square.

#include "PluginProcessor.h"
#include "SquareSpectrum.h"
#include "engine/ChipClock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// measureSquare needs a power of two of samples, and this is the 65536 that the usage text names.
constexpr int kAnalysed = 1 << 16;
// Samples rendered during this time are discarded. At 44100 Hz it comes to 22050 samples.
constexpr double kSettle = 0.5;   // seconds before the analysed samples: note start and DC gone
constexpr int kBlock = 512;

// Result pairs the fundamental derived from the engine's tone period with the spectrum figures, so
// they can be printed side by side.
struct Result
{
    double fundamental;
    vrell::measure::SquareFigures figures;
};

// Each call builds a fresh processor, so nothing carries between notes, modes or rates. Sample 0
// gets volume 15 on every step, with only maskTData set and the noise, val and ops cells cleared.
Result measureNote (vrell::OutputMode mode, double rate, int note)
{
    VrellAudioProcessor processor;
    auto& bank = processor.bank;
    for (int step = 0; step < vrell::kNumSteps; ++step)
    {
        bank.envData[0][step].set (15);
        bank.maskTData[0][step].set (1);
        bank.maskNData[0][step].set (0);
        bank.maskEData[0][step].set (0);
        bank.noiseData[0][step].set (0);
        bank.valData[0][step].set (0);
        for (int op = 0; op < 3; ++op)
            bank.ops[0][step][op].set (0);
    }
    auto* output = processor.getParameters().getParameter (vrell::ParamIDs::output);
    // Plain value 1 selects clean and 0 selects exact. convertTo0to1 maps that to the normalised
    // value setValueNotifyingHost takes.
    output->setValueNotifyingHost (output->convertTo0to1 (mode == vrell::OutputMode::clean ? 1.0f : 0.0f));
    processor.prepareToPlay (rate, kBlock);

    // Settle time is converted to whole samples: 0.5 × 48000 gives 24000.
    const int settle = static_cast<int> (kSettle * rate);
    std::vector<float> samples;
    // The loop appends whole blocks and can overrun the target by up to kBlock - 1 samples, so one
    // spare block is reserved.
    samples.reserve (static_cast<size_t> (settle + kAnalysed + kBlock));
    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    // The note-on sits at offset 0 of the first block only. The buffer is cleared after that first
    // render, so the note is held with no further events.
    midi.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100)), 0);
    // Only channel 0 is kept. At 44100 Hz the loop needs 22050 + 65536 = 87586 samples, which
    // takes 172 blocks, or 88064 samples.
    while (static_cast<int> (samples.size()) < settle + kAnalysed)
    {
        processor.processBlock (buffer, midi);
        midi.clear();
        samples.insert (samples.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + kBlock);
    }
    // Dropping the settle samples and then trimming the overrun leaves exactly kAnalysed samples.
    samples.erase (samples.begin(), samples.begin() + settle);
    samples.resize (kAnalysed);

    // The tone counter expires at the tick rate over the period; each expiry is half a cycle.
    const double fundamental = vrell::kChipTickRate / processor.getEngine().effectiveTonePeriod / 2.0;
    // The figures are measured against a square whose levels lie 0.25 apart.
    return { fundamental, vrell::measure::measureSquare (samples, rate, fundamental, 0.25) };
}

void usage()
{
    std::puts ("Usage: vrell-measure-output [--mode exact|clean|both] [--rate HZ]... [--notes FROM-TO] [--every N]\n"
               "                            [--harmonics]\n"
               "\n"
               "Renders a held tone-only square (volume 15) through Vrell's processor at every MIDI note of the\n"
               "range (default 36-108), at each rate (default 44100 and 48000), and prints per note: alias, the\n"
               "power off the harmonic comb against the power on it from 10 Hz to 20 kHz; spur, the strongest\n"
               "single component off the comb against the strongest on it; and the lowest and highest level of\n"
               "the odd harmonics up to 16 kHz against an ideal square (--harmonics lists every one). A Kaiser\n"
               "window of beta 22 over 65536 samples, half a second after the note starts. --every N prints every\n"
               "Nth note of the range; the closing line of each mode and rate is the worst over all of them.");
}
} // namespace

// Defaults are both modes, notes 36 to 108, every note, and rates 44100 and 48000 unless --rate is
// given.
int main (int argc, char** argv)
{
    std::vector<vrell::OutputMode> modes { vrell::OutputMode::exact, vrell::OutputMode::clean };
    std::vector<double> rates;
    int from = 36, to = 108, every = 1;
    bool everyHarmonic = false;

    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        // An option given without its value fails the hasValue test and falls to the last branch,
        // which prints usage and exits with 1.
        if (argument == "--mode" && hasValue)
        {
            const std::string mode = argv[++i];
            // "both" keeps the default pair of modes, and any other word is refused.
            if (mode == "exact")
                modes = { vrell::OutputMode::exact };
            else if (mode == "clean")
                modes = { vrell::OutputMode::clean };
            else if (mode != "both")
                return usage(), 1;
        }
        else if (argument == "--rate" && hasValue)
        {
            const double rate = std::atof (argv[++i]);
            // The negated test also refuses NaN, and atof returns 0 for non-numeric text, which is
            // below the range.
            if (! (rate >= 8000.0 && rate <= 384000.0))
                return usage(), 1;
            rates.push_back (rate);
        }
        else if (argument == "--notes" && hasValue)
        {
            // The notes must be two numbers joined by a hyphen, such as "48-60", within 0 to 127,
            // with the first no higher than the second.
            if (std::sscanf (argv[++i], "%d-%d", &from, &to) != 2 || from < 0 || to > 127 || from > to)
                return usage(), 1;
        }
        else if (argument == "--every" && hasValue)
        {
            // atoi gives 0 for non-numeric text, and every < 1 refuses it.
            every = std::atoi (argv[++i]);
            if (every < 1)
                return usage(), 1;
        }
        else if (argument == "--harmonics")
            everyHarmonic = true;
        else
            return usage(), argument == "--help" || argument == "-h" ? 0 : 1;
    }
    // Each --rate adds a rate, and the defaults apply only when none was given.
    if (rates.empty())
        rates = { 44100.0, 48000.0 };

    // The framework is started only after the arguments are accepted, and it stays up for every
    // measureNote call.
    juce::ScopedJuceInitialiser_GUI framework;

    std::printf ("mode    rate  note        Hz   alias dB   spur dBc   harmonics dB\n");
    for (const auto mode : modes)
        for (const double rate : rates)
        {
            const char* name = mode == vrell::OutputMode::clean ? "Clean" : "Exact";
            // The sentinels are extreme so that the first note replaces each of them.
            double worstAlias = -1e9, worstSpur = -1e9, lowest = 1e9, highest = -1e9;
            int worstAliasNote = from, worstSpurNote = from;
            for (int note = from; note <= to; ++note)
            {
                const auto result = measureNote (mode, rate, note);
                const auto& f = result.figures;
                const auto range = std::minmax_element (f.harmonicErrorsDb.begin(), f.harmonicErrorsDb.end());
                // --every only thins the printed rows. For example, from 36 with every 12 prints
                // notes 36, 48 and so on, while the worst line still covers every note.
                if ((note - from) % every == 0)
                    std::printf ("%-5s %6.0f  %4d  %8.2f  %9.1f  %9.1f   %+.2f to %+.2f\n", name, rate, note,
                             result.fundamental, f.aliasToSignalDb, f.strongestSpurDbc, *range.first, *range.second);
                if (everyHarmonic && (note - from) % every == 0)
                    for (size_t h = 0; h < f.harmonicErrorsDb.size(); ++h)
                        std::printf ("                harmonic %3zu (%8.1f Hz): %+.3f dB\n", 2 * h + 1,
                                     static_cast<double> (2 * h + 1) * result.fundamental, f.harmonicErrorsDb[h]);
                // The comparison is strict, so on a tie the lowest note is the one reported.
                if (f.aliasToSignalDb > worstAlias)
                    worstAlias = f.aliasToSignalDb, worstAliasNote = note;
                if (f.strongestSpurDbc > worstSpur)
                    worstSpur = f.strongestSpurDbc, worstSpurNote = note;
                lowest = std::min (lowest, *range.first);
                highest = std::max (highest, *range.second);
            }
            std::printf ("%-5s %6.0f  worst: alias %.1f dB (note %d), spur %.1f dBc (note %d), harmonics %+.2f to %+.2f dB\n",
                         name, rate, worstAlias, worstAliasNote, worstSpur, worstSpurNote, lowest, highest);
        }
    return 0;
}

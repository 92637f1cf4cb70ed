// Clean output: the output stage against an ideal band-limited square, the engine's clean frames
// against its exact ones, and every kind of change of the level heard as the same step.

#include "EngineRig.h"
#include "SquareSpectrum.h"
#include "engine/BandLimitedStep.h"
#include "engine/NoiseGenerator.h"
#include "engine/OutputStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace vrell::test
{
namespace
{
    constexpr int kAnalysed = 1 << 16;

    // A square from 0 to `height` of `fundamental` Hz, its edges placed exactly: through the
    // stage, or (`levelsOnly`) as the bare levels each frame ends on.
    std::vector<float> renderSquare (double rate, double fundamental, float height, bool levelsOnly)
    {
        OutputStage stage;
        stage.setSampleRate (rate);
        stage.start (0.0f);

        const double halfPeriod = rate / (2.0 * fundamental);   // frames between edges
        const int settle = static_cast<int> (0.5 * rate);
        std::vector<float> out;
        long edge = 1;   // the next edge's index; edge k falls at k * halfPeriod frames
        float level = 0.0f;
        for (long start = 0; static_cast<long> (out.size()) < settle + kAnalysed; start += OutputStage::kMaxRun)
        {
            float levels[OutputStage::kMaxRun];
            for (int n = 0; n < OutputStage::kMaxRun; ++n)
            {
                // Frame `start + n` ends at that time; it holds the edges since the frame before.
                const double end = static_cast<double> (start + n);
                for (; static_cast<double> (edge) * halfPeriod <= end; ++edge)
                {
                    const float next = level == 0.0f ? height : 0.0f;
                    stage.addStep (n, static_cast<float> (end - static_cast<double> (edge) * halfPeriod), next - level);
                    level = next;
                }
                levels[n] = level;
            }
            if (! levelsOnly)
                stage.finishRun (levels, OutputStage::kMaxRun);
            out.insert (out.end(), levels, levels + OutputStage::kMaxRun);
        }
        return std::vector<float> (out.begin() + settle, out.begin() + settle + kAnalysed);
    }
} // namespace

// The measurement itself: an ideal band-limited square (its odd harmonics below half the rate,
// summed) reads as clean, with every harmonic where it belongs.
TEST (OutputStage, AnIdealBandLimitedSquareMeasuresBelowMinus140Db)
{
    struct Case { double rate, fundamental; };
    const Case cases[] = { { 44100.0, 2093.0 }, { 48000.0, 32.703 } };
    const double pi = std::acos (-1.0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.rate) + " Hz rate, " + std::to_string (c.fundamental) + " Hz");
        std::vector<float> square (kAnalysed);
        for (size_t i = 0; i < square.size(); ++i)
        {
            double sum = 0.125;
            for (int h = 1; h * c.fundamental < c.rate / 2.0; h += 2)
                sum += 0.5 / (pi * h) * std::sin (2.0 * pi * h * c.fundamental * static_cast<double> (i) / c.rate);
            square[i] = static_cast<float> (sum);
        }
        const auto figures = measure::measureSquare (square, c.rate, c.fundamental, 0.25);
        EXPECT_LT (figures.aliasToSignalDb, -140.0);
        ASSERT_FALSE (figures.harmonicErrorsDb.empty());
        for (const double error : figures.harmonicErrorsDb)
            EXPECT_LT (std::abs (error), 0.01);
    }
}

// The stage band-limits a square as well as an ideal band-limited square measures, at low and
// high fundamentals and at several rates; the same edges left as bare levels alias loudly.
TEST (OutputStage, BandLimitsASquareLikeAnIdealOne)
{
    struct Case { double rate, fundamental; };
    const Case cases[] = { { 44100.0, 2093.0 }, { 44100.0, 1864.655 }, { 48000.0, 1975.533 },
                           { 44100.0, 32.703 }, { 96000.0, 440.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.rate) + " Hz rate, " + std::to_string (c.fundamental) + " Hz");
        const auto clean = measure::measureSquare (renderSquare (c.rate, c.fundamental, 0.25f, false), c.rate,
                                                   c.fundamental, 0.25);
        EXPECT_LT (clean.aliasToSignalDb, -100.0);
        EXPECT_LT (clean.strongestSpurDbc, -100.0);
        ASSERT_FALSE (clean.harmonicErrorsDb.empty());
        for (const double error : clean.harmonicErrorsDb)
            EXPECT_LT (std::abs (error), 0.5);

        const auto naive = measure::measureSquare (renderSquare (c.rate, c.fundamental, 0.25f, true), c.rate,
                                                   c.fundamental, 0.25);
        EXPECT_GT (naive.aliasToSignalDb, -40.0) << "the measurement must see the aliases of bare levels";
    }
}

// The register clocked with its edges reported lands where it lands clocked in one go, and the
// edges are exactly the clocks after which its top bit differs, whatever the state and count.
TEST (OutputStage, NoiseEdgesAreTheClocksThatMoveTheTopBit)
{
    std::mt19937 random (11);
    for (int trial = 0; trial < 20000; ++trial)
    {
        const uint32_t start = trial < 64 ? static_cast<uint32_t> (trial) * 2047u & kNoiseRegisterMask
                                          : random() & kNoiseRegisterMask;
        const auto clocks = static_cast<int64_t> (random() % 40);

        std::vector<std::pair<int64_t, uint32_t>> expected, reported;
        uint32_t n = start;
        for (int64_t i = 1; i <= clocks; ++i)
        {
            const uint32_t next = clockNoiseRegister (n);
            if ((next >> 16) != (n >> 16))
                expected.emplace_back (i, next >> 16);
            n = next;
        }
        const uint32_t end = advanceNoiseRegisterWithEdges (start, clocks, [&] (int64_t clock, uint32_t bit) {
            reported.emplace_back (clock, bit);
        });
        std::sort (reported.begin(), reported.end());
        ASSERT_EQ (end, n) << "from " << start << ", " << clocks << " clocks";
        ASSERT_EQ (reported, expected) << "from " << start << ", " << clocks << " clocks";
    }
}

namespace
{
    constexpr double kChipRateForTest = 221675.0;

    // An engine and its output stage, driven frame by frame in clean mode or plainly.
    struct CleanRig : EngineRig
    {
        explicit CleanRig (double rate) : EngineRig (rate) { stage.setSampleRate (rate); stage.start (0.0f); }

        float cleanFrame (double frequency, double gate, bool triggered = false)
        {
            float level = engine.processSample (frequency, gate, triggered, sampleIndex(), ornamentSlot(), params, 1.0,
                                                stage, 0);
            lastLevel = level;
            stage.finishRun (&level, 1);
            return level;
        }

        OutputStage stage;
        float lastLevel = 0.0f;
    };

    void setWholeSample (EngineRig& rig, int volume, int noise, int maskT, int maskN, int maskE)
    {
        for (int step = 0; step < kNumSteps; ++step)
            rig.setStep (step, volume, noise, 0, maskT, maskN, maskE);
    }
} // namespace

// Clean mode is the same voice: every frame ends on the very level exact mode plays and leaves
// the generators as exact mode does, through note starts and ends, ticks, commands and the gate.
TEST (OutputStage, CleanFramesEndOnTheExactLevels)
{
    struct Case { const char* name; int volume, noise, maskT, maskN, maskE; float envShape, manual, manualValue, cmdType, cmdSpeed; };
    const Case cases[] = {
        { "default instrument", 15, 0, 1, 1, 1, 4.0f, 0.0f, 0.0f, 0.0f, 0.0f },
        { "square", 15, 0, 1, 0, 0, 4.0f, 0.0f, 0.0f, 0.0f, 0.0f },
        { "noise and envelope at the full rate", 15, 0, 1, 1, 1, 3.0f, 1.0f, 0.0f, 0.0f, 0.0f },
        { "envelope alone", 9, 5, 0, 0, 1, 0.0f, 1.0f, 40.0f, 0.0f, 0.0f },
        { "gate command", 12, 7, 1, 1, 0, 4.0f, 0.0f, 0.0f, 6.0f, 1.0f },
        { "portamento", 13, 3, 1, 0, 1, 1.0f, 0.0f, 0.0f, 3.0f, 2.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EngineRig exact (48000.0);
        CleanRig clean (48000.0);
        for (EngineRig* rig : { &exact, static_cast<EngineRig*> (&clean) })
        {
            setWholeSample (*rig, c.volume, c.noise, c.maskT, c.maskN, c.maskE);
            rig->setSampleLoop (0, 5);
            rig->params.envShape = c.envShape;
            rig->params.envMode = c.manual;
            rig->params.manualEnvVal = c.manualValue;
            rig->params.cmdType = c.cmdType;
            rig->params.cmdSpeed = c.cmdSpeed;
            rig->params.cmdSteps = 7.0f;
            rig->params.gateOn = 2.0f;
            rig->params.gateOff = 1.0f;
        }

        const int notes[] = { 60, 96, 48, 108 };
        int frame = 0, changes = 0;
        float previous = 0.0f;
        for (const int note : notes)
            for (int i = 0; i < 6 * EngineRig::kTick; ++i, ++frame)
            {
                const bool strike = i == 0;
                const double gate = i < 5 * EngineRig::kTick ? 1.0 : 0.0;
                const float a = exact.engine.processSample (noteFrequency (note), gate, strike, 0, 0, exact.params);
                clean.cleanFrame (noteFrequency (note), gate, strike);
                ASSERT_EQ (a, clean.lastLevel) << "frame " << frame;
                changes += a != previous ? 1 : 0;
                previous = a;
            }
        EXPECT_GT (changes, 10);
        EXPECT_EQ (exact.engine.tonePhase, clean.engine.tonePhase);
        EXPECT_EQ (exact.engine.noiseRegister, clean.engine.noiseRegister);
        EXPECT_EQ (exact.engine.envelopeLevel, clean.engine.envelopeLevel);
        EXPECT_EQ (exact.engine.envelopePhase, clean.engine.envelopePhase);
    }
}

// A tone edge, a noise edge and an envelope step that fall at the same instant inside a frame are
// heard as the same band-limited step, scaled by its size: the tone and the noise clocked at the
// same rate, the envelope at twice it (its second step is the first that moves the volume).
TEST (OutputStage, ToneNoiseAndEnvelopeChangesAreTheSameStep)
{
    struct Case { const char* name; int maskT, maskN, maskE; };
    const Case cases[] = { { "tone", 1, 0, 0 }, { "noise", 0, 1, 0 }, { "envelope", 0, 0, 1 } };
    constexpr int kFrames = 60;
    const double frequency = kChipRateForTest / 62.5;   // native pitch: tone period 62

    std::vector<std::vector<float>> heard;
    int changeFrame = -1, compared = kFrames;   // up to the first frame with a later change
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CleanRig rig (48000.0);
        setWholeSample (rig, 15, 31, c.maskT, c.maskN, c.maskE);   // noise period 31: 2 x 31 ticks a clock
        rig.params.perfectTune = 0.0f;
        rig.params.envShape = 2.0f;       // rising from 0
        rig.params.envMode = 1.0f;
        rig.params.manualEnvVal = 31.0f;  // 31 ticks a step

        std::vector<float> out;
        int firstChange = -1, secondChange = kFrames;
        float size = 0.0f;
        for (int frame = 0; frame < kFrames; ++frame)
        {
            out.push_back (rig.cleanFrame (frequency, 1.0, frame == 0));
            if (firstChange < 0 && rig.lastLevel != 0.0f)
                firstChange = frame, size = rig.lastLevel;
            else if (firstChange >= 0 && secondChange == kFrames && rig.lastLevel != size)
                secondChange = frame;
        }
        ASSERT_GT (firstChange, 2);
        compared = std::min (compared, secondChange);
        if (changeFrame < 0)
            changeFrame = firstChange;
        EXPECT_EQ (firstChange, changeFrame);
        for (auto& v : out)
            v /= size;
        heard.push_back (out);
    }

    ASSERT_GE (compared, changeFrame + 8);
    for (size_t k = 1; k < heard.size(); ++k)
        for (int frame = 0; frame < compared; ++frame)
            EXPECT_NEAR (heard[k][static_cast<size_t> (frame)], heard[0][static_cast<size_t> (frame)], 1e-5)
                << cases[k].name << " against the tone, frame " << frame;

    // And the step lies inside its frame: not where a change at the frame's start or end would be.
    for (const float sinceChange : { 0.0f, 1.0f })
    {
        OutputStage reference;
        reference.setSampleRate (48000.0);
        reference.start (0.0f);
        double largest = 0.0;
        for (int frame = 0; frame < compared; ++frame)
        {
            float level = frame >= changeFrame ? 1.0f : 0.0f;
            if (frame == changeFrame)
                reference.addStep (0, sinceChange, 1.0f);
            reference.finishRun (&level, 1);
            largest = std::max (largest, std::abs (static_cast<double> (level - heard[0][static_cast<size_t> (frame)])));
        }
        EXPECT_GT (largest, 0.02) << "a step at " << sinceChange << " of a frame before its end";
    }
}
} // namespace vrell::test

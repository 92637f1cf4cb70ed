// The chip model: noise sequence, envelope shapes, tone rate, mixer and volume steps.

#include "EngineRig.h"
#include "engine/NoiseGenerator.h"

#include <gtest/gtest.h>

#include <vector>

namespace vrell::test
{
namespace
{
    // At this many frames per second one chip tick is one frame.
    constexpr double kChipRate = 221675.0;

    // The documented volume steps, copied here so the test does not read the engine's table.
    constexpr double kAmplitude[16] = { 0.0,     0.01275, 0.01849, 0.02705, 0.03996, 0.05912, 0.08235, 0.13463,
                                        0.15857, 0.25491, 0.35613, 0.44696, 0.56411, 0.70833, 0.84222, 1.0 };

    float outputAt (int volumeIndex) { return static_cast<float> (kAmplitude[volumeIndex] * 0.25); }

    std::vector<int> ramp (int from, int to)
    {
        std::vector<int> v;
        for (int x = from;; x += from < to ? 1 : -1)
        {
            v.push_back (x);
            if (x == to)
                return v;
        }
    }

    std::vector<int> join (std::initializer_list<std::vector<int>> parts)
    {
        std::vector<int> all;
        for (const auto& p : parts)
            all.insert (all.end(), p.begin(), p.end());
        return all;
    }

    TEST (NoiseGenerator, SequenceFromResetIsOneSixteenZerosFourteenOnesZero)
    {
        // One noise clock per frame: noise period 0 runs at the chip tick rate.
        EngineRig rig (kChipRate);
        rig.setStep (0, 15, 0, 0, /*maskT*/ 0, /*maskN*/ 1, /*maskE*/ 0);

        std::vector<int> bits;
        bits.push_back (rig.strike (69) > 0.0f ? 1 : 0);
        for (float out : rig.hold (69, 31))
            bits.push_back (out > 0.0f ? 1 : 0);

        const std::vector<int> expected = join ({ { 1 }, std::vector<int> (16, 0), std::vector<int> (14, 1), { 0 } });
        EXPECT_EQ (bits, expected);
    }

    TEST (NoiseGenerator, ManyClocksAtOnceEqualSingleClocksFromEveryState)
    {
        for (uint32_t start = 0; start <= kNoiseRegisterMask; ++start)
        {
            uint32_t single = start;
            for (int clocks = 1; clocks <= 20; ++clocks)
            {
                single = clockNoiseRegister (single);
                ASSERT_EQ (advanceNoiseRegister (start, clocks), single) << "from " << start << ", " << clocks << " clocks";
            }
        }
    }

    struct ShapeCase
    {
        int shape;
        std::vector<int> levels; // after each of the first steps from the note start
    };

    class EnvelopeShapes : public ::testing::TestWithParam<ShapeCase>
    {
    };

    TEST_P (EnvelopeShapes, LevelsFromNoteStart)
    {
        // Manual envelope period 1 at the chip rate: one envelope step per frame.
        EngineRig rig (kChipRate);
        rig.params.envShape = (float) GetParam().shape;
        rig.params.envMode = 1.0f;
        rig.params.manualEnvVal = 1.0f;
        rig.frame (440.0, 0.0); // the shape is already current when the note starts

        std::vector<int> levels;
        rig.strike (69);
        levels.push_back ((int) rig.engine.envelopeLevel);
        while (levels.size() < GetParam().levels.size())
        {
            rig.hold (69, 1);
            levels.push_back ((int) rig.engine.envelopeLevel);
        }
        EXPECT_EQ (levels, GetParam().levels);
    }

    // Sawtooths wrap every 32 steps; triangles hold each end for two steps, 64 steps a period.
    INSTANTIATE_TEST_SUITE_P (
        AllShapes, EnvelopeShapes,
        ::testing::Values (ShapeCase { 0, join ({ ramp (30, 0), ramp (31, 0), ramp (31, 0) }) },
                           ShapeCase { 1, join ({ ramp (30, 0), ramp (0, 31), ramp (31, 0) }) },
                           ShapeCase { 2, join ({ ramp (1, 31), ramp (0, 31), ramp (0, 31) }) },
                           ShapeCase { 3, join ({ ramp (1, 31), ramp (31, 0), ramp (0, 31) }) },
                           ShapeCase { 4, join ({ ramp (30, 0), ramp (0, 31), ramp (31, 0) }) }));

    TEST (EnvelopeGenerator, ShapeChangeRestartsOnTheVeryFrame)
    {
        struct Case
        {
            int from, to;
            double level, direction;
        };
        const Case cases[] = { { 0, 1, 31, -1 }, { 0, 2, 0, 1 }, { 1, 3, 0, 1 }, { 3, 4, 0, 1 },
                               { 4, 0, 31, -1 }, { 2, 1, 31, -1 }, { 4, 3, 0, 1 } };

        for (const Case& c : cases)
        {
            // Period 4 at the chip rate: a quarter step per frame.
            EngineRig rig (kChipRate);
            rig.params.envShape = (float) c.from;
            rig.params.envMode = 1.0f;
            rig.params.manualEnvVal = 4.0f;
            rig.strike (69);
            rig.hold (69, 41); // ten steps in

            rig.params.envShape = (float) c.to;
            rig.hold (69, 1);
            EXPECT_EQ (rig.engine.envelopeLevel, c.level) << c.from << " to " << c.to;
            EXPECT_EQ (rig.engine.envelopeDirection, c.direction) << c.from << " to " << c.to;
            EXPECT_EQ (rig.engine.envelopePhase, 0.25) << c.from << " to " << c.to;
        }
    }

    TEST (EnvelopeGenerator, ManualPeriodZeroRunsAtTheChipTickRate)
    {
        EngineRig rig (kChipRate);
        rig.params.envShape = 0.0f;
        rig.params.envMode = 1.0f;
        rig.params.manualEnvVal = 0.0f;
        rig.frame (440.0, 0.0);
        rig.strike (69);
        EXPECT_EQ (rig.engine.effectiveEnvelopePeriod, 0.0);
        EXPECT_EQ (rig.engine.envelopeLevel, 30.0);
        rig.hold (69, 5);
        EXPECT_EQ (rig.engine.envelopeLevel, 25.0);
    }

    class ToneRate : public ::testing::TestWithParam<double>
    {
    };

    TEST_P (ToneRate, NativeA440TogglesAbout440TimesPerSecondAtAnyRate)
    {
        // Period 503: 221675 / 503 = 440.7 expiries a second, one toggle each.
        EngineRig rig (GetParam());
        rig.params.perfectTune = 0.0f;
        rig.setStep (0, 15, 0, 0, /*maskT*/ 1, /*maskN*/ 0, /*maskE*/ 0);

        const int frames = (int) GetParam();
        float last = rig.strike (69);
        int transitions = 0;
        for (float out : rig.hold (69, frames - 1))
        {
            transitions += out != last ? 1 : 0;
            last = out;
            ASSERT_TRUE (out == 0.0f || out == 0.25f);
        }
        EXPECT_EQ (rig.engine.tonePeriod, 503.0);
        EXPECT_EQ (transitions, 440);
    }

    INSTANTIATE_TEST_SUITE_P (SampleRates, ToneRate,
                              ::testing::Values (8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0));

    TEST (Mixer, ConstantLevelsWithBothGeneratorsMaskedOut)
    {
        struct Case
        {
            int maskE, shape, volume, noteVol, expectedIndex;
        };
        const Case cases[] = {
            { 0, 4, 15, 15, 15 }, // full volume: 0.25
            { 0, 4, 15, 8, 8 },   // 2 x floor (15 x 8 / 15) = 16
            { 0, 4, 10, 12, 8 },  // 2 x floor (10 x 12 / 15) = 16
            { 0, 4, 7, 15, 7 },
            { 0, 4, 15, 0, 0 },
            { 0, 4, 1, 14, 0 },   // floor (14 / 15) = 0
            { 1, 4, 12, 15, 12 }, // shape 4 never lends its level: the fixed volume sounds
            { 0, 0, 9, 15, 9 },   // envelope mask off: the envelope is ignored
        };

        for (const Case& c : cases)
        {
            EngineRig rig;
            rig.setStep (0, c.volume, 0, 0, 0, 0, c.maskE);
            rig.params.envShape = (float) c.shape;
            rig.params.noteVol = (float) c.noteVol;
            EXPECT_EQ (rig.strike (69), outputAt (c.expectedIndex)) << c.volume << " x " << c.noteVol;
            for (float out : rig.hold (69, 3000))
                ASSERT_EQ (out, outputAt (c.expectedIndex)) << c.volume << " x " << c.noteVol;
        }
    }

    TEST (Mixer, MaskedInGeneratorsGateTheLevelTogether)
    {
        // A low tone (native 440) and fast noise, so that all four bit combinations occur.
        for (int maskT : { 0, 1 })
            for (int maskN : { 0, 1 })
            {
                EngineRig rig;
                rig.params.perfectTune = 0.0f;
                rig.setStep (0, 15, 3, 0, maskT, maskN, 0);
                int seen[2][2] = {};
                float out = rig.strike (69);
                for (int i = 0; i < 20000; ++i)
                {
                    const int tone = rig.engine.toneBit;
                    const int noise = (int) rig.engine.noiseBit;
                    const bool open = (maskT == 0 || tone == 1) && (maskN == 0 || noise == 1);
                    ASSERT_EQ (out, open ? 0.25f : 0.0f) << "masks " << maskT << maskN << " bits " << tone << noise;
                    ++seen[tone][noise];
                    out = rig.hold (69, 1).front();
                }
                for (auto& row : seen)
                    for (int count : row)
                        EXPECT_GT (count, 0);
            }
    }

    TEST (Mixer, EnvelopeLevelIsUsedUnscaledByGlobalVolume)
    {
        EngineRig rig (kChipRate);
        rig.setStep (0, 3, 0, 0, 0, 0, /*maskE*/ 1);
        rig.params.envShape = 0.0f;
        rig.params.envMode = 1.0f;
        rig.params.manualEnvVal = 1.0f;
        rig.params.noteVol = 3.0f;
        rig.frame (440.0, 0.0);

        // Levels 30, 29, 28, 27 give volume steps 15, 14, 14, 13.
        EXPECT_EQ (rig.strike (69), outputAt (15));
        EXPECT_EQ (rig.hold (69, 3), (std::vector<float> { outputAt (14), outputAt (14), outputAt (13) }));
    }

    TEST (Mixer, GateDownIsExactlySilentWhileTheGeneratorsRun)
    {
        EngineRig rig;
        rig.setStep (0, 15, 0, 0, 0, 0, 0); // would be a constant 0.25
        rig.strike (69);
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ (rig.frame (440.0, 0.0), 0.0f);
        const double phase = rig.engine.tonePhase;
        rig.frame (440.0, 0.0);
        EXPECT_NE (rig.engine.tonePhase, phase);
    }
} // namespace
} // namespace vrell::test

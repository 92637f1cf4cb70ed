// The 50 Hz sequencer: loops, start steps, ornaments and the running accumulators.

#include "EngineRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vrell::test
{
namespace
{
    // Returns every whole number from `from` to `to`, both ends included, so range (10, 12) is 10,
    // 11, 12; it is empty when `from` is greater than `to`.
    std::vector<double> range (int from, int to)
    {
        std::vector<double> v;
        for (int x = from; x <= to; ++x)
            v.push_back (x);
        return v;
    }

    // Joins the parts end to end in the order given, so an expected step list can be written as
    // runs.
    std::vector<double> concat (std::initializer_list<std::vector<double>> parts)
    {
        std::vector<double> all;
        for (const auto& p : parts)
            all.insert (all.end(), p.begin(), p.end());
        return all;
    }

    // playingStep after each of `ticks` ticks.
    std::vector<double> publishedSteps (EngineRig& rig, int ticks)
    {
        // perTick gives one value at the strike and then one after each tick, ticks + 1 in all, so
        // dropping the first leaves exactly `ticks` values.
        auto steps = rig.perTick (69, ticks, [&rig] (const VrellEngine&) { return rig.playingStep.load(); });
        steps.erase (steps.begin()); // the strike does not publish
        return steps;
    }

    // `steps` is the expected playingStep after each tick, and its length also sets how many ticks
    // the test runs.
    struct LoopCase
    {
        const char* name;
        int loopStart, loopEnd;
        std::vector<double> steps;
    };

    class SampleLoops : public ::testing::TestWithParam<LoopCase>
    {
    };

    TEST_P (SampleLoops, PublishedStepPerTick)
    {
        const LoopCase& c = GetParam();
        EngineRig rig;
        rig.setSampleLoop (c.loopStart, c.loopEnd);
        EXPECT_EQ (publishedSteps (rig, (int) c.steps.size()), c.steps) << c.name;
    }

    // In "10..63" the steps count 1 to 63, wrap to loopStart 10, run to 63 again and then on to
    // 20: 128 ticks. With start 20 after end 10, reaching 10 jumps to 20, which is then repeated.
    // With end 70 the count runs past the 64 steps before wrapping to 3.
    INSTANTIATE_TEST_SUITE_P (
        Loops, SampleLoops,
        ::testing::Values (LoopCase { "default loop 0..0 repeats step 0", 0, 0, std::vector<double> (5, 0.0) },
                           LoopCase { "10..63", 10, 63, concat ({ range (1, 63), range (10, 63), range (10, 20) }) },
                           LoopCase { "start after end jumps there and stays", 20, 10,
                                      concat ({ range (1, 10), std::vector<double> (4, 20.0) }) },
                           LoopCase { "end past 63 counts on, then wraps", 3, 70, concat ({ range (1, 70), range (3, 5) }) }));

    // Steps 0 to 62 are at volume 15 and only step 63 is at 9, so a quieter output shows that step
    // 63 is the one being read.
    TEST (SampleLoops, PositionsPastTheLastStepReadTheLastStep)
    {
        EngineRig rig;
        for (int step = 0; step < 64; ++step)
            rig.setStep (step, step == 63 ? 9 : 15, 0, 0, 0, 0, 0);
        rig.setSampleLoop (0, 70);

        rig.strikeThroughTick (69, 62);
        // Position 62 plays at full volume, 0.25.
        EXPECT_EQ (rig.hold (69, 1).front(), 0.25f);
        rig.holdTicks (69, 5); // positions 63 to 67
        EXPECT_EQ (rig.playingStep.load(), 67);
        // Position 67 lies past the last step yet sounds at step 63's lower level, a fraction of
        // the full 0.25.
        EXPECT_EQ (rig.hold (69, 1).front(), (float) (0.25491 * 0.25));
    }

    TEST (SampleLoops, NothingIsPublishedBeforeTheFirstTick)
    {
        EngineRig rig;
        rig.strike (69);
        // The strike is itself one frame, so this brings the total to kTick - 1 frames, one short
        // of the first tick.
        rig.hold (69, EngineRig::kTick - 2);
        EXPECT_EQ (rig.playingStep.load(), -1);
        // This is the kTick-th frame, where the first tick publishes step 0.
        rig.hold (69, 1);
        EXPECT_EQ (rig.playingStep.load(), 0);
    }

    TEST (StartSteps, WhereNotesStartAndWhereTheFirstTickGoes)
    {
        struct Case
        {
            const char* name;
            int cmdType, smpStartStep, ornStartStep, loopStart, loopEnd;
            double sampleAtStrike, sampleAfterTick, ornamentAtStrike, ornamentAfterTick;
        };
        // cmdType 7 applies the sample start step and 8 the ornament start step; under 7 the
        // ornament start of 9 is ignored. Starting on loopEnd 5 sends the first tick to loopStart
        // 2. A start of 99 is clamped to 63, which is loopEnd, so the first tick wraps to 0.
        const Case cases[] = {
            { "sample start 5", 7, 5, 9, 0, 63, 5, 6, 0, 1 },
            { "sample start 5, loop ends at 5", 7, 5, 0, 2, 5, 5, 2, 0, 1 },
            { "sample start 12", 7, 12, 0, 0, 63, 12, 13, 0, 1 },
            { "start step beyond 63 counts as 63", 7, 99, 0, 0, 63, 63, 0, 0, 1 },
            { "start steps under another command do nothing", 1, 12, 12, 0, 63, 0, 1, 0, 1 },
            { "ornament start 12", 8, 5, 12, 0, 63, 0, 1, 12, 13 },
        };

        for (const Case& c : cases)
        {
            EngineRig rig;
            rig.setSampleLoop (c.loopStart, c.loopEnd);
            // Slot 1's ornament loop end is raised to 63, so an ornament starting at 12 can
            // advance to 13 instead of looping.
            rig.bank.ornamentLoopEnd[1].set (63);
            rig.params.ornament = 1.0f;
            rig.params.cmdType = (float) c.cmdType;
            rig.params.smpStartStep = (float) c.smpStartStep;
            rig.params.ornStartStep = (float) c.ornStartStep;

            rig.strike (69);
            EXPECT_EQ (rig.engine.samplePosition, c.sampleAtStrike) << c.name;
            EXPECT_EQ (rig.engine.ornamentPosition, c.ornamentAtStrike) << c.name;
            // Strike plus kTick - 1 frames makes kTick frames, so the first tick has advanced both
            // positions.
            rig.hold (69, EngineRig::kTick - 1);
            EXPECT_EQ (rig.engine.samplePosition, c.sampleAfterTick) << c.name;
            EXPECT_EQ (rig.engine.ornamentPosition, c.ornamentAfterTick) << c.name;
        }
    }

    TEST (StartSteps, TheStartStepSoundsForExactlyOneTickPeriod)
    {
        EngineRig rig;
        // Step 5 is loud and step 6 silent, so the note sounds only while step 5 plays.
        rig.setStep (5, 15, 0, 0, 0, 0, 0);
        rig.setStep (6, 0, 0, 0, 0, 0, 0);
        rig.setSampleLoop (0, 63);
        rig.params.cmdType = 7.0f;
        rig.params.smpStartStep = 5.0f;

        // Two notes: the second restarts the tick count, so it too gets a full period.
        for (int note : { 60, 67 })
        {
            EXPECT_EQ (rig.strike (note), 0.25f);
            // Starts at 1 to count the strike frame checked just above.
            int sounding = 1;
            for (float out : rig.hold (note, 3 * EngineRig::kTick))
                sounding += out > 0.0f ? 1 : 0;
            EXPECT_EQ (sounding, EngineRig::kTick);
        }
    }

    TEST (Ornaments, OffsetsDivideTheTonePeriodBySemitones)
    {
        struct Case
        {
            int offset;
            double period;
        };
        // Native A 440: tone period 503. Below 4096 the period is taken as it is.
        const Case cases[] = { { 0, 503 },     { 12, 251.5 },  { -12, 1006 },         { 24, 125.75 },
                               { -24, 2012 },  { -36, 4024 },  { -48, 8048 - 4096 },  { 7, 503 / std::pow (2.0, 7 / 12.0) } };

        for (const Case& c : cases)
        {
            EngineRig rig;
            rig.params.perfectTune = 0.0f;
            rig.params.ornament = 3.0f;
            // Only step 0 of slot 3 is set, and it is the step read at the strike.
            rig.bank.ornData[3][0].set (c.offset);
            rig.strike (69);
            EXPECT_EQ (rig.engine.effectiveTonePeriod, c.period) << "offset " << c.offset;
        }
    }

    TEST (Ornaments, WithoutASlotThePitchIsUnshiftedAndThePositionStill)
    {
        // None of these values selects an ornament, so the pitch keeps its 503 period and the
        // position does not move over three ticks.
        for (float slot : { 0.0f, 17.0f, -1.0f })
        {
            EngineRig rig;
            rig.params.perfectTune = 0.0f;
            rig.params.ornament = slot;
            for (auto& cell : rig.bank.ornData[0])
                cell.set (12); // slot 0 is never read
            rig.strikeThroughTick (69, 3);
            EXPECT_EQ (rig.engine.effectiveTonePeriod, 503.0) << "slot " << slot;
            EXPECT_EQ (rig.engine.ornamentPosition, 0.0) << "slot " << slot;
        }
    }

    TEST (Ornaments, LoopPerTick)
    {
        EngineRig rig;
        rig.params.perfectTune = 0.0f;
        rig.params.ornament = 16.0f;
        const int offsets[] = { 0, 12, -12 };
        for (int step = 0; step < 3; ++step)
            rig.bank.ornData[16][step].set (offsets[step]);
        rig.bank.ornamentLoopStart[16].set (1);
        rig.bank.ornamentLoopEnd[16].set (2);

        // Positions after the ticks: 1, 2, 1, 2, 1, 2. A tick frame still plays the step it read
        // before advancing, so each value shows one tick late.
        auto periods = rig.perTick (69, 6, [] (const VrellEngine& e) { return e.effectiveTonePeriod; });
        // The strike plays step 0's offset 0, and so does the first tick frame; after that the
        // values alternate between step 1's +12 (251.5) and step 2's -12 (1006).
        EXPECT_EQ (periods, (std::vector<double> { 503, 503, 251.5, 1006, 251.5, 1006, 251.5 }));
        // On the frame after the sixth tick, position 2 plays its own step, -12.
        rig.hold (69, 1);
        EXPECT_EQ (rig.engine.effectiveTonePeriod, 1006.0);
        EXPECT_EQ (rig.engine.ornamentPosition, 2.0);
        // One more tick moves the position from loopEnd 2 back to loopStart 1, so the following
        // frame plays step 1's +12.
        rig.holdTicks (69, 1);
        rig.hold (69, 1);
        EXPECT_EQ (rig.engine.effectiveTonePeriod, 251.5);
    }

    TEST (Accumulators, ToneShiftsAccumulateAndWrapThroughZero)
    {
        EngineRig rig;
        rig.params.perfectTune = 0.0f;
        rig.setStep (0, 15, 0, 100, 1, 1, 1, 0, /*opsTone*/ 1);
        // After k ticks: 503 - 100 k on the accumulator, minus the step's own 100.
        auto periods = rig.perTick (69, 6, [] (const VrellEngine& e) { return e.effectiveTonePeriod; });
        // After five ticks the value is 503 - 500 - 100 = -97, which wraps to 4096 - 97. After six
        // ticks it is 4096 - 197.
        EXPECT_EQ (periods, (std::vector<double> { 403, 303, 203, 103, 3, 4096 - 97, 4096 - 197 }));
    }

    TEST (Accumulators, ToneShiftWithoutTheFlagDoesNotAccumulate)
    {
        EngineRig rig;
        rig.params.perfectTune = 0.0f;
        rig.setStep (0, 15, 0, 100, 1, 1, 1);
        auto periods = rig.perTick (69, 3, [] (const VrellEngine& e) { return e.effectiveTonePeriod; });
        // At the strike and on every tick the step's shift applies once: 503 - 100 = 403.
        EXPECT_EQ (periods, (std::vector<double> (4, 403.0)));
    }

    TEST (Accumulators, NoiseValueAsPeriodOrSignedShift)
    {
        struct Case
        {
            const char* name;
            int opsEnv, maskE;
            std::vector<double> noisePeriods, envelopePeriods;
        };
        // noiseData 10 + patternNoise 10 = 20: as a shift, -12. Native A 440: envelope period 62.
        const Case cases[] = {
            { "noise period", 0, 0, { 20, 20, 20, 20 }, { 62, 62, 62, 62 } },
            { "noise shift", 1, 0, { 20, 8, 28, 16, 4, 24 }, { 62, 62, 62, 62, 62, 62 } },
            { "envelope shift", 1, 1, { 0, 0, 0, 0, 0, 0 }, { 50, 38, 26, 14, 2, 65536 - 10 } },
        };

        for (const Case& c : cases)
        {
            EngineRig rig;
            rig.params.perfectTune = 0.0f;
            rig.params.patternNoise = 10.0f;
            rig.setStep (0, 15, 10, 0, 1, 1, c.maskE, 0, 0, c.opsEnv);
            const int ticks = (int) c.noisePeriods.size() - 1;
            EXPECT_EQ (rig.perTick (69, ticks, [] (const VrellEngine& e) { return e.noisePeriod; }), c.noisePeriods) << c.name;

            // A fresh rig with the same params and step is struck anew to read the envelope
            // periods over the same ticks.
            EngineRig again;
            again.params = rig.params;
            again.setStep (0, 15, 10, 0, 1, 1, c.maskE, 0, 0, c.opsEnv);
            EXPECT_EQ (again.perTick (69, ticks, [] (const VrellEngine& e) { return e.effectiveEnvelopePeriod; }),
                       c.envelopePeriods)
                << c.name;
        }
    }

    TEST (Accumulators, EnvelopeOffsetWrapsIntoSignedEightBits)
    {
        EngineRig rig;
        rig.setStep (0, 15, 15, 0, 1, 1, /*maskE*/ 1, 0, 0, /*opsEnv*/ 1);
        auto offsets = rig.perTick (69, 10, [] (const VrellEngine& e) { return e.envelopeOffsetAccumulator; });
        // The offset adds 15 per tick, so ninth-tick's 135 lies past 127 and wraps to 135 - 256 =
        // -121. The next tick adds 15 again.
        EXPECT_EQ (offsets, (std::vector<double> { 0, 15, 30, 45, 60, 75, 90, 105, 120, 135 - 256, 135 - 256 + 15 }));
    }

    TEST (Accumulators, NoiseAccumulatorWrapsIntoFiveBits)
    {
        EngineRig rig;
        rig.setStep (0, 15, 7, 0, 1, 1, /*maskE*/ 0, 0, 0, /*opsEnv*/ 1);
        auto values = rig.perTick (69, 6, [] (const VrellEngine& e) { return e.noiseAccumulator; });
        // The accumulator adds 7 per tick modulo 32, so 35 wraps to 3.
        EXPECT_EQ (values, (std::vector<double> { 0, 7, 14, 21, 28, 3, 10 }));
    }

    TEST (Accumulators, VolumeSlidesClampButKeepCounting)
    {
        struct Case
        {
            int volume, op;
            std::vector<double> fixedVolumes;
            double accumulatorAtEnd;
        };
        // Op 2 slides the volume up and op 1 slides it down by one per tick. fixedVolume stops at
        // 15 or 0, but the accumulator keeps counting: 6 after six ticks up, -4 after four ticks
        // down. Ops 0 and 3 leave both unchanged.
        const Case cases[] = {
            { 10, 2, { 11, 12, 13, 14, 15, 15, 15 }, 6 },
            { 2, 1, { 1, 0, 0, 0, 0 }, -4 },
            { 9, 0, { 9, 9, 9 }, 0 },
            { 9, 3, { 9, 9, 9 }, 0 }, // not a slide
        };
        for (const Case& c : cases)
        {
            EngineRig rig;
            rig.setStep (0, c.volume, 0, 0, 0, 0, 0, c.op);
            const int ticks = (int) c.fixedVolumes.size() - 1;
            EXPECT_EQ (rig.perTick (69, ticks, [] (const VrellEngine& e) { return e.fixedVolume; }), c.fixedVolumes);
            EXPECT_EQ (rig.engine.volumeAccumulator, c.accumulatorAtEnd);
        }
    }

    TEST (Sequencer, ReleaseFreezesAndTheNextNoteStartsAfresh)
    {
        EngineRig rig;
        rig.setSampleLoop (0, 63);
        // Step 0 carries an accumulating tone shift of 7 and a volume slide, so the next strike
        // has accumulators to clear.
        rig.setStep (0, 15, 0, 7, 1, 1, 1, 2, 1, 0);
        rig.strikeThroughTick (69, 5);
        ASSERT_EQ (rig.engine.samplePosition, 5.0);
        const double toneShift = rig.engine.toneShiftAccumulator;

        // Frames whose second argument is 0.0 release the note. Four ticks' worth of them must not
        // advance the position, the accumulator or the published step.
        for (int i = 0; i < 4 * EngineRig::kTick; ++i)
            rig.frame (noteFrequency (69), 0.0);
        EXPECT_EQ (rig.engine.samplePosition, 5.0);
        EXPECT_EQ (rig.engine.toneShiftAccumulator, toneShift);
        EXPECT_EQ (rig.playingStep.load(), 5);

        // A new strike restarts the sequencer at step 0 with every accumulator back at zero.
        rig.strike (69);
        EXPECT_EQ (rig.engine.samplePosition, 0.0);
        EXPECT_EQ (rig.engine.toneShiftAccumulator, 0.0);
        EXPECT_EQ (rig.engine.volumeAccumulator, 0.0);
    }
} // namespace
} // namespace vrell::test

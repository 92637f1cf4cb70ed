// The arithmetic a run of frames takes its short cuts with, against the plain per-frame and
// per-step forms it replaces, bit for bit: the phase of a counter with a fixed step, and many
// envelope steps at once.

#include "engine/ChipClock.h"
#include "engine/EnvelopeGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace vrell::test
{
namespace
{
    // Bit patterns tell apart results that == treats alike or unlike, such as -0.0 against 0.0, or
    // NaN against itself.
    uint64_t bitsOf (double x)
    {
        uint64_t b;
        std::memcpy (&b, &x, sizeof b);
        return b;
    }

    // The frame procedure's form.
    int64_t plainAdvance (double& phase, double step)
    {
        phase += step;
        // A NaN phase fails this test, so it returns 0 with the phase left as NaN; phases below 1
        // also return 0 unchanged.
        if (! (phase >= 1.0))
            return 0;
        const double whole = wholePart (phase);
        phase -= whole;
        return static_cast<int64_t> (whole);
    }

    void expectSameAdvance (double phase, double step)
    {
        double plain = phase, quick = phase;
        const int64_t expected = plainAdvance (plain, step);
        // Both forms start from the same phase; the count and the resulting phase must agree
        // exactly.
        const int64_t counts = PhaseStep (step).advance (quick);
        EXPECT_EQ (counts, expected) << "phase " << phase << ", step " << step;
        EXPECT_EQ (bitsOf (quick), bitsOf (plain)) << "phase " << phase << ", step " << step;
    }

    TEST (PhaseStep, EdgesAgainstThePlainForm)
    {
        // The cases cover phase just below 1, steps just below a whole number, negative and
        // above-1 phases, NaN in either operand, counts beyond 32 bits, a negative step and the
        // smallest denormal.
        const double below1 = std::nextafter (1.0, 0.0);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const struct
        {
            double phase, step;
        } cases[] = {
            { 0.0, 0.0 },          { 0.5, 0.25 },         { 0.75, 0.25 },        { below1, 0.0 },
            { below1, below1 },    { 0.0, 1.0 },          { below1, 1.0 },       { 0.5, 4.618 },
            { below1, 4.999999999999999 },                { below1, std::nextafter (5.0, 0.0) },
            { 0.3, 221.675 },      { -0.0, 0.0 },         { -0.5, 3.25 },        { 1.5, 0.75 },
            { 2.5, 3.0 },          { nan, 1.5 },          { 0.5, nan },          { 0.25, 1.0e12 },
            { 0.25, 3.0e9 },       { 0.5, -0.25 },        { 0.0, std::numeric_limits<double>::denorm_min() },
        };
        for (const auto& c : cases)
            expectSameAdvance (c.phase, c.step);
    }

    // Frame after frame, as a run uses it: sums that leave the step's binade and come back.
    TEST (PhaseStep, LongRunsAgainstThePlainForm)
    {
        // The fixed seed makes every run draw the same steps.
        std::mt19937 rng (7);
        for (int trial = 0; trial < 2000; ++trial)
        {
            // One trial in three uses steps under 2 and the rest steps up to 230. Each keeps its
            // phase across 500 frames, and ASSERT stops a trial at its first divergence.
            const double step = trial % 3 == 0 ? std::uniform_real_distribution<double> (0.0, 2.0) (rng)
                                               : std::uniform_real_distribution<double> (0.0, 230.0) (rng);
            double plain = std::uniform_real_distribution<double> (0.0, 1.0) (rng), quick = plain;
            const PhaseStep clock (step);
            for (int frame = 0; frame < 500; ++frame)
            {
                const int64_t expected = plainAdvance (plain, step);
                ASSERT_EQ (clock.advance (quick), expected) << "step " << step << ", frame " << frame;
                ASSERT_EQ (bitsOf (quick), bitsOf (plain)) << "step " << step << ", frame " << frame;
            }
        }
    }

    // The envelope stepped one step at a time, as the shapes are documented.
    void stepOnce (bool wraps, double& level, double& direction)
    {
        // Mirrors the envelope walk in the reference model. Wrapping shapes jump by 32; bouncing
        // shapes pin at 0 or 31 and reverse direction.
        level += direction;
        if (level > 31.0)
        {
            if (wraps)
                level -= 32.0;
            else
            {
                level = 31.0;
                direction = -direction;
            }
        }
        else if (level < 0.0)
        {
            if (wraps)
                level += 32.0;
            else
            {
                level = 0.0;
                direction = -direction;
            }
        }
    }

    TEST (EnvelopeWalk, ManyStepsAtOnceEqualSingleStepsFromEveryState)
    {
        // This gives 128 starting states, each checked against 0 to 200 steps. The single-step
        // copy is advanced once per iteration, so it always holds the state after exactly `steps`
        // steps.
        for (const bool wraps : { false, true })
            for (int level = 0; level < 32; ++level)
                for (const double direction : { -1.0, 1.0 })
                {
                    double singleLevel = level, singleDirection = direction;
                    for (int steps = 0; steps <= 200; ++steps)
                    {
                        // The many-step form restarts from the initial state on each iteration,
                        // since it must reach the same point in one call.
                        double manyLevel = level, manyDirection = direction;
                        advanceEnvelope (wraps, manyLevel, manyDirection, steps);
                        ASSERT_EQ (manyLevel, singleLevel) << wraps << " " << level << " " << direction << " " << steps;
                        ASSERT_EQ (manyDirection, singleDirection) << wraps << " " << level << " " << direction << " " << steps;
                        stepOnce (wraps, singleLevel, singleDirection);
                    }
                }
    }

    // A walk kept across many advances, as a run keeps it, ends where single steps do.
    TEST (EnvelopeWalk, KeptAcrossAdvancesEqualsSingleSteps)
    {
        for (const bool wraps : { false, true })
        {
            double level = 17.0, direction = -1.0;
            EnvelopeWalk walk (wraps, level, direction);
            for (int frame = 0; frame < 300; ++frame)
            {
                // Advances of 0 to 6 steps in a repeating cycle, including zero-step advances, and
                // the level is compared after each advance.
                const int steps = frame % 7;
                walk.advance (steps);
                for (int i = 0; i < steps; ++i)
                    stepOnce (wraps, level, direction);
                ASSERT_EQ (walk.level(), static_cast<int> (level)) << wraps << " frame " << frame;
            }
            // The stored level starts at 0 so the check proves that store writes it; both level
            // and direction must equal the single-step result.
            double storedLevel = 0.0, storedDirection = direction;
            walk.store (storedLevel, storedDirection);
            EXPECT_EQ (storedLevel, level);
            EXPECT_EQ (storedDirection, direction);
        }
    }
} // namespace
} // namespace vrell::test

// Modulation commands and the Gate command, tick by tick.

#include "EngineRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace vrell::test
{
namespace
{
    // These accessors let perTick record one engine field at the strike and after each tick.
    double tonePeriodOf (const VrellEngine& e) { return e.tonePeriod; }
    double envelopePeriodOf (const VrellEngine& e) { return e.envelopePeriod; }
    double gateStateOf (const VrellEngine& e) { return e.gateState; }

    struct SlideCase
    {
        const char* name;
        int cmdType, cmdSpeed, cmdSteps;
        std::vector<double> tonePeriods;     // at the strike and after ticks 1, 2, ...
        std::vector<double> envelopePeriods;
    };

    class Slides : public ::testing::TestWithParam<SlideCase>
    {
    };

    // Native A 440: tone period 503, envelope period 62.
    TEST_P (Slides, PeriodsPerTick)
    {
        const SlideCase& c = GetParam();
        EngineRig rig;
        rig.params.perfectTune = 0.0f;
        rig.params.cmdType = (float) c.cmdType;
        rig.params.cmdSpeed = (float) c.cmdSpeed;
        rig.params.cmdSteps = (float) c.cmdSteps;

        // One less than the list length, because the first entry is taken at the strike rather
        // than after a tick.
        const int ticks = (int) c.tonePeriods.size() - 1;
        EXPECT_EQ (rig.perTick (69, ticks, tonePeriodOf), c.tonePeriods) << c.name;

        // A separate rig with copied parameters, so the envelope run starts from the same fresh
        // state as the tone run.
        EngineRig again;
        again.params = rig.params;
        EXPECT_EQ (again.perTick (69, ticks, envelopePeriodOf), c.envelopePeriods) << c.name;
    }

    // "Tone down, speed 2, steps 3" adds 3 to the period every second tick: 503, 503, 506. With
    // speed 0 the slide is applied once at the strike: 503 + 7 = 510, 503 - 7 = 496, and 62 ± 10
    // for the envelope.
    INSTANTIATE_TEST_SUITE_P (
        Commands, Slides,
        ::testing::Values (
            SlideCase { "tone down, speed 2, steps 3", 1, 2, 3, { 503, 503, 506, 506, 509, 509, 512 }, { 62, 62, 62, 62, 62, 62, 62 } },
            SlideCase { "tone up, speed 1, steps 5", 2, 1, 5, { 503, 498, 493, 488 }, { 62, 62, 62, 62 } },
            SlideCase { "envelope down, speed 3, steps 2", 4, 3, 2, { 503, 503, 503, 503, 503, 503, 503 }, { 62, 62, 62, 64, 64, 64, 66 } },
            SlideCase { "envelope up, speed 1, steps 1", 5, 1, 1, { 503, 503, 503, 503 }, { 62, 61, 60, 59 } },
            SlideCase { "tone down, speed 0: once at the start", 1, 0, 7, { 510, 510, 510, 510 }, { 62, 62, 62, 62 } },
            SlideCase { "tone up, speed 0", 2, 0, 7, { 496, 496, 496 }, { 62, 62, 62 } },
            SlideCase { "envelope down, speed 0", 4, 0, 10, { 503, 503, 503 }, { 72, 72, 72 } },
            SlideCase { "envelope up, speed 0", 5, 0, 10, { 503, 503, 503 }, { 52, 52, 52 } },
            SlideCase { "no command", 0, 1, 9, { 503, 503, 503 }, { 62, 62, 62 } },
            SlideCase { "sample start step is no slide", 7, 1, 9, { 503, 503, 503 }, { 62, 62, 62 } }));

    TEST (Portamento, GlidesFromThePreviousNoteToTheNewTarget)
    {
        EngineRig rig;
        rig.params.perfectTune = 0.0f;
        rig.params.cmdType = 3.0f;
        rig.params.cmdSpeed = 1.0f;
        rig.params.cmdSteps = 40.0f;

        // The first note after a reset glides up from period 0 towards note 60's 847.
        EXPECT_EQ (rig.perTick (60, 3, tonePeriodOf), (std::vector<double> { 0, 40, 80, 120 }));
        // Still at 120 after three ticks, the period needs 19 more steps of 40 to pass 847, so 30
        // ticks reach and hold the target.
        rig.holdTicks (60, 30);
        ASSERT_EQ (rig.engine.tonePeriod, 847.0);

        // Note 72 (target 423) glides down 40 per tick and stops on the target.
        const std::vector<double> expected { 847, 807, 767, 727, 687, 647, 607, 567, 527, 487, 447, 423, 423 };
        // At 447 a further step would give 407, below the target, so the period stops at 423.
        EXPECT_EQ (rig.perTick (72, 12, tonePeriodOf), expected);
        EXPECT_EQ (rig.engine.portamentoTarget, 423.0);
    }

    TEST (Portamento, SpeedZeroNeverMoves)
    {
        EngineRig rig;
        rig.params.perfectTune = 0.0f;
        // cmdSpeed is never set in this test; only the command type and steps are changed below.
        rig.strike (60); // no command: the period is note 60's own
        rig.holdTicks (60, 2);
        ASSERT_EQ (rig.engine.tonePeriod, 847.0);

        rig.params.cmdType = 3.0f;
        rig.params.cmdSteps = 40.0f;
        // Six equal values: the period stays at note 60's 847 although note 72 is struck.
        EXPECT_EQ (rig.perTick (72, 5, tonePeriodOf), (std::vector<double> (6, 847.0)));
    }

    TEST (Portamento, SwitchingToItMidNoteGlidesToTheLastTargetMadeUnderIt)
    {
        EngineRig rig;
        rig.params.perfectTune = 0.0f;
        rig.params.cmdSpeed = 1.0f;
        rig.params.cmdSteps = 100.0f;
        // The strike happens under command 0, so no portamento target is set from this note.
        rig.strikeThroughTick (69, 1);
        ASSERT_EQ (rig.engine.tonePeriod, 503.0);

        rig.params.cmdType = 3.0f; // no note started under it since the reset: the target is 0
        rig.holdTicks (69, 1);
        // With steps 100 towards a target of 0: 503, then 403. Five more ticks give 303, 203, 103,
        // 3 and then 0, held at the target.
        EXPECT_EQ (rig.engine.tonePeriod, 403.0);
        rig.holdTicks (69, 5);
        EXPECT_EQ (rig.engine.tonePeriod, 0.0);
    }

    TEST (Commands, ShorteningTheSpeedMidNoteActsAtTheNextTick)
    {
        EngineRig rig;
        rig.params.perfectTune = 0.0f;
        rig.params.cmdType = 1.0f;
        rig.params.cmdSpeed = 8.0f;
        rig.params.cmdSteps = 1.0f;
        // Five ticks counted under speed 8, with no slide yet.
        rig.strikeThroughTick (69, 5);
        ASSERT_EQ (rig.engine.tonePeriod, 503.0);

        rig.params.cmdSpeed = 2.0f; // five ticks already counted
        rig.holdTicks (69, 1);
        // The count of 5 already reaches the new speed of 2, so the next tick slides (504), and
        // after that every second tick (505).
        EXPECT_EQ (rig.engine.tonePeriod, 504.0);
        rig.holdTicks (69, 2);
        EXPECT_EQ (rig.engine.tonePeriod, 505.0);
    }

    struct GateCase
    {
        int gateOn, gateOff;
        std::vector<double> states; // gateState at the strike and after ticks 1, 2, ...
    };

    class Gate : public ::testing::TestWithParam<GateCase>
    {
    };

    TEST_P (Gate, StatePerTick)
    {
        const GateCase& c = GetParam();
        EngineRig rig;
        rig.params.cmdType = 6.0f;
        rig.params.gateOn = (float) c.gateOn;
        rig.params.gateOff = (float) c.gateOff;
        // perTick returns the strike value plus one value per tick, so states.size() - 1 ticks are
        // run.
        EXPECT_EQ (rig.perTick (69, (int) c.states.size() - 1, gateStateOf), c.states);
    }

    // A note start always opens the gate; only a tick closes it, so the first tick period
    // sounds even with gateOn 0.
    INSTANTIATE_TEST_SUITE_P (
        OnOff, Gate,
        ::testing::Values (GateCase { 2, 3, { 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1 } },
                           GateCase { 1, 1, { 1, 0, 1, 0, 1, 0 } },
                           GateCase { 0, 3, { 1, 0, 0, 0, 0 } },
                           GateCase { 0, 0, { 1, 1, 1, 1 } },
                           GateCase { 4, 0, { 1, 1, 1, 1 } }));

    TEST (Gate, ClosedGateSilencesWhileTheSequencerRuns)
    {
        EngineRig rig;
        for (int step = 0; step < 4; ++step)
            rig.setStep (step, 15, 0, 0, 0, 0, 0); // constant 0.25 while open
        rig.setSampleLoop (0, 3);
        rig.params.cmdType = 6.0f;
        rig.params.gateOn = 1.0f;
        rig.params.gateOff = 2.0f;

        rig.strike (69);
        // The strike frame plus kTick - 2 held frames, so the next frame is the first tick.
        for (float out : rig.hold (69, EngineRig::kTick - 2))
            ASSERT_EQ (out, 0.25f);
        // The first tick closes the gate on its own frame.
        EXPECT_EQ (rig.hold (69, 1).front(), 0.0f);
        // Silent through the second tick, since gateOff is 2. The sample position of 2 shows the
        // sequencer kept stepping while silent.
        for (float out : rig.hold (69, EngineRig::kTick * 2 - 1))
            ASSERT_EQ (out, 0.0f);
        EXPECT_EQ (rig.engine.samplePosition, 2.0);
        EXPECT_EQ (rig.hold (69, 1).front(), 0.25f); // the third tick opens it again
        EXPECT_EQ (rig.engine.samplePosition, 3.0);
    }

    TEST (Gate, AnyOtherCommandReopensItAtTheNextTick)
    {
        EngineRig rig;
        rig.params.cmdType = 6.0f;
        // gateOn is not set here, so only gateOff 5 decides how long the gate stays closed.
        rig.params.gateOff = 5.0f;
        rig.strikeThroughTick (69, 1);
        ASSERT_EQ (rig.engine.gateState, 0.0);

        rig.params.cmdType = 0.0f;
        // Changing the command mid-tick leaves the gate closed until the next tick frame, one
        // frame later.
        rig.hold (69, EngineRig::kTick - 1);
        EXPECT_EQ (rig.engine.gateState, 0.0);
        rig.hold (69, 1);
        EXPECT_EQ (rig.engine.gateState, 1.0);
    }
} // namespace
} // namespace vrell::test

// Pitch modes, envelope ratios, base-period tracking, and what a note start resets.

#include "EngineRig.h"

#include <gtest/gtest.h>

namespace vrell::test
{
namespace
{
    // At 440 Hz the native tone period is floor (221675 / 440) = floor (503.806...) = 503; the
    // envelope is then, for example, floor (503 x 3 / 8) = floor (188.6) = 188 for "3:1".
    TEST (BasePeriods, NativePitchRoundsDownForEveryRatio)
    {
        // floor (503 x ratio / 8) for "1:1", "3:4", "1:2", "1:4", "3:1", "5:2", "2:1", "3:2".
        const double envelope[8] = { 62, 47, 31, 15, 188, 157, 125, 94 };
        for (int ratio = 0; ratio < 8; ++ratio)
        {
            EngineRig rig;
            rig.params.perfectTune = 0.0f;
            rig.params.ratioIdx = (float) ratio;
            rig.strike (69);
            EXPECT_EQ (rig.engine.tonePeriod, 503.0) << "ratio " << ratio;
            EXPECT_EQ (rig.engine.envelopePeriod, envelope[ratio]) << "ratio " << ratio;
        }
    }

    // perfectTune is left at its default here, and the unrounded quotient 503.806... is kept for
    // the tone period, with the envelope period set to that quotient times the ratio, divided by
    // 8.
    TEST (BasePeriods, PerfectPitchKeepsTheExactQuotients)
    {
        // The ratios in index order: "1:1", "3:4", "1:2", "1:4", "3:1", "5:2", "2:1", "3:2".
        const double ratios[8] = { 1, 0.75, 0.5, 0.25, 3, 2.5, 2, 1.5 };
        for (int ratio = 0; ratio < 8; ++ratio)
        {
            EngineRig rig;
            rig.params.ratioIdx = (float) ratio;
            rig.strike (69);
            EXPECT_EQ (rig.engine.tonePeriod, 221675.0 / 440.0) << "ratio " << ratio;
            EXPECT_EQ (rig.engine.envelopePeriod, 221675.0 / 440.0 * ratios[ratio] / 8.0) << "ratio " << ratio;
        }
    }

    // A tone period of 2216750 is 221675 / 0.1, so 0.1 Hz, 0 and -5 Hz all end on the period of
    // 0.1 Hz.
    TEST (BasePeriods, WithoutAUsableFrequencyTheRatioTableHolds)
    {
        // Index 8 and -1 are not ratios: they count as "1:1".
        const int indices[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, -1 };
        // Each entry is floor (2216750 x ratio / 8); for "1:1", 2216750 / 8 = 277093.75, which
        // floors to 277093.
        const double envelope[] = { 277093, 207820, 138546, 69273, 831281, 692734, 554187, 415640, 277093, 277093 };
        const double ratios[] = { 1, 0.75, 0.5, 0.25, 3, 2.5, 2, 1.5, 1, 1 };
        for (int i = 0; i < 10; ++i)
        {
            // Checks the table itself against the formula, so that a wrong entry fails here rather
            // than passing as the engine's value.
            EXPECT_EQ (envelope[i], std::floor (2216750.0 * ratios[i] / 8.0));
            for (double frequency : { 0.1, 0.0, -5.0 })
            {
                EngineRig rig;
                rig.params.perfectTune = 0.0f;
                rig.params.ratioIdx = (float) indices[i];
                // A frame with the trigger set starts the note, as strike does for a note number.
                rig.frame (frequency, 1.0, true);
                EXPECT_EQ (rig.engine.tonePeriod, 2216750.0);
                EXPECT_EQ (rig.engine.envelopePeriod, envelope[i]) << "ratio " << indices[i];
            }
        }
    }

    // At 300000 Hz, above 221675, the quotient is below 1, so both periods must stop at 1 in
    // native and in perfect pitch alike.
    TEST (BasePeriods, FrequenciesAboveTheTickRateClampToPeriodOne)
    {
        for (float perfect : { 0.0f, 1.0f })
        {
            EngineRig rig;
            rig.params.perfectTune = perfect;
            rig.params.ratioIdx = 4.0f; // "3:1" would give more than 1 if unclamped
            rig.frame (300000.0, 1.0, true);
            EXPECT_EQ (rig.engine.tonePeriod, 1.0);
            EXPECT_EQ (rig.engine.envelopePeriod, 1.0);
        }
    }

    // In manual envelope mode, the envelope period is manualEnvVal in either pitch mode, and with
    // no command its effective period is the same value.
    TEST (BasePeriods, ManualEnvelopeOverridesEitherPitchMode)
    {
        for (float perfect : { 0.0f, 1.0f })
        {
            EngineRig rig;
            rig.params.perfectTune = perfect;
            rig.params.envMode = 1.0f;
            rig.params.manualEnvVal = 1000.0f;
            rig.strike (69);
            EXPECT_EQ (rig.engine.envelopePeriod, 1000.0);
            EXPECT_EQ (rig.engine.effectiveEnvelopePeriod, 1000.0);
        }
    }

    // With "Tone down" at speed 1 and 3 steps, the tone period after two ticks is 509, that is, 6
    // above the native 503.
    TEST (BaseTracking, PitchModeChangeMidNoteKeepsWhatTheCommandAdded)
    {
        EngineRig rig;
        rig.params.perfectTune = 0.0f;
        rig.params.cmdType = 1.0f; // "Tone down"
        rig.params.cmdSpeed = 1.0f;
        rig.params.cmdSteps = 3.0f;
        rig.strikeThroughTick (69, 2);
        ASSERT_EQ (rig.engine.tonePeriod, 509.0);
        ASSERT_EQ (rig.engine.envelopePeriod, 62.0);

        // Switching to perfect pitch moves the base from 503 to 503.806...; the tone period shifts
        // by that difference and keeps the 6 the command added, rather than being re-derived.
        rig.params.perfectTune = 1.0f;
        rig.hold (69, 1);
        EXPECT_EQ (rig.engine.tonePeriod, 509.0 + (221675.0 / 440.0 - 503.0));
        EXPECT_EQ (rig.engine.envelopePeriod, 62.0 + (221675.0 / 440.0 / 8.0 - 62.0));

        // The previous base envelope period is the perfect-pitch "1:1" value, so the change to
        // "1:2" adds the new base minus that one on top of the earlier shift.
        rig.params.ratioIdx = 2.0f; // "1:2": the envelope period moves by the difference again
        rig.hold (69, 1);
        EXPECT_EQ (rig.engine.envelopePeriod, 62.0 + (221675.0 / 440.0 / 8.0 - 62.0)
                                                  + (221675.0 / 440.0 * 0.5 / 8.0 - 221675.0 / 440.0 / 8.0));
    }

    // cmdType 3 (portamento, as the output-stage cases name it): while it runs, a change of pitch
    // mode leaves the tone period where it was.
    TEST (BaseTracking, PortamentoOwnsTheTonePeriod)
    {
        EngineRig rig;
        rig.params.perfectTune = 0.0f;
        rig.params.cmdType = 3.0f;
        rig.strike (69);
        const double before = rig.engine.tonePeriod;
        rig.params.perfectTune = 1.0f;
        rig.hold (69, 1);
        EXPECT_EQ (rig.engine.tonePeriod, before);
    }

    // The three kinds of note start, against a fresh strike at the same moment.
    TEST (NoteStart, HeldGatePitchChangeRestartsAllButTheTone)
    {
        // Plays note 69 with a tone-down command over a sample looping steps 0 to 63, then moves
        // to note 64 with the gate still high: without the trigger this is a held-gate pitch
        // change, and with it a fresh strike.
        auto playThenChange = [] (EngineRig& rig, bool strike)
        {
            rig.params.cmdType = 1.0f;
            rig.params.cmdSpeed = 1.0f;
            rig.params.cmdSteps = 5.0f;
            rig.setSampleLoop (0, 63);
            rig.strikeThroughTick (69, 3);
            rig.hold (69, 123);
            rig.frame (noteFrequency (64), 1.0, strike);
        };

        EngineRig fallback, struck;
        playThenChange (fallback, false);
        playThenChange (struck, true);

        const VrellEngine& a = fallback.engine;
        const VrellEngine& b = struck.engine;
        // The sequencer restarts on the held-gate change: sample step 0, tickPhase 1.0 and the
        // command counter cleared.
        EXPECT_EQ (a.samplePosition, 0.0);
        EXPECT_EQ (a.tickPhase, 1.0);
        // Tone period, noise and envelope all match the struck engine at the same moment.
        EXPECT_EQ (a.tonePeriod, b.tonePeriod);
        EXPECT_EQ (a.commandTickCounter, 0.0);
        EXPECT_EQ (a.noiseRegister, b.noiseRegister);
        EXPECT_EQ (a.noisePhase, b.noisePhase);
        EXPECT_EQ (a.envelopePhase, b.envelopePhase);
        EXPECT_EQ (a.envelopeLevel, b.envelopeLevel);
        // The tone phase is the one thing a held-gate change carries over, so it differs from the
        // struck engine's.
        EXPECT_NE (a.tonePhase, b.tonePhase); // kept, not restarted
    }

    // After 500 frames with the gate low, a gate going high without the trigger must give the same
    // output, tone phase and noise register as a strike does.
    TEST (NoteStart, RisingGateRestartsLikeAStrike)
    {
        EngineRig rising, struck;
        for (EngineRig* rig : { &rising, &struck })
        {
            rig->setSampleLoop (0, 63);
            rig->strikeThroughTick (60, 5);
            for (int i = 0; i < 500; ++i)
                rig->frame (noteFrequency (60), 0.0);
        }
        const float a = rising.frame (noteFrequency (60), 1.0, false);
        const float b = struck.frame (noteFrequency (60), 1.0, true);
        EXPECT_EQ (a, b);
        EXPECT_EQ (rising.engine.tonePhase, struck.engine.tonePhase);
        EXPECT_EQ (rising.engine.samplePosition, 0.0);
        EXPECT_EQ (rising.engine.noiseRegister, struck.engine.noiseRegister);
    }

    // The trigger and a low gate arrive in the same frame: the sequencer restarts at step 0 with
    // tickPhase 1.0, but the frame is silent.
    TEST (NoteStart, StrikeAndReleaseInOneFrameRestartsSilently)
    {
        EngineRig rig;
        rig.setSampleLoop (0, 63);
        rig.strikeThroughTick (60, 4);
        // strikeThroughTick (60, 4) leaves the sequencer on step 4, which is what the restart must
        // undo.
        ASSERT_EQ (rig.engine.samplePosition, 4.0);

        EXPECT_EQ (rig.frame (noteFrequency (62), 0.0, true), 0.0f);
        EXPECT_EQ (rig.engine.samplePosition, 0.0);
        EXPECT_EQ (rig.engine.tickPhase, 1.0);
        for (int i = 0; i < 3000; ++i)
            ASSERT_EQ (rig.frame (noteFrequency (62), 0.0), 0.0f);
        EXPECT_EQ (rig.engine.samplePosition, 0.0); // the sequencer stays frozen
    }
} // namespace
} // namespace vrell::test

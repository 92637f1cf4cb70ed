// Whatever the bank cells and the raw parameters hold, the engine stays defined and its output
// stays within 0..0.25.

#include "EngineRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace vrell::test
{
namespace
{
    // The two int32 extremes, used below both as bank cell values and as sample and slot indices
    // passed straight to the engine.
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

    // Every cell of the bank, loop points included, from one pattern of (sample or slot, step).
    template <typename Pattern>
    void fillBank (BankCells& bank, Pattern value)
    {
        for (int s = 0; s < kNumSamples; ++s)
        {
            for (int step = 0; step < kNumSteps; ++step)
            {
                // The six per-step columns take value (s, step). The ops elements take value (s,
                // step + 1), so alternating patterns put opposite values in neighbouring columns.
                // For "alternating extremes" at step 0, the columns get kMin and the ops get kMax.
                for (auto* column : { &bank.envData, &bank.noiseData, &bank.valData, &bank.maskTData, &bank.maskNData,
                                      &bank.maskEData })
                    (*column)[s][step].set (value (s, step));
                for (auto& element : bank.ops[s][step])
                    element.set (value (s, step + 1));
            }
            // Loop points reuse the pattern at steps 1 and 2. The alternating case therefore sets
            // loop start to kMax and loop end to kMin, so the end lies before the start.
            bank.sampleLoopStart[s].set (value (s, 1));
            bank.sampleLoopEnd[s].set (value (s, 2));
        }
        // Ornament slots pass the slot index k as the first argument. Steps are shifted by 3 and
        // loop points use 4 and 5, so they too differ from the sample cells in alternating
        // patterns.
        for (int k = 0; k < kNumOrnamentSlots; ++k)
        {
            for (int step = 0; step < kNumSteps; ++step)
                bank.ornData[k][step].set (value (k, step + 3));
            bank.ornamentLoopStart[k].set (value (k, 4));
            bank.ornamentLoopEnd[k].set (value (k, 5));
        }
    }

    // These are ASSERTs inside a void helper, so a failure returns only from this helper. Callers
    // must check HasFatalFailure to stop early.
    void expectSaneFrame (const VrellEngine& e, float out)
    {
        ASSERT_GE (out, 0.0f);
        ASSERT_LE (out, 0.25f);
        ASSERT_TRUE (e.tonePhase >= 0.0 && e.tonePhase < 1.0) << e.tonePhase;
        ASSERT_TRUE (e.noisePhase >= 0.0 && e.noisePhase < 1.0) << e.noisePhase;
        ASSERT_TRUE (e.envelopePhase >= 0.0 && e.envelopePhase < 1.0) << e.envelopePhase;
        ASSERT_TRUE (e.envelopeLevel >= 0.0 && e.envelopeLevel <= 31.0) << e.envelopeLevel;
        ASSERT_TRUE (e.noiseRegister >= 0.0 && e.noiseRegister < 131072.0) << e.noiseRegister;
    }

    // Notes struck four times a second through every command, both pitch modes and an ornament.
    void playHard (EngineRig& rig, double seconds)
    {
        // At 8000 Hz this gives 12000 frames for 1.5 seconds, with a strike every 2000 frames: six
        // strikes in all.
        const int frames = (int) (rig.engine.sampleRate * seconds);
        const int strikeEvery = (int) (rig.engine.sampleRate / 4);
        // These settings hold for the whole run; only the command, tuning and envelope shape
        // change from strike to strike.
        rig.params.ornament = 1.0f;
        rig.params.cmdSpeed = 1.0f;
        rig.params.cmdSteps = 255.0f;
        rig.params.gateOn = 1.0f;
        rig.params.gateOff = 1.0f;
        for (int i = 0; i < frames; ++i)
        {
            const int strike = i / strikeEvery;
            const bool triggered = i % strikeEvery == 0;
            if (triggered)
            {
                // These are set before the triggering frame, so each new note starts under its new
                // command (cycling 0..8), tuning mode and envelope shape (0..4).
                rig.params.cmdType = (float) (strike % 9);
                rig.params.perfectTune = (float) (strike % 2);
                rig.params.envShape = (float) (strike % 5);
            }
            // The % binds before the +, so the note is 24 + (11 * strike) % 100 and stays within
            // 24..123. Strike 9 gives 123 and strike 10 gives 34.
            const float out = rig.frame (noteFrequency (24 + 11 * strike % 100), 1.0, triggered);
            expectSaneFrame (rig.engine, out);
            // Stops at the first failing frame instead of repeating the same failure for thousands
            // of frames.
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }

    TEST (BadInput, ExtremeCellValuesKeepTheOutputInRange)
    {
        struct Case
        {
            const char* name;
            int32_t (*value) (int, int);
        };
        // Each pattern is written to every cell by fillBank, loop points and ornament slots
        // included.
        const Case cases[] = {
            { "all INT32_MIN", [] (int, int) { return kMin; } },
            { "all INT32_MAX", [] (int, int) { return kMax; } },
            { "alternating extremes", [] (int, int step) { return step % 2 == 0 ? kMin : kMax; } },
            { "all -1", [] (int, int) { return -1; } },
            { "large offsets", [] (int s, int step) { return (step % 3 - 1) * (100000 + s); } },
            { "just past the ornament range", [] (int, int step) { return step % 2 == 0 ? 12300 : -12900; } },
        };

        // The lowest and highest rates here are ones the clamp test shows pass through unchanged.
        // 48000 sits between them.
        for (double rate : { 8000.0, 48000.0, 384000.0 })
            for (const Case& c : cases)
            {
                SCOPED_TRACE (std::string (c.name) + " at " + std::to_string (rate));
                // A new rig for each case and rate, so nothing left over from an earlier fill
                // carries into the next one.
                EngineRig rig (rate);
                fillBank (rig.bank, c.value);
                playHard (rig, 1.5);
            }
    }

    TEST (BadInput, ExtremeParameterValuesKeepTheOutputInRange)
    {
        const float inf = std::numeric_limits<float>::infinity();
        // The values include both infinities, magnitudes beyond the int32 range (3.0e9 is above
        // 2147483647), a fraction, a value just past 65536, and a small negative.
        const float values[] = { -1.0e30f, 1.0e30f, inf, -inf, 3.0e9f, -3.0e9f, 0.5f, 65536.7f, -7.0f };
        float EngineParameters::* const fields[] = {
            &EngineParameters::perfectTune,  &EngineParameters::patternNoise, &EngineParameters::envShape,
            &EngineParameters::ratioIdx,     &EngineParameters::noteVol,      &EngineParameters::cmdType,
            &EngineParameters::cmdSpeed,     &EngineParameters::cmdSteps,     &EngineParameters::gateOn,
            &EngineParameters::gateOff,      &EngineParameters::smpStartStep, &EngineParameters::ornStartStep,
            &EngineParameters::envMode,      &EngineParameters::manualEnvVal, &EngineParameters::sample,
            &EngineParameters::ornament,
        };

        // 16 fields times 9 values gives 144 separate rigs, each with exactly one field set out of
        // range.
        for (auto field : fields)
            for (float v : values)
            {
                EngineRig rig;
                // Ornament slot 1 gets a nonzero first step, so its cells are not all at their
                // default.
                rig.bank.ornData[1][0].set (12);
                // The command baseline is set before the field under test is written. When that
                // field is cmdType, cmdSpeed or cmdSteps, the extreme value replaces the baseline.
                rig.params.cmdType = 1.0f;
                rig.params.cmdSpeed = 1.0f;
                rig.params.cmdSteps = 9.0f;
                rig.params.*field = v;
                expectSaneFrame (rig.engine, rig.frame (noteFrequency (57), 1.0, true));
                for (int i = 0; i < 5000; ++i)
                    expectSaneFrame (rig.engine, rig.frame (noteFrequency (57), 1.0));
                // Catches a fatal failure raised inside expectSaneFrame, which does not end this
                // loop by itself, and reports the value that caused it.
                ASSERT_FALSE (HasFatalFailure()) << "value " << v;
                // After extreme input, the sample index reported to the caller must stay within
                // 0..15 and the ornament index within 0..16.
                EXPECT_GE (rig.currentSampleIndex.load(), 0);
                EXPECT_LE (rig.currentSampleIndex.load(), 15);
                EXPECT_GE (rig.currentOrnamentIndex.load(), 0);
                EXPECT_LE (rig.currentOrnamentIndex.load(), 16);
            }
    }

    // The indices go to processSample directly, bypassing the rig, so the engine's own handling of
    // bad indices is what is tested.
    TEST (BadInput, OutOfRangeIndicesFromTheCallerAreHarmless)
    {
        EngineRig rig;
        // Every cell holds a small, distinct step-based value, so only the indices are out of
        // range.
        fillBank (rig.bank, [] (int, int step) { return step; });
        // 4 sample indices times 4 slots gives 16 pairs. One engine serves all of them, so state
        // from each pair carries into the next.
        for (int sampleIndex : { -1, 16, kMin, kMax })
            for (int slot : { -1, 17, kMin, kMax })
            {
                rig.engine.processSample (440.0, 1.0, true, sampleIndex, slot, rig.params);
                for (int i = 0; i < 2000; ++i)
                    expectSaneFrame (rig.engine, rig.engine.processSample (440.0, 1.0, false, sampleIndex, slot, rig.params));
            }
    }

    TEST (BadInput, SampleRatesOutsideTheUsableRangeAreClamped)
    {
        struct Case
        {
            double requested, used;
        };
        // Zero, negative, NaN and anything below 1000 come out as 1000. Anything above 1e7,
        // infinity included, comes out as 1e7. Rates within the range are kept exactly.
        const Case cases[] = { { 0.0, 1000.0 },     { -44100.0, 1000.0 }, { std::nan (""), 1000.0 }, { 999.0, 1000.0 },
                               { 1.0e12, 1.0e7 },   { HUGE_VAL, 1.0e7 },  { 8000.0, 8000.0 },       { 384000.0, 384000.0 } };
        for (const Case& c : cases)
        {
            EngineRig rig;
            rig.engine.setSampleRate (c.requested);
            EXPECT_EQ (rig.engine.sampleRate, c.used);
            rig.params.envMode = 1.0f; // envelope and noise at the chip tick rate: the most catching up
            rig.params.envShape = 3.0f;
            expectSaneFrame (rig.engine, rig.strike (60));
            for (float out : rig.hold (60, 3000))
                expectSaneFrame (rig.engine, out);
        }
    }

    // The rate is overwritten after the strike, without setSampleRate. After 100 frames the field
    // reads 1000, so processing itself picks the value up and clamps it.
    TEST (BadInput, ARateWrittenStraightIntoTheFieldIsTakenUpAndClamped)
    {
        EngineRig rig;
        rig.strike (60);
        rig.engine.sampleRate = 0.0;
        for (float out : rig.hold (60, 100))
            expectSaneFrame (rig.engine, out);
        EXPECT_EQ (rig.engine.sampleRate, 1000.0);
    }
} // namespace
} // namespace vrell::test

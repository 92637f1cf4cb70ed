// A voice's expression in the engine: the velocity's drop in volume (fixed and envelope levels,
// floored at 0), the vibrato's depth from the knob, the wheel and the pressure with its ceiling,
// its swing and rate, the fade-in after each strike, a strike at the key's own pitch, and runs of
// frames equal to single frames. With the expression at rest nothing changes, bit for bit.

#include "EngineRig.h"
#include "engine/Expression.h"
#include "engine/MidiInput.h"
#include "engine/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace vrell::test
{
namespace
{
    // Sample 0 as a held tone at `volume`, or as the envelope's level (shape 0, a falling saw).
    void toneSample (EngineRig& rig, int volume, bool envelope)
    {
        for (int s = 0; s < kNumSteps; ++s)
            rig.setStep (s, volume, 0, 0, 1, 0, envelope ? 1 : 0);
        if (envelope)
        {
            rig.params.envShape = 0.0f;
            rig.params.envMode = 1.0f;
            rig.params.manualEnvVal = 3000.0f;
        }
    }

    // The mixer's table index an output value stands for (gate 1).
    int indexOf (float value)
    {
        for (int i = 0; i < 16; ++i)
            if (value == static_cast<float> (kVolTable[i] * 0.25))
                return i;
        return -1;
    }

    std::vector<float> play (EngineRig& rig, int note, int frames, const VoiceExpression& expression, bool runs = false)
    {
        std::vector<float> out (static_cast<size_t> (frames));
        const double f = noteFrequency (note);
        if (! runs)
        {
            for (int i = 0; i < frames; ++i)
                out[static_cast<size_t> (i)] = rig.engine.processSample (f, 1.0, i == 0, rig.sampleIndex(), rig.ornamentSlot(),
                                                                         rig.params, 1.0, expression);
            return out;
        }
        for (int done = 0; done < frames;)
            done += rig.engine.renderRun (f, 1.0, done == 0, rig.sampleIndex(), rig.ornamentSlot(), rig.params,
                                          out.data() + done, frames - done, 1.0, expression);
        return out;
    }

    // The pitch, in cents from the key, that the engine sounded at each frame.
    std::vector<double> centsPlayed (EngineRig& rig, int note, int frames, const VoiceExpression& expression)
    {
        std::vector<double> cents;
        const double f = noteFrequency (note);
        for (int i = 0; i < frames; ++i)
        {
            rig.engine.processSample (f, 1.0, i == 0, rig.sampleIndex(), rig.ornamentSlot(), rig.params, 1.0, expression);
            cents.push_back (1200.0 * std::log2 (rig.engine.lastFrequency / f));
        }
        return cents;
    }

    uint32_t bitsOf (float v)
    {
        uint32_t b;
        std::memcpy (&b, &v, sizeof b);
        return b;
    }
} // namespace

TEST (Velocity, TheDropTable)
{
    struct Case { int depth, velocity, drop; };
    const Case cases[] = {
        { 0, 1, 0 },  { 0, 64, 0 },  { 0, 127, 0 },
        { 8, 1, 8 },  { 8, 64, 4 },  { 8, 127, 0 },
        { 15, 1, 15 }, { 15, 64, 8 }, { 15, 127, 0 },   // 7.5 rounds up
        { 15, 100, 3 }, { 1, 64, 1 }, { 1, 65, 0 },      // 0.5 and 0.49
        { 99, 0, 15 }, { -3, 1, 0 },                     // clamped
    };
    for (const auto& c : cases)
        EXPECT_EQ (velocityVolumeDrop (c.depth, c.velocity), c.drop) << "depth " << c.depth << ", velocity " << c.velocity;
}

// Every frame sounds at the mixer index the same voice without a drop sounds at, lowered by the
// drop and floored at 0: the fixed volume's steps, and the envelope's level by twice as many of
// its 32 (one index per step either way).
TEST (Velocity, LowersEveryLevelOfTheVoiceByItsStepsAndNeverBelowZero)
{
    for (const bool envelope : { false, true })
    {
        for (const int volume : { 15, 9, 3 })
        {
            for (const int drop : { 1, 4, 8, 15 })
            {
                SCOPED_TRACE (testing::Message() << (envelope ? "envelope" : "fixed") << " volume " << volume << " drop " << drop);
                EngineRig plain, lowered;
                toneSample (plain, volume, envelope);
                toneSample (lowered, volume, envelope);
                VoiceExpression expression;
                expression.volumeDrop = drop;
                const auto a = play (plain, 57, 6000, {});
                const auto b = play (lowered, 57, 6000, expression);
                int heard = 0;
                for (size_t i = 0; i < a.size(); ++i)
                {
                    const int index = indexOf (a[i]);
                    ASSERT_GE (index, 0);
                    ASSERT_EQ (b[i], static_cast<float> (kVolTable[std::max (index - drop, 0)] * 0.25)) << "frame " << i;
                    heard += index > drop ? 1 : 0;
                }
                if (! envelope)
                {
                    EXPECT_EQ (heard > 0, volume > drop);
                }
            }
        }
    }
}

TEST (Vibrato, DepthFromTheKnobTheWheelAndThePressureUpToAHundredCents)
{
    struct Case { double knob, wheel, pressure, cents; };
    const Case cases[] = {
        { 0, 0, 0, 0 },   { 35, 0, 0, 35 },     { 0, 1, 0, 100 }, { 0, 0, 0.5, 50 },
        { 20, 0.25, 0.25, 70 }, { 50, 0.3, 0.4, 100 }, { 100, 1, 1, 100 }, { -5, 0, 0, 0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (vibratoDepthCents (c.knob, c.wheel, c.pressure), c.cents)
            << c.knob << " + " << c.wheel << " + " << c.pressure;

    // The wheel is controller 1 and the pressure the two-byte channel pressure, 0..127 to 0..1.
    std::atomic<int> step { -1 };
    NoteStack notes { step };
    MidiInput input { notes };
    const uint8_t wheel[] = { 0xb5, 1, 127 }, pressure[] = { 0xd0, 127 }, halfPressure[] = { 0xd0, 0x40 };
    input.handleMessage (wheel, 3);
    input.handleMessage (pressure, 2);
    EXPECT_EQ (input.modulationWheel(), 1.0);
    EXPECT_EQ (input.pressure(), 1.0);
    input.handleMessage (halfPressure, 2);
    EXPECT_EQ (input.pressure(), 64.0 / 127.0);
    input.reset();
    EXPECT_EQ (input.modulationWheel(), 0.0);
    EXPECT_EQ (input.pressure(), 0.0);
}

// Held at full depth, the pitch swings a hundred cents each way at the rate, from the key's own
// pitch on the strike's frame; both pitch modes.
TEST (Vibrato, SwingsAtTheRateByTheDepthFromTheKeysOwnPitch)
{
    for (const float perfect : { 1.0f, 0.0f })
    {
        for (const double rate : { 0.5, 5.5, 12.0 })
        {
            SCOPED_TRACE (testing::Message() << "perfect " << perfect << ", " << rate << " Hz");
            EngineRig rig;
            rig.params.perfectTune = perfect;
            VoiceExpression expression;
            expression.vibratoCents = 100.0;
            expression.vibratoRate = rate;
            const int frames = static_cast<int> (48000.0 * 4.0 / rate);
            const auto cents = centsPlayed (rig, 69, frames, expression);
            EXPECT_EQ (cents[0], 0.0);

            // The vibrato against the factor it is sampled from: within its steps (10 cents), and
            // in native pitch also within the period's rounding.
            const double slack = perfect == 1.0f ? 10.5 : 14.0;
            double top = -1000.0, bottom = 1000.0;
            std::vector<double> upward;
            for (size_t i = 0; i < cents.size(); ++i)
            {
                const double ideal = 100.0 * std::sin (2.0 * M_PI * rate * static_cast<double> (i) / 48000.0);
                ASSERT_NEAR (cents[i], ideal, slack) << "frame " << i;
                top = std::max (top, cents[i]);
                bottom = std::min (bottom, cents[i]);
                if (i > 0 && cents[i - 1] < 0.0 && cents[i] >= 0.0)
                    upward.push_back (static_cast<double> (i));
            }
            EXPECT_NEAR (top, 100.0, 4.0);
            EXPECT_NEAR (bottom, -100.0, 4.0);
            ASSERT_GE (upward.size(), 3u);
            const double period = (upward.back() - upward.front()) / static_cast<double> (upward.size() - 1);
            EXPECT_NEAR (period, 48000.0 / rate, 48000.0 / rate * 0.01);
        }
    }
}

// After each strike the depth rises from 0 to full over the delay, and a new strike starts it over.
TEST (Vibrato, FadesInOverTheDelayAfterEachStrike)
{
    EngineRig rig;
    VoiceExpression expression;
    expression.vibratoCents = 100.0;
    expression.vibratoRate = 10.0;
    expression.vibratoDelay = 1.0;
    for (int strike = 0; strike < 2; ++strike)
    {
        const auto cents = centsPlayed (rig, 60, 72000, expression);
        double earlyTop = 0.0, lateTop = 0.0;
        for (size_t i = 0; i < cents.size(); ++i)
        {
            const double t = static_cast<double> (i) / 48000.0;
            // Worked out no later than the frame, the fade is never ahead of time.
            ASSERT_LE (std::abs (cents[i]), 100.0 * std::min (t, 1.0) + 1e-6) << "frame " << i;
            if (t < 0.3)
                earlyTop = std::max (earlyTop, std::abs (cents[i]));
            if (t >= 1.0)
                lateTop = std::max (lateTop, std::abs (cents[i]));
        }
        EXPECT_GT (earlyTop, 20.0);
        EXPECT_LT (earlyTop, 30.0);
        EXPECT_NEAR (lateTop, 100.0, 2.0);
    }
}

// Runs of frames give what single frames give, through strikes, a depth and a delay changing
// between runs, and the velocity's drop; at rest the expression changes nothing at all.
TEST (Vibrato, RunsEqualSingleFramesAndRestChangesNothing)
{
    for (const float perfect : { 1.0f, 0.0f })
    {
        EngineRig single, runs;
        for (auto* rig : { &single, &runs })
        {
            rig->params.perfectTune = perfect;
            rig->params.noteVol = 13.0f;
        }
        const VoiceExpression steps[] = {
            { 0, 0.0, 5.5, 0.0 }, { 3, 40.0, 7.0, 0.3 }, { 3, 100.0, 7.0, 0.3 }, { 0, 0.0, 2.0, 0.0 }, { 9, 12.5, 0.5, 2.0 },
        };
        for (int part = 0; part < 10; ++part)
        {
            const auto& e = steps[part % 5];
            const auto a = play (single, 50 + part, 9000 + part * 777, e, false);
            const auto b = play (runs, 50 + part, 9000 + part * 777, e, true);
            for (size_t i = 0; i < a.size(); ++i)
                ASSERT_EQ (bitsOf (a[i]), bitsOf (b[i])) << "part " << part << ", frame " << i;
            ASSERT_EQ (single.engine.lastFrequency, runs.engine.lastFrequency);
            ASSERT_EQ (single.engine.tonePhase, runs.engine.tonePhase);
        }
    }

    // A rate and a delay without a depth, and no drop: the frames of a plain voice.
    EngineRig plain, resting;
    const auto a = play (plain, 62, 20000, {});
    const auto b = play (resting, 62, 20000, { 0, 0.0, 11.0, 1.5 }, true);
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ (bitsOf (a[i]), bitsOf (b[i])) << "frame " << i;
    EXPECT_EQ (resting.engine.lastFrequency, noteFrequency (62));
}
} // namespace vrell::test

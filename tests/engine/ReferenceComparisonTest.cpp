// The engine against the plain reference rendition, bit for bit, over long randomised runs:
// random bank contents (edited while playing), random parameter automation, random notes,
// several sample rates. Any cache that returns a stale value, or any reordered arithmetic,
// shows up here as a differing output or field.

#include "EngineRig.h"
#include "ReferenceEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace vrell::test
{
namespace
{
    using reference::ReferenceEngine;

    // Every choice comes from one seeded mt19937, so a scenario replays the same run each time; in
    // hostile mode some cells, parameters and frequencies are replaced with values outside any
    // range the editor produces.
    class Randomiser
    {
    public:
        Randomiser (uint32_t seed, bool hostileInput) : rng (seed), hostile (hostileInput) {}

        // True with probability p, since the draw is uniform on [0, 1); p of 1 or more is always
        // true, and p of 0 or less never is.
        bool chance (double p) { return std::uniform_real_distribution<double> (0.0, 1.0) (rng) < p; }
        // Both bounds are inclusive.
        int between (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (rng); }

        // There are six equally likely draws: the two int32 extremes, two narrower ranges, and,
        // for draws 4 and 5, a full 32-bit value read as signed.
        int32_t anyInt32()
        {
            switch (between (0, 5))
            {
                case 0: return std::numeric_limits<int32_t>::min();
                case 1: return std::numeric_limits<int32_t>::max();
                case 2: return between (-100000, 100000);
                case 3: return between (-40, 40);
                default: return (int32_t) std::uniform_int_distribution<uint32_t>() (rng);
            }
        }

        // A cell value: mostly what the editor produces, sometimes anything at all.
        int32_t cell (int lo, int hi)
        {
            // In hostile mode, one cell in ten is replaced with any int32 at all.
            if (hostile && chance (0.1))
                return anyInt32();
            return between (lo, hi);
        }

        // Fills every step of every sample and ornament slot, then draws their loop points.
        void fillBank (BankCells& bank)
        {
            for (int s = 0; s < kNumSamples; ++s)
            {
                for (int step = 0; step < kNumSteps; ++step)
                    setStep (bank, s, step);
                setSampleLoop (bank, s);
            }
            for (int k = 0; k < kNumOrnamentSlots; ++k)
            {
                for (int step = 0; step < kNumSteps; ++step)
                    bank.ornData[k][step].set (ornamentOffset());
                setOrnamentLoop (bank, k);
            }
        }

        // One of four kinds of edit, each equally likely, at a random place in the bank, made
        // while the engines are playing.
        void editSomething (BankCells& bank)
        {
            const int s = between (0, kNumSamples - 1);
            switch (between (0, 3))
            {
                case 0: setStep (bank, s, between (0, kNumSteps - 1)); break;
                case 1: setSampleLoop (bank, s); break;
                case 2: bank.ornData[between (0, 16)][between (0, 63)].set (ornamentOffset()); break;
                default: setOrnamentLoop (bank, between (0, 16)); break;
            }
        }

        // A cell of the step now playing, so that edits land where the engine is reading.
        void editPlayingStep (BankCells& bank, int sampleIndex, double samplePosition, int ornamentSlot,
                              double ornamentPosition)
        {
            // The indices are clamped so that hostile sample indices or positions still name a
            // real cell; the position is truncated to its step.
            const int s = std::clamp (sampleIndex, 0, kNumSamples - 1);
            const int step = (int) std::clamp (samplePosition, 0.0, 63.0);
            // There are ten cases; the last one edits the ornament only when the slot is in range,
            // otherwise nothing changes.
            switch (between (0, 9))
            {
                case 0: bank.envData[s][step].set (cell (0, 15)); break;
                case 1: bank.noiseData[s][step].set (cell (0, 31)); break;
                case 2: bank.valData[s][step].set (cell (-50, 50)); break;
                case 3: bank.maskTData[s][step].set (cell (0, 1)); break;
                case 4: bank.maskNData[s][step].set (cell (0, 1)); break;
                case 5: bank.maskEData[s][step].set (cell (0, 1)); break;
                case 6: bank.ops[s][step][opsVol].set (cell (0, 2)); break;
                case 7: bank.ops[s][step][opsTone].set (cell (0, 1)); break;
                case 8: bank.ops[s][step][opsEnv].set (cell (0, 1)); break;
                default:
                    if (ornamentSlot >= 0 && ornamentSlot < kNumOrnamentSlots)
                        bank.ornData[ornamentSlot][(int) std::clamp (ornamentPosition, 0.0, 63.0)].set (ornamentOffset());
                    break;
            }
        }

        // A parameter value: mostly a whole number in range, sometimes fractional, negative or
        // far outside any range.
        float parameter (int lo, int hi)
        {
            // In hostile mode, 15% of values are fractional, huge, far out of range or infinite,
            // in either sign.
            if (hostile && chance (0.15))
            {
                switch (between (0, 4))
                {
                    case 0: return std::uniform_real_distribution<float> (-3.0f, 20.0f) (rng);
                    case 1: return -1.0e12f;
                    case 2: return 3.0e9f;
                    case 3: return (float) between (-70000, 70000);
                    default: return std::numeric_limits<float>::infinity() * (chance (0.5) ? 1.0f : -1.0f);
                }
            }
            return (float) between (lo, hi);
        }

        // Changes one of sixteen parameters; the default branch is the ornament, the sixteenth.
        void changeParameter (EngineParameters& p)
        {
            switch (between (0, 15))
            {
                case 0: p.perfectTune = parameter (0, 1); break;
                case 1: p.patternNoise = parameter (0, 31); break;
                case 2: p.envShape = parameter (0, 4); break;
                case 3: p.ratioIdx = parameter (0, 7); break;
                case 4: p.noteVol = parameter (0, 15); break;
                case 5: p.cmdType = parameter (0, 8); break;
                case 6: p.cmdSpeed = parameter (0, 3); break;
                case 7: p.cmdSteps = parameter (0, 255); break;
                case 8: p.gateOn = parameter (0, 4); break;
                case 9: p.gateOff = parameter (0, 4); break;
                case 10: p.smpStartStep = parameter (0, 63); break;
                case 11: p.ornStartStep = parameter (0, 63); break;
                case 12: p.envMode = parameter (0, 1); break;
                // Half the time a small manual envelope value (0 to 8), otherwise anything up to
                // 65535.
                case 13: p.manualEnvVal = chance (0.5) ? parameter (0, 8) : parameter (0, 65535); break;
                case 14: p.sample = parameter (1, 16); break;
                default: p.ornament = parameter (0, 16); break;
            }
        }

        // In hostile mode, one frequency in ten is an edge value: zero, fractions of a hertz,
        // 221675 and above, 1e300 or a negative one.
        double frequency()
        {
            if (hostile && chance (0.1))
            {
                const double odd[] = { 0.0, 0.05, 0.1, 0.2, 1.0, 30000.0, 221675.0, 1.0e7, 1.0e300, -440.0 };
                return odd[between (0, 9)];
            }
            // Otherwise the frequency of a note from 0 to 127.
            return noteFrequency (between (0, 127));
        }

    private:
        // Half the ornament offsets are 0; the rest are up to 96 either way, or anything in
        // hostile mode.
        int32_t ornamentOffset() { return chance (0.5) ? 0 : cell (-96, 96); }

        void setStep (BankCells& bank, int s, int step)
        {
            bank.envData[s][step].set (cell (0, 15));
            bank.noiseData[s][step].set (cell (0, 31));
            // 30% of steps get wide pitch offsets of up to 4095 either way; the rest get small
            // ones of up to 3.
            bank.valData[s][step].set (chance (0.3) ? cell (-4095, 4095) : cell (-3, 3));
            bank.maskTData[s][step].set (cell (0, 1));
            bank.maskNData[s][step].set (cell (0, 1));
            bank.maskEData[s][step].set (cell (0, 1));
            bank.ops[s][step][opsVol].set (cell (0, 2));
            bank.ops[s][step][opsTone].set (cell (0, 1));
            bank.ops[s][step][opsEnv].set (cell (0, 1));
        }

        void setSampleLoop (BankCells& bank, int s)
        {
            // The loop is usually ordered, start at most end, within steps 0 to 63; 20% of the
            // time each end is drawn alone from 0 to 70, so start may pass end or go beyond step
            // 63.
            const int a = between (0, 63), b = between (0, 63);
            bank.sampleLoopStart[s].set (chance (0.8) ? std::min (a, b) : cell (0, 70));
            bank.sampleLoopEnd[s].set (chance (0.8) ? std::max (a, b) : cell (0, 70));
        }

        void setOrnamentLoop (BankCells& bank, int k)
        {
            const int a = between (0, 63), b = between (0, 63);
            bank.ornamentLoopStart[k].set (chance (0.8) ? std::min (a, b) : cell (0, 70));
            bank.ornamentLoopEnd[k].set (chance (0.8) ? std::max (a, b) : cell (0, 70));
        }

        std::mt19937 rng;
        bool hostile;
    };

    // NaN counts as equal to NaN, since with == alone a NaN field would always report a
    // difference.
    bool same (double a, double b) { return a == b || (std::isnan (a) && std::isnan (b)); }

    // The name and values of the first engine field in which two engines differ, or "".
    template <typename A, typename B>
    std::string firstDifferingField (const A& a, const B& b)
    {
// Compares one field and returns its name and both values at the first mismatch, so the order of
// the checks decides which difference is reported; std::to_string limits the checks to numeric
// fields.
#define VRELL_CHECK_FIELD(name) \
    if (! same (a.name, b.name)) \
        return std::string (#name ": ") + std::to_string (a.name) + " vs " + std::to_string (b.name);
        VRELL_CHECK_FIELD (tonePhase)
        VRELL_CHECK_FIELD (toneBit)
        VRELL_CHECK_FIELD (noiseRegister)
        VRELL_CHECK_FIELD (noisePhase)
        VRELL_CHECK_FIELD (noiseBit)
        VRELL_CHECK_FIELD (envelopePhase)
        VRELL_CHECK_FIELD (envelopeLevel)
        VRELL_CHECK_FIELD (envelopeDirection)
        VRELL_CHECK_FIELD (lastEnvelopeShape)
        VRELL_CHECK_FIELD (tonePeriod)
        VRELL_CHECK_FIELD (envelopePeriod)
        VRELL_CHECK_FIELD (toneShiftAccumulator)
        VRELL_CHECK_FIELD (volumeAccumulator)
        VRELL_CHECK_FIELD (commandTickCounter)
        VRELL_CHECK_FIELD (portamentoTarget)
        VRELL_CHECK_FIELD (gateTickCounter)
        VRELL_CHECK_FIELD (gateState)
        VRELL_CHECK_FIELD (noiseAccumulator)
        VRELL_CHECK_FIELD (envelopeOffsetAccumulator)
        VRELL_CHECK_FIELD (lastBaseTonePeriod)
        VRELL_CHECK_FIELD (lastBaseEnvelopePeriod)
        VRELL_CHECK_FIELD (lastGate)
        VRELL_CHECK_FIELD (lastFrequency)
        VRELL_CHECK_FIELD (tickPhase)
        VRELL_CHECK_FIELD (samplePosition)
        VRELL_CHECK_FIELD (ornamentPosition)
        VRELL_CHECK_FIELD (effectiveTonePeriod)
        VRELL_CHECK_FIELD (noisePeriod)
        VRELL_CHECK_FIELD (effectiveEnvelopePeriod)
        VRELL_CHECK_FIELD (fixedVolume)
#undef VRELL_CHECK_FIELD
        return {};
    }

    // One run: the rate set on both engines, the seed for the Randomiser, and whether hostile
    // values are drawn.
    struct Scenario
    {
        double sampleRate;
        uint32_t seed;
        bool hostile;
    };

    class ReferenceComparison : public ::testing::TestWithParam<Scenario>
    {
    };

    // The two engines have their own atomics but share one bank, so every edit reaches both
    // between frames.
    TEST_P (ReferenceComparison, EngineMatchesReferenceBitForBit)
    {
        const Scenario scenario = GetParam();
        Randomiser random (scenario.seed, scenario.hostile);

        BankCells bank;
        random.fillBank (bank);

        // Sample and ornament start at 0 and the published step at -1, identically for both
        // engines.
        std::atomic<int> engineSample { 0 }, engineOrnament { 0 }, engineStep { -1 };
        std::atomic<int> refSample { 0 }, refOrnament { 0 }, refStep { -1 };
        VrellEngine engine (bank, engineSample, engineOrnament, engineStep);
        ReferenceEngine ref (bank, refSample, refOrnament, refStep);
        engine.setSampleRate (scenario.sampleRate);
        ref.setSampleRate (scenario.sampleRate);
        // The rate each engine stores from the same input must agree before any frame is compared.
        ASSERT_EQ (engine.sampleRate, ref.sampleRate);

        EngineParameters p;
        // Sixteen random draws set the starting parameters; a parameter may be drawn more than
        // once and another never.
        for (int i = 0; i < 16; ++i)
            random.changeParameter (p);

        double frequency = 440.0, gate = 0.0;
        bool overrideIndices = false;
        int overrideSample = 0, overrideSlot = 0;
        // Twelve seconds of audio (at least 400000 frames); events come at rates per second.
        const int kFrames = std::max (400000, (int) (engine.sampleRate * 12.0));
        // A per-frame chance of rate x perSecond gives that many events per second on average; for
        // example, 3.0 x perSecond means about three strikes a second.
        const double perSecond = 1.0 / engine.sampleRate;
        int positionMoves = 0, soundingFrames = 0;
        double lastPosition = 0.0;

        for (int frame = 0; frame < kFrames; ++frame)
        {
            bool triggered = false;
            // The else-if chain allows at most one note event per frame; the third branch changes
            // only the frequency, with the gate kept high and no trigger.
            if (random.chance (3.0 * perSecond))
            {
                frequency = random.frequency();
                gate = 1.0;
                triggered = true;
            }
            else if (random.chance (2.0 * perSecond))
                gate = 0.0;
            else if (gate > 0.0 && random.chance (2.0 * perSecond))
                frequency = random.frequency(); // a release falling back to an older key

            if (random.chance (20.0 * perSecond))
                random.changeParameter (p);
            if (random.chance (5.0 * perSecond))
                random.editSomething (bank);
            if (random.chance (20.0 * perSecond))
                random.editPlayingStep (bank, sampleIndexFor (p), ref.samplePosition, ornamentSlotFor (p), ref.ornamentPosition);
            // A reset on both engines at once, about once every twenty seconds.
            if (random.chance (0.05 * perSecond))
            {
                engine.reset();
                ref.reset();
            }

            // Now and then the caller passes indices of its own, for a while, instead of the
            // ones the parameters give.
            if (random.chance (2.0 * perSecond))
            {
                // Half the time overriding is switched on, otherwise off; values run one past the
                // top (16, 17) and down to -1, or any int32 in hostile mode.
                overrideIndices = random.chance (0.5);
                overrideSample = scenario.hostile && random.chance (0.2) ? random.anyInt32() : random.between (-1, 16);
                overrideSlot = scenario.hostile && random.chance (0.2) ? random.anyInt32() : random.between (-1, 17);
            }
            const int sampleIndex = overrideIndices ? overrideSample : sampleIndexFor (p);
            const int ornamentSlot = overrideIndices ? overrideSlot : ornamentSlotFor (p);

            // Both engines receive identical inputs, after the same bank edits.
            const float a = engine.processSample (frequency, gate, triggered, sampleIndex, ornamentSlot, p);
            const float b = ref.processSample (frequency, gate, triggered, sampleIndex, ornamentSlot, p);

            // Comparing bits, not float values, tells -0.0 from 0.0 and catches NaN, which ==
            // could not.
            uint32_t aBits, bBits;
            std::memcpy (&aBits, &a, sizeof a);
            std::memcpy (&bBits, &b, sizeof b);
            ASSERT_EQ (aBits, bBits) << "output differs at frame " << frame;
            // Every output lies between 0 and 0.25.
            ASSERT_GE (a, 0.0f);
            ASSERT_LE (a, 0.25f);

            // The whole state is checked every frame, so a divergence is reported at the frame it
            // arises, even before it reaches the output.
            const std::string differing = firstDifferingField (engine, ref);
            ASSERT_TRUE (differing.empty()) << differing << " differs at frame " << frame;

            // The indices and step the engines publish must also match frame by frame.
            ASSERT_EQ (engineSample.load(), refSample.load()) << "frame " << frame;
            ASSERT_EQ (engineOrnament.load(), refOrnament.load()) << "frame " << frame;
            ASSERT_EQ (engineStep.load(), refStep.load()) << "frame " << frame;

            // Counts frames where the sample position moved, so that a run that only idled cannot
            // pass.
            positionMoves += engine.samplePosition != lastPosition ? 1 : 0;
            lastPosition = engine.samplePosition;
            soundingFrames += a > 0.0f ? 1 : 0;
        }

        // The run must have exercised the sequencer and made sound, not idled.
        EXPECT_GT (positionMoves, 50);
        // At least one frame in twenty must be non-zero.
        EXPECT_GT (soundingFrames, kFrames / 20);
    }

    // The raw IEEE bits of a float, for comparisons that NaN and signed zero cannot slip through.
    uint32_t bitsOf (float value)
    {
        uint32_t bits;
        std::memcpy (&bits, &value, sizeof bits);
        return bits;
    }

    // Runs against frames: one engine renders runs of random lengths, another the same frames one
    // by one, from one bank. Between runs comes everything a caller may change there: notes,
    // parameters, cells (of the playing step too), indices of its own, a reset.
    TEST_P (ReferenceComparison, RunsMatchFramesBitForBit)
    {
        const Scenario scenario = GetParam();
        // The seed is offset by 100, so this test draws a different run from the other test in the
        // same scenario.
        Randomiser random (scenario.seed + 100u, scenario.hostile);

        BankCells bank;
        random.fillBank (bank);

        std::atomic<int> runSample { 0 }, runOrnament { 0 }, runStep { -1 };
        std::atomic<int> frameSample { 0 }, frameOrnament { 0 }, frameStep { -1 };
        // Both engines are the optimised one: runs renders blocks, and frames renders one frame
        // per call, as the reference test already checks.
        VrellEngine runs (bank, runSample, runOrnament, runStep);
        VrellEngine frames (bank, frameSample, frameOrnament, frameStep);
        runs.setSampleRate (scenario.sampleRate);
        frames.setSampleRate (scenario.sampleRate);
        // There are fifty ticks a second, so at 48000 Hz a tick lasts 960 frames.
        const double tickLength = runs.sampleRate / 50.0;

        EngineParameters p;
        for (int i = 0; i < 16; ++i)
            random.changeParameter (p);

        double frequency = 440.0, gate = 0.0;
        bool overrideIndices = false;
        int overrideSample = 0, overrideSlot = 0;
        const int kFrames = std::max (400000, (int) (runs.sampleRate * 12.0));
        std::vector<float> out (6000);
        int rendered = 0, lastRun = 1, runsEndingAtATick = 0, longRuns = 0, soundingFrames = 0;

        while (rendered < kFrames)
        {
            // Event rates per second, as chances for the time since the last run's start.
            const auto within = [&] (double perSecond) { return random.chance (std::min (1.0, perSecond * lastRun / runs.sampleRate)); };

            bool triggered = false;
            if (within (3.0))
            {
                frequency = random.frequency();
                gate = 1.0;
                triggered = true;
            }
            else if (within (2.0))
                gate = 0.0;
            else if (gate > 0.0 && within (2.0))
                frequency = random.frequency();

            if (within (20.0))
                random.changeParameter (p);
            if (within (5.0))
                random.editSomething (bank);
            if (within (20.0))
                random.editPlayingStep (bank, sampleIndexFor (p), frames.samplePosition, ornamentSlotFor (p), frames.ornamentPosition);
            if (within (0.05))
            {
                runs.reset();
                frames.reset();
            }
            if (within (2.0))
            {
                overrideIndices = random.chance (0.5);
                overrideSample = scenario.hostile && random.chance (0.2) ? random.anyInt32() : random.between (-1, 16);
                overrideSlot = scenario.hostile && random.chance (0.2) ? random.anyInt32() : random.between (-1, 17);
            }
            const int sampleIndex = overrideIndices ? overrideSample : sampleIndexFor (p);
            const int ornamentSlot = overrideIndices ? overrideSlot : ornamentSlotFor (p);

            // Mostly runs as a block loop makes them, now and then the shortest ones.
            const int wanted = random.chance (0.2) ? random.between (1, 3) : random.chance (0.5) ? random.between (1, 200) : random.between (1, (int) out.size());
            // Returns how many frames it wrote, which may be fewer than wanted.
            const int n = runs.renderRun (frequency, gate, triggered, sampleIndex, ornamentSlot, p, out.data(), wanted);
            // A run always makes progress and never writes more than asked.
            ASSERT_GE (n, 1);
            ASSERT_LE (n, wanted);
            // The only reason for stopping early is that the next frame runs the tick, which shows
            // in tickPhase having come within one frame of the tick length.
            if (n < wanted)
            {
                // It stopped because the next frame runs the tick.
                ASSERT_GE (runs.tickPhase + 1.0, tickLength) << "run of " << n << " at frame " << rendered;
                ++runsEndingAtATick;
            }
            // A run is counted as long when it exceeds a quarter tick, for example 240 frames at
            // 48000 Hz.
            longRuns += n > tickLength / 4.0 ? 1 : 0;

            for (int i = 0; i < n; ++i)
            {
                // The trigger goes to the first frame of the run only, since a run is frames
                // sharing the same inputs and a strike happens once.
                const float expected = frames.processSample (frequency, gate, triggered && i == 0, sampleIndex, ornamentSlot, p);
                ASSERT_EQ (bitsOf (out[(size_t) i]), bitsOf (expected)) << "frame " << i << " of a run of " << n << " at frame " << rendered;
                soundingFrames += expected > 0.0f ? 1 : 0;
            }

            // The state is compared at run boundaries only, since the run engine exposes nothing
            // in between.
            const std::string differing = firstDifferingField (runs, frames);
            ASSERT_TRUE (differing.empty()) << differing << " differs after the run at frame " << rendered;
            ASSERT_EQ (runSample.load(), frameSample.load()) << "frame " << rendered;
            ASSERT_EQ (runOrnament.load(), frameOrnament.load()) << "frame " << rendered;
            ASSERT_EQ (runStep.load(), frameStep.load()) << "frame " << rendered;

            // lastRun feeds within for the next round of events.
            rendered += n;
            lastRun = n;
        }

        // The runs must have been long, cut at ticks, and made sound.
        EXPECT_GT (runsEndingAtATick, 100);
        // Long runs must actually occur, or the block path would go untested.
        EXPECT_GT (longRuns, 100);
        EXPECT_GT (soundingFrames, kFrames / 20);
    }

    // Rates run from 3 Hz to 384000 Hz, including the fractional 44100.5; the last six scenarios
    // are hostile, and each has its own seed.
    INSTANTIATE_TEST_SUITE_P (SampleRatesAndSeeds, ReferenceComparison,
                              ::testing::Values (Scenario { 8000.0, 1u, false }, Scenario { 11025.0, 2u, false },
                                                 Scenario { 44100.0, 3u, false }, Scenario { 48000.0, 4u, false },
                                                 Scenario { 96000.0, 5u, false }, Scenario { 384000.0, 6u, false },
                                                 Scenario { 8000.0, 7u, true }, Scenario { 22050.0, 8u, true },
                                                 Scenario { 48000.0, 9u, true }, Scenario { 192000.0, 10u, true },
                                                 Scenario { 44100.5, 11u, true }, Scenario { 3.0, 12u, true }));
} // namespace
} // namespace vrell::test

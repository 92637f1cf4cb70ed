#pragma once

// The sound engine: one channel of the chip, driven on the tick clock's ticks by the sequencer
// from the active sample and ornament, with pitch modes, note starts, one modulation command
// and the gate. One call of processSample renders one frame; renderRun renders a run of frames
// with the same inputs, bit for bit as many calls of processSample would.
//
// Both also come in a clean form that takes an OutputStage: the frames are the same (the same
// generator states, the same level at every frame's end) and, besides, every change of the level
// inside a frame goes to the stage as a step at its instant (VrellEngineClean.cpp).

#include "EngineParameters.h"
#include "Expression.h"
#include "Pitch.h"
#include "Sequencer.h"
#include "TickClock.h"
#include "bank/BankCells.h"

#include <atomic>
#include <cmath>
#include <cstdint>

namespace vrell
{
class OutputStage;

class VrellEngine
{
public:
    // The three atomics belong to the processor; the engine publishes into them.
    VrellEngine (const BankCells& bank, std::atomic<int>& currentSampleIndex,
                 std::atomic<int>& currentOrnamentIndex, std::atomic<int>& playingStep) noexcept;

    VrellEngine (const VrellEngine&) = delete;
    VrellEngine& operator= (const VrellEngine&) = delete;

    // Every field back to its initial value, except sampleRate.
    void reset() noexcept;

    // Frames per second. Rates below kMinSampleRate (or not a number) and above
    // kMaxSampleRate are clamped: the generators' catch-up loops must stay bounded.
    void setSampleRate (double newSampleRate) noexcept;

    // One frame. `frequency` is the sounding key's; `gate` is 1.0 while a key is held and 0.0
    // otherwise; `triggered` is true on the frame a key was struck; `sampleIndex` is 0..15
    // (clamped here too); `ornamentSlot` 1..16 selects an ornament, anything else none.
    // `pitchFactor` bends the pitch the note sounds at: a new factor moves the periods as a new
    // base does and, unlike a new key under a held gate, does not restart the instrument. At
    // 1.0 the frame is exactly what it is without a factor. `expression` lowers the voice's
    // volumes and adds the vibrato on top of the factor; its defaults change nothing. Returns
    // 0.0 to 0.25.
    float processSample (double frequency, double gate, bool triggered, int sampleIndex, int ornamentSlot,
                         const EngineParameters& p, double pitchFactor = 1.0,
                         const VoiceExpression& expression = VoiceExpression {}) noexcept;

    // Frames of one note state: `triggered` applies to the first frame only, every other input
    // holds for the whole run. Renders up to `maxFrames` frames into `out` and stops before the
    // next frame that runs the sequencer's tick, so that the caller can hand in new parameters there;
    // returns how many it rendered (at least 1 when maxFrames > 0). The output and every field
    // are what processSample gives frame by frame for the same inputs. Bank cells are read
    // where a full frame needs them: an edit made while a run renders is heard from the next
    // run's first frame at the latest.
    int renderRun (double frequency, double gate, bool triggered, int sampleIndex, int ornamentSlot,
                   const EngineParameters& p, float* out, int maxFrames, double pitchFactor = 1.0,
                   const VoiceExpression& expression = VoiceExpression {}) noexcept
    {
        if (maxFrames <= 0)
            return 0;
        // The first frame takes the parameters, the strike and any tick that falls on it.
        out[0] = processSample (frequency, gate, triggered, sampleIndex, ornamentSlot, p, pitchFactor, expression);
        return maxFrames == 1 ? 1
                              : 1 + renderRest (frequency, gate, sampleIndex, ornamentSlot, p, out + 1, maxFrames - 1,
                                                pitchFactor, expression);
    }

    // Whether the next frame, given this gate and strike, runs the sequencer's tick. Counting
    // from the note start, a frame that starts the note never does; on the song's grid it does
    // when the grid says so.
    bool nextFrameRunsTick (double gate, bool triggered) const noexcept
    {
        const bool starts = triggered || (gate > 0.0 && lastGate <= 0.0);
        return (gridClock != nullptr || ! starts) && gate > 0.5 && tickPhase + 1.0 >= tickLength;
    }

    // Before the frames from `frame` of the clock's block on: the clock decides where they tick.
    // Counting from the note start, it gives the tick's length; on the grid, the frame of the
    // next tick, which the counter is set to reach (tickPhase counts whole frames since the last
    // tick there, and a note start does not reset it). Without a call the engine counts 50 Hz
    // ticks from each note start by itself.
    void followClock (const TickClock& clock, int frame) noexcept
    {
        if (! clock.onGrid())
        {
            gridClock = nullptr;
            if (! (tickLength == clock.tickLength()))
                tickLength = clock.tickLength();
            return;
        }
        gridClock = &clock;
        gridTickFrame = clock.nextTickFrame (frame);
        tickPhase = std::floor (tickPhase);
        tickLength = tickPhase + static_cast<double> (gridTickFrame - frame) + 1.0;
    }

    // Where the sequencer publishes the step it reached: the processor's playingStep unless
    // another voice shows its steps there.
    void publishPlayingStepTo (std::atomic<int>& target) noexcept { playingStep = &target; }

    // The clean forms: as above, and each change of the level inside frame n of the call goes to
    // `stage` as a step of frame firstFrame + n. Changes the sequencer makes (note starts and
    // ends, the gate, steps, parameters) are placed at the frame's start; the generators' edges
    // and steps at the instants their counters expire.
    float processSample (double frequency, double gate, bool triggered, int sampleIndex, int ornamentSlot,
                         const EngineParameters& p, double pitchFactor, OutputStage& stage, int firstFrame,
                         const VoiceExpression& expression = VoiceExpression {}) noexcept;
    int renderRun (double frequency, double gate, bool triggered, int sampleIndex, int ornamentSlot,
                   const EngineParameters& p, float* out, int maxFrames, double pitchFactor, OutputStage& stage,
                   int firstFrame, const VoiceExpression& expression = VoiceExpression {}) noexcept;

    static constexpr double kMinSampleRate = 1000.0;
    static constexpr double kMaxSampleRate = 10000000.0;

    // Engine fields under their documented names and initial values; all are doubles except
    // toneBit. They are public to be watched: the engine is their only writer (reset() and
    // setSampleRate() are the ways in), and it relies on that to skip unchanged work.
    double sampleRate = 44100.0;
    double tonePhase = 0.0;
    int toneBit = 0;
    double noiseRegister = 65535.0;
    double noisePhase = 0.0;
    double noiseBit = 0.0;
    double envelopePhase = 0.0;
    double envelopeLevel = 31.0;
    double envelopeDirection = -1.0;
    double lastEnvelopeShape = -1.0;
    double tonePeriod = 0.0;
    double envelopePeriod = 0.0;
    double toneShiftAccumulator = 0.0;
    double volumeAccumulator = 0.0;
    double commandTickCounter = 0.0;
    double portamentoTarget = 0.0;
    double gateTickCounter = 0.0;
    double gateState = 1.0;
    double noiseAccumulator = 0.0;
    double envelopeOffsetAccumulator = 0.0;
    double lastBaseTonePeriod = 0.0;
    double lastBaseEnvelopePeriod = 0.0;
    double lastGate = 0.0;
    double lastFrequency = 0.0;
    double tickPhase = 0.0;
    double samplePosition = 0.0;
    double ornamentPosition = 0.0;

    // What the last frame fed the chip: the wrapped registers and the step's volume after the
    // slide. Kept for inspection only; nothing reads them back.
    double effectiveTonePeriod = 0.0;
    double noisePeriod = 0.0;
    double effectiveEnvelopePeriod = 0.0;
    int fixedVolume = 0;

    // The output of the last frame, from which a clean frame's first change is measured.
    float lastOutput = 0.0f;

    // The vibrato's cycle and the time since the last strike; restarted at each strike.
    VibratoPhase vibrato;

private:
    // The raw cells a frame reads: the current sample step's nine and the ornament step's one.
    struct StepCells
    {
        int32_t envData, noiseData, valData, maskTData, maskNData, maskEData, opsVol, opsTone, opsEnv, ornData;

        bool operator== (const StepCells& o) const noexcept
        {
            return ((envData ^ o.envData) | (noiseData ^ o.noiseData) | (valData ^ o.valData)
                    | (maskTData ^ o.maskTData) | (maskNData ^ o.maskNData) | (maskEData ^ o.maskEData)
                    | (opsVol ^ o.opsVol) | (opsTone ^ o.opsTone) | (opsEnv ^ o.opsEnv) | (ornData ^ o.ornData))
                   == 0;
        }
    };

    // Between ticks, with the same parameters, note, gate and cells, a frame changes nothing
    // but the generators: the plan is what such a frame needs, taken from the last full frame.
    struct SteadyPlan
    {
        bool valid = false;
        StepCells cells {};
        double toneStep = 0.0;
        double noiseStep = 0.0;
        double envelopeStep = 0.0;
        int envShape = 0;
        bool toneMask = false;
        bool noiseMask = false;
        bool useEnvelopeLevel = false;
        int fixedLevel5 = 0;
    };

    // `frequency` is the one the note sounds at, `noteFrequency` the key's (they differ under a bend).
    float fullFrame (double frequency, double noteFrequency, double gate, bool triggered, int sampleIndex,
                     int ornamentSlot) noexcept;
    float steadyFrame() noexcept;
    float steadyFrameClean() noexcept;
    int renderSteadyClean (float* out, int maxFrames) noexcept;

    // What the mixer hears in one frame: which generators and which level.
    struct Mix
    {
        bool toneMask;
        bool noiseMask;
        bool useEnvelopeLevel;
        int fixedLevel5;
        int envShape;
    };
    float mixedOutput (const Mix& mix) const noexcept;
    float clockClean (double toneStepNow, double noiseStepNow, double envelopeStepNow, const Mix& mix,
                      float startValue) noexcept;
    void clockNoiseEdges (int frame, double noiseSum, double noiseStepNow, int64_t clocks, float high, float low,
                          float& value) noexcept;
    int renderRest (double frequency, double gate, int sampleIndex, int ornamentSlot, const EngineParameters& p,
                    float* out, int maxFrames, double pitchFactor, const VoiceExpression& expression) noexcept;
    // The frame after the expression was taken: `sounding` is the frequency with the bend and
    // the vibrato.
    float frameAt (double sounding, double frequency, double gate, bool triggered, int sampleIndex, int ornamentSlot) noexcept;
    // The velocity's drop and the vibrato's rate, taken at every frame and run.
    void takeExpression (const VoiceExpression& expression) noexcept;
    int renderSteady (float* out, int maxFrames) noexcept;
    StepCells readCells (int sampleIndex, int ornamentSlot) const noexcept;
    void startNote (bool resetTone) noexcept;
    void runTick (const StepValues& step, int sampleIndex, int ornamentSlot) noexcept;
    void takeParameters (const EngineParameters& p) noexcept;
    void refreshSampleRateCaches() noexcept;
    void refreshOutputs (double gate) noexcept;
    double toneStepFor (double period) noexcept;
    void refreshToneStep (double period) noexcept;
    double envelopeStepFor (double period) noexcept;
    void refreshEnvelopeStep (double period) noexcept;
    double noiseStepFor (double period) const noexcept;
    double ornamentDivided (int ornamentOffset) noexcept;
    void refreshOrnamentQuotient (int ornamentOffset) noexcept;

    const BankCells& bank;
    std::atomic<int>& currentSampleIndex;
    std::atomic<int>& currentOrnamentIndex;
    std::atomic<int>* playingStep;

    // The noise register as bits; noiseRegister and noiseBit are its double forms.
    uint32_t noiseBits = 65535;

    SteadyPlan plan;

    // Where a clean call's steps go, and the frame of the stage's run the next frame is.
    OutputStage* stage = nullptr;
    int stageFrame = 0;

    // The key's frequency at the last frame (lastFrequency is the bent one the note sounded
    // at): only a new key restarts the instrument under a held gate, a new bend does not.
    double lastNoteFrequency = 0.0;

    // Caches of per-frame results, each keyed on the exact inputs that produce it, so a hit
    // returns the very bits the full computation would. None of it is engine state: reset()
    // leaves it alone.
    EngineParameters cachedParameters;
    EngineSettings settings;
    bool settingsValid = false;
    int publishedSampleIndex = 0;
    int publishedOrnamentIndex = 0;

    BasePeriods basePeriods;
    double basePeriodsFrequency = 0.0;
    bool basePeriodsValid = false;

    double cachedSampleRate = 0.0;
    double tickLength = 0.0;

    // On the song's grid: the clock, and the frame of its block that ticks next.
    const TickClock* gridClock = nullptr;
    int gridTickFrame = 0;

    static constexpr int kNoiseTableLow = -32;
    static constexpr int kNoiseTableSize = 96;
    double noiseSteps[kNoiseTableSize] {};

    double toneStepPeriod = 0.0;
    double toneStep = 0.0;
    bool toneStepValid = false;

    double envelopeStepPeriod = 0.0;
    double envelopeStep = 0.0;
    bool envelopeStepValid = false;

    int ornamentPowOffset = 0;
    double ornamentPow = 1.0;
    double ornamentDividend = 0.0;
    double ornamentQuotient = 0.0;
    bool ornamentQuotientValid = false;

    // The output for each level 0..31 under the current gate, gate rule and velocity.
    float outputs[32] {};
    double outputsGate = 0.0;
    double outputsGateState = 0.0;
    bool outputsValid = false;

    // The level's drop on the 0..31 scale: twice the velocity's steps.
    int levelDrop = 0;
};
} // namespace vrell

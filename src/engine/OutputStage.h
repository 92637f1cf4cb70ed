#pragma once

// The output stage: turns the level of the voices, summed, into samples in clean mode.
//
// How a voice feeds it. A run of frames is rendered into a buffer of levels, one per frame:
// each voice adds there the level it holds at the end of each frame (exactly what exact mode
// plays), and for every change of its level inside a frame it calls addStep (frame, sinceChange,
// size): `frame` is the frame's index in the run, `sinceChange` how long before the frame's end
// the change happened, in frames (0 to 1; 1 is the frame's start), and `size` the new level less
// the old. Steps of several voices are simply added. Then finishRun hands back the run's samples
// in place of the levels: each change band-limited at its instant (BandLimitedStep: minimum
// phase, so nothing comes before the change and there is no latency), and the DC blocked by a
// one-pole high-pass at kDcCorner.
//
// A run is at most kMaxRun frames. A change's correction reaches kTaps frames past its own,
// which the stage keeps for the runs that follow. Corrections are added in the order the steps
// are given, so one voice rendering the same frames in runs or frame by frame gives the same
// samples bit for bit.
//
// Moving between the modes makes no jump: start() continues from the last exact sample, the DC
// fading out with the high-pass's own time constant, and fadeToExact() crossfades to the
// levels over kFadeSeconds, after which the stage is idle and the caller plays the levels.
// Nothing here allocates or locks; the step table is built when the first stage is made.

#include "BandLimitedStep.h"

namespace vrell
{
class OutputStage
{
public:
    static constexpr int kMaxRun = 256;
    static constexpr int kTaps = BandLimitedStep::kTaps;
    static constexpr double kDcCorner = 5.0;       // Hz
    static constexpr double kFadeSeconds = 0.01;

    OutputStage() noexcept;

    void setSampleRate (double sampleRate) noexcept;

    // Clean output from the next frame on, continuing from `lastSample`, the last sample played.
    void start (float lastSample) noexcept;

    // Crossfades to the levels; once done, running() is false.
    void fadeToExact() noexcept;

    // Idle at once (a new sample rate, a reset of the engine).
    void stop() noexcept { isRunning = false; target = 0.0f; mix = 0.0f; }

    // Whether finishRun is to be called for the frames played: from start() to the end of a
    // fade to exact.
    bool running() const noexcept { return isRunning; }

    // Whether the stage is, or is fading, towards exact output.
    bool leavingForExact() const noexcept { return target == 0.0f; }

    void addStep (int frame, float sinceChange, float size) noexcept
    {
        step.add (pending + head + frame, sinceChange, size);
    }

    // `levels` holds the run's levels, one per frame; they are replaced by the samples.
    void finishRun (float* levels, int frames) noexcept;

private:
    void compact() noexcept;

    const BandLimitedStep& step;

    // Corrections for the frames from `head` on; everything else is zero.
    static constexpr int kPendingLength = 4 * kMaxRun + kTaps;
    float pending[kPendingLength] {};
    int head = 0;

    double pole = 0.0;            // the high-pass: y = x - lastInput + pole * lastOutput
    double lastInput = 0.0;
    double lastOutput = 0.0;

    bool isRunning = false;
    float mix = 0.0f;             // 1 clean, 0 exact; moves towards `target` by `fadeStep` a frame
    float target = 0.0f;
    float fadeStep = 1.0f;
};
} // namespace vrell

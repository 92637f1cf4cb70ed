/*
 * Implements clean-mode output. addStep writes band-limited corrections ahead of `head`. finishRun
 * adds them to a run's levels, passes the result through the one-pole DC-blocking high-pass, and
 * crossfades against the exact levels while `mix` moves toward `target`. It then advances `head`,
 * compacting the buffer when needed.
 */
#include "OutputStage.h"

#include <algorithm>
#include <cmath>

namespace vrell
{
OutputStage::OutputStage() noexcept : step (BandLimitedStep::get())
{
    setSampleRate (44100.0);
}

void OutputStage::setSampleRate (double sampleRate) noexcept
{
    const double rate = sampleRate > 1.0 ? sampleRate : 1.0;
    // The one-pole coefficient exp(-2π·kDcCorner/rate): at 44.1 kHz about 0.99929.
    pole = std::exp (-2.0 * std::acos (-1.0) * kDcCorner / rate);
    // At 44.1 kHz, 0.01 s rounds to 441 frames, so `mix` moves 1/441 per frame.
    fadeStep = static_cast<float> (1.0 / std::max (1.0, std::round (kFadeSeconds * rate)));
}

void OutputStage::start (float lastSample) noexcept
{
    // A start during a fade keeps the pending corrections, filter state and mix, so the output
    // continues without a jump.
    if (! isRunning)
    {
        std::fill (pending, pending + kPendingLength, 0.0f);
        head = 0;
        // Settled on the last sample: a level that holds decays from it with the high-pass.
        lastInput = lastSample;
        lastOutput = lastSample;
        mix = 1.0f;
    }
    isRunning = true;
    target = 1.0f;
}

void OutputStage::fadeToExact() noexcept
{
    target = 0.0f;
}

void OutputStage::finishRun (float* levels, int frames) noexcept
{
    float* const corrections = pending + head;
    double input = lastInput, output = lastOutput;
    const double a = pole;

    if (mix == 1.0f && target == 1.0f)
    {
        for (int k = 0; k < frames; ++k)
        {
            const double x = static_cast<double> (levels[k] + corrections[k]);
            output = x - input + a * output;
            input = x;
            // Consumed slots are zeroed to keep the rule that every slot outside the pending
            // window is zero.
            corrections[k] = 0.0f;
            levels[k] = static_cast<float> (output);
        }
    }
    else
    {
        for (int k = 0; k < frames; ++k)
        {
            const double x = static_cast<double> (levels[k] + corrections[k]);
            output = x - input + a * output;
            input = x;
            corrections[k] = 0.0f;
            mix = target > mix ? std::min (target, mix + fadeStep) : std::max (target, mix - fadeStep);
            // At either end exactly the one mode's sample, whether the fade ends inside a run
            // or on its last frame.
            const auto clean = static_cast<float> (output);
            levels[k] = mix == 1.0f ? clean : mix == 0.0f ? levels[k] : levels[k] + mix * (clean - levels[k]);
        }
        if (mix == 0.0f && target == 0.0f)
            isRunning = false;
    }

    lastInput = input;
    lastOutput = output;
    head += frames;
    // Compacting here leaves room for the next run of up to kMaxRun frames plus its kTaps-long
    // tail.
    if (head > kPendingLength - kMaxRun - kTaps)
        compact();
}

void OutputStage::compact() noexcept
{
    // Moves the still-pending tail to the front, then zeroes its old slots.
    std::copy (pending + head, pending + head + kTaps, pending);
    std::fill (pending + kTaps, pending + head + kTaps, 0.0f);
    head = 0;
}
} // namespace vrell

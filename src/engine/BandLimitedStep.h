#pragma once

// A band-limited step, minimum phase, as a table of what it adds to an ideal step. A change of
// level placed between two samples is heard as this step: nothing of it above the cut-off
// folds back below half the sample rate, and nothing of it comes before the change, so it adds
// no latency.
//
// The table is built once: a windowed sinc (Kaiser window) sampled kPhases times per sample
// over kTaps samples, made minimum phase through its cepstrum, integrated into a step, less the
// ideal step. Row p holds that residual at p / kPhases, 1 + p / kPhases, ... samples after the
// change, then the slope to row p + 1, so a position between rows is interpolated linearly.
// The sizes are measured, not guessed (vrell-measure-output in tools/measure prints the
// figures): against a square at every semitone from MIDI note 36 to 108, at 44.1 and 48 kHz,
// 24 taps with a cut-off at 0.43 of the sample rate and a Kaiser window of beta 9 keep every
// alias 110 dB below the signal and the harmonics up to 16 kHz within 0.4 dB; 128 phases with
// linear interpolation cost nothing measurable against that (64 cost about 10 dB; 20 taps fall
// 0.8 dB short at 16 kHz).

namespace vrell
{
class BandLimitedStep
{
public:
    static constexpr int kTaps = 24;
    static constexpr int kPhases = 128;
    static constexpr double kCutoff = 0.43;       // of the sample rate
    static constexpr double kKaiserBeta = 9.0;

    // The one table, built on its first use (which must not be on the audio thread: the
    // output stage asks for it when it is constructed).
    static const BandLimitedStep& get();

    // Adds `size` times the residual to the kTaps samples from `out` on, for a change that
    // happened `sinceChange` samples (0 to 1, clamped) before the first of them.
    void add (float* out, float sinceChange, float size) const noexcept
    {
        float position = sinceChange * static_cast<float> (kPhases);
        position = position > 0.0f ? (position < static_cast<float> (kPhases) ? position : static_cast<float> (kPhases)) : 0.0f;
        const int row = static_cast<int> (position);
        const float along = position - static_cast<float> (row);
        const float* __restrict value = rows + row * kRowLength;
        const float* __restrict slope = value + kTaps;
        float* __restrict target = out;
        for (int j = 0; j < kTaps; ++j)
            target[j] += size * (value[j] + along * slope[j]);
    }

    // The residual `t` samples after a change (0 <= t <= kTaps), as add() interpolates it.
    float residual (double t) const noexcept;

private:
    BandLimitedStep();

    static constexpr int kRowLength = 2 * kTaps;
    alignas (16) float rows[(kPhases + 1) * kRowLength];
};
} // namespace vrell

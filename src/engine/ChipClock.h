#pragma once

// The chip's clock and the arithmetic its counters share.

#include <cstdint>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace vrell
{
// Chip ticks per second: every generator counts in these, whatever the host's rate.
constexpr double kChipTickRate = 221675.0;

// floor (x) for x >= 0 without a library call. Every double from 2^52 up is already whole.
inline double wholePart (double x) noexcept
{
    return x < 4503599627370496.0 ? static_cast<double> (static_cast<int64_t> (x)) : x;
}

// Whether a whole, non-negative double is odd. Every double from 2^53 up is even.
inline bool isOddWhole (double n) noexcept
{
    return n < 9007199254740992.0 && (static_cast<int64_t> (n) & 1) != 0;
}
// A counter's phase advanced by the same step frame after frame; advance() does exactly
//
//     phase += step;
//     if (phase >= 1) { whole = wholePart (phase); phase -= whole; }   // whole counts passed
//
// with a shorter chain from one frame to the next. With the phase in [0, 1) the sum lies in
// [c, c + 2), c the step's whole part, so the whole part is c or c + 1: subtracting c, and then
// 1 if that leaves 1 or more, is exact and skips the conversions to an integer and back.
// Anything else (a sum rounded up to c + 2, a phase outside [0, 1)) goes the plain way.
class PhaseStep
{
public:
    explicit PhaseStep (double stepPerFrame) noexcept
        : step (stepPerFrame),
          whole (stepPerFrame >= 0.0 && stepPerFrame < 2147483648.0 ? wholePart (stepPerFrame) : -1.0),
          wholeCount (static_cast<int64_t> (whole))
    {
    }

    int64_t advance (double& phase) const noexcept
    {
        const double sum = phase + step;
        const double rest = sum - whole;
        // Without a branch: which of the two it is follows no pattern a predictor could learn.
#if defined(__SSE2__)
        const __m128d r = _mm_set_sd (rest);
        const __m128d passed = _mm_cmpge_sd (r, _mm_set_sd (1.0));
        const double next = _mm_cvtsd_f64 (_mm_sub_sd (r, _mm_and_pd (passed, _mm_set_sd (1.0))));
        const int64_t oneMore = _mm_movemask_pd (passed) & 1;
#else
        const bool passedOneMore = rest >= 1.0;
        const double next = rest - (passedOneMore ? 1.0 : 0.0);
        const int64_t oneMore = passedOneMore ? 1 : 0;
#endif
        if (next >= 0.0 && next < 1.0 && whole >= 0.0)
        {
            phase = next;
            return wholeCount + oneMore;
        }

        phase = sum;
        if (! (phase >= 1.0))
            return 0;
        const double counts = wholePart (phase);
        phase -= counts;
        return static_cast<int64_t> (counts);
    }

private:
    double step;
    double whole;
    int64_t wholeCount;
};
} // namespace vrell

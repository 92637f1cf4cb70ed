#pragma once

// The chip's clock and the arithmetic its counters share.

#include <cstdint>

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
} // namespace vrell

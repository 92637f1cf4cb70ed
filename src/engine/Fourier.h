#pragma once

// The two pieces of Fourier analysis Vrell needs, for building its band-limited step table and
// for measuring rendered sound: an in-place radix-2 transform and the Kaiser window's Bessel
// function. Neither runs on the audio thread.

#include <cmath>
#include <complex>
#include <cstddef>
#include <utility>
#include <vector>

namespace vrell
{
// In-place radix-2 transform of a power-of-two number of values; `inverse` without the 1/n.
inline void fourierTransform (std::vector<std::complex<double>>& x, bool inverse = false)
{
    const size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j |= bit;
        if (i < j)
            std::swap (x[i], x[j]);
    }
    const double pi = std::acos (-1.0);
    for (size_t length = 2; length <= n; length <<= 1)
    {
        const double angle = (inverse ? 2.0 : -2.0) * pi / static_cast<double> (length);
        for (size_t k = 0; k < length / 2; ++k)
        {
            const std::complex<double> w = std::polar (1.0, angle * static_cast<double> (k));
            for (size_t start = 0; start < n; start += length)
            {
                const auto a = x[start + k];
                const auto b = x[start + k + length / 2] * w;
                x[start + k] = a + b;
                x[start + k + length / 2] = a - b;
            }
        }
    }
}

// The modified Bessel function I0, by its series.
inline double besselI0 (double x)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 500 && term > 1e-17 * sum; ++k)
    {
        const double half = x / (2.0 * k);
        term *= half * half;
        sum += term;
    }
    return sum;
}
} // namespace vrell

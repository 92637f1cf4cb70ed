#pragma once

// How clean a rendered square is, from its spectrum: the power off the harmonic comb against the
// power on it, the strongest single component off the comb, and the level of each odd harmonic
// against an ideal square. Plain C++; the measuring tool and the engine's tests share it.
//
// The window is a Kaiser window of beta 22: its sidelobes lie about 200 dB down, so an ideal
// band-limited square measures below -140 dB even in float samples, and its main lobe spans 7
// bins either side, which is the width of the comb's teeth.

#include "engine/Fourier.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace vrell::measure
{
struct SquareFigures
{
    double aliasToSignalDb = 0.0;    // off-comb power against on-comb power, 10 Hz to 20 kHz
    double strongestSpurDbc = 0.0;   // the strongest off-comb bin against the strongest comb bin
    // Odd harmonics up to 16 kHz: their level less an ideal square's, in dB, lowest first.
    std::vector<double> harmonicErrorsDb;
};

// `samples` (a power of two of them) of a square of `fundamental` Hz whose levels lie
// `peakToPeak` apart.
inline SquareFigures measureSquare (const std::vector<float>& samples, double sampleRate, double fundamental,
                                    double peakToPeak)
{
    constexpr double kBeta = 22.0;
    constexpr int kLobe = 8;   // bins either side of a harmonic that belong to it
    const size_t n = samples.size();

    double mean = 0.0;
    for (const float s : samples)
        mean += s;
    mean /= static_cast<double> (n);

    std::vector<std::complex<double>> x (n);
    double windowPower = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const double r = 2.0 * static_cast<double> (i) / static_cast<double> (n - 1) - 1.0;
        const double w = besselI0 (kBeta * std::sqrt (std::max (0.0, 1.0 - r * r))) / besselI0 (kBeta);
        x[i] = (samples[i] - mean) * w;
        windowPower += w * w;
    }
    fourierTransform (x);

    const double binWidth = sampleRate / static_cast<double> (n);
    const auto binOf = [&] (double hz) { return static_cast<long> (std::lround (hz / binWidth)); };
    const long first = binOf (10.0), last = std::min (binOf (20000.0), static_cast<long> (n / 2) - 1);

    std::vector<char> onComb (n / 2, 0);
    for (double h = fundamental; h < 20000.0 + kLobe * binWidth; h += fundamental)
        for (long b = binOf (h) - kLobe; b <= binOf (h) + kLobe; ++b)
            if (b >= 0 && b < static_cast<long> (n / 2))
                onComb[static_cast<size_t> (b)] = 1;

    double signal = 0.0, alias = 0.0, strongestOn = 0.0, strongestOff = 1e-300;
    for (long b = first; b <= last; ++b)
    {
        const double power = std::norm (x[static_cast<size_t> (b)]);
        if (onComb[static_cast<size_t> (b)] != 0)
        {
            signal += power;
            strongestOn = std::max (strongestOn, power);
        }
        else
        {
            alias += power;
            strongestOff = std::max (strongestOff, power);
        }
    }

    SquareFigures figures;
    figures.aliasToSignalDb = 10.0 * std::log10 (std::max (alias, 1e-300) / signal);
    figures.strongestSpurDbc = 10.0 * std::log10 (strongestOff / strongestOn);

    // A sinusoid of amplitude A puts N A^2 / 4 times the window's power into its lobe.
    const double pi = std::acos (-1.0);
    for (int h = 1; h * fundamental <= 16000.0; h += 2)
    {
        double power = 0.0;
        const long centre = binOf (h * fundamental);
        for (long b = centre - kLobe; b <= centre + kLobe; ++b)
            power += std::norm (x[static_cast<size_t> (b)]);
        const double amplitude = std::sqrt (4.0 * power / (static_cast<double> (n) * windowPower));
        const double ideal = 2.0 * peakToPeak / (pi * h);
        figures.harmonicErrorsDb.push_back (20.0 * std::log10 (amplitude / ideal));
    }
    return figures;
}
} // namespace vrell::measure

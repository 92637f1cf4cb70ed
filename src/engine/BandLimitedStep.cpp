#include "BandLimitedStep.h"
#include "Fourier.h"

#include <cmath>
#include <complex>
#include <vector>

namespace vrell
{
namespace
{
    using Complex = std::complex<double>;

    // The minimum-phase filter with the magnitude response of `h`: the real cepstrum of its
    // magnitude, folded onto positive quefrencies. The transform is long enough that the
    // cepstrum's own folding changes nothing measurable.
    std::vector<double> minimumPhase (const std::vector<double>& h)
    {
        size_t n = 1;
        while (n < 10 * h.size())
            n <<= 1;

        std::vector<Complex> x (n);
        for (size_t i = 0; i < h.size(); ++i)
            x[i] = h[i];
        fourierTransform (x, false);

        double peak = 0.0;
        for (const auto& v : x)
            peak = std::max (peak, std::abs (v));
        for (auto& v : x)
            v = std::log (std::max (std::abs (v), 1e-14 * peak));
        fourierTransform (x, true);

        for (size_t i = 0; i < n; ++i)
        {
            const double fold = i == 0 || i == n / 2 ? 1.0 : i < n / 2 ? 2.0 : 0.0;
            x[i] *= fold / static_cast<double> (n);
        }
        fourierTransform (x, false);
        for (auto& v : x)
            v = std::exp (v);
        fourierTransform (x, true);

        std::vector<double> result (h.size());
        for (size_t i = 0; i < h.size(); ++i)
            result[i] = x[i].real() / static_cast<double> (n);
        return result;
    }
} // namespace

const BandLimitedStep& BandLimitedStep::get()
{
    static const BandLimitedStep table;
    return table;
}

BandLimitedStep::BandLimitedStep()
{
    // The lowpass at kPhases times the sample rate.
    const int length = kTaps * kPhases;
    const double pi = std::acos (-1.0);
    std::vector<double> h (static_cast<size_t> (length));
    double sum = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double centred = i - (length - 1) / 2.0;
        const double x = 2.0 * kCutoff * centred / kPhases;
        const double sinc = x == 0.0 ? 1.0 : std::sin (pi * x) / (pi * x);
        const double r = 2.0 * i / (length - 1) - 1.0;
        const double window = besselI0 (kKaiserBeta * std::sqrt (std::max (0.0, 1.0 - r * r))) / besselI0 (kKaiserBeta);
        h[static_cast<size_t> (i)] = sinc * window;
        sum += sinc * window;
    }
    for (auto& v : h)
        v /= sum;

    // Integrated into a step that ends at exactly 1, less the ideal step: the residual at
    // i / kPhases samples after the change; nothing after the last tap.
    const auto minimum = minimumPhase (h);
    std::vector<double> residual (static_cast<size_t> (length + kPhases + 2), 0.0);
    double step = 0.0;
    for (int i = 0; i < length; ++i)
    {
        step += minimum[static_cast<size_t> (i)];
        residual[static_cast<size_t> (i)] = step;
    }
    for (int i = 0; i < length; ++i)
        residual[static_cast<size_t> (i)] = residual[static_cast<size_t> (i)] / step - 1.0;

    for (int p = 0; p <= kPhases; ++p)
        for (int j = 0; j < kTaps; ++j)
        {
            const auto at = static_cast<size_t> (j * kPhases + p);
            const auto value = static_cast<float> (residual[at]);
            rows[p * kRowLength + j] = value;
            rows[p * kRowLength + kTaps + j] = static_cast<float> (residual[at + 1]) - value;
        }
}

float BandLimitedStep::residual (double t) const noexcept
{
    if (! (t >= 0.0 && t < kTaps))
        return 0.0f;
    const int tap = static_cast<int> (t);
    float out[kTaps] {};
    add (out, static_cast<float> (t - tap), 1.0f);
    return out[tap];
}
} // namespace vrell

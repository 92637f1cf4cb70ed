#pragma once

// The chip's AND-style mixer and its 16 logarithmic volume steps.

namespace vrell
{
// Amplitude of each 4-bit chip volume, used in double precision exactly as written.
constexpr double kVolTable[16] = {
    0.0,     0.01275, 0.01849, 0.02705, 0.03996, 0.05912, 0.08235, 0.13463,
    0.15857, 0.25491, 0.35613, 0.44696, 0.56411, 0.70833, 0.84222, 1.0,
};

// The step's fixed volume (0..15) scaled by the global volume (0..15), on the 0..31 scale:
// it lands on the even levels only.
inline int fixedVolumeLevel (int fixedVolume, int noteVol) noexcept
{
    const int level = 2 * (fixedVolume * noteVol / 15);
    return level < 31 ? level : 31;
}

// The mixer's rule: a masked-in generator whose output is low silences the level; with both
// generators masked out the level passes as a constant.
inline double mixLevel (double volumeLevel5, bool toneMask, bool noiseMask, int toneBit, double noiseBit) noexcept
{
    const bool toneLow = toneMask && toneBit == 0;
    const bool noiseLow = noiseMask && noiseBit == 0.0;
    return (toneLow || noiseLow) ? 0.0 : volumeLevel5;
}

// Level 0..31 (times the gate rule's 0 or 1) to a table index. The level is 31 at most, so
// the clamp never changes a result; it only keeps the table read in bounds whatever the
// fields hold.
inline int volumeIndex (double volumeLevel5, double gateState) noexcept
{
    const double half = volumeLevel5 * gateState * 0.5;
    return half >= 15.0 ? 15 : half > 0.0 ? static_cast<int> (half) : 0;
}

// The output is unipolar, 0 to 0.25.
inline float outputValue (double gate, int index) noexcept
{
    return static_cast<float> (gate * kVolTable[index] * 0.25);
}
} // namespace vrell

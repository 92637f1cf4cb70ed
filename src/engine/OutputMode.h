#pragma once

// How the output stage turns the chip's levels into samples. Exact samples the level each frame
// ends on: the frame-sampled output, bit for bit. Clean places every change of the level at its
// instant inside the frame, band-limited, and blocks the output's DC.

namespace vrell
{
enum class OutputMode { exact = 0, clean = 1 };

// The "output" parameter's raw value (the index of its choice) as a mode; anything but 1 is Exact.
inline OutputMode outputModeFor (float rawValue) noexcept
{
    return rawValue == 1.0f ? OutputMode::clean : OutputMode::exact;
}
} // namespace vrell

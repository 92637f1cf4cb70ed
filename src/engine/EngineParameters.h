#pragma once

// The sixteen parameter values of one frame, raw, as the processor loads them from the
// parameter tree, and the one way every reader turns them into numbers.

#include <algorithm>
#include <climits>

namespace vrell
{
// Defaults are the parameter set's own, so a default-constructed block is what a fresh
// plug-in plays.
struct EngineParameters
{
    float perfectTune = 1.0f;
    float patternNoise = 0.0f;
    float envShape = 4.0f;
    float ratioIdx = 0.0f;
    float noteVol = 15.0f;
    float cmdType = 0.0f;
    float cmdSpeed = 0.0f;
    float cmdSteps = 0.0f;
    float gateOn = 0.0f;
    float gateOff = 0.0f;
    float smpStartStep = 0.0f;
    float ornStartStep = 0.0f;
    float envMode = 0.0f;
    float manualEnvVal = 0.0f;
    float sample = 1.0f;
    float ornament = 0.0f;
};

// An integer parameter's value truncated toward zero. The framework only ever hands us whole
// numbers in range, but a float outside the int range must not become undefined behaviour:
// it saturates (and NaN reads as 0).
inline int parameterToInt (float value) noexcept
{
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value >= -2147483648.0f)
        return static_cast<int> (value);
    if (value < 0.0f)
        return INT_MIN;
    return 0;
}

// A boolean parameter is on when its raw value is exactly 1.
inline bool parameterIsOn (float value) noexcept { return value == 1.0f; }

// The sample the frame plays: `sample` is 1-based, the bank 0-based.
inline int sampleIndexFor (const EngineParameters& p) noexcept
{
    return std::clamp (parameterToInt (p.sample), 1, 16) - 1;
}

// The parameters as the engine uses them, converted and clamped once per change.
struct EngineSettings
{
    bool perfectPitch = true;
    int patternNoise = 0;   // 0..31
    int envShape = 4;       // unclamped: shapes other than 0..4 still play
    int ratioIdx = 0;       // unclamped: unknown values mean 1:1
    int noteVol = 15;       // 0..15
    int cmdType = 0;        // unclamped: unknown values mean no command
    int cmdSpeed = 0;       // 0 or more
    int cmdSteps = 0;       // unclamped
    int gateOn = 0;         // 0 or more
    int gateOff = 0;        // 0 or more
    int smpStartStep = 0;   // 0..63
    int ornStartStep = 0;   // 0..63
    bool manualEnvelope = false;
    int manualEnvVal = 0;   // unclamped
};

inline EngineSettings settingsFrom (const EngineParameters& p) noexcept
{
    EngineSettings s;
    s.perfectPitch = parameterIsOn (p.perfectTune);
    s.patternNoise = std::clamp (parameterToInt (p.patternNoise), 0, 31);
    s.envShape = parameterToInt (p.envShape);
    s.ratioIdx = parameterToInt (p.ratioIdx);
    s.noteVol = std::clamp (parameterToInt (p.noteVol), 0, 15);
    s.cmdType = parameterToInt (p.cmdType);
    s.cmdSpeed = std::max (parameterToInt (p.cmdSpeed), 0);
    s.cmdSteps = parameterToInt (p.cmdSteps);
    s.gateOn = std::max (parameterToInt (p.gateOn), 0);
    s.gateOff = std::max (parameterToInt (p.gateOff), 0);
    s.smpStartStep = std::clamp (parameterToInt (p.smpStartStep), 0, 63);
    s.ornStartStep = std::clamp (parameterToInt (p.ornStartStep), 0, 63);
    s.manualEnvelope = parameterIsOn (p.envMode);
    s.manualEnvVal = parameterToInt (p.manualEnvVal);
    return s;
}

// The ornament slot as the frame passes it on: not clamped, since any value outside 1..16
// simply means "no ornament".
inline int ornamentSlotFor (const EngineParameters& p) noexcept { return parameterToInt (p.ornament); }
} // namespace vrell

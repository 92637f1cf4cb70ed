#pragma once

// Shared by the fuzz targets: input bytes as document text, and the properties every accepted
// document must keep.

#include "bank/Bank.h"
#include "bank/Documents.h"
#include "bank/JsonText.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace fuzz
{
// The bytes as text, the way a file or the clipboard becomes text: the framework decodes from a
// buffer that has room behind the data (its streams over-allocate), so the copy gets some too.
inline juce::String textOf (const uint8_t* data, size_t size)
{
    std::vector<char> copy (size + 8, 0);
    if (size > 0)
        std::memcpy (copy.data(), data, size);
    return juce::String::createStringFromData (copy.data(), static_cast<int> (size));
}

// A bank as a new instance has it, built once: what a refused document must leave untouched.
inline const vrell::Bank& freshBank()
{
    static const vrell::Bank fresh;
    return fresh;
}

inline void require (bool condition)
{
    if (! condition)
        std::abort();
}

// A name survives a write and a read exactly when it is well-formed Unicode; names compared
// with a fresh bank's must match exactly.
inline bool isWellFormed (const juce::String& name)
{
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = static_cast<uint32_t> (p.getAndAdvance());
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
    }
    return true;
}

inline void requireSameSample (const vrell::Bank& a, const vrell::Bank& b, int i, bool exactName = false)
{
    for (int s = 0; s < vrell::kNumSteps; ++s)
    {
        require (a.envData[i][s].get() == b.envData[i][s].get());
        require (a.noiseData[i][s].get() == b.noiseData[i][s].get());
        require (a.valData[i][s].get() == b.valData[i][s].get());
        require (a.maskTData[i][s].get() == b.maskTData[i][s].get());
        require (a.maskNData[i][s].get() == b.maskNData[i][s].get());
        require (a.maskEData[i][s].get() == b.maskEData[i][s].get());
        for (int e = 0; e < 3; ++e)
            require (a.ops[i][s][e].get() == b.ops[i][s][e].get());
    }
    require (a.sampleLoopStart[i].get() == b.sampleLoopStart[i].get());
    require (a.sampleLoopEnd[i].get() == b.sampleLoopEnd[i].get());
    const auto name = a.sampleNames.get (i);
    require ((! exactName && ! isWellFormed (name)) || name == b.sampleNames.get (i));
}

inline void requireSameOrnament (const vrell::Bank& a, const vrell::Bank& b, int k, bool withLoop, bool exactName = false)
{
    for (int s = 0; s < vrell::kNumSteps; ++s)
        require (a.ornData[k][s].get() == b.ornData[k][s].get());
    if (withLoop)
    {
        require (a.ornamentLoopStart[k].get() == b.ornamentLoopStart[k].get());
        require (a.ornamentLoopEnd[k].get() == b.ornamentLoopEnd[k].get());
    }
    const auto name = a.ornamentNames.get (k);
    require ((! exactName && ! isWellFormed (name)) || name == b.ornamentNames.get (k));
}
} // namespace fuzz

#pragma once

// The instrument bank as the processor holds it: the atomic cells the engine reads, and the
// names beside them. Names are read and written only off the audio thread (the editor, the
// commands and the host's state calls, which may come on any thread), so a short lock around
// each name keeps them free of data races without ever touching the audio thread.

#include "BankCells.h"

#include <juce_core/juce_core.h>

#include <mutex>

namespace vrell
{
template <int Size>
class NameList
{
public:
    juce::String get (int index) const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return names[static_cast<size_t> (index)];
    }

    void set (int index, const juce::String& name)
    {
        const std::lock_guard<std::mutex> guard (lock);
        names[static_cast<size_t> (index)] = name;
    }

    static constexpr int size() noexcept { return Size; }

private:
    mutable std::mutex lock;
    juce::String names[static_cast<size_t> (Size)];
};

juce::String defaultSampleName (int sampleIndex);
juce::String defaultOrnamentName (int slot);

struct Bank : BankCells
{
    NameList<kNumSamples> sampleNames;
    NameList<kNumOrnamentSlots> ornamentNames;

    Bank()
    {
        for (int i = 0; i < kNumSamples; ++i)
            sampleNames.set (i, defaultSampleName (i));
        for (int k = 0; k < kNumOrnamentSlots; ++k)
            ornamentNames.set (k, defaultOrnamentName (k));
    }
};

inline juce::String defaultSampleName (int sampleIndex) { return "Sample #" + juce::String (sampleIndex + 1); }
inline juce::String defaultOrnamentName (int slot) { return slot == 0 ? juce::String ("DISABLED") : "Ornament #" + juce::String (slot); }
} // namespace vrell

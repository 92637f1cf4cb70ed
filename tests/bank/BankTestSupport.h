#pragma once

// Small fixtures shared by the bank tests: a whole-bank snapshot to compare, a bank filled with
// distinct values, a counter of the host notifications, and a way to deliver posted messages.

#include "PluginProcessor.h"
#include "bank/Bank.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

#include "support/MessagePump.h"

namespace banktest
{
struct BankSnapshot
{
    std::vector<int32_t> cells;
    std::vector<juce::String> names;

    bool operator== (const BankSnapshot& other) const { return cells == other.cells && names == other.names; }
};

inline BankSnapshot snapshot (const vrell::Bank& bank)
{
    BankSnapshot s;
    auto addColumn = [&s] (const vrell::SampleColumn& column)
    {
        for (const auto& sample : column)
            for (const auto& cell : sample)
                s.cells.push_back (cell.get());
    };
    addColumn (bank.envData);
    addColumn (bank.noiseData);
    addColumn (bank.valData);
    addColumn (bank.maskTData);
    addColumn (bank.maskNData);
    addColumn (bank.maskEData);

    for (const auto& sample : bank.ops)
        for (const auto& step : sample)
            for (const auto& cell : step)
                s.cells.push_back (cell.get());

    for (const auto& slot : bank.ornData)
        for (const auto& cell : slot)
            s.cells.push_back (cell.get());

    for (int i = 0; i < vrell::kNumSamples; ++i)
    {
        s.cells.push_back (bank.sampleLoopStart[i].get());
        s.cells.push_back (bank.sampleLoopEnd[i].get());
        s.names.push_back (bank.sampleNames.get (i));
    }

    for (int k = 0; k < vrell::kNumOrnamentSlots; ++k)
    {
        s.cells.push_back (bank.ornamentLoopStart[k].get());
        s.cells.push_back (bank.ornamentLoopEnd[k].get());
        s.names.push_back (bank.ornamentNames.get (k));
    }

    return s;
}

// Every cell of samples 0-15 and ornament slots 1-16 a different value (some negative, some
// beyond the editor's ranges); slot 0 keeps its defaults, as no document carries it.
inline void fillDistinct (vrell::Bank& bank, int seed)
{
    int32_t next = seed * 100000;
    auto value = [&next] { ++next; return (next % 3 == 0) ? -next : next; };

    for (int i = 0; i < vrell::kNumSamples; ++i)
    {
        for (int s = 0; s < vrell::kNumSteps; ++s)
        {
            bank.envData[i][s].set (value());
            bank.noiseData[i][s].set (value());
            bank.valData[i][s].set (value());
            bank.maskTData[i][s].set (value());
            bank.maskNData[i][s].set (value());
            bank.maskEData[i][s].set (value());
            for (auto& element : bank.ops[i][s])
                element.set (value());
        }
        bank.sampleLoopStart[i].set (value());
        bank.sampleLoopEnd[i].set (value());
        bank.sampleNames.set (i, "S" + juce::String (seed) + "-" + juce::String (i));
    }

    for (int k = 1; k < vrell::kNumOrnamentSlots; ++k)
    {
        for (auto& cell : bank.ornData[k])
            cell.set (value());
        bank.ornamentLoopStart[k].set (value());
        bank.ornamentLoopEnd[k].set (value());
        bank.ornamentNames.set (k, "O" + juce::String (seed) + "-" + juce::String (k));
    }
}

// Counts the host notifications that only say "non-parameter state changed".
struct HostNotifications : juce::AudioProcessorListener
{
    explicit HostNotifications (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostNotifications() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged && ! details.latencyChanged
            && ! details.parameterInfoChanged && ! details.programChanged)
            ++stateChanges;
        else
            ++otherChanges;
    }

    juce::AudioProcessor& processor;
    int stateChanges = 0;
    int otherChanges = 0;
};

// Delivers every message posted so far (and any they post in turn).
inline void deliverPostedMessages() { testing_support::deliverPostedMessages(); }
} // namespace banktest

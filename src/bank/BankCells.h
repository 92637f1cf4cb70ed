#pragma once

// The numbers of the instrument bank: 16 samples and 17 ornament slots of 64 steps.
// Every cell is a 32-bit atomic accessed with relaxed ordering: the message thread writes
// single cells while the audio thread reads the current step, and neither ever waits.
// Plain C++ on purpose: the engine reads these cells and needs nothing else.

#include <atomic>
#include <cstdint>

namespace vrell
{
constexpr int kNumSamples = 16;
constexpr int kNumOrnamentSlots = 17; // slot 0 is the fixed "no ornament" entry
constexpr int kNumSteps = 64;

// Element order of a step's ops triple.
enum OpsElement { opsVol = 0, opsTone = 1, opsEnv = 2 };

class Cell
{
public:
    int32_t get() const noexcept { return value.load (std::memory_order_relaxed); }
    void set (int32_t v) noexcept { value.store (v, std::memory_order_relaxed); }

private:
    std::atomic<int32_t> value { 0 };
};

static_assert (std::atomic<int32_t>::is_always_lock_free, "bank cells must never take a lock");
static_assert (sizeof (Cell) == sizeof (int32_t), "a cell is exactly one 32-bit value");

using SampleColumn = Cell[kNumSamples][kNumSteps];
using OpsColumn = Cell[kNumSamples][kNumSteps][3];
using OrnamentColumn = Cell[kNumOrnamentSlots][kNumSteps];

struct BankCells
{
    SampleColumn envData, noiseData, valData, maskTData, maskNData, maskEData;
    OpsColumn ops;
    OrnamentColumn ornData;
    Cell sampleLoopStart[kNumSamples], sampleLoopEnd[kNumSamples];
    Cell ornamentLoopStart[kNumOrnamentSlots], ornamentLoopEnd[kNumOrnamentSlots];

    BankCells() noexcept { setDefaults(); }
    BankCells (const BankCells&) = delete;
    BankCells& operator= (const BankCells&) = delete;

    // Step columns of one sample back to their defaults; loop points stay.
    void resetSampleSteps (int sampleIndex) noexcept
    {
        for (int s = 0; s < kNumSteps; ++s)
        {
            envData[sampleIndex][s].set (s == 0 ? 15 : 0);
            noiseData[sampleIndex][s].set (0);
            valData[sampleIndex][s].set (0);
            maskTData[sampleIndex][s].set (1);
            maskNData[sampleIndex][s].set (1);
            maskEData[sampleIndex][s].set (1);
            for (auto& element : ops[sampleIndex][s])
                element.set (0);
        }
    }

    // Note offsets of one slot back to 0; loop points stay.
    void resetOrnamentSteps (int slot) noexcept
    {
        for (auto& cell : ornData[slot])
            cell.set (0);
    }

    void setDefaults() noexcept
    {
        for (int i = 0; i < kNumSamples; ++i)
        {
            resetSampleSteps (i);
            sampleLoopStart[i].set (0);
            sampleLoopEnd[i].set (0);
        }

        for (int k = 0; k < kNumOrnamentSlots; ++k)
        {
            resetOrnamentSteps (k);
            ornamentLoopStart[k].set (0);
            ornamentLoopEnd[k].set (0);
        }
    }
};
} // namespace vrell

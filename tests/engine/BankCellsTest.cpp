// The bank's defaults and its per-sample reset, as the engine relies on them.

#include "bank/BankCells.h"

#include <gtest/gtest.h>

namespace vrell::test
{
namespace
{
    // Checks the default contents of every step of one sample. Only step 0 has a volume (15), all
    // three masks are on, and noise, value and ops are zero.
    void expectDefaultSteps (const BankCells& b, int s)
    {
        for (int step = 0; step < kNumSteps; ++step)
        {
            EXPECT_EQ (b.envData[s][step].get(), step == 0 ? 15 : 0) << s << ":" << step;
            EXPECT_EQ (b.noiseData[s][step].get(), 0);
            EXPECT_EQ (b.valData[s][step].get(), 0);
            EXPECT_EQ (b.maskTData[s][step].get(), 1);
            EXPECT_EQ (b.maskNData[s][step].get(), 1);
            EXPECT_EQ (b.maskEData[s][step].get(), 1);
            for (const auto& element : b.ops[s][step])
                EXPECT_EQ (element.get(), 0);
        }
    }

    TEST (BankCells, DefaultsAreVolume15AtStepZeroAllMasksOnAndZeroElsewhere)
    {
        // A default-constructed const bank, so only construction can have set these values.
        const BankCells bank;
        for (int s = 0; s < kNumSamples; ++s)
        {
            expectDefaultSteps (bank, s);
            EXPECT_EQ (bank.sampleLoopStart[s].get(), 0);
            EXPECT_EQ (bank.sampleLoopEnd[s].get(), 0);
        }
        for (int k = 0; k < kNumOrnamentSlots; ++k)
        {
            for (const auto& cell : bank.ornData[k])
                EXPECT_EQ (cell.get(), 0);
            EXPECT_EQ (bank.ornamentLoopStart[k].get(), 0);
            EXPECT_EQ (bank.ornamentLoopEnd[k].get(), 0);
        }
    }

    TEST (BankCells, SampleResetRestoresStepsAndKeepsLoops)
    {
        BankCells bank;
        // Sample 3 gets changed steps and loop points, and sample 4 one changed cell, to show how
        // far the reset reaches.
        bank.envData[3][0].set (2);
        bank.noiseData[3][9].set (31);
        bank.maskTData[3][63].set (0);
        bank.ops[3][5][opsTone].set (1);
        bank.sampleLoopStart[3].set (4);
        bank.sampleLoopEnd[3].set (40);
        bank.envData[4][0].set (7);

        // Only the steps of sample 3 return to their defaults. Its loop points and all of sample 4
        // stay as they were set.
        bank.resetSampleSteps (3);
        expectDefaultSteps (bank, 3);
        EXPECT_EQ (bank.sampleLoopStart[3].get(), 4);
        EXPECT_EQ (bank.sampleLoopEnd[3].get(), 40);
        EXPECT_EQ (bank.envData[4][0].get(), 7);
    }
} // namespace
} // namespace vrell::test

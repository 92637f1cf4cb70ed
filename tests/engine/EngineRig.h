#pragma once

// A headless engine with its own bank and published indices, and a few ways to drive it.

#include "bank/BankCells.h"
#include "engine/EngineParameters.h"
#include "engine/VrellEngine.h"

#include <atomic>
#include <cmath>
#include <vector>

namespace vrell::test
{
inline double noteFrequency (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

struct EngineRig
{
    explicit EngineRig (double rate = 48000.0) { engine.setSampleRate (rate); }

    BankCells bank;
    std::atomic<int> currentSampleIndex { 0 };
    std::atomic<int> currentOrnamentIndex { 0 };
    std::atomic<int> playingStep { -1 };
    VrellEngine engine { bank, currentSampleIndex, currentOrnamentIndex, playingStep };
    EngineParameters params;

    int sampleIndex() const { return sampleIndexFor (params); }
    int ornamentSlot() const { return ornamentSlotFor (params); }

    float frame (double frequency, double gate, bool triggered = false)
    {
        return engine.processSample (frequency, gate, triggered, sampleIndex(), ornamentSlot(), params);
    }

    // Strikes `note` at the first frame and holds it; returns the first frame's output.
    float strike (int note) { return frame (noteFrequency (note), 1.0, true); }

    // Holds `note` for `frames` frames and returns every output.
    std::vector<float> hold (int note, int frames)
    {
        std::vector<float> out;
        out.reserve ((size_t) frames);
        for (int i = 0; i < frames; ++i)
            out.push_back (frame (noteFrequency (note), 1.0));
        return out;
    }

    // Frames in one 50 Hz tick at 48 kHz.
    static constexpr int kTick = 960;

    // Strikes `note` and holds it up to and including the frame of its `ticks`-th tick (the
    // strike restarts the tick count, so that is frame ticks x 960 - 1 after the strike).
    void strikeThroughTick (int note, int ticks)
    {
        strike (note);
        if (ticks > 0)
            hold (note, ticks * kTick - 1);
    }

    // Holds on through the next `ticks` ticks.
    void holdTicks (int note, int ticks) { hold (note, ticks * kTick); }

    // Strikes `note` and samples `field` of the engine at the strike (tick 0) and after each
    // of the next `ticks` ticks.
    template <typename Field>
    std::vector<double> perTick (int note, int ticks, Field field)
    {
        std::vector<double> values;
        strike (note);
        values.push_back ((double) field (engine));
        for (int t = 1; t <= ticks; ++t)
        {
            hold (note, t == 1 ? kTick - 1 : kTick);
            values.push_back ((double) field (engine));
        }
        return values;
    }

    // Every cell of sample 0's step `step` at once.
    void setStep (int step, int volume, int noise, int toneShift, int maskT, int maskN, int maskE,
                  int volumeOp = 0, int toneOp = 0, int envelopeOp = 0)
    {
        bank.envData[0][step].set (volume);
        bank.noiseData[0][step].set (noise);
        bank.valData[0][step].set (toneShift);
        bank.maskTData[0][step].set (maskT);
        bank.maskNData[0][step].set (maskN);
        bank.maskEData[0][step].set (maskE);
        bank.ops[0][step][opsVol].set (volumeOp);
        bank.ops[0][step][opsTone].set (toneOp);
        bank.ops[0][step][opsEnv].set (envelopeOp);
    }

    void setSampleLoop (int start, int end)
    {
        bank.sampleLoopStart[0].set (start);
        bank.sampleLoopEnd[0].set (end);
    }
};
} // namespace vrell::test

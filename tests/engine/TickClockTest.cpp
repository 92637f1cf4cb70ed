// The tick clock against the song's grid worked out in whole numbers: every line k / ticksPerBeat
// beats falls on the frame nearest to it (a half frame goes to the later one), and the frame
// before it ticks, whatever the blocks, the tempo, a locate, a loop or a tempo change between
// blocks. Off the grid: the tick lengths of the fixed rates and of the host's tempo, and the
// fallbacks when the host says less.

#include "engine/TickClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
using vrell::HostTime;
using vrell::TickClock;
using vrell::TickRate;

// num / den rounded to the nearest whole number, a half upwards (den > 0).
int64_t roundHalfUp (int64_t num, int64_t den)
{
    const int64_t twice = 2 * num + den;
    const int64_t q = twice / (2 * den);
    return (twice % (2 * den) < 0) ? q - 1 : q;
}

// A rolling host at a whole-number tempo, from song frame `start` on: beats and samples exact.
HostTime rolling (int64_t samples, int tempo, int rate)
{
    HostTime host;
    host.known = true;
    host.playing = true;
    host.tempo = tempo;
    host.hasBeats = true;
    host.beats = static_cast<double> (samples) * tempo / (60.0 * rate);
    host.hasSamples = true;
    host.samples = samples;
    return host;
}

// The tick frames the clock gives in one block, as frames since the clock's first block.
void collectTicks (const TickClock& clock, int64_t blockStart, int frames, std::vector<int64_t>& ticks)
{
    for (int f = 0; f < frames;)
    {
        const int t = clock.nextTickFrame (f);
        ASSERT_GE (t, f);
        if (t >= frames)
            return;
        ticks.push_back (blockStart + t);
        f = t + 1;
    }
}

// The tick frames (frames since `from`) of a song at a constant tempo whose position at `from` is
// song frame `songFrame`, up to `frames`.
std::vector<int64_t> gridTicks (int64_t songFrame, int64_t frames, int tempo, int perBeat, int rate)
{
    std::vector<int64_t> ticks;
    const int64_t den = static_cast<int64_t> (tempo) * perBeat;
    for (int64_t k = 0;; ++k)
    {
        const int64_t line = roundHalfUp (k * 60 * rate, den);   // song frame of line k
        const int64_t tick = line - 1 - songFrame;
        if (tick >= frames)
            return ticks;
        if (tick >= 0)
            ticks.push_back (tick);
    }
}

struct GridCase
{
    int rate, tempo, perBeat;
    int64_t songFrame;   // where the transport starts
    int block;           // frames per block; 0: a changing pattern of sizes
};

int blockSize (const GridCase& c, int index)
{
    static const int pattern[] = { 1, 4096, 37, 512, 2, 777, 3, 1000 };
    return c.block > 0 ? c.block : pattern[index % 8];
}

TEST (TickClock, TicksFallOnTheSongsGridWhateverTheBlocks)
{
    const GridCase cases[] = {
        { 44100, 125, 24, 0, 512 },     // 882 frames a tick, the 50 Hz length
        { 48000, 125, 24, 0, 1 },
        { 44100, 140, 24, 0, 256 },     // 787.5: every other line on a half frame
        { 44100, 140, 24, 0, 0 },
        { 48000, 97, 24, 0, 4096 },
        { 44100, 97, 12, 0, 0 },
        { 44100, 120, 96, 0, 7 },
        { 96000, 60, 1, 0, 4096 },
        { 44100, 140, 24, 123457, 256 }, // started between two lines
        { 48000, 97, 24, 987, 0 },
        { 44100, 333, 5, 31, 0 },
    };
    for (const auto& c : cases)
    {
        TickClock clock;
        clock.setSampleRate (c.rate);
        constexpr int64_t kFrames = 200000;
        std::vector<int64_t> ticks;
        int64_t done = 0;
        for (int i = 0; done < kFrames; ++i)
        {
            const int n = static_cast<int> (std::min<int64_t> (blockSize (c, i), kFrames - done));
            clock.beginBlock (TickRate::tempo, c.perBeat, rolling (c.songFrame + done, c.tempo, c.rate), n);
            ASSERT_TRUE (clock.onGrid());
            collectTicks (clock, done, n, ticks);
            done += n;
        }
        EXPECT_EQ (ticks, gridTicks (c.songFrame, kFrames, c.tempo, c.perBeat, c.rate))
            << c.rate << " Hz, " << c.tempo << " BPM, " << c.perBeat << " a beat, from " << c.songFrame
            << ", blocks of " << c.block;
    }
}

// A host that keeps its beats in 1920ths of a beat (and so reports them rounded), or sends its
// position only when it changes (an LV2 host), leaves the grid where it is.
TEST (TickClock, RoundedBeatsAndSilentBlocksKeepTheGrid)
{
    constexpr int kRate = 44100, kTempo = 140;
    for (const bool silent : { false, true })
    {
        TickClock clock;
        clock.setSampleRate (kRate);
        std::vector<int64_t> ticks;
        for (int64_t start = 0; start < 100000; start += 256)
        {
            HostTime host = rolling (start, kTempo, kRate);
            host.beats = std::floor (host.beats * 1920.0) / 1920.0;
            if (silent && start > 0)
                host = HostTime {};
            clock.beginBlock (TickRate::tempo, 24, host, 256);
            ASSERT_TRUE (clock.onGrid());
            collectTicks (clock, start, 256, ticks);
        }
        EXPECT_EQ (ticks, gridTicks (0, 100096, kTempo, 24, kRate)) << (silent ? "silent" : "rounded");
    }
}

// Locate, loop and a tempo change between blocks: each counts from the block that reports it.
TEST (TickClock, JumpsAndTempoChangesCountFromTheirBlock)
{
    constexpr int kRate = 48000;
    struct Step
    {
        int64_t songFrame;   // where the host says this block starts
        int tempo;
    };
    // Blocks of 300 frames; the song position each block starts at.
    std::vector<Step> steps;
    for (int64_t f = 0; f < 30000; f += 300)
        steps.push_back ({ f, 120 });
    for (int64_t f = 70001; f < 100001; f += 300)   // a locate forward, off the grid
        steps.push_back ({ f, 120 });
    for (int64_t f = 24000; f < 54000; f += 300)    // a loop back to beat 1
        steps.push_back ({ f, 120 });

    TickClock clock;
    clock.setSampleRate (kRate);
    std::vector<int64_t> ticks, expected;
    int64_t done = 0;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const auto& s = steps[i];
        clock.beginBlock (TickRate::tempo, 24, rolling (s.songFrame, s.tempo, kRate), 300);
        collectTicks (clock, done, 300, ticks);
        for (const auto t : gridTicks (s.songFrame, 300, s.tempo, 24, kRate))
            expected.push_back (done + t);
        done += 300;
    }
    EXPECT_EQ (ticks, expected);

    // 120 BPM up to frame 24000 (beat 1), then 97 from the block that reports it. The lines after
    // the change: (k / 24 beats - 1 beat) at 97 BPM from frame 24000.
    clock.reset();
    ticks.clear();
    expected.clear();
    for (int64_t f = 0; f < 60000; f += 400)
    {
        const bool after = f >= 24000;
        HostTime host = rolling (f, 120, kRate);
        if (after)
        {
            host.tempo = 97;
            host.beats = 1.0 + static_cast<double> (f - 24000) * 97 / (60.0 * kRate);
        }
        clock.beginBlock (TickRate::tempo, 24, host, 400);
        collectTicks (clock, f, 400, ticks);
    }
    for (const auto t : gridTicks (0, 24000, 120, 24, kRate))
        expected.push_back (t);
    for (int64_t k = 25;; ++k)
    {
        const int64_t line = 24000 + roundHalfUp ((k - 24) * 60 * kRate, 97 * 24);
        if (line - 1 >= 60000)
            break;
        expected.push_back (line - 1);
    }
    EXPECT_EQ (ticks, expected);
}

// Stopped, or with no song position, each note counts its own ticks: at 50 or 60 Hz, or at the
// host's tempo, else the last it gave, else 125 BPM.
TEST (TickClock, OffTheGridTheTickLengthFollowsRateAndTempo)
{
    TickClock clock;
    clock.setSampleRate (48000.0);
    HostTime none;
    HostTime stopped;
    stopped.known = true;
    stopped.tempo = 90.0;
    stopped.hasBeats = stopped.hasSamples = true;
    HostTime tempoOnly;   // a playing host that gives no song position
    tempoOnly.known = true;
    tempoOnly.playing = true;
    tempoOnly.tempo = 150.0;

    struct Case
    {
        TickRate rate;
        int perBeat;
        const HostTime* host;
        double length;
    };
    const Case cases[] = {
        { TickRate::tempo, 24, &none, 960.0 },                          // 125 BPM before any host tempo
        { TickRate::fiftyHertz, 24, &stopped, 960.0 },
        { TickRate::sixtyHertz, 24, &none, 800.0 },
        { TickRate::sixtyHertz, 24, &tempoOnly, 800.0 },
        { TickRate::tempo, 24, &stopped, 48000.0 * 60.0 / (90.0 * 24.0) },
        { TickRate::tempo, 12, &none, 48000.0 * 60.0 / (90.0 * 12.0) },   // the last tempo given
        { TickRate::tempo, 24, &tempoOnly, 800.0 },
        { TickRate::tempo, 96, &none, 200.0 },
        { TickRate::tempo, 500, &none, 200.0 },                           // clamped to 96
        { TickRate::fiftyHertz, 24, &none, 960.0 },
    };
    for (const auto& c : cases)
    {
        clock.beginBlock (c.rate, c.perBeat, *c.host, 64);
        EXPECT_FALSE (clock.onGrid());
        EXPECT_EQ (clock.tickLength(), c.length) << static_cast<int> (c.rate) << " " << c.perBeat;
    }

    // A stop leaves the grid, a start takes it up at the start's position.
    clock.beginBlock (TickRate::tempo, 24, rolling (0, 125, 48000), 64);
    EXPECT_TRUE (clock.onGrid());
    clock.beginBlock (TickRate::tempo, 24, stopped, 64);
    EXPECT_FALSE (clock.onGrid());
    clock.beginBlock (TickRate::tempo, 24, rolling (959, 125, 48000), 64);
    ASSERT_TRUE (clock.onGrid());
    EXPECT_EQ (clock.nextTickFrame (0), 0);     // line 1 at song frame 960
    EXPECT_EQ (clock.nextTickFrame (1), 960);
    // The fixed rates never take the grid.
    clock.beginBlock (TickRate::fiftyHertz, 24, rolling (1023, 125, 48000), 64);
    EXPECT_FALSE (clock.onGrid());
}
} // namespace

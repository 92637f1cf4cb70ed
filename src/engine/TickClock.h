#pragma once

// When the sequencer ticks. At a fixed rate (50 or 60 a second), or from the host's tempo with a
// tick lasting 60 / (tempo x ticks per beat) seconds, each voice counts its ticks from its own
// note start. While the host's transport plays and it says where the song is, the ticks fall on
// the song's grid instead: on every position that is a whole multiple of 1 / ticksPerBeat beats,
// rounded to the frame, for every voice alike.
//
// The processor tells the clock, once per block, the host's time; the voices ask it. A frame
// "ticks" when the frame after it begins a new tick: the tick frame is the last frame of the old
// step (as a note's first tick frame is its 882nd at 44.1 kHz and 50 Hz), so a note struck on a
// grid line hears its first step for exactly one tick.
//
// The song position is kept by the clock itself while the transport keeps rolling: one position
// and one tempo anchor it, and each frame's position is computed afresh from them, so no error
// accumulates and the grid does not depend on the host's block sizes. The host's position only
// re-anchors it where the transport starts or jumps (its sample position or beats disagree with
// the clock's), and a new tempo re-anchors it at the block in which the host reports it.

#include <cstdint>

namespace vrell
{
enum class TickRate { fiftyHertz = 0, sixtyHertz = 1, tempo = 2 };

// What the host says of its transport for one block; any part may be missing.
struct HostTime
{
    bool known = false;          // the host said anything at all this block
    bool playing = false;
    double tempo = 0.0;          // beats a minute; 0 when not given
    bool hasBeats = false;
    double beats = 0.0;          // the song position at the block's first frame, in quarter notes
    bool hasSamples = false;
    int64_t samples = 0;         // the same in frames since the song's start
};

class TickClock
{
public:
    static constexpr double kDefaultTempo = 125.0;
    static constexpr double kMinTempo = 1.0;
    static constexpr double kMaxTempo = 1000.0;
    static constexpr int kMinTicksPerBeat = 1;
    static constexpr int kMaxTicksPerBeat = 96;

    // The engine's (already clamped) frame rate.
    void setSampleRate (double framesPerSecond) noexcept;

    // Forgets the transport (prepareToPlay); the last tempo the host gave is kept.
    void reset() noexcept;

    // At the start of every block, before any voice asks.
    void beginBlock (TickRate rate, int ticksPerBeat, const HostTime& host, int numFrames) noexcept;

    // Whether this block's ticks fall on the song's grid.
    bool onGrid() const noexcept { return grid; }

    // Frames per tick for counting from a note start (when not on the grid).
    double tickLength() const noexcept { return length; }

    // On the grid: the first frame at or after `frame` (counted from the block's start, and
    // possibly past its end) that ticks.
    int nextTickFrame (int frame) const noexcept;

private:
    double ticksAt (int64_t frame) const noexcept;
    void anchor (double ticks) noexcept;

    double sampleRate = 44100.0;
    double length = 44100.0 / 50.0;
    // The host's tempo, else the last it gave, else the default.
    double lastTempo = kDefaultTempo;
    bool grid = false;

    // The frame count since reset() of this block's first frame.
    int64_t blockStart = 0;
    int lastBlockFrames = 0;

    // The song's grid: at frame anchorFrame the song stood anchorTicks ticks in, and a tick lasts
    // framesPerTick frames from there on.
    int64_t anchorFrame = 0;
    double anchorTicks = 0.0;
    double framesPerTick = 882.0;
    double gridTempo = 0.0;
    int gridTicksPerBeat = 0;

    // Where the host's transport should stand at this block if it kept rolling.
    int64_t expectedSamples = 0;
    bool expectSamples = false;
};
} // namespace vrell

#pragma once

// A mapped controller's moves on their way from the audio thread to the engine and the host.
// The audio thread turns a controller message into its parameter's value and keeps it for the
// engine from that frame on; the message thread then hands it to the host inside a change
// gesture, so that a DAW can record it, and once the host holds it the engine reads the host's
// value again (so host automation and the window move the parameter as before). The audio
// thread only stores atomics: nothing waits, nothing allocates. Learning waits here too, for the
// next learnable controller that moves.

#include "ControllerMappings.h"
#include "Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

namespace vrell
{
class ControllerMoves : private juce::Timer
{
public:
    using ParameterList = std::array<juce::RangedAudioParameter*, kNumParameters>;

    ControllerMoves (ControllerMappings& mappings, const ParameterList& parameters);
    ~ControllerMoves() override;

    // Audio thread: one controller message, number and value 0..127.
    void handleController (int controller, int value) noexcept;

    // Any thread: the value the engine reads for parameter i, whose host value is `hostValue`:
    // the controller's, from its frame until the host holds it.
    float valueOf (int parameter, const std::atomic<float>& hostValue) const noexcept
    {
        const auto& move = moves[static_cast<size_t> (parameter)];
        if (move.posted.load (std::memory_order_acquire) != move.taken.load (std::memory_order_acquire))
            return move.value.load (std::memory_order_relaxed);
        return hostValue.load (std::memory_order_relaxed);
    }

    // Message thread: hands the values moved since the last call to the host, opening a gesture
    // for a parameter that starts to move and closing it once it has rested a while. A timer
    // calls it; a program without a running message loop (the renderer) calls it itself.
    void deliver();

    // Message thread: the next learnable controller that moves is mapped to `parameter`; until
    // then no mapped controller moves its parameter.
    void learn (int parameter);
    void cancelLearning();
    // The parameter waiting for a controller, or ControllerMappings::kNone.
    int learningParameter() const noexcept { return learning.load (std::memory_order_relaxed); }

    // Message thread: called when learning starts, ends or is cancelled.
    std::function<void()> onLearningChanged;

private:
    void timerCallback() override { deliver(); }
    void endGestures();

    // How many deliveries a moved parameter rests before its gesture ends: about a quarter second.
    static constexpr int kQuietDeliveries = 8;
    static constexpr int kDeliveriesPerSecond = 30;

    struct Move
    {
        std::atomic<float> value { 0.0f };     // the value the controller set
        std::atomic<uint32_t> posted { 0 };    // counts the audio thread's moves
        std::atomic<uint32_t> taken { 0 };     // the move the host holds
    };

    ControllerMappings& mappings;
    const ParameterList parameters;
    std::array<Move, kNumParameters> moves;

    // The last learnable controller that moved, as (count << 8) | number.
    std::atomic<uint32_t> lastMoved { 0 };

    // Message thread only.
    std::array<int, kNumParameters> restingDeliveries {};
    std::array<bool, kNumParameters> inGesture {};
    uint32_t lastMovedSeen = 0;
    // Written on the message thread; while it names a parameter, mapped controllers move
    // nothing, so that the controller being learnt does not move its old control meanwhile.
    std::atomic<int> learning { ControllerMappings::kNone };
};
} // namespace vrell

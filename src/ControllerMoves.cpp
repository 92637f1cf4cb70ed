/*
 * Carries controller moves from the audio thread to the host through per-parameter atomic
 * counters. handleController stores a value and bumps posted. deliver, on the message thread,
 * passes that value to the host inside a gesture and sets taken to match. valueOf returns the
 * stored value for as long as posted and taken differ. A running count of learnable moves lets
 * deliver notice the next move while learning and map that controller.
 */
#include "ControllerMoves.h"

namespace vrell
{
ControllerMoves::ControllerMoves (ControllerMappings& controllerMappings, const ParameterList& parameterList)
    : mappings (controllerMappings), parameters (parameterList)
{
    // Without a message manager no timer can run, so deliver must be called by hand.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        startTimerHz (kDeliveriesPerSecond);
}

ControllerMoves::~ControllerMoves()
{
    // The timer stops first so that no delivery runs during teardown; then any gesture still open
    // is closed for the host.
    stopTimer();
    endGestures();
}

void ControllerMoves::handleController (int controller, int value) noexcept
{
    if (! ControllerMappings::isLearnable (controller))
        return;

    // The count in the upper bits changes on every move, so a second move of the same controller
    // still differs from lastMovedSeen: count 5 and controller 74 become (6 << 8) | 74.
    const auto count = lastMoved.load (std::memory_order_relaxed) >> 8;
    lastMoved.store (((count + 1) << 8) | static_cast<uint32_t> (controller), std::memory_order_relaxed);

    const int index = mappings.parameterFor (controller);
    if (index == ControllerMappings::kNone || learning.load (std::memory_order_relaxed) != ControllerMappings::kNone)
        return;

    // The value exactly as the host will hold it once it has taken the move (normalised, then
    // read back by the parameter and again by the tree), so that nothing changes when it does.
    const auto& parameter = *parameters[static_cast<size_t> (index)];
    const float wanted = ControllerMappings::valueFor (kParameters[index], value);
    const float held = parameter.convertFrom0to1 (parameter.convertTo0to1 (wanted));
    const float read = parameter.convertFrom0to1 (parameter.convertTo0to1 (held));

    auto& move = moves[static_cast<size_t> (index)];
    move.value.store (read, std::memory_order_relaxed);
    // This is released after the value's store, so a thread that acquires posted also sees that
    // value.
    move.posted.store (move.posted.load (std::memory_order_relaxed) + 1, std::memory_order_release);
}

void ControllerMoves::deliver()
{
    for (int i = 0; i < kNumParameters; ++i)
    {
        auto& move = moves[static_cast<size_t> (i)];
        auto& parameter = *parameters[static_cast<size_t> (i)];
        const auto posted = move.posted.load (std::memory_order_acquire);

        if (posted == move.taken.load (std::memory_order_relaxed))
        {
            // At 30 deliveries a second, eight quiet deliveries end the gesture after about a
            // quarter of a second.
            if (inGesture[static_cast<size_t> (i)] && ++restingDeliveries[static_cast<size_t> (i)] >= kQuietDeliveries)
            {
                parameter.endChangeGesture();
                inGesture[static_cast<size_t> (i)] = false;
            }
            continue;
        }

        if (! inGesture[static_cast<size_t> (i)])
        {
            parameter.beginChangeGesture();
            inGesture[static_cast<size_t> (i)] = true;
        }
        restingDeliveries[static_cast<size_t> (i)] = 0;
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (move.value.load (std::memory_order_relaxed)));
        // Sets taken to the posted count read above; a move posted in the meantime keeps the two
        // apart, so it goes out on the next delivery.
        move.taken.store (posted, std::memory_order_release);
    }

    const auto moved = lastMoved.load (std::memory_order_relaxed);
    // The low byte holds the controller number; moves made before learning began are not counted,
    // because learn() and every delivery update lastMovedSeen.
    if (moved != lastMovedSeen && learningParameter() != ControllerMappings::kNone)
    {
        mappings.map (static_cast<int> (moved & 0xff), learningParameter());
        learning.store (ControllerMappings::kNone);
        if (onLearningChanged)
            onLearningChanged();
    }
    lastMovedSeen = moved;
}

void ControllerMoves::endGestures()
{
    for (int i = 0; i < kNumParameters; ++i)
        if (inGesture[static_cast<size_t> (i)])
        {
            parameters[static_cast<size_t> (i)]->endChangeGesture();
            inGesture[static_cast<size_t> (i)] = false;
        }
}

void ControllerMoves::learn (int parameter)
{
    if (! ControllerMappings::isMappable (parameter))
        return;
    learning.store (parameter);
    lastMovedSeen = lastMoved.load (std::memory_order_relaxed);
    if (onLearningChanged)
        onLearningChanged();
}

void ControllerMoves::cancelLearning()
{
    if (learningParameter() == ControllerMappings::kNone)
        return;
    learning.store (ControllerMappings::kNone);
    if (onLearningChanged)
        onLearningChanged();
}
} // namespace vrell

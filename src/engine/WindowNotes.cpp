/*
 * Carries the window's key events to the audio thread through a single-producer, single-consumer
 * ring. push fills a slot and then publishes it by advancing written. applyTo sends every
 * published event as a note message and then frees the slots by advancing read. A release that
 * could not fit sets releaseLost, and applyTo answers it with a note-off for each key its held
 * table still marks down.
 */
#include "WindowNotes.h"

namespace vrell
{
void WindowNotes::push (int note, bool down) noexcept
{
    if (note < 0 || note > 127)
        return;

    const uint32_t w = written.load (std::memory_order_relaxed);
    // Unsigned subtraction gives the fill count even after the counters wrap: written 2 and read
    // 4294967295 give 3.
    if (w - read.load (std::memory_order_acquire) >= kCapacity)
    {
        if (! down)
            releaseLost.store (true, std::memory_order_release);
        return;
    }

    events[w % kCapacity] = { static_cast<uint8_t> (note), down };
    written.store (w + 1, std::memory_order_release);
}

bool WindowNotes::applyTo (MidiInput& input) noexcept
{
    bool struck = false;
    const uint32_t w = written.load (std::memory_order_acquire);
    uint32_t r = read.load (std::memory_order_relaxed);

    for (; r != w; ++r)
    {
        const auto event = events[r % kCapacity];
        const uint8_t message[3] = { static_cast<uint8_t> (event.down ? 0x90 : 0x80), event.note,
                                     event.down ? kVelocity : uint8_t (0) };
        // The call comes before || so every message is handled, even after an earlier one reported
        // a strike.
        struck = input.handleMessage (message, 3) || struck;
        held[event.note] = event.down;
    }
    // read advances only after the loop, so the producer cannot reuse a slot that is still being
    // read.
    read.store (r, std::memory_order_release);

    if (releaseLost.exchange (false, std::memory_order_acq_rel))
    {
        for (int note = 0; note < 128; ++note)
        {
            if (! held[note])
                continue;
            const uint8_t message[3] = { 0x80, static_cast<uint8_t> (note), 0 };
            input.handleMessage (message, 3);
            held[note] = false;
        }
    }

    return struck;
}
} // namespace vrell

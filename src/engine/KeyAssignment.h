#pragma once

// Which key each of the instrument's voices plays: the held keys as the note stack keeps them
// become, per voice, a key frequency, a gate, a strike and a pitch ratio for the engine.
//
// - Mono: the note stack's own last-note priority on voice 0; this unit stays out of the way.
// - Arpeggio: voice 0 starts on the first key down and, while two or more keys are held, steps
//   through them on the sequencer's ticks. A step changes the pitch ratio only: the key
//   frequency stays the one the voice started on, so the engine retunes as under the wheel and
//   restarts nothing.
// - Poly: every struck key takes a voice of its own, a free one or the one started longest ago.
//
// It reads the note stack after every message the MIDI input handled; it never sees MIDI. A key
// the pedal sustains is held here as the note stack holds it.

#include "NoteStack.h"

#include <cstdint>

namespace vrell
{
enum class KeyMode { mono = 0, arpeggio = 1, poly = 2 };
enum class ArpOrder { up = 0, down = 1, upDown = 2, asPlayed = 3 };

class KeyAssignment
{
public:
    static constexpr int kNumVoices = 3;
    static constexpr int kMinArpSpeed = 1;
    static constexpr int kMaxArpSpeed = 16;

    // What one voice plays now.
    struct Voice
    {
        int key = -1;              // the key its frequency comes from; -1 with no key
        double frequency = 440.0;  // that key's frequency (440 with none, as the note stack gives)
        int velocity = kFullVelocity;  // the velocity of the key it sounds (the arpeggio's step's)
        bool gate = false;
        bool struck = false;       // a strike not yet handed to the engine
        double ratio = 1.0;        // times the key frequency: the arpeggio's key (exactly 1.0 otherwise)
        uint64_t started = 0;      // when it was struck, in strikes since the start
    };

    explicit KeyAssignment (const NoteStack& notes) noexcept;

    KeyAssignment (const KeyAssignment&) = delete;
    KeyAssignment& operator= (const KeyAssignment&) = delete;

    // The three settings, taken once per block. A new mode takes over the sounding key on voice
    // 0 without a strike and silences the other voices; the arpeggio takes the held keys in.
    // Speed is clamped to 1..16; unknown modes and orders read as Mono and Up.
    void setMode (int mode, int arpSpeed, int arpOrder) noexcept;

    // After each message the MIDI input handled; `struck` is what it answered (a key went down).
    void follow (bool struck) noexcept;

    // The voice's next frame runs the sequencer's tick: the arpeggio counts it, and on every
    // Arp Speed-th tick since the voice started moves to the next held key.
    void tick() noexcept;

    // No voice sounds (prepareToPlay).
    void reset() noexcept;

    KeyMode mode() const noexcept { return keyMode; }
    const Voice& voice (int index) const noexcept { return voices[index]; }

    // The strike is handed over once.
    bool takeStrike (int index) noexcept
    {
        const bool struck = voices[index].struck;
        voices[index].struck = false;
        return struck;
    }

    // The voice started most recently among those sounding, or -1.
    int newestVoice() const noexcept;

    // The arpeggio's sounding key, or -1.
    int arpeggioKey() const noexcept { return arpKey; }

private:
    bool isHeld (int key) const noexcept;
    void followArpeggio (bool struck) noexcept;
    void followPoly (bool struck) noexcept;
    void startVoice (Voice& v, int key, bool strike) noexcept;
    void silence (Voice& v) noexcept;
    void playArpeggioKey (int key) noexcept;
    int nextArpeggioKey (int from, int fromIndex) noexcept;
    void rememberHeld() noexcept;
    void takeOver() noexcept;

    const NoteStack& notes;

    KeyMode keyMode = KeyMode::mono;
    int speed = 1;
    ArpOrder order = ArpOrder::up;

    Voice voices[kNumVoices];
    uint64_t strikes = 0;

    // The arpeggio: the key sounding, the ticks since it started or last stepped, the way
    // Up-Down goes, and the held keys as they were before the last message (to know where a
    // released sounding key stood).
    int arpKey = -1;
    int ticksSinceStep = 0;
    bool goingUp = true;
    int previousHeld[NoteStack::kMaxHeldNotes] {};
    int previousHeldCount = 0;
};
} // namespace vrell

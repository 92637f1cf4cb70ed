#include "KeyAssignment.h"

#include <algorithm>
#include <cmath>

namespace vrell
{
KeyAssignment::KeyAssignment (const NoteStack& noteStack) noexcept
    : notes (noteStack)
{
}

void KeyAssignment::setMode (int newMode, int arpSpeed, int arpOrder) noexcept
{
    speed = std::clamp (arpSpeed, kMinArpSpeed, kMaxArpSpeed);
    order = arpOrder >= 0 && arpOrder <= 3 ? static_cast<ArpOrder> (arpOrder) : ArpOrder::up;

    const KeyMode next = newMode == 1 ? KeyMode::arpeggio : newMode == 2 ? KeyMode::poly : KeyMode::mono;
    if (next == keyMode)
        return;
    keyMode = next;
    takeOver();
}

void KeyAssignment::takeOver() noexcept
{
    for (Voice& v : voices)
        silence (v);
    for (Voice& v : voices)
        v.struck = false;

    arpKey = -1;
    ticksSinceStep = 0;
    goingUp = true;
    if (notes.noteGate)
    {
        startVoice (voices[0], notes.currentNote, false);
        arpKey = notes.currentNote;
    }
    rememberHeld();
}

void KeyAssignment::reset() noexcept
{
    for (Voice& v : voices)
        v = Voice {};
    strikes = 0;
    arpKey = -1;
    ticksSinceStep = 0;
    goingUp = true;
    previousHeldCount = 0;
}

void KeyAssignment::follow (bool struck) noexcept
{
    if (keyMode == KeyMode::arpeggio)
    {
        followArpeggio (struck);
        rememberHeld();
    }
    else if (keyMode == KeyMode::poly)
    {
        followPoly (struck);
    }
}

bool KeyAssignment::isHeld (int key) const noexcept
{
    if (! notes.noteGate)
        return false;
    if (key == notes.currentNote)
        return true;
    for (int i = 0; i < notes.heldNoteCount; ++i)
        if (notes.heldNotes[i] == key)
            return true;
    return false;
}

void KeyAssignment::startVoice (Voice& v, int key, bool strike) noexcept
{
    v.key = key;
    v.frequency = keyFrequency (key);
    v.velocity = notes.velocityOf (key);
    v.gate = true;
    v.ratio = 1.0;
    v.started = ++strikes;
    if (strike)
        v.struck = true;
}

// A strike stays pending: a key struck and released on one frame restarts the voice silently,
// as it does the single voice of Mono.
void KeyAssignment::silence (Voice& v) noexcept
{
    v.key = -1;
    v.frequency = keyFrequency (-1);
    v.gate = false;
    v.ratio = 1.0;
}

int KeyAssignment::newestVoice() const noexcept
{
    int newest = -1;
    for (int i = 0; i < kNumVoices; ++i)
        if (voices[i].gate && (newest < 0 || voices[i].started > voices[newest].started))
            newest = i;
    return newest;
}

void KeyAssignment::followPoly (bool struck) noexcept
{
    if (struck && notes.noteGate)
    {
        const int key = notes.currentNote;
        Voice* target = nullptr;
        for (Voice& v : voices)   // the key's own voice, struck again
            if (target == nullptr && v.gate && v.key == key)
                target = &v;
        for (Voice& v : voices)   // a free voice
            if (target == nullptr && ! v.gate)
                target = &v;
        if (target == nullptr)    // the voice started longest ago
        {
            target = &voices[0];
            for (Voice& v : voices)
                if (v.started < target->started)
                    target = &v;
        }
        startVoice (*target, key, true);
    }

    for (Voice& v : voices)
        if (v.gate && ! isHeld (v.key))
            silence (v);
}

void KeyAssignment::followArpeggio (bool struck) noexcept
{
    Voice& v = voices[0];
    if (! notes.noteGate)
    {
        silence (v);
        arpKey = -1;
        return;
    }

    // The first key down, or the only key held struck again, starts the voice as Mono would.
    if (struck && (! v.gate || notes.heldNoteCount <= 1))
    {
        startVoice (v, notes.currentNote, true);
        arpKey = notes.currentNote;
        ticksSinceStep = 0;
        goingUp = true;
        return;
    }

    // A key joining, or a key other than the sounding one leaving, changes only the cycle.
    if (isHeld (arpKey))
        return;

    // The sounding key went up: the one after it in the order sounds at once.
    int formerIndex = 0;
    for (int i = 0; i < previousHeldCount; ++i)
        if (previousHeld[i] == arpKey)
            formerIndex = i;
    playArpeggioKey (nextArpeggioKey (arpKey, formerIndex));
}

void KeyAssignment::tick() noexcept
{
    if (keyMode != KeyMode::arpeggio || ! voices[0].gate)
        return;
    if (++ticksSinceStep < speed)
        return;
    ticksSinceStep = 0;
    if (notes.heldNoteCount >= 2)
        playArpeggioKey (nextArpeggioKey (arpKey, 0));
}

void KeyAssignment::playArpeggioKey (int key) noexcept
{
    arpKey = key;
    voices[0].velocity = notes.velocityOf (key);
    const int offset = key - voices[0].key;
    voices[0].ratio = offset == 0 ? 1.0 : std::pow (2.0, static_cast<double> (offset) / 12.0);
}

// The key after `from` in the order among the held keys. `from` need not be held any more:
// As Played then continues with the key that took its place at `fromIndex`.
int KeyAssignment::nextArpeggioKey (int from, int fromIndex) noexcept
{
    const int* const held = notes.heldNotes;
    const int count = notes.heldNoteCount;
    if (count <= 0)
        return notes.currentNote;

    int above = -1, below = -1, lowest = held[0], highest = held[0], index = -1;
    for (int i = 0; i < count; ++i)
    {
        const int k = held[i];
        if (k > from && (above < 0 || k < above))
            above = k;
        if (k < from && (below < 0 || k > below))
            below = k;
        lowest = std::min (lowest, k);
        highest = std::max (highest, k);
        if (k == from)
            index = i;
    }

    switch (order)
    {
        case ArpOrder::down: return below >= 0 ? below : highest;
        case ArpOrder::upDown:
            // The ends are turned at, not repeated.
            if (goingUp && above < 0)
                goingUp = false;
            else if (! goingUp && below < 0)
                goingUp = true;
            if (goingUp)
                return above >= 0 ? above : from;
            return below >= 0 ? below : from;
        case ArpOrder::asPlayed: return index >= 0 ? held[(index + 1) % count] : held[fromIndex % count];
        case ArpOrder::up:
        default: return above >= 0 ? above : lowest;
    }
}

void KeyAssignment::rememberHeld() noexcept
{
    previousHeldCount = notes.heldNoteCount;
    std::copy (notes.heldNotes, notes.heldNotes + previousHeldCount, previousHeld);
}
} // namespace vrell

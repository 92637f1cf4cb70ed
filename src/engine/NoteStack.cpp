/*
 * Keeps the held keys in the order they were struck, newest last, and the sounding note that
 * follows from them. A note-on updates or appends an entry; a note-off removes it or, with the
 * pedal down, marks it sustained; lifting the pedal removes every sustained entry. After a removal
 * the newest remaining entry sounds, or, when none remain, releaseAll drops the gate and publishes
 * -1. frequency() recomputes only when the sounding note changes.
 */
#include "NoteStack.h"

namespace vrell
{
NoteStack::NoteStack (std::atomic<int>& playingStepToPublish) noexcept
    : playingStep (playingStepToPublish)
{
}

void NoteStack::handleNoteOn (int note, int velocity) noexcept
{
    int index = -1;
    // A key struck again keeps its place in the order rather than moving to the end.
    for (int i = 0; i < heldNoteCount && index < 0; ++i)
        if (heldNotes[i] == note)
            index = i;

    // With all sixteen places taken, index stays -1: the key sounds but no entry records it.
    if (index < 0 && heldNoteCount < kMaxHeldNotes)
        index = heldNoteCount++;
    if (index >= 0)
    {
        heldNotes[index] = note;
        heldVelocities[index] = velocity;
        heldSustained[index] = false;
    }

    currentNote = note;
    currentVelocity = velocity;
    noteGate = true;
}

void NoteStack::handleNoteOff (int note) noexcept
{
    // With nothing held, any note-off releases whatever sounds, a key never recorded included.
    if (heldNoteCount <= 0)
    {
        releaseAll();
        return;
    }

    for (int i = 0; i < heldNoteCount; ++i)
    {
        if (heldNotes[i] != note)
            continue;

        // The sounding note stays as it is; only the mark changes.
        if (pedal)
        {
            heldSustained[i] = true;
            return;
        }

        removeAt (i);
        if (heldNoteCount == 0)
        {
            releaseAll();
            return;
        }
        break;
    }

    // Found or not, the newest held key sounds.
    soundNewest();
}

void NoteStack::setPedal (bool down) noexcept
{
    if (down == pedal)
        return;
    pedal = down;
    if (down)
        return;

    bool released = false;
    // Walking down from the end keeps removeAt's shift from skipping the entry that moves into
    // place i.
    for (int i = heldNoteCount - 1; i >= 0; --i)
    {
        if (heldSustained[i])
        {
            removeAt (i);
            released = true;
        }
    }
    if (! released)
        return;
    if (heldNoteCount == 0)
        releaseAll();
    else
        soundNewest();
}

void NoteStack::removeAt (int index) noexcept
{
    for (int j = index + 1; j < heldNoteCount; ++j)
    {
        heldNotes[j - 1] = heldNotes[j];
        heldVelocities[j - 1] = heldVelocities[j];
        heldSustained[j - 1] = heldSustained[j];
    }
    --heldNoteCount;
}

void NoteStack::soundNewest() noexcept
{
    // Callers reach this only with at least one entry held.
    currentNote = heldNotes[heldNoteCount - 1];
    currentVelocity = heldVelocities[heldNoteCount - 1];
    noteGate = true;
}

void NoteStack::reset() noexcept
{
    noteGate = false;
    heldNoteCount = 0;
    currentNote = -1;
    currentVelocity = kFullVelocity;
    pedal = false;
    playingStep.store (-1, std::memory_order_seq_cst);
}

void NoteStack::releaseAll() noexcept
{
    currentNote = -1;
    noteGate = false;
    playingStep.store (-1, std::memory_order_seq_cst);
}

int NoteStack::velocityOf (int note) const noexcept
{
    for (int i = 0; i < heldNoteCount; ++i)
        if (heldNotes[i] == note)
            return heldVelocities[i];
    // A key without an entry, such as an unrecorded seventeenth, still gives its own velocity
    // while it is the one sounding.
    return note == currentNote ? currentVelocity : kFullVelocity;
}

double NoteStack::frequency() const noexcept
{
    if (currentNote == -1)
        return 440.0;

    if (currentNote != frequencyNote)
    {
        frequencyValue = keyFrequency (currentNote);
        frequencyNote = currentNote;
    }
    return frequencyValue;
}
} // namespace vrell

#include "NoteStack.h"

namespace vrell
{
NoteStack::NoteStack (std::atomic<int>& playingStepToPublish) noexcept
    : playingStep (playingStepToPublish)
{
}

void NoteStack::handleNoteOn (int note) noexcept
{
    bool held = false;
    for (int i = 0; i < heldNoteCount && ! held; ++i)
        held = heldNotes[i] == note;

    if (! held && heldNoteCount < kMaxHeldNotes)
        heldNotes[heldNoteCount++] = note;

    currentNote = note;
    noteGate = true;
}

void NoteStack::handleNoteOff (int note) noexcept
{
    if (heldNoteCount <= 0)
    {
        releaseAll();
        return;
    }

    for (int i = 0; i < heldNoteCount; ++i)
    {
        if (heldNotes[i] != note)
            continue;

        for (int j = i + 1; j < heldNoteCount; ++j)
            heldNotes[j - 1] = heldNotes[j];
        --heldNoteCount;

        if (heldNoteCount == 0)
        {
            releaseAll();
            return;
        }
        break;
    }

    // Found or not, the newest held key sounds.
    currentNote = heldNotes[heldNoteCount - 1];
    noteGate = true;
}

void NoteStack::reset() noexcept
{
    noteGate = false;
    heldNoteCount = 0;
    currentNote = -1;
    playingStep.store (-1, std::memory_order_seq_cst);
}

void NoteStack::releaseAll() noexcept
{
    currentNote = -1;
    noteGate = false;
    playingStep.store (-1, std::memory_order_seq_cst);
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

// The ornament document readers, file form and clipboard form, on the same text.

#include "FuzzSupport.h"

// A document that neither reader accepts must leave the chosen slot in both banks exactly as a
// fresh bank has it.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The slot runs from 1 up to kNumOrnamentSlots - 1 and is taken from the first byte, or is 1
    // for empty input, so slot 0 is never read into.
    const int slot = 1 + (size > 0 ? data[0] % (vrell::kNumOrnamentSlots - 1) : 0);
    const auto document = vrell::parseJsonText (fuzz::textOf (data, size));

    vrell::Bank fromFile, fromClipboard;
    const bool isFile = vrell::readOrnamentFileDocument (document, fromFile, slot);
    const bool isClip = vrell::readOrnamentClipboardDocument (document, fromClipboard, slot);
    // Both forms read the same parsed document, so they must agree on whether it is an ornament at
    // all.
    fuzz::require (isFile == isClip);

    if (! isFile)
    {
        const auto& fresh = fuzz::freshBank();
        fuzz::requireSameOrnament (fromFile, fresh, slot, true, true);
        fuzz::requireSameOrnament (fromClipboard, fresh, slot, true, true);
        return 0;
    }

    // The clipboard form never touches the loop points.
    fuzz::require (fromClipboard.ornamentLoopStart[slot].get() == 0 && fromClipboard.ornamentLoopEnd[slot].get() == 0);

    vrell::Bank again;
    // Each accepted ornament is written in its own form, parsed again and read into a third bank,
    // which must match what was first read.
    fuzz::require (vrell::readOrnamentFileDocument (vrell::parseJsonText (vrell::toJsonText (vrell::ornamentFileDocument (fromFile, slot))), again, slot));
    fuzz::requireSameOrnament (fromFile, again, slot, true);

    vrell::Bank againClip;
    fuzz::require (vrell::readOrnamentClipboardDocument (vrell::parseJsonText (vrell::toJsonText (vrell::ornamentClipboardDocument (fromClipboard, slot))), againClip, slot));
    fuzz::requireSameOrnament (fromClipboard, againClip, slot, false);
    return 0;
}

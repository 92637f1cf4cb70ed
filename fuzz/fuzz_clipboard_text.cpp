// A paste, as the sample and ornament views do it with the clipboard's text: any text is read
// without fault; a paste that is refused changes nothing and says why in a line for the
// musician, and a paste that is taken says nothing. Every text is pasted in both views.

#include "FuzzSupport.h"
#include "bank/BankFiles.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const int index = static_cast<int> (size % vrell::kNumSamples);
    const int slot = 1 + static_cast<int> (size % (vrell::kNumOrnamentSlots - 1));
    const auto text = fuzz::textOf (data, size);
    const auto& fresh = fuzz::freshBank();

    {
        vrell::Bank bank;
        const bool pasted = vrell::readSampleDocument (vrell::parseJsonText (text), bank, index);
        const auto message = vrell::describeUnpastableText (text, vrell::kSampleDocumentType);
        fuzz::require (pasted == message.isEmpty());
        if (! pasted)
        {
            fuzz::require (message.startsWith ("Nothing to paste") || message.startsWith ("The clipboard holds an ornament"));
            fuzz::requireSameSample (bank, fresh, index, true);
        }
    }
    {
        vrell::Bank bank;
        const bool pasted = vrell::readOrnamentClipboardDocument (vrell::parseJsonText (text), bank, slot);
        const auto message = vrell::describeUnpastableText (text, vrell::kOrnamentDocumentType);
        fuzz::require (pasted == message.isEmpty());
        if (! pasted)
        {
            fuzz::require (message.startsWith ("Nothing to paste") || message.startsWith ("The clipboard holds a sample"));
            fuzz::requireSameOrnament (bank, fresh, slot, true, true);
        }
        else
        {
            // The clipboard form never carries the loop points.
            fuzz::require (bank.ornamentLoopStart[slot].get() == fresh.ornamentLoopStart[slot].get());
            fuzz::require (bank.ornamentLoopEnd[slot].get() == fresh.ornamentLoopEnd[slot].get());
        }
    }
    return 0;
}

// The whole-bank document reader (Load All): any text is read without fault; text that is not
// a bank document changes nothing; whatever a document put into the bank survives being written
// as a document and read again. The round trip goes through the document's value, not its text:
// the text of a whole bank is ~130 KB, and writing and parsing it for every accepted input would
// cost more than the reading under test. The sample and ornament targets round-trip the text of
// the same objects.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    vrell::Bank bank;

    if (! vrell::readBankDocument (vrell::parseJsonText (fuzz::textOf (data, size)), bank))
    {
        const auto& fresh = fuzz::freshBank();
        for (int i = 0; i < vrell::kNumSamples; ++i)
            fuzz::requireSameSample (bank, fresh, i, true);
        for (int k = 1; k < vrell::kNumOrnamentSlots; ++k)
            fuzz::requireSameOrnament (bank, fresh, k, true, true);
        return 0;
    }

    vrell::Bank again;
    fuzz::require (vrell::readBankDocument (vrell::bankDocument (bank), again));

    for (int i = 0; i < vrell::kNumSamples; ++i)
        fuzz::requireSameSample (bank, again, i);

    for (int k = 1; k < vrell::kNumOrnamentSlots; ++k)
        fuzz::requireSameOrnament (bank, again, k, true);

    return 0;
}

// The whole-bank document reader (Load All).

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    vrell::Bank bank;

    if (! vrell::readBankDocument (vrell::parseJsonText (fuzz::textOf (data, size)), bank))
    {
        vrell::Bank fresh;
        fuzz::require (vrell::toJsonText (vrell::bankDocument (bank)) == vrell::toJsonText (vrell::bankDocument (fresh)));
        return 0;
    }

    vrell::Bank again;
    fuzz::require (vrell::readBankDocument (vrell::parseJsonText (vrell::toJsonText (vrell::bankDocument (bank))), again));

    for (int i = 0; i < vrell::kNumSamples; ++i)
        fuzz::requireSameSample (bank, again, i);

    for (int k = 1; k < vrell::kNumOrnamentSlots; ++k)
        fuzz::requireSameOrnament (bank, again, k, true);

    return 0;
}

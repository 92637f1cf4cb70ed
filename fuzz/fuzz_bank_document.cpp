// The whole-bank document reader (Load All).

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    vrell::Bank bank;

    if (! vrell::readBankDocument (vrell::parseJsonText (fuzz::textOf (data, size)), bank))
    {
        const vrell::Bank fresh;
        for (int i = 0; i < vrell::kNumSamples; ++i)
            fuzz::requireSameSample (bank, fresh, i, true);
        for (int k = 1; k < vrell::kNumOrnamentSlots; ++k)
            fuzz::requireSameOrnament (bank, fresh, k, true, true);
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

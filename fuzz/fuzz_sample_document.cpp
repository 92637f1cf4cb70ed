// The sample document reader (file load and clipboard paste read the same document): any text
// is read without fault; text that is not a sample document changes nothing; whatever a
// document put into the sample survives being written and read again.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const int index = size > 0 ? data[0] % vrell::kNumSamples : 0;
    vrell::Bank bank;

    if (! vrell::readSampleDocument (vrell::parseJsonText (fuzz::textOf (data, size)), bank, index))
    {
        const auto& fresh = fuzz::freshBank();
        fuzz::requireSameSample (bank, fresh, index, true);
        return 0;
    }

    vrell::Bank again;
    fuzz::require (vrell::readSampleDocument (vrell::parseJsonText (vrell::toJsonText (vrell::sampleDocument (bank, index))), again, index));
    fuzz::requireSameSample (bank, again, index);
    return 0;
}

// A file chosen in a Load dialog (or found in the bank folder): the bytes are written to a file
// and loaded as one kind of document (the input's size picks it, so that every input is loaded
// once and each kind gets a third of them), and the line the window shows for a file it cannot
// load is made for that kind. Any bytes are read without fault; a load that is refused changes
// nothing and has a line to say why; a load that is taken has none.

#include "FuzzSupport.h"
#include "bank/BankFiles.h"

#include <cstdio>
#include <unistd.h>

namespace
{
const juce::File& scratchFile()
{
    // In memory where the system has a tmpfs there; one per process, so parallel jobs never meet.
    static const juce::File file = [] {
        const juce::File shm ("/dev/shm");
        const auto folder = shm.isDirectory() ? shm : juce::File::getSpecialLocation (juce::File::tempDirectory);
        return folder.getChildFile ("vrell-fuzz-" + juce::String (static_cast<int> (getpid())) + ".vrellall");
    }();
    return file;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Written in place (the framework's replaceWithData deletes the file for no bytes: an empty
    // file is a file too).
    const auto& file = scratchFile();
    auto* out = std::fopen (file.getFullPathName().toRawUTF8(), "wb");
    fuzz::require (out != nullptr);
    fuzz::require (size == 0 || std::fwrite (data, 1, size, out) == size);
    fuzz::require (std::fclose (out) == 0);

    const int index = static_cast<int> (size % vrell::kNumSamples);
    const int slot = 1 + static_cast<int> (size % (vrell::kNumOrnamentSlots - 1));
    const auto& fresh = fuzz::freshBank();

    vrell::Bank bank;
    switch (size % 3)
    {
        case 0:
            // A sample load is announced for every existing file; the line says whether it read.
            fuzz::require (vrell::loadSampleFile (file, bank, index));
            if (vrell::describeUnloadableFile (file, vrell::kSampleDocumentType).isNotEmpty())
                fuzz::requireSameSample (bank, fresh, index, true);
            break;
        case 1:
        {
            const bool loaded = vrell::loadOrnamentFile (file, bank, slot);
            fuzz::require (loaded == vrell::describeUnloadableFile (file, vrell::kOrnamentDocumentType).isEmpty());
            if (! loaded)
                fuzz::requireSameOrnament (bank, fresh, slot, true, true);
            break;
        }
        default:
        {
            const bool loaded = vrell::loadBankFile (file, bank);
            fuzz::require (loaded == vrell::describeUnloadableFile (file, vrell::kBankDocumentType).isEmpty());
            if (! loaded)
                for (int i = 0; i < vrell::kNumSamples; ++i)
                    fuzz::requireSameSample (bank, fresh, i, true);
            break;
        }
    }
    return 0;
}

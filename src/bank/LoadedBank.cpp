#include "LoadedBank.h"

#include "BankHistory.h"

namespace vrell
{
void LoadedBank::copy (const Bank& bank, std::vector<int32_t>& cellValues, std::vector<juce::String>& nameValues)
{
    auto& cellsOfBank = const_cast<Bank&> (bank);   // cellAt hands out writable cells; only read here
    cellValues.resize (static_cast<size_t> (BankHistory::kNumCells));
    for (int i = 0; i < BankHistory::kNumCells; ++i)
        cellValues[static_cast<size_t> (i)] = BankHistory::cellAt (cellsOfBank, i).get();

    nameValues.clear();
    for (int i = 0; i < kNumSamples; ++i)
        nameValues.push_back (bank.sampleNames.get (i));
    for (int k = 0; k < kNumOrnamentSlots; ++k)
        nameValues.push_back (bank.ornamentNames.get (k));
}

void LoadedBank::remember (const juce::String& name, const Bank& bank)
{
    std::vector<int32_t> cellValues;
    std::vector<juce::String> nameValues;
    copy (bank, cellValues, nameValues);

    const std::lock_guard<std::mutex> guard (lock);
    bankName = name;
    cells = std::move (cellValues);
    names = std::move (nameValues);
}

juce::String LoadedBank::name() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return bankName;
}

bool LoadedBank::isChanged (const Bank& bank) const
{
    std::vector<int32_t> cellValues;
    std::vector<juce::String> nameValues;
    copy (bank, cellValues, nameValues);

    const std::lock_guard<std::mutex> guard (lock);
    return cellValues != cells || nameValues != names;
}
} // namespace vrell

/*
 * Records which bank was loaded or saved last, by name and with a snapshot of its contents, and
 * answers whether the bank now differs from that snapshot. contentsOf copies every cell index from
 * 0 to BankHistory::kNumCells through cellAt, then the sample names followed by the ornament
 * names. All identity changes go through exchange, which swaps under the mutex and returns the
 * displaced identity; remember, rememberInStep and SwapOnUndo all use it. isChanged builds a fresh
 * snapshot and compares it element by element with the remembered one.
 */
#include "LoadedBank.h"

#include "BankHistory.h"

namespace vrell
{
std::shared_ptr<const LoadedBank::Contents> LoadedBank::contentsOf (const Bank& bank)
{
    auto contents = std::make_shared<Contents>();
    auto& cellsOfBank = const_cast<Bank&> (bank);   // cellAt hands out writable cells; only read here
    contents->cells.resize (static_cast<size_t> (BankHistory::kNumCells));
    for (int i = 0; i < BankHistory::kNumCells; ++i)
        contents->cells[static_cast<size_t> (i)] = BankHistory::cellAt (cellsOfBank, i).get();

    // Sample names come first and ornament names second, slot 0 included, so two snapshots match
    // only when every name matches at the same index.
    for (int i = 0; i < kNumSamples; ++i)
        contents->names.push_back (bank.sampleNames.get (i));
    for (int k = 0; k < kNumOrnamentSlots; ++k)
        contents->names.push_back (bank.ornamentNames.get (k));
    return contents;
}

// Undo puts the identity from before the step back and keeps the one it replaced for redo, so a
// save between the step and its undo is what redo brings back.
class LoadedBank::SwapOnUndo final : public BankHistory::StepAction
{
public:
    SwapOnUndo (LoadedBank& l, Identity before) : loaded (l), other (std::move (before)) {}
    // Undo and redo perform the same swap, handing in the held identity and keeping the one it
    // displaces, so alternating calls flip between the two identities.
    void undo() override { other = loaded.exchange (std::move (other)); }
    void redo() override { other = loaded.exchange (std::move (other)); }

private:
    LoadedBank& loaded;
    Identity other;
};

LoadedBank::Identity LoadedBank::exchange (Identity other)
{
    const std::lock_guard<std::mutex> guard (lock);
    // After the swap, `other` holds what was current, and that is what the function returns.
    std::swap (current, other);
    return other;
}

void LoadedBank::remember (const juce::String& name, const Bank& bank)
{
    remember (name, contentsOf (bank));
}

void LoadedBank::remember (const juce::String& name, std::shared_ptr<const Contents> contents)
{
    exchange ({ name, std::move (contents) });
}

void LoadedBank::rememberInStep (BankHistory& history, const juce::String& name, const Bank& bank)
{
    // The bank is snapshotted as it is at this call, and the identity it replaces goes into the
    // step action, where undo restores it.
    auto before = exchange ({ name, contentsOf (bank) });
    history.attachToOpenStep (std::make_shared<SwapOnUndo> (*this, std::move (before)));
}

juce::String LoadedBank::name() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return current.name;
}

bool LoadedBank::isChanged (const Bank& bank) const
{
    // The snapshot reads only the bank, so it is taken before locking. A missing remembered copy
    // always counts as changed.
    const auto now = contentsOf (bank);
    const std::lock_guard<std::mutex> guard (lock);
    return current.contents == nullptr || now->cells != current.contents->cells || now->names != current.contents->names;
}
} // namespace vrell

#pragma once

// What happens once a file dialog has closed: the save and load commands hand the chosen file
// to these, so that everything but the dialog itself runs (and is tested) without a desktop.
// Depends on juce_core only.

#include "Bank.h"

#include <juce_core/juce_core.h>

namespace vrell
{
inline constexpr const char* kSampleFileExtension = ".vrellsmp";
inline constexpr const char* kOrnamentFileExtension = ".vrellorn";
inline constexpr const char* kBankFileExtension = ".vrellall";

// The chosen file with `extension` in place of any extension it had, or File() when the dialog
// was cancelled (an empty choice).
juce::File withForcedExtension (const juce::File& chosen, const juce::String& extension);

// Saves `text` (already in the documents' layout) under the chosen name with `extension`
// forced onto it, as UTF-8 without a byte-order mark and with CR LF line ends, replacing the
// file. Writes nothing when the dialog was cancelled or neither the file nor its folder
// exists. Answers whether the file was written.
bool saveDocumentFile (const juce::File& chosen, const juce::String& extension, const juce::String& text);

// The same, answering why the file could not be written. The text goes to a temporary file
// beside the target, which replaces the target only once every byte is on the disk: a full
// disk or a read-only folder leaves the old file as it was and no temporary file behind.
juce::Result writeDocumentFile (const juce::File& chosen, const juce::String& extension, const juce::String& text);

// Loads from the chosen file into the bank and answers whether the load is to be announced:
// the sample load announces any existing file, whatever it holds; the ornament and whole-bank
// loads only a document of their type. A missing, unreadable or foreign file changes nothing.
bool loadSampleFile (const juce::File& chosen, Bank& bank, int sampleIndex);
bool loadOrnamentFile (const juce::File& chosen, Bank& bank, int slot);
bool loadBankFile (const juce::File& chosen, Bank& bank);

// One short line for the musician when the chosen file holds no document of `type` (one of the
// document types): "Not a Vrell bank: name" for a foreign file, "Damaged Vrell bank: name" for
// one of ours that is cut short or broken, "Cannot read name" for a file that cannot be read.
// A document of another type says what it is and where it goes instead ("kick.vrellsmp is a
// sample file: open it with Load in the sample view"). Empty when the file holds a document of
// that type.
juce::String describeUnloadableFile (const juce::File& chosen, const char* type);

// The same for a paste of `text` (the clipboard's) where a document of `type` is wanted: "The
// clipboard holds an ornament: paste it in the ornament view", or "Nothing to paste: the
// clipboard holds no Vrell sample". Empty when the text holds a document of that type.
juce::String describeUnpastableText (const juce::String& text, const char* type);
} // namespace vrell

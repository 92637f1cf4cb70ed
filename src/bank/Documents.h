#pragma once

// The bank's three JSON documents: the sample document, the ornament document (file form with
// loop points, clipboard form without) and the whole-bank document. This module turns bank
// contents into document values and applies document values to the bank; JsonText turns
// values into text and back. Depends on juce_core only.

#include "Bank.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace vrell
{
inline constexpr const char* kSampleDocumentType = "Vrell_Sample";
inline constexpr const char* kOrnamentDocumentType = "Vrell_Ornament";
inline constexpr const char* kBankDocumentType = "Vrell_All";

// A document value as a 32-bit cell: whole numbers as they are, fractions truncated toward
// zero, a numeric string by its leading integer, true as 1, anything else 0. Numbers beyond
// the cell's range saturate (NaN gives 0), so every input has a defined result.
int32_t toCellValue (const juce::var& value) noexcept;

// One sample as a sample object: "name", the six single-value columns, the ops triples taken
// apart into "opsVolData", "opsToneData", "opsEnvData", then "loopStart" and "loopEnd".
juce::var serialiseSample (const juce::String& name,
                           const Cell (&envData)[kNumSteps],
                           const Cell (&noiseData)[kNumSteps],
                           const Cell (&valData)[kNumSteps],
                           const Cell (&maskTData)[kNumSteps],
                           const Cell (&maskNData)[kNumSteps],
                           const Cell (&maskEData)[kNumSteps],
                           const Cell (&ops)[kNumSteps][3],
                           int32_t loopStart,
                           int32_t loopEnd);

// Applies a sample object (null: nothing) to sample `sampleIndex`: the name (the index's
// default name when missing), the step columns only when "envData" has exactly 64 elements
// (other columns take their defaults where missing or short), and both loop points (0 when
// missing).
void deserialiseSample (const juce::DynamicObject* object,
                        int sampleIndex,
                        NameList<kNumSamples>& names,
                        SampleColumn& envData,
                        SampleColumn& noiseData,
                        SampleColumn& valData,
                        SampleColumn& maskTData,
                        SampleColumn& maskNData,
                        SampleColumn& maskEData,
                        OpsColumn& ops,
                        Cell (&loopStarts)[kNumSamples],
                        Cell (&loopEnds)[kNumSamples]);

// Documents built from the bank as it is now.
juce::var sampleDocument (const Bank& bank, int sampleIndex);
juce::var ornamentFileDocument (const Bank& bank, int slot);
juce::var ornamentClipboardDocument (const Bank& bank, int slot);
juce::var bankDocument (const Bank& bank);

// The root object when `root` is an object whose "type" is exactly `type`, else null.
const juce::DynamicObject* documentOfType (const juce::var& root, const char* type);

// Each applies a parsed document to the bank and answers whether it was a document of the
// expected type; anything else changes nothing. Samples are 0 to 15, ornament slots 1 to 16
// (slot 0 is in no document); an index outside those changes nothing.
bool readSampleDocument (const juce::var& root, Bank& bank, int sampleIndex);
bool readOrnamentFileDocument (const juce::var& root, Bank& bank, int slot);
bool readOrnamentClipboardDocument (const juce::var& root, Bank& bank, int slot);
bool readBankDocument (const juce::var& root, Bank& bank);

inline bool isSampleIndex (int index) noexcept { return index >= 0 && index < kNumSamples; }
inline bool isOrnamentDocumentSlot (int slot) noexcept { return slot >= 1 && slot < kNumOrnamentSlots; }
} // namespace vrell

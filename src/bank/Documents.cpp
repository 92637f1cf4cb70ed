/*
 * Converts the whole bank, one sample or one ornament slot to and from juce::var documents, each a
 * root object with a "type" member. Writers build DynamicObjects column by column. Readers check
 * the type through documentOfType, then write into the bank's Cells through toCellValue, which
 * accepts ints, bools, 64-bit ints, doubles and numeric strings and saturates to the int32 range.
 * A main column of the wrong length is skipped as a whole, while the secondary columns may be
 * missing or short and take defaults per column. Readers return false only for a wrong type or
 * index, never for malformed content.
 */
#include "Documents.h"

#include <cmath>
#include <limits>

namespace vrell
{
namespace
{
constexpr int32_t kCellMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kCellMin = std::numeric_limits<int32_t>::min();

// For example, 3000000000 becomes 2147483647.
int32_t saturate (int64_t value) noexcept
{
    return value > kCellMax ? kCellMax : value < kCellMin ? kCellMin : static_cast<int32_t> (value);
}

int32_t fromDouble (double value) noexcept
{
    // NaN has no integer value and reads as 0.
    if (std::isnan (value))
        return 0;

    // Truncation toward zero keeps every value inside (min - 1, max + 1) in range.
    if (value >= 2147483648.0)
        return kCellMax;

    // -2147483648.9 truncates to -2147483648, which fits, so only values at or below -2147483649
    // clamp to the minimum.
    if (value <= -2147483649.0)
        return kCellMin;

    // Infinities are caught by the comparisons above. What reaches here truncates, so 2.9 gives 2
    // and -2.9 gives -2.
    return static_cast<int32_t> (value);
}

// The leading integer of a text, read as the framework reads one (leading white space, an
// optional minus sign, decimal digits), saturating instead of wrapping.
int32_t fromText (const juce::String& text) noexcept
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    // Only a minus sign is recognised. A leading '+' stops the digit loop at once and gives 0.
    const bool negative = *p == '-';

    if (negative)
        ++p;

    int64_t magnitude = 0;

    while (*p >= '0' && *p <= '9')
    {
        magnitude = magnitude * 10 + (p.getAndAdvance() - '0');

        // Stopping just past max + 1 keeps magnitude from overflowing on long digit runs. max + 1
        // itself is allowed, so "-2147483648" yields exactly the minimum.
        if (magnitude > int64_t { kCellMax } + 1)
            return negative ? kCellMin : kCellMax;
    }

    // Text without leading digits, such as "abc", yields 0, and "12ab" yields 12.
    return saturate (negative ? -magnitude : magnitude);
}

const juce::Array<juce::var>* arrayMember (const juce::DynamicObject& object, const char* name)
{
    const auto& value = object.getProperty (name);
    // A missing member and a member that is not an array both give nullptr, so readers treat them
    // alike.
    return value.isArray() ? value.getArray() : nullptr;
}

// One step of a column array; a missing column, or a short one past its end, gives `fallback`.
int32_t stepOf (const juce::Array<juce::var>* column, int step, int32_t fallback) noexcept
{
    // Entries beyond kNumSteps in a long column are never read.
    if (column == nullptr || step >= column->size())
        return fallback;

    return toCellValue (column->getReference (step));
}

juce::var columnValue (const Cell (&column)[kNumSteps])
{
    juce::Array<juce::var> values;
    values.ensureStorageAllocated (kNumSteps);

    for (const auto& cell : column)
        values.add (cell.get());

    return values;
}

juce::var opsColumnValue (const Cell (&ops)[kNumSteps][3], int element)
{
    juce::Array<juce::var> values;
    values.ensureStorageAllocated (kNumSteps);

    for (const auto& step : ops)
        values.add (step[element].get());

    return values;
}

juce::var sampleObject (const Bank& bank, int i)
{
    return serialiseSample (bank.sampleNames.get (i),
                            bank.envData[i], bank.noiseData[i], bank.valData[i],
                            bank.maskTData[i], bank.maskNData[i], bank.maskEData[i],
                            bank.ops[i],
                            bank.sampleLoopStart[i].get(), bank.sampleLoopEnd[i].get());
}

void readSampleObject (const juce::DynamicObject* object, Bank& bank, int i)
{
    deserialiseSample (object, i, bank.sampleNames,
                       bank.envData, bank.noiseData, bank.valData,
                       bank.maskTData, bank.maskNData, bank.maskEData,
                       bank.ops, bank.sampleLoopStart, bank.sampleLoopEnd);
}

juce::DynamicObject::Ptr typedRoot (const char* type)
{
    juce::DynamicObject::Ptr root (new juce::DynamicObject());
    // documentOfType checks this member when reading.
    root->setProperty ("type", type);
    return root;
}

void addOrnamentMembers (juce::DynamicObject& object, const Bank& bank, int slot, bool withLoop)
{
    object.setProperty ("name", bank.ornamentNames.get (slot));
    object.setProperty ("ornData", columnValue (bank.ornData[slot]));

    // Clipboard documents leave out the loop points.
    if (withLoop)
    {
        object.setProperty ("loopStart", bank.ornamentLoopStart[slot].get());
        object.setProperty ("loopEnd", bank.ornamentLoopEnd[slot].get());
    }
}

// The three places that read an ornament differ in the name's fallback and in the loop points.
enum class OrnamentSource { file, clipboard, bankElement };

void readOrnamentObject (const juce::DynamicObject& object, Bank& bank, int slot, OrnamentSource source)
{
    // A bank element without a name gets the slot's default name. A file or clipboard document
    // without one gets an empty name, since a missing property converts to empty text.
    if (source == OrnamentSource::bankElement && ! object.hasProperty ("name"))
        bank.ornamentNames.set (slot, defaultOrnamentName (slot));
    else
        bank.ornamentNames.set (slot, object.getProperty ("name").toString());

    // Offsets are written only when the array has exactly kNumSteps entries. Otherwise the slot
    // keeps its current offsets.
    if (const auto* offsets = arrayMember (object, "ornData"); offsets != nullptr && offsets->size() == kNumSteps)
        for (int s = 0; s < kNumSteps; ++s)
            bank.ornData[slot][s].set (toCellValue (offsets->getReference (s)));

    // A clipboard paste keeps the slot's loop points. File and bank reads set them, to 0 when the
    // members are missing.
    if (source != OrnamentSource::clipboard)
    {
        bank.ornamentLoopStart[slot].set (toCellValue (object.getProperty ("loopStart")));
        bank.ornamentLoopEnd[slot].set (toCellValue (object.getProperty ("loopEnd")));
    }
}
} // namespace

int32_t toCellValue (const juce::var& value) noexcept
{
    // A bool reads as 1 or 0.
    if (value.isInt() || value.isBool())
        return static_cast<int> (value);

    if (value.isInt64())
        return saturate (static_cast<juce::int64> (value));

    if (value.isDouble())
        return fromDouble (static_cast<double> (value));

    // For example, " -12x" reads as -12.
    if (value.isString())
        return fromText (value.toString());

    // Anything else reads as 0, including a missing member, an array or an object.
    return 0;
}

juce::var serialiseSample (const juce::String& name,
                           const Cell (&envData)[kNumSteps],
                           const Cell (&noiseData)[kNumSteps],
                           const Cell (&valData)[kNumSteps],
                           const Cell (&maskTData)[kNumSteps],
                           const Cell (&maskNData)[kNumSteps],
                           const Cell (&maskEData)[kNumSteps],
                           const Cell (&ops)[kNumSteps][3],
                           int32_t loopStart,
                           int32_t loopEnd)
{
    juce::DynamicObject::Ptr object (new juce::DynamicObject());
    object->setProperty ("name", name);
    object->setProperty ("envData", columnValue (envData));
    object->setProperty ("noiseData", columnValue (noiseData));
    object->setProperty ("valData", columnValue (valData));
    object->setProperty ("maskTData", columnValue (maskTData));
    object->setProperty ("maskNData", columnValue (maskNData));
    object->setProperty ("maskEData", columnValue (maskEData));
    object->setProperty ("opsVolData", opsColumnValue (ops, opsVol));
    object->setProperty ("opsToneData", opsColumnValue (ops, opsTone));
    object->setProperty ("opsEnvData", opsColumnValue (ops, opsEnv));
    object->setProperty ("loopStart", loopStart);
    object->setProperty ("loopEnd", loopEnd);
    return object.get();
}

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
                        Cell (&loopEnds)[kNumSamples])
{
    // A null object or an out-of-range index leaves the bank untouched.
    if (object == nullptr || ! isSampleIndex (sampleIndex))
        return;

    const int i = sampleIndex;
    names.set (i, object->hasProperty ("name") ? object->getProperty ("name").toString()
                                               : defaultSampleName (i));

    // envData gates all step data. Only an array of exactly kNumSteps entries lets the nine
    // columns be written, and otherwise they keep their values while the loop points are still
    // read.
    if (const auto* volume = arrayMember (*object, "envData"); volume != nullptr && volume->size() == kNumSteps)
    {
        const auto* noise = arrayMember (*object, "noiseData");
        const auto* toneOffset = arrayMember (*object, "valData");
        const auto* toneMask = arrayMember (*object, "maskTData");
        const auto* noiseMask = arrayMember (*object, "maskNData");
        const auto* envelopeMask = arrayMember (*object, "maskEData");
        const auto* volumeOps = arrayMember (*object, "opsVolData");
        const auto* toneOps = arrayMember (*object, "opsToneData");
        const auto* envelopeOps = arrayMember (*object, "opsEnvData");

        for (int s = 0; s < kNumSteps; ++s)
        {
            envData[i][s].set (toCellValue (volume->getReference (s)));
            noiseData[i][s].set (stepOf (noise, s, 0));
            valData[i][s].set (stepOf (toneOffset, s, 0));
            // Missing or short mask columns default to 1, and the other columns default to 0.
            maskTData[i][s].set (stepOf (toneMask, s, 1));
            maskNData[i][s].set (stepOf (noiseMask, s, 1));
            maskEData[i][s].set (stepOf (envelopeMask, s, 1));
            ops[i][s][opsVol].set (stepOf (volumeOps, s, 0));
            ops[i][s][opsTone].set (stepOf (toneOps, s, 0));
            ops[i][s][opsEnv].set (stepOf (envelopeOps, s, 0));
        }
    }

    // Loop points are always written, as 0 when absent.
    loopStarts[i].set (toCellValue (object->getProperty ("loopStart")));
    loopEnds[i].set (toCellValue (object->getProperty ("loopEnd")));
}

juce::var sampleDocument (const Bank& bank, int sampleIndex)
{
    auto root = typedRoot (kSampleDocumentType);
    root->setProperty ("sample", sampleObject (bank, sampleIndex));
    return root.get();
}

juce::var ornamentFileDocument (const Bank& bank, int slot)
{
    auto root = typedRoot (kOrnamentDocumentType);
    addOrnamentMembers (*root, bank, slot, true);
    return root.get();
}

juce::var ornamentClipboardDocument (const Bank& bank, int slot)
{
    auto root = typedRoot (kOrnamentDocumentType);
    addOrnamentMembers (*root, bank, slot, false);
    return root.get();
}

juce::var bankDocument (const Bank& bank)
{
    juce::Array<juce::var> samples, ornaments;

    for (int i = 0; i < kNumSamples; ++i)
        samples.add (sampleObject (bank, i));

    // Slot 0 is left out, so the list holds kNumOrnamentSlots - 1 entries, which is what
    // readBankDocument expects.
    for (int slot = 1; slot < kNumOrnamentSlots; ++slot)
    {
        juce::DynamicObject::Ptr ornament (new juce::DynamicObject());
        addOrnamentMembers (*ornament, bank, slot, true);
        ornaments.add (ornament.get());
    }

    auto root = typedRoot (kBankDocumentType);
    root->setProperty ("samples", samples);
    root->setProperty ("ornaments", ornaments);
    return root.get();
}

const juce::DynamicObject* documentOfType (const juce::var& root, const char* type)
{
    const auto* object = root.getDynamicObject();

    // A root that is not an object, or has another type, gives nullptr.
    if (object == nullptr || object->getProperty ("type").toString() != juce::String (type))
        return nullptr;

    return object;
}

bool readSampleDocument (const juce::var& root, Bank& bank, int sampleIndex)
{
    const auto* document = documentOfType (root, kSampleDocumentType);

    if (document == nullptr || ! isSampleIndex (sampleIndex))
        return false;

    // If "sample" is not an object, readSampleObject gets nullptr and changes nothing, yet the
    // call still returns true.
    readSampleObject (document->getProperty ("sample").getDynamicObject(), bank, sampleIndex);
    return true;
}

bool readOrnamentFileDocument (const juce::var& root, Bank& bank, int slot)
{
    const auto* document = documentOfType (root, kOrnamentDocumentType);

    if (document == nullptr || ! isOrnamentDocumentSlot (slot))
        return false;

    readOrnamentObject (*document, bank, slot, OrnamentSource::file);
    return true;
}

bool readOrnamentClipboardDocument (const juce::var& root, Bank& bank, int slot)
{
    const auto* document = documentOfType (root, kOrnamentDocumentType);

    if (document == nullptr || ! isOrnamentDocumentSlot (slot))
        return false;

    readOrnamentObject (*document, bank, slot, OrnamentSource::clipboard);
    return true;
}

bool readBankDocument (const juce::var& root, Bank& bank)
{
    const auto* document = documentOfType (root, kBankDocumentType);

    if (document == nullptr)
        return false;

    // The two lists are checked and applied independently of each other.
    if (const auto* samples = arrayMember (*document, "samples"); samples != nullptr && samples->size() == kNumSamples)
        for (int i = 0; i < kNumSamples; ++i)
            readSampleObject (samples->getReference (i).getDynamicObject(), bank, i);

    // Element i fills slot i + 1, and elements that are not objects are skipped.
    if (const auto* ornaments = arrayMember (*document, "ornaments"); ornaments != nullptr && ornaments->size() == kNumOrnamentSlots - 1)
        for (int slot = 1; slot < kNumOrnamentSlots; ++slot)
            if (const auto* ornament = ornaments->getReference (slot - 1).getDynamicObject())
                readOrnamentObject (*ornament, bank, slot, OrnamentSource::bankElement);

    // Returns true whenever the type matched, even if both lists were rejected.
    return true;
}
} // namespace vrell

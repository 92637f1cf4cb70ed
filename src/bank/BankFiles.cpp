#include "BankFiles.h"

#include "Documents.h"
#include "JsonText.h"

namespace vrell
{
namespace
{
juce::var readDocumentFile (const juce::File& file)
{
    return parseJsonText (file.loadFileAsString());
}
} // namespace

juce::File withForcedExtension (const juce::File& chosen, const juce::String& extension)
{
    if (chosen == juce::File())
        return {};

    return chosen.withFileExtension (extension);
}

bool saveDocumentFile (const juce::File& chosen, const juce::String& extension, const juce::String& text)
{
    return writeDocumentFile (chosen, extension, text).wasOk();
}

juce::Result writeDocumentFile (const juce::File& chosen, const juce::String& extension, const juce::String& text)
{
    const auto target = withForcedExtension (chosen, extension);

    if (target == juce::File())
        return juce::Result::fail ("no file chosen");

    if (! target.getParentDirectory().isDirectory())
        return juce::Result::fail ("the folder does not exist");

    if (target.isDirectory())
        return juce::Result::fail ("a folder has that name");

    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temporary.getFile());

        if (out.failedToOpen())
            return out.getStatus();

        // The framework's own text writing, so the bytes are those the documents always had.
        const bool written = out.writeText (text, false, false, "\r\n");
        out.flush();

        if (out.getStatus().failed())
            return out.getStatus();

        // A write cut short (the disk filled up) fails without a status of its own.
        if (! written)
            return juce::Result::fail ("the disk is full");

        if (temporary.getFile().getSize() != out.getPosition())
            return juce::Result::fail ("the disk is full");
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("the file could not be replaced");

    return juce::Result::ok();
}

bool loadSampleFile (const juce::File& chosen, Bank& bank, int sampleIndex)
{
    if (! chosen.existsAsFile())
        return false;

    readSampleDocument (readDocumentFile (chosen), bank, sampleIndex);
    return true;
}

bool loadOrnamentFile (const juce::File& chosen, Bank& bank, int slot)
{
    return chosen.existsAsFile() && readOrnamentFileDocument (readDocumentFile (chosen), bank, slot);
}

bool loadBankFile (const juce::File& chosen, Bank& bank)
{
    return chosen.existsAsFile() && readBankDocument (readDocumentFile (chosen), bank);
}

juce::String describeUnloadableFile (const juce::File& chosen, const char* type)
{
    const juce::String typeName (type);
    const auto kind = typeName == kSampleDocumentType ? "sample" : typeName == kOrnamentDocumentType ? "ornament" : "bank";
    const auto name = chosen.getFileName();

    juce::MemoryBlock bytes;
    if (! chosen.existsAsFile() || ! chosen.loadFileAsData (bytes))
        return "Cannot read " + name;

    const auto text = bytes.toString();
    const auto document = parseJsonText (text);

    if (documentOfType (document, type) != nullptr)
        return {};

    // Ours, but broken: the type's name is there and the whole does not read as JSON.
    if (document.isVoid() && text.contains ("\"" + typeName + "\""))
        return "Damaged Vrell " + juce::String (kind) + ": " + name;

    return "Not a Vrell " + juce::String (kind) + ": " + name;
}
} // namespace vrell

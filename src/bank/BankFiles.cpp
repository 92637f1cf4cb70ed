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

namespace
{
struct DocumentKind
{
    const char* type;
    const char* name;    // as the window calls it
    const char* article; // "a" or "an"
    const char* command; // where a document of this kind goes in
};

constexpr DocumentKind kDocumentKinds[] = {
    { kSampleDocumentType, "sample", "a", "Load in the sample view" },
    { kOrnamentDocumentType, "ornament", "an", "Load in the ornament view" },
    { kBankDocumentType, "bank", "a", "Load All" },
};

const DocumentKind& kindOfType (const juce::String& type)
{
    for (const auto& kind : kDocumentKinds)
        if (type == kind.type)
            return kind;
    return kDocumentKinds[2];
}

// The kind of Vrell document the text holds, other than `type`; nullptr when it holds none.
const DocumentKind* otherKindIn (const juce::var& document, const char* type)
{
    for (const auto& kind : kDocumentKinds)
        if (juce::String (kind.type) != juce::String (type) && documentOfType (document, kind.type) != nullptr)
            return &kind;
    return nullptr;
}
} // namespace

juce::String describeUnpastableText (const juce::String& text, const char* type)
{
    const auto document = parseJsonText (text);
    if (documentOfType (document, type) != nullptr)
        return {};

    const auto& wanted = kindOfType (type);
    if (const auto* other = otherKindIn (document, type); other != nullptr && other != &kDocumentKinds[2])
        return juce::String ("The clipboard holds ") + other->article + " " + other->name + ": paste it in the "
               + other->name + " view";

    return juce::String ("Nothing to paste: the clipboard holds no Vrell ") + wanted.name;
}

juce::String describeUnloadableFile (const juce::File& chosen, const char* type)
{
    const juce::String typeName (type);
    const auto kind = kindOfType (typeName).name;
    const auto name = chosen.getFileName();

    juce::MemoryBlock bytes;
    if (! chosen.existsAsFile() || ! chosen.loadFileAsData (bytes))
        return "Cannot read " + name;

    // The text as the loads read it (UTF-16 with its byte-order mark too), so that a file that
    // loaded is never called foreign.
    const auto text = chosen.loadFileAsString();
    const auto document = parseJsonText (text);

    if (documentOfType (document, type) != nullptr)
        return {};

    // Ours, of another kind: where it goes instead.
    if (const auto* other = otherKindIn (document, type))
        return name + " is " + other->article + " " + other->name + " file: open it with " + other->command;

    // Ours, but broken: the type's name is there and the whole does not read as JSON.
    if (document.isVoid() && text.contains ("\"" + typeName + "\""))
        return "Damaged Vrell " + juce::String (kind) + ": " + name;

    return "Not a Vrell " + juce::String (kind) + ": " + name;
}
} // namespace vrell

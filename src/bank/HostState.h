#pragma once

// Reading the host state block: the parameter tree's XML (as the framework's binary XML
// wrapper stores it) with one <Bank> child whose text is the whole-bank document. Everything
// that decides whether a block is ours happens here, without the processor, so that it can be
// exercised with arbitrary bytes. Depends on juce_core only.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>
#include <optional>

namespace vrell
{
inline constexpr const char* kBankElementTag = "Bank";
// The controller mappings (MIDI learn), present only while there is one.
inline constexpr const char* kControllersElementTag = "MidiControllers";

// The framework's binary XML wrapper: this magic number, the text's length, the UTF-8 text.
inline constexpr juce::uint32 kStateMagic = 0x21324356;

// Far more elements than our state holds; bounds the framework's recursive XML reader.
inline constexpr int kMaxStateTags = 1024;

struct HostState
{
    std::unique_ptr<juce::XmlElement> parameters; // the tree's XML, the <Bank> child taken out
    juce::var bankDocument;                       // a whole-bank document, or void when absent
    std::unique_ptr<juce::XmlElement> controllers; // the <MidiControllers> child, or null when absent
};

// The state in `data`, or nothing when the block is not ours: a bad wrapper, text that is not
// XML or that the framework's readers would mishandle, another root tag than `parameterTag`,
// more than one <Bank> or <MidiControllers>, or a <Bank> whose text is not a whole-bank document.
std::optional<HostState> readHostState (const void* data, size_t sizeInBytes, const juce::String& parameterTag);

// True when the XML text stays within what the framework's reader handles safely: well-formed
// UTF-8 (see isValidUtf8), no document type declarations (whose entity expansion recurses
// without bound), no processing instruction but a leading declaration (one followed by text
// inside an element sends the reader round in circles for ever), no reference ("&...") without
// its closing semicolon (the reader steps past it), a bounded number of tags,
// and no number in it that the framework's number reader would overflow on.
bool isSafeForXmlReader (const juce::String& text);
} // namespace vrell

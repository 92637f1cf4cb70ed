#include "HostState.h"

#include "Documents.h"
#include "JsonText.h"

namespace vrell
{
namespace
{
bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

// The framework's number reader sums exponent digits in an int and counts the digits of a
// long mantissa in another. Values read from attributes (the parameters) pass through it.
bool isSafeForNumberReader (const juce::String& text)
{
    constexpr int kLongestDigitRun = 100000;
    constexpr juce::int64 kLargestExponent = 999999999;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = *p;

        if (c == 'e' || c == 'E')
        {
            ++p;

            if (*p == '+' || *p == '-')
                ++p;

            juce::int64 value = 0;

            for (int length = 1; isDigit (*p); ++length)
            {
                value = value * 10 + (p.getAndAdvance() - '0');

                if (value > kLargestExponent || length > kLongestDigitRun)
                    return false;
            }
        }
        else if (isDigit (c))
        {
            for (int length = 1; isDigit (*p); ++length)
            {
                ++p;

                if (length > kLongestDigitRun)
                    return false;
            }
        }
        else
        {
            ++p;
        }
    }

    return true;
}

// A reference such as "&amp;", "&#233;" or "&#xE9;" that ends with its semicolon. The
// framework's reader steps one character past a numeric reference that stops anywhere else,
// which at the end of the text is past its terminator.
bool isWholeReference (juce::String::CharPointerType p) noexcept
{
    constexpr int kLongestName = 32;
    ++p;   // the ampersand
    const bool numeric = *p == '#';
    const bool hex = numeric && (*(p + 1) == 'x' || *(p + 1) == 'X');
    p += hex ? 2 : (numeric ? 1 : 0);

    int length = 0;
    for (; length <= kLongestName; ++p, ++length)
    {
        const auto c = *p;
        const bool accepted = hex ? juce::CharacterFunctions::getHexDigitValue (c) >= 0
                                  : (numeric ? isDigit (c) : juce::CharacterFunctions::isLetterOrDigit (c));
        if (! accepted)
            break;
    }

    return length > 0 && length <= kLongestName && *p == ';';
}

bool attributesAreSafe (const juce::XmlElement& element)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (! isSafeForNumberReader (element.getAttributeValue (i)))
            return false;

    for (const auto* child : element.getChildIterator())
        if (! attributesAreSafe (*child))
            return false;

    return true;
}

// The block's text, copied with a terminator after it, so that reading a broken UTF-8
// sequence at its end never runs past the copy.
juce::String textOfBlock (const void* data, size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != kStateMagic)
        return {};

    const auto declared = static_cast<juce::int32> (juce::ByteOrder::littleEndianInt (bytes + 4));

    if (declared <= 0)
        return {};

    const auto length = juce::jmin (sizeInBytes - 8, static_cast<size_t> (declared));
    juce::HeapBlock<char> copy (length + 4, true);
    std::memcpy (copy.get(), bytes + 8, length);
    return juce::String::fromUTF8 (copy.get(), static_cast<int> (length));
}
} // namespace

bool isSafeForXmlReader (const juce::String& text)
{
    if (! isValidUtf8 (text))
        return false;

    int tags = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (*p == '&' && ! isWholeReference (p))
            return false;

        if (*p != '<')
            continue;

        const auto next = *(p + 1);

        if (next == '!' || (next == '?' && tags > 0) || ++tags > kMaxStateTags)
            return false;
    }

    return true;
}

std::optional<HostState> readHostState (const void* data, size_t sizeInBytes, const juce::String& parameterTag)
{
    const auto text = textOfBlock (data, sizeInBytes);

    if (text.isEmpty() || ! isSafeForXmlReader (text))
        return std::nullopt;

    auto xml = juce::parseXML (text);

    if (xml == nullptr || ! xml->hasTagName (parameterTag) || ! attributesAreSafe (*xml))
        return std::nullopt;

    HostState state;
    juce::XmlElement* bankElement = nullptr;

    for (auto* child : xml->getChildWithTagNameIterator (kBankElementTag))
    {
        if (bankElement != nullptr)
            return std::nullopt;

        bankElement = child;
    }

    if (bankElement != nullptr)
    {
        state.bankDocument = parseJsonText (bankElement->getAllSubText());

        if (documentOfType (state.bankDocument, kBankDocumentType) == nullptr)
            return std::nullopt;

        xml->removeChildElement (bankElement, true);
    }

    for (auto* child : xml->getChildWithTagNameIterator (kControllersElementTag))
    {
        if (state.controllers != nullptr)
            return std::nullopt;

        state.controllers = std::make_unique<juce::XmlElement> (*child);
    }

    // Neither child is a parameter: the tree would keep them as its own.
    xml->deleteAllChildElementsWithTagName (kControllersElementTag);
    state.parameters = std::move (xml);
    return state;
}
} // namespace vrell

#include "JsonText.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace vrell
{
namespace
{
using Utf8 = juce::CharPointer_UTF8;

bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }
bool isExponentMarker (juce::juce_wchar c) noexcept { return c == 'e' || c == 'E'; }

// The reader sums an integer part in a signed 64-bit value and an exponent in an int; an
// exponent of up to nine significant digits also leaves room for the reader's own adjustment.
constexpr uint64_t kLargestIntegerPart = static_cast<uint64_t> (std::numeric_limits<int64_t>::max());
constexpr uint64_t kLargestExponent = 999999999;

// Reads a run of digits that starts with `first`, leaving `p` after it. False when its value
// passes `limit`.
bool digitRunFits (juce::juce_wchar first, Utf8& p, uint64_t limit) noexcept
{
    uint64_t value = static_cast<uint64_t> (first - '0');
    bool fits = value <= limit;

    while (isDigit (*p))
    {
        const auto digit = static_cast<uint64_t> (p.getAndAdvance() - '0');

        if (fits && value <= (limit - digit) / 10)
            value = value * 10 + digit;
        else
            fits = false;
    }

    return fits;
}

// Four hex digits at `p`: their value (advancing `p` past them), or -1 (leaving `p`).
int readHexUnit (Utf8& p) noexcept
{
    auto q = p;
    int unit = 0;

    for (int i = 0; i < 4; ++i)
    {
        const int digit = juce::CharacterFunctions::getHexDigitValue (q.getAndAdvance());

        if (digit < 0)
            return -1;

        unit = (unit << 4) | digit;
    }

    p = q;
    return unit;
}

bool isHighSurrogate (int unit) noexcept { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate (int unit) noexcept { return unit >= 0xDC00 && unit <= 0xDFFF; }

// After a backslash and 'u' inside a string of the framework's output: the character that the
// escape (or escaped surrogate pair) stands for, advancing `p` past it; 0 when it should stay
// escaped (controls, lone surrogates).
juce::juce_wchar takeUnescapableCharacter (Utf8& p) noexcept
{
    auto q = p;
    const int unit = readHexUnit (q);

    if (unit < 0xA0 || isLowSurrogate (unit))
        return 0;

    if (isHighSurrogate (unit))
    {
        if (*q != '\\' || *(q + 1) != 'u')
            return 0;

        q += 2;
        const int low = readHexUnit (q);

        if (! isLowSurrogate (low))
            return 0;

        p = q;
        return static_cast<juce::juce_wchar> (0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    }

    p = q;
    return static_cast<juce::juce_wchar> (unit);
}
} // namespace

bool isValidUtf8 (const juce::String& text)
{
    // The framework's own check lets an overlong sequence through (E0 90 8D for U+040D, say), and
    // its string copies then allocate for the shortest form and copy the longer one: each
    // sequence must be the shortest for its value, as well as complete and at most U+10FFFF.
    for (const auto* p = reinterpret_cast<const unsigned char*> (text.toRawUTF8()); *p != 0;)
    {
        const uint32_t lead = *p++;
        if (lead < 0x80)
            continue;

        int extra = 0;
        uint32_t value = 0, shortest = 0;
        if ((lead & 0xe0) == 0xc0)
            extra = 1, value = lead & 0x1f, shortest = 0x80;
        else if ((lead & 0xf0) == 0xe0)
            extra = 2, value = lead & 0x0f, shortest = 0x800;
        else if ((lead & 0xf8) == 0xf0)
            extra = 3, value = lead & 0x07, shortest = 0x10000;
        else
            return false;

        for (; extra > 0; --extra, ++p)
        {
            if ((*p & 0xc0) != 0x80)   // the terminator too: a sequence cut short
                return false;
            value = (value << 6) | (*p & 0x3fu);
        }

        if (value < shortest || value > 0x10ffff)
            return false;
    }
    return true;
}

bool isSafeForJsonReader (const juce::String& text)
{
    if (! isValidUtf8 (text))
        return false;

    auto p = text.getCharPointer();
    int depth = 0;
    juce::juce_wchar quote = 0; // the open string's quotation mark, 0 outside strings
    juce::juce_wchar previous = 0, beforePrevious = 0;

    // Wherever the reader would not take a quotation mark as the start of a string, it stops
    // with an error at once, so treating every one as a string start never hides text it reads.
    for (;;)
    {
        auto c = p.getAndAdvance();

        if (c == 0)
            return true;

        if (quote != 0)
        {
            if (c == '\\')
            {
                if (p.getAndAdvance() == 0)
                    return true;
            }
            else if (c == quote)
            {
                quote = 0;
                beforePrevious = previous;
                previous = c;
            }

            continue;
        }

        if (c == '"' || c == '\'')
        {
            quote = c;
            continue;
        }

        if (c == '[' || c == '{')
        {
            if (++depth > kMaxJsonNesting)
                return false;
        }
        else if (c == ']' || c == '}')
        {
            if (depth > 0)
                --depth;
        }
        else if (c == '-' && ! isExponentMarker (previous))
        {
            // The reader takes whatever follows a minus sign as the first digit of a number.
            if (! isDigit (*p.findEndOfWhitespace()))
                return false;
        }
        else if (isDigit (c))
        {
            const bool inExponent = isExponentMarker (previous)
                                    || ((previous == '+' || previous == '-') && isExponentMarker (beforePrevious));
            const bool inFraction = previous == '.';
            const bool fits = digitRunFits (c, p, inExponent ? kLargestExponent : kLargestIntegerPart);

            if (! fits && ! inFraction)
                return false;

            c = '0';
        }

        beforePrevious = previous;
        previous = c;
    }
}

juce::var parseJsonText (const juce::String& text)
{
    if (! isSafeForJsonReader (text))
        return {};

    juce::var result;

    if (juce::JSON::parse (text, result).failed())
        return {};

    return result;
}

juce::String toJsonText (const juce::var& value)
{
    const auto framework = juce::JSON::toString (value, false, 15);

    juce::MemoryOutputStream out (static_cast<size_t> (framework.getNumBytesAsUTF8()) + 16);
    auto p = framework.getCharPointer();
    bool inString = false;

    for (;;)
    {
        const auto c = p.getAndAdvance();

        if (c == 0)
            break;

        if (inString)
        {
            if (c == '\\')
            {
                if (*p == 'u')
                {
                    auto afterU = p + 1;

                    if (const auto character = takeUnescapableCharacter (afterU))
                    {
                        out.appendUTF8Char (character);
                        p = afterU;
                        continue;
                    }
                }

                // The framework writes BEL as \a, which JSON does not have; every other control
                // character comes out as a short escape JSON has or as \u00XX already.
                if (*p == 'a')
                {
                    out << "\\u0007";
                    ++p;
                    continue;
                }

                // Any other escape stays as written, so an escaped backslash is never re-read.
                out.appendUTF8Char (c);
                out.appendUTF8Char (p.getAndAdvance());
                continue;
            }

            inString = c != '"';
        }
        else if (c == '"')
        {
            inString = true;
        }
        else if (c == '\r')
        {
            continue;
        }
        else if (c == '\n')
        {
            out << "\r\n";
            continue;
        }

        out.appendUTF8Char (c);
    }

    return out.toUTF8();
}
} // namespace vrell

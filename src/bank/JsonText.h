#pragma once

// JSON text as the bank's documents use it: written in the framework's multi-line layout with
// CR LF line ends and letters outside ASCII as plain UTF-8, read with the framework's parser.
// Depends on juce_core only.

#include <juce_core/juce_core.h>

namespace vrell
{
// Deeper than any document of ours; keeps the framework's recursive reader off the stack's end.
inline constexpr int kMaxJsonNesting = 64;

// True when the text's bytes are well-formed UTF-8. A framework string holds whatever bytes it
// was made from (a file, the clipboard, a host's block), and the framework's character stepping
// trusts each lead byte's length: a sequence cut short before the terminator would step past
// the end of the string, and an overlong one (a longer form than its value needs) makes its
// string copies write past their end. Every reader checks this first.
bool isValidUtf8 (const juce::String& text);

// The framework's reader walks nesting by recursion and accumulates number digits in fixed-width
// integers without a range check. Text that would drive it past either limit is turned away here
// (it is not a document of ours), so that reading stays defined for every input.
bool isSafeForJsonReader (const juce::String& text);

// The parsed value of the text, or a void var when the text is not JSON or is turned away.
juce::var parseJsonText (const juce::String& text);

// The framework's multi-line layout (two-space indents, 15 decimal places), with every line
// ending in CR LF, characters from U+00A0 up written as UTF-8 rather than \u escapes, and every
// control character below U+0020 as one of JSON's own escapes (\b \t \n \f \r or \u00XX).
juce::String toJsonText (const juce::var& value);
} // namespace vrell

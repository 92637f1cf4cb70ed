// The three JSON documents: layout, round trips, the reading rules and hostile text.

#include "BankTestSupport.h"
#include "bank/Documents.h"
#include "bank/JsonText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vrell;
using banktest::snapshot;

namespace
{
// Tests the JSON writers and readers for one sample, one ornament and the whole bank, and the text
// parser under them. Helpers build document text, which goes through parseJsonText and a read
// function into a Bank; the tests then compare snapshots or read single cells to see what changed
// and what was left alone. Writers are checked for exact text and member order, readers for how
// they treat short, missing, mistyped and out-of-range values, and the parser for text it must
// reject or may accept. Each test builds its own banks, so no state is shared between tests.
bool readSampleText (const juce::String& text, Bank& bank, int index)
{
    // Parses before reading, so text the parser rejects reaches readSampleDocument as the void var
    // that the hostile-text test expects of a failed parse, and the foreign-text cases expect
    // false for it.
    return readSampleDocument (parseJsonText (text), bank, index);
}

// A sample document whose sample object is `members` (JSON members without braces).
juce::String sampleText (const juce::String& members)
{
    // The caller gives members without braces, e.g. `"loopEnd": 9` becomes a sample object holding
    // only loopEnd; the raw string keeps the inner quotes unescaped.
    return R"({"type": "Vrell_Sample", "sample": {)" + members + "}}";
}

// Builds a JSON array of `count` copies of `element` joined by ", ", e.g. repeated ("3", 2) is
// "[3, 3]"; elements are inserted as raw JSON, so an element may itself be object text.
juce::String repeated (const juce::String& element, int count)
{
    juce::StringArray parts;
    for (int i = 0; i < count; ++i)
        parts.add (element);
    return "[" + parts.joinIntoString (", ") + "]";
}

// Builds a JSON array of consecutive integers from `offset`, e.g. ramp (3, -10) is "[-10, -9,
// -8]", so each step holds a value that can be told apart.
juce::String ramp (int count, int offset)
{
    juce::StringArray parts;
    for (int i = 0; i < count; ++i)
        parts.add (juce::String (i + offset));
    return "[" + parts.joinIntoString (", ") + "]";
}

// Lists an object's member names in their stored order; getDynamicObject() is dereferenced
// directly, so the argument must be an object var.
juce::StringArray memberNames (const juce::var& object)
{
    juce::StringArray names;
    for (const auto& property : object.getDynamicObject()->getProperties())
        names.add (property.name.toString());
    return names;
}
} // namespace

// Numbers are cut toward zero and saturate at the int32 bounds, NaN and non-numeric kinds give 0,
// and a string gives the signed integer at its start after spaces, so "  42abc" is 42 while "+5"
// and "abc" are 0.
TEST (Documents, CellConversionIsDefinedForEveryValue)
{
    constexpr int32_t max = std::numeric_limits<int32_t>::max();
    constexpr int32_t min = std::numeric_limits<int32_t>::min();

    // A one-element array, to show that an array gives 0 rather than its first element.
    juce::Array<juce::var> array;
    array.add (5);

    const struct { juce::var value; int32_t expected; } cases[] = {
        { 7, 7 },
        { -4095, -4095 },
        { 7.9, 7 },
        { -7.9, -7 },
        { 2147483647.9, max },
        { -2147483648.9, min },
        { 1e20, max },
        { -1e20, min },
        { std::numeric_limits<double>::infinity(), max },
        { std::numeric_limits<double>::quiet_NaN(), 0 },
        { juce::int64 { 3000000000 }, max },
        { juce::int64 { -3000000000 }, min },
        { "7", 7 },
        { "7.9", 7 },
        { "  42abc", 42 },
        { "-12", -12 },
        { "-2147483648", min },
        { "99999999999999999999999", max },
        { "-99999999999999999999999", min },
        { "abc", 0 },
        { "+5", 0 },
        { true, 1 },
        { false, 0 },
        { juce::var(), 0 },
        { array, 0 },
        { new juce::DynamicObject(), 0 },
    };

    // The failure message prints the case's value as JSON so the failing row can be found.
    for (const auto& c : cases)
        EXPECT_EQ (toCellValue (c.value), c.expected) << juce::JSON::toString (c.value, true);
}

// Pins the exact text of a sample document: CRLF line breaks, two-space indentation, one value per
// line, member order, and escapes for the quote, backslash and tab in the name while its UTF-8
// bytes stay unescaped.
TEST (Documents, SampleDocumentTextIsExact)
{
    Bank bank;
    const int i = 3;
    bank.sampleNames.set (i, juce::String::fromUTF8 ("Lead \"A\" \\ \xc3\xa9\xf0\x9f\x98\x80\t"));
    bank.envData[i][1].set (-7);
    bank.valData[i][63].set (4095);
    // opsTone selects one of the three per-step ops values; setting it at step 2 must show up in
    // the opsToneData column.
    bank.ops[i][2][opsTone].set (1);
    bank.sampleLoopStart[i].set (2);
    bank.sampleLoopEnd[i].set (5);

    // Builds one array member as the text must hold it: each value on its own line indented six
    // spaces, and a comma after the closing bracket unless it is the last member.
    auto column = [] (const char* name, std::vector<int> values, bool last = false)
    {
        juce::String text = "    \"" + juce::String (name) + "\": [\r\n";
        for (size_t s = 0; s < values.size(); ++s)
            text << "      " << values[s] << (s + 1 < values.size() ? ",\r\n" : "\r\n");
        return text + "    ]" + (last ? "\r\n" : ",\r\n");
    };
    // Gives a 64-step column of `fill` with some steps overwritten, e.g. with (0, { { 63, 4095 }
    // }) is 63 zeros and then 4095.
    auto with = [] (int fill, std::initializer_list<std::pair<int, int>> changes)
    {
        std::vector<int> values (64, fill);
        for (auto [step, value] : changes)
            values[(size_t) step] = value;
        return values;
    };

    // A fresh sample has envData step 0 at 15 and all three masks at 1, so those defaults appear
    // in the expected columns beside the edits.
    const auto expected = juce::String ("{\r\n  \"type\": \"Vrell_Sample\",\r\n  \"sample\": {\r\n")
                          + juce::String::fromUTF8 ("    \"name\": \"Lead \\\"A\\\" \\\\ \xc3\xa9\xf0\x9f\x98\x80\\t\",\r\n")
                          + column ("envData", with (0, { { 0, 15 }, { 1, -7 } }))
                          + column ("noiseData", with (0, {}))
                          + column ("valData", with (0, { { 63, 4095 } }))
                          + column ("maskTData", with (1, {}))
                          + column ("maskNData", with (1, {}))
                          + column ("maskEData", with (1, {}))
                          + column ("opsVolData", with (0, {}))
                          + column ("opsToneData", with (0, { { 2, 1 } }))
                          + column ("opsEnvData", with (0, {}))
                          + "    \"loopStart\": 2,\r\n    \"loopEnd\": 5\r\n  }\r\n}";

    const auto text = toJsonText (sampleDocument (bank, i));
    EXPECT_EQ (text, expected);
    // Every line break must be CRLF: once each CRLF is removed, no bare LF may remain.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
}

// Member order is part of the format: the ornament file form carries loop points, the clipboard
// form does not, and the bank form nests 16 sample and 16 ornament objects that carry no type
// member.
TEST (Documents, MembersComeInTheirOrder)
{
    Bank bank;
    const auto ornamentFile = parseJsonText (toJsonText (ornamentFileDocument (bank, 4)));
    EXPECT_EQ (memberNames (ornamentFile), juce::StringArray ({ "type", "name", "ornData", "loopStart", "loopEnd" }));
    EXPECT_EQ (ornamentFile["type"].toString(), "Vrell_Ornament");

    const auto ornamentClip = parseJsonText (toJsonText (ornamentClipboardDocument (bank, 4)));
    EXPECT_EQ (memberNames (ornamentClip), juce::StringArray ({ "type", "name", "ornData" }));

    const auto all = parseJsonText (toJsonText (bankDocument (bank)));
    EXPECT_EQ (memberNames (all), juce::StringArray ({ "type", "samples", "ornaments" }));
    EXPECT_EQ (all["type"].toString(), "Vrell_All");
    ASSERT_EQ (all["samples"].size(), 16);
    ASSERT_EQ (all["ornaments"].size(), 16);
    EXPECT_EQ (memberNames (all["samples"][0]),
               juce::StringArray ({ "name", "envData", "noiseData", "valData", "maskTData", "maskNData", "maskEData",
                                    "opsVolData", "opsToneData", "opsEnvData", "loopStart", "loopEnd" }));
    EXPECT_EQ (memberNames (all["ornaments"][0]), juce::StringArray ({ "name", "ornData", "loopStart", "loopEnd" }));
    EXPECT_EQ (all["ornaments"][0]["name"].toString(), "Ornament #1"); // element 0 is slot 1
    // Default names count from 1, so sample index 15 is named #16.
    EXPECT_EQ (all["samples"][15]["name"].toString(), "Sample #16");
}

// A sample written from index 0 of a fresh bank and read into index 4 of a filled bank brings
// index 0's default name with it, not index 4's.
TEST (Documents, FreshSampleTravelsToAnotherIndex)
{
    Bank source, target;
    banktest::fillDistinct (target, 1);
    // Kept to show that the read touches only the target index.
    const auto neighbour = target.envData[5][0].get();

    ASSERT_TRUE (readSampleText (toJsonText (sampleDocument (source, 0)), target, 4));

    EXPECT_EQ (target.sampleNames.get (4), "Sample #1");
    for (int s = 0; s < kNumSteps; ++s)
    {
        // Only step 0 of a fresh envData column is nonzero (15).
        EXPECT_EQ (target.envData[4][s].get(), s == 0 ? 15 : 0);
        EXPECT_EQ (target.maskTData[4][s].get(), 1);
        EXPECT_EQ (target.maskNData[4][s].get(), 1);
        EXPECT_EQ (target.maskEData[4][s].get(), 1);
        EXPECT_EQ (target.noiseData[4][s].get(), 0);
        EXPECT_EQ (target.ops[4][s][opsEnv].get(), 0);
    }
    EXPECT_EQ (target.sampleLoopStart[4].get(), 0);
    EXPECT_EQ (target.sampleLoopEnd[4].get(), 0);
    EXPECT_EQ (target.sampleNames.get (5), "S1-5"); // the neighbours are untouched
    EXPECT_EQ (target.envData[5][0].get(), neighbour);
}

// Names with quotes, backslashes, multibyte UTF-8, an empty string, 10000 characters, control
// characters and JSON-looking text must survive a whole-bank write and read unchanged.
TEST (Documents, WholeBankRoundTripKeepsOddNames)
{
    Bank source;
    banktest::fillDistinct (source, 2);
    const juce::String odd[] = {
        "say \"hi\"",
        "back\\slash\\",
        juce::String::fromUTF8 ("\xc3\x86\xc3\xb8r\xc3\xb6 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xb9"),
        "",
        juce::String::repeatedString ("x", 10000),
        "tab\there\r\nnew line",
        "{\"type\": \"Vrell_All\"}",
    };
    for (int n = 0; n < (int) std::size (odd); ++n)
    {
        source.sampleNames.set (n, odd[n]);
        // Ornament names go in from slot 16 downward (16 - n for n from 0 to 6), so ornament slot
        // 0 is never set here.
        source.ornamentNames.set (16 - n, odd[n]);
    }

    Bank target;
    ASSERT_TRUE (readBankDocument (parseJsonText (toJsonText (bankDocument (source))), target));
    EXPECT_TRUE (snapshot (target) == snapshot (source));
    EXPECT_EQ (target.sampleNames.get (4).length(), 10000);
}

// Other JSON readers take the documents too: a name's control characters are written as JSON's
// own escapes (BEL, which the framework writes as \a, included), and older files that hold \a
// read as before.
TEST (Documents, ControlCharactersInNamesAreWrittenAsJsonEscapes)
{
    juce::String every;
    // Collects each control character from 0x01 to 0x1F; NUL is left out.
    for (juce::juce_wchar c = 1; c < 0x20; ++c)
        every += juce::String::charToString (c);
    // The first name adds a literal backslash-and-a pair and DEL (0x7F), which lies above the JSON
    // control range; the second holds a lone BEL between letters.
    const juce::String names[] = { every + "\\a" + juce::String::charToString (0x7f), "a\ab" };

    for (const auto& name : names)
    {
        Bank source;
        source.sampleNames.set (2, name);
        const auto text = toJsonText (sampleDocument (source, 2));

        // Every escape in the whole text is one that JSON has, and no raw control is left in a string.
        auto p = text.getCharPointer();
        // A small scanner over the output: outside a string only an opening quote matters; inside,
        // each character is checked and each escape is validated.
        bool inString = false;
        for (auto c = p.getAndAdvance(); c != 0; c = p.getAndAdvance())
        {
            if (! inString)
            {
                inString = c == '"';
                continue;
            }
            EXPECT_GE (static_cast<int> (c), 0x20) << "a raw control character in " << text;
            if (c == '"')
                inString = false;
            else if (c == '\\')
            {
                // After a backslash there must be u with four hex digits or one of JSON's
                // one-letter escapes, so a written \a would fail this check.
                const auto escaped = p.getAndAdvance();
                if (escaped == 'u')
                    for (int i = 0; i < 4; ++i)
                        EXPECT_GE (juce::CharacterFunctions::getHexDigitValue (p.getAndAdvance()), 0) << text;
                else
                    EXPECT_TRUE (juce::String ("\"\\/bfnrt").containsChar (escaped)) << "\\" << juce::String::charToString (escaped);
            }
        }

        Bank target;
        // Reading the text into another index must give back the name exactly.
        ASSERT_TRUE (readSampleDocument (parseJsonText (text), target, 5));
        EXPECT_EQ (target.sampleNames.get (5), name);
    }

    Bank bell;
    bell.sampleNames.set (0, "a\ab\x01");
    EXPECT_TRUE (toJsonText (sampleDocument (bell, 0)).contains (R"("name": "a\u0007b\u0001",)"));

    // As an older version wrote it.
    Bank old;
    // The parser still accepts \a beside the standard escapes and turns it into BEL.
    ASSERT_TRUE (readSampleText (R"({"type": "Vrell_Sample", "sample": {"name": "ring\a\t\u0001"}})", old, 1));
    EXPECT_EQ (old.sampleNames.get (1), "ring\a\t\x01");
}

TEST (Documents, SampleReadingRules)
{
    // Each case reads one sample object into index 4 of a bank whose sample 4 has been
    // scribbled over, then checks what the rules say became of it.
    struct Case
    {
        const char* what;
        juce::String members;
        std::function<void (const Bank&)> check;
    };

    // True when step s still holds the 1000 + s written by the setup loop, i.e. the read left that
    // step alone.
    const auto scribbled = [] (const Bank& b, int s) { return b.envData[4][s].get() == 1000 + s; };

    const Case cases[] = {
        { "63 volume steps change no step but set the name and both loop points",
          "\"name\": \"short\", \"envData\": " + repeated ("3", 63) + ", \"loopEnd\": 9",
          [&] (const Bank& b) {
              // A 63-element envData is refused, yet the name and loopEnd in the same object are
              // still written.
              EXPECT_EQ (b.sampleNames.get (4), "short");
              for (int s = 0; s < 64; ++s)
                  EXPECT_TRUE (scribbled (b, s));
              // The absent noise column keeps its 77 here, unlike the default 0 of the next case,
              // so a refused envData leaves every step column unwritten.
              EXPECT_EQ (b.noiseData[4][0].get(), 77);
              // loopStart is absent and becomes 0 instead of keeping the 31 from setup.
              EXPECT_EQ (b.sampleLoopStart[4].get(), 0);
              EXPECT_EQ (b.sampleLoopEnd[4].get(), 9);
          } },
        { "missing masks become 1, missing noise and ops 0",
          "\"envData\": " + repeated ("2", 64),
          [] (const Bank& b) {
              // With no name member, index 4 gets its default name.
              EXPECT_EQ (b.sampleNames.get (4), "Sample #5");
              for (int s = 0; s < 64; ++s)
              {
                  EXPECT_EQ (b.envData[4][s].get(), 2);
                  EXPECT_EQ (b.maskTData[4][s].get(), 1);
                  EXPECT_EQ (b.maskNData[4][s].get(), 1);
                  EXPECT_EQ (b.maskEData[4][s].get(), 1);
                  EXPECT_EQ (b.noiseData[4][s].get(), 0);
                  EXPECT_EQ (b.ops[4][s][opsVol].get(), 0);
              }
          } },
        { "fractions and numeric strings are cut to their integer; values are not clamped",
          "\"envData\": [7.9, \"7\", 99, -3, \"x\", true, null, [1]" + juce::String::repeatedString (", 0", 56)
              + "], \"loopStart\": 500, \"loopEnd\": \"12\"",
          [] (const Bank& b) {
              // Per element: 7.9 and "7" give 7, 99 and -3 pass without clamping, "x" gives 0,
              // true gives 1, null and the nested array give 0.
              const int expected[] = { 7, 7, 99, -3, 0, 1, 0, 0 };
              for (int s = 0; s < 8; ++s)
                  EXPECT_EQ (b.envData[4][s].get(), expected[s]) << "step " << s;
              EXPECT_EQ (b.sampleLoopStart[4].get(), 500);
              // A numeric string is accepted for a loop point as well.
              EXPECT_EQ (b.sampleLoopEnd[4].get(), 12);
          } },
        { "short columns other than volume are read to their end, then take their defaults",
          "\"envData\": " + repeated ("1", 64) + ", \"noiseData\": " + ramp (10, 1) + ", \"maskTData\": [0, 0, 0]"
              + ", \"opsEnvData\": [], \"valData\": " + ramp (70, 100),
          [] (const Bank& b) {
              for (int s = 0; s < 64; ++s)
              {
                  // noiseData holds 10 values (1 to 10), so steps 10 to 63 take the default 0;
                  // valData's 70 values are read only up to step 63.
                  EXPECT_EQ (b.noiseData[4][s].get(), s < 10 ? s + 1 : 0);
                  EXPECT_EQ (b.maskTData[4][s].get(), s < 3 ? 0 : 1);
                  // An empty opsEnvData leaves every step at 0.
                  EXPECT_EQ (b.ops[4][s][opsEnv].get(), 0);
                  EXPECT_EQ (b.valData[4][s].get(), 100 + s);
              }
          } },
        { "a member of the wrong kind counts as missing",
          "\"name\": 42, \"envData\": " + repeated ("4", 64) + ", \"maskNData\": \"0000\", \"noiseData\": {\"0\": 5}",
          [] (const Bank& b) {
              // A number as the name is taken as its text, while a string mask column and an
              // object noise column count as absent and take their defaults 1 and 0.
              EXPECT_EQ (b.sampleNames.get (4), "42");
              EXPECT_EQ (b.maskNData[4][0].get(), 1);
              EXPECT_EQ (b.noiseData[4][0].get(), 0);
          } },
        { "numbers beyond the cell's range saturate",
          "\"envData\": [1e20, -1e20, 1e999, 12345678901234" + juce::String::repeatedString (", 0", 60) + "]",
          [] (const Bank& b) {
              // 1e999 and 12345678901234 likewise end at the maximum, as the later checks show.
              EXPECT_EQ (b.envData[4][0].get(), std::numeric_limits<int32_t>::max());
              EXPECT_EQ (b.envData[4][1].get(), std::numeric_limits<int32_t>::min());
              EXPECT_EQ (b.envData[4][2].get(), std::numeric_limits<int32_t>::max());
              EXPECT_EQ (b.envData[4][3].get(), std::numeric_limits<int32_t>::max());
          } },
    };

    // Each case starts from a fresh bank whose index 4 holds non-default values, so untouched,
    // defaulted and written cells can be told apart.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Bank bank;
        for (int s = 0; s < 64; ++s)
        {
            bank.envData[4][s].set (1000 + s);
            bank.noiseData[4][s].set (77);
            bank.maskNData[4][s].set (0);
        }
        bank.sampleLoopStart[4].set (31);
        bank.sampleLoopEnd[4].set (32);

        ASSERT_TRUE (readSampleText (sampleText (c.members), bank, 4));
        c.check (bank);
    }
}

TEST (Documents, OrnamentReadingRulesDependOnTheSource)
{
    // Offsets run from -10 to 53, so each step is distinct and negative values are covered; the
    // loop points are 5 and 6.
    const auto ornament = "\"ornData\": " + ramp (64, -10) + ", \"loopStart\": 5, \"loopEnd\": 6";

    Bank file, clip, all;
    // Preset loop points 20 and 30 show which readers write loop points.
    for (auto* bank : { &file, &clip, &all })
    {
        bank->ornamentLoopStart[3].set (20);
        bank->ornamentLoopEnd[3].set (30);
    }

    ASSERT_TRUE (readOrnamentFileDocument (parseJsonText ("{\"type\": \"Vrell_Ornament\", " + ornament + "}"), file, 3));
    ASSERT_TRUE (readOrnamentClipboardDocument (parseJsonText ("{\"type\": \"Vrell_Ornament\", " + ornament + "}"), clip, 3));
    // The bank form takes 16 ornament objects in one array, element 0 being slot 1, so slot 3 is
    // element 2.
    const auto bankText = "{\"type\": \"Vrell_All\", \"ornaments\": " + repeated ("{" + ornament + "}", 16) + "}";
    ASSERT_TRUE (readBankDocument (parseJsonText (bankText), all));

    // Without a name member, the file and clipboard readers set an empty name, while the bank
    // reader gives the default name.
    EXPECT_EQ (file.ornamentNames.get (3), "");
    EXPECT_EQ (clip.ornamentNames.get (3), "");
    EXPECT_EQ (all.ornamentNames.get (3), "Ornament #3");
    for (auto* bank : { &file, &clip, &all })
        for (int s = 0; s < 64; ++s)
            EXPECT_EQ (bank->ornData[3][s].get(), s - 10);

    EXPECT_EQ (file.ornamentLoopStart[3].get(), 5);
    EXPECT_EQ (file.ornamentLoopEnd[3].get(), 6);
    EXPECT_EQ (clip.ornamentLoopStart[3].get(), 20); // the clipboard form leaves loop points alone
    EXPECT_EQ (clip.ornamentLoopEnd[3].get(), 30);
    EXPECT_EQ (all.ornamentLoopStart[3].get(), 5);

    // Offsets need exactly 64 elements; the name still changes.
    Bank shortOffsets;
    shortOffsets.ornData[2][0].set (9);
    // 65 offsets are refused just like too few.
    ASSERT_TRUE (readOrnamentFileDocument (parseJsonText ("{\"type\": \"Vrell_Ornament\", \"name\": \"n\", \"ornData\": " + ramp (65, 1) + "}"), shortOffsets, 2));
    EXPECT_EQ (shortOffsets.ornData[2][0].get(), 9);
    EXPECT_EQ (shortOffsets.ornamentNames.get (2), "n");
    // The absent loopEnd is still written as 0 although the offsets were refused.
    EXPECT_EQ (shortOffsets.ornamentLoopEnd[2].get(), 0);
}

// Each list in a bank document is judged alone: a 15-element samples list is skipped whole while
// the ornaments list is still read, and a bad ornament element skips only its own slot.
TEST (Documents, WholeBankListsAreCheckedApartFromEachOther)
{
    Bank source;
    banktest::fillDistinct (source, 3);
    auto document = parseJsonText (toJsonText (bankDocument (source)));
    // Removing one element leaves the samples list 15 long.
    document["samples"].getArray()->remove (15);
    document["ornaments"].getArray()->set (2, "not an object");

    Bank target;
    const auto before = snapshot (target);
    ASSERT_TRUE (readBankDocument (document, target));

    for (int i = 0; i < kNumSamples; ++i)
        EXPECT_EQ (target.sampleNames.get (i), before.names[(size_t) i]);
    // envData step 0 is still the fresh default 15.
    EXPECT_EQ (target.envData[0][0].get(), 15);
    EXPECT_EQ (target.ornamentNames.get (1), "O3-1");
    EXPECT_EQ (target.ornamentNames.get (3), "Ornament #3"); // the non-object element left slot 3 alone
    EXPECT_EQ (target.ornData[3][5].get(), 0);
    EXPECT_EQ (target.ornData[4][5].get(), source.ornData[4][5].get());
    // Ornament slot 0 is not in the ornaments array, so it keeps the fresh bank's name.
    EXPECT_EQ (target.ornamentNames.get (0), "DISABLED");
}

// A reader returns false and writes nothing for text that is not its own kind.
TEST (Documents, ForeignDocumentsChangeNothing)
{
    Bank source;
    banktest::fillDistinct (source, 4);
    const auto sampleDoc = toJsonText (sampleDocument (source, 1));
    const auto ornamentDoc = toJsonText (ornamentFileDocument (source, 1));
    const auto allDoc = toJsonText (bankDocument (source));

    // Variants: the type in the wrong case, the type removed, the type as an array, the document
    // wrapped in an array, the text cut short, non-JSON text and empty text.
    const juce::String foreign[] = {
        sampleDoc.replace ("Vrell_Sample", "vrell_sample"),
        sampleDoc.replace ("\"type\": \"Vrell_Sample\",", ""),
        sampleDoc.replace ("\"Vrell_Sample\"", "[\"Vrell_Sample\"]"),
        "[" + sampleDoc + "]",
        sampleDoc.dropLastCharacters (1),
        "plain words",
        "",
    };

    Bank target;
    const auto before = snapshot (target);
    for (const auto& text : foreign)
        EXPECT_FALSE (readSampleText (text, target, 2)) << text.substring (0, 60);

    // Each reader takes only its own kind.
    EXPECT_FALSE (readSampleText (allDoc, target, 2));
    EXPECT_FALSE (readSampleText (ornamentDoc, target, 2));
    EXPECT_FALSE (readOrnamentClipboardDocument (parseJsonText (sampleDoc), target, 2));
    EXPECT_FALSE (readOrnamentFileDocument (parseJsonText (allDoc), target, 2));
    EXPECT_FALSE (readBankDocument (parseJsonText (sampleDoc), target));
    // Slot 0 is in no document.
    EXPECT_FALSE (readOrnamentFileDocument (parseJsonText (ornamentDoc), target, 0));
    // None of the refused reads above may have changed any cell or name.
    EXPECT_TRUE (snapshot (target) == before);

    // A sample document without a usable "sample" is still a sample document, but changes nothing.
    EXPECT_TRUE (readSampleText ("{\"type\": \"Vrell_Sample\", \"sample\": [1]}", target, 2));
    EXPECT_TRUE (snapshot (target) == before);
}

// The parser must return void for nesting deeper than its limit, numbers beyond range, a minus
// with no digits and malformed UTF-8, and must still accept input that stays within those bounds.
TEST (Documents, HostileTextIsTurnedAwayOrReadSafely)
{
    const juce::String hostile[] = {
        juce::String::repeatedString ("[", 100000),
        juce::String::repeatedString ("{\"a\":", 5000),
        "[99999999999999999999]",
        "[-9223372036854775808]",
        "[1e99999999999999]",
        "[1.5E+2147483648]",
        "[-x]",
        "[- ]",
        juce::String::fromUTF8 ("{\"type\": \"Vrell_Sample\", \"sample\": {\"envData\": [-\xc3\xa9]}}"),
        // A sequence cut short at the end, which the framework would step over the terminator with.
        juce::String::fromUTF8 ("[1, \xe0\x89", 6),
        // Overlong sequences (a longer form than the value needs), which the framework's string
        // copies would write past their end with, and a value beyond U+10FFFF.
        juce::String::fromUTF8 ("[\"\xe0\x90\x8d\"]"),
        juce::String::fromUTF8 ("[\"\xc0\xaf\"]"),
        juce::String::fromUTF8 ("[\"\xf0\x80\x80\xaf\"]"),
        juce::String::fromUTF8 ("[\"\xf4\x90\x80\x80\"]"),
    };

    for (const auto& text : hostile)
        EXPECT_TRUE (parseJsonText (text).isVoid()) << text.substring (0, 40);

    // What the framework reads safely still reads: long fractions, large in-range numbers,
    // whitespace after a minus sign, nesting within the limit.
    const juce::String fine[] = {
        "[0.12345678901234567890123456789]",
        "[9223372036854775807, -9223372036854775807]",
        "[- 5, 1e-999999999, 0000000000000000000000001]",
        juce::String::repeatedString ("[", kMaxJsonNesting) + juce::String::repeatedString ("]", kMaxJsonNesting),
        "[\"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\", '99999999999999999999999e9999999999']",
        juce::String::fromUTF8 ("[\"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9 \xf4\x8f\xbf\xbf\"]"),
    };

    // Exactly kMaxJsonNesting levels must still parse, and brackets inside a string do not count
    // toward the limit.
    for (const auto& text : fine)
        EXPECT_TRUE (parseJsonText (text).isArray()) << text.substring (0, 40);

    // Whitespace between a minus sign and its digits is allowed, so "- 5" reads as -5.
    EXPECT_EQ (toCellValue (parseJsonText ("[- 5]")[0]), -5);
}

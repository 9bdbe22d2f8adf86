// The helpers every reader relies on for numbers and texts.
#include "fileinfo/rounding.h"
#include "fileinfo/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    const std::pair<double, int64_t> cases[] = {
        {0.5, 0},   {1.5, 2},    {2.5, 2},    {3.5, 4},     {-0.5, 0},      {-1.5, -2},
        {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {127.7, 128}, {-127.7, -128}, {0.0, 0},
    };
    for (const auto &[value, rounded] : cases)
        EXPECT_EQ(RoundHalfEven(value), rounded) << value;
}

TEST(RoundHalfEven, ValuesOutsideTheRangeAreClampedAndNanIsZero)
{
    EXPECT_EQ(RoundHalfEven(1e300), INT64_MAX);
    EXPECT_EQ(RoundHalfEven(-1e300), INT64_MIN);
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::infinity()), INT64_MAX);
    EXPECT_EQ(RoundHalfEven(std::nan("")), 0);
}

TEST(ParseInteger, AcceptsWholeDecimalOrHexadecimalTexts)
{
    const std::pair<const char *, std::optional<int32_t>> cases[] = {
        {"5", 5},
        {"07", 7},
        {"  12", 12},
        {"-3", -3},
        {"+4", 4},
        {"$1F", 31},
        {"x10", 16},
        {"0x10", 16},
        {"-$10", -16},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"$FFFFFFFF", -1},
        {"", std::nullopt},
        {"A5", std::nullopt},
        {"7a", std::nullopt},
        {"5 ", std::nullopt},
        {"-", std::nullopt},
        {"0x", std::nullopt},
        {"2147483648", std::nullopt},
        {"$100000000", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(ParseInteger(text), value) << '"' << text << '"';
}

TEST(TextEncoding, EightBitTextIsKeptAsUtf8OrTakenAsWindows1252)
{
    const std::pair<const char *, const char *> cases[] = {
        {"plain", "plain"},
        {"Caf\xC3\xA9", "Caf\xC3\xA9"}, // valid UTF-8 stays
        {"Caf\xE9", "Caf\xC3\xA9"},     // Latin-1 letters are Windows-1252's too
        // What Windows taggers write for quotes, dashes and ellipses.
        {"Don\x92t \x93Stop\x94 \x96 \x85", "Don\xE2\x80\x99t \xE2\x80\x9CStop\xE2\x80\x9D \xE2\x80\x93 \xE2\x80\xA6"},
        {"\x80\x9F", "\xE2\x82\xAC\xC5\xB8"},
        // The five bytes Windows-1252 leaves unassigned keep their Latin-1 meaning.
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        {"\xC3\xA9\xFF", "\xC3\x83\xC2\xA9\xC3\xBF"},     // one stray byte: all 8-bit
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"}, // an encoded surrogate is not UTF-8
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                 // nor is an overlong form
    };
    for (const auto &[text, utf8] : cases)
        EXPECT_EQ(EightBitToUtf8(text), utf8) << text;
}

TEST(TextEncoding, AUtf8TextCutInItsLastCharacterKeepsItsWholeCharacters)
{
    const std::pair<const char *, const char *> cases[] = {
        {"\xCE\xB1\xCE\xB2\xCE", "\xCE\xB1\xCE\xB2"}, // a two-byte character cut after its lead
        {"\xCE\xB1 \xE2\x82", "\xCE\xB1 "},           // a three-byte one after two bytes
        {"\xCE\xB1\xF0\x9F\x8E", "\xCE\xB1"},         // a four-byte one after three
        // With no whole multi-byte character before it, the last byte is an
        // 8-bit letter as likely as a cut character: it stays a letter.
        {"Caf\xE9", "Caf\xC3\xA9"},
        {"Caf\xC3", "Caf\xC3\x83"},
        // A fault before the end is no cut.
        {"\xCE\xB1\xFF\xCE", "\xC3\x8E\xC2\xB1\xC3\xBF\xC3\x8E"},
    };
    for (const auto &[text, utf8] : cases)
        EXPECT_EQ(EightBitToUtf8(text), utf8) << text;
}

TEST(TextEncoding, Utf16PairsAreCombinedAndLoneSurrogatesReplaced)
{
    EXPECT_EQ(Utf16ToUtf8(u"A\u00FF\u20AC"), "A\xC3\xBF\xE2\x82\xAC");
    EXPECT_EQ(Utf16ToUtf8(u"\U0001F3B5"), "\xF0\x9F\x8E\xB5");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD83C)) + u"x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xDF75))), "\xEF\xBF\xBD");
}

TEST(TextEncoding, PrefixCountsCharactersNotBytes)
{
    EXPECT_EQ(Utf8Prefix("2004-05-01", 4), "2004");
    EXPECT_EQ(Utf8Prefix("\xC3\xA9t\xC3\xA9s", 2), "\xC3\xA9t");
    EXPECT_EQ(Utf8Prefix("ab", 4), "ab");
}

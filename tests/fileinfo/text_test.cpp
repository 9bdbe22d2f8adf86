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

TEST(TextEncoding, EightBitTextIsKeptAsUtf8OrTakenAsLatin1)
{
    EXPECT_EQ(EightBitToUtf8("plain"), "plain");
    EXPECT_EQ(EightBitToUtf8("Caf\xC3\xA9"), "Caf\xC3\xA9");               // valid UTF-8 stays
    EXPECT_EQ(EightBitToUtf8("Caf\xE9"), "Caf\xC3\xA9");                   // Latin-1
    EXPECT_EQ(EightBitToUtf8("\xC3\xA9\xFF"), "\xC3\x83\xC2\xA9\xC3\xBF"); // one stray byte: all Latin-1
    EXPECT_EQ(EightBitToUtf8("\xED\xA0\x80"), "\xC3\xAD\xC2\xA0\xC2\x80"); // an encoded surrogate is not UTF-8
    EXPECT_EQ(EightBitToUtf8("\xC0\xAF"), "\xC3\x80\xC2\xAF");             // nor is an overlong form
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

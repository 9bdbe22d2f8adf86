/*
 * Tests TryStrToInt and StrToIntDef on one table. Accepted forms are decimal with an optional sign
 * and leading spaces, and hexadecimal with $, x, X or 0x, where the whole text must be consumed.
 * Hexadecimal fills all 32 bits, so $FFFFFFFF gives -1, while decimal 2147483648 is out of range.
 */
#include "platform/int_conversion.h"

#include <gtest/gtest.h>

#include <optional>

using namespace olvex::platform;

TEST(IntConversion, AcceptsDecimalAndHexadecimalAsAWhole)
{
    struct Case {
        const char *text;
        // nullopt marks text that must be rejected.
        std::optional<std::int32_t> value;
    };
    const Case cases[] = {
        {"0", 0},
        {"444", 444},
        {"  286", 286}, // leading spaces
        {"-1", -1},
        {"+15", 15},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"$1F", 31},
        {"x1f", 31},
        {"X10", 16},
        {"0x10", 16},
        {"0X7fffffff", 2147483647},
        {"$FFFFFFFF", -1}, // hexadecimal uses all 32 bits
        {"-$10", -16},
        {" -0x10", -16},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"12 ", std::nullopt}, // trailing space
        {"12a", std::nullopt},
        {"1.5", std::nullopt},
        {"\t5", std::nullopt}, // only spaces lead
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$100000000", std::nullopt},
        {"--1", std::nullopt},
        {"$-1", std::nullopt},
        {"0x0x1", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case &c : cases) {
        // The sentinel 12345 is compared only when the conversion succeeds. StrToIntDef must then
        // give the same number, or -7 on rejection.
        std::int32_t value = 12345;
        EXPECT_EQ(TryStrToInt(c.text, value), c.value.has_value()) << '"' << c.text << '"';
        if (c.value) {
            EXPECT_EQ(value, *c.value) << '"' << c.text << '"';
        }
        EXPECT_EQ(StrToIntDef(c.text, -7), c.value.value_or(-7)) << '"' << c.text << '"';
    }
}

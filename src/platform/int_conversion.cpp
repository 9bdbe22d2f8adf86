/*
 * Converts text to a signed 32-bit integer. TryStrToInt skips leading spaces and the sign, then
 * picks the hexadecimal or the decimal parser by the prefix, and that parser must consume every
 * remaining character. StrToIntDef turns a failure into the fallback.
 */
#include "platform/int_conversion.h"

#include <limits>

namespace olvex::platform {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Hexadecimal digits fill up to 32 bits; the bit pattern is the value.
bool ParseHex(std::string_view digits, bool negative, std::int32_t &value)
{
    if (digits.empty())
        return false;
    std::uint32_t bits = 0;
    for (char c : digits) {
        const int digit = HexDigit(c);
        // The check comes before the shift so a ninth significant digit cannot overflow. After
        // "FFFFFFF" bits is exactly 0x0FFFFFFF and an eighth digit still fits, but after eight
        // digits bits exceeds it unless the first digits were zeros.
        if (digit < 0 || bits > 0x0FFFFFFFu)
            return false;
        bits = bits << 4 | static_cast<std::uint32_t>(digit);
    }
    if (negative)
        bits = 0u - bits;
    value = static_cast<std::int32_t>(bits);
    return true;
}

bool ParseDecimal(std::string_view digits, bool negative, std::int32_t &value)
{
    if (digits.empty())
        return false;
    const std::uint32_t limit = negative ? 2147483648u : 2147483647u;
    std::uint32_t magnitude = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        const std::uint32_t digit = static_cast<std::uint32_t>(c - '0');
        // For "-2147483648" the last step has magnitude 214748364 and digit 8. (2147483648 - 8) /
        // 10 is 214748364, so the digit fits. Without the sign the limit gives 214748363, and the
        // same digit overflows.
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    value = negative ? static_cast<std::int32_t>(0u - magnitude) : static_cast<std::int32_t>(magnitude);
    return true;
}

} // namespace

bool TryStrToInt(std::string_view text, std::int32_t &value)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::string_view rest = text.substr(i);
    if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X'))
        return ParseHex(rest.substr(1), negative, value);
    if (rest.starts_with("0x") || rest.starts_with("0X"))
        return ParseHex(rest.substr(2), negative, value);
    return ParseDecimal(rest, negative, value);
}

std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback)
{
    std::int32_t value = 0;
    return TryStrToInt(text, value) ? value : fallback;
}

} // namespace olvex::platform

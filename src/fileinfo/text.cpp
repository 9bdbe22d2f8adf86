/*
 * Converts tag text to UTF-8, trims control characters and parses integers. EightBitToUtf8 first
 * checks the whole text with IsValidUtf8, which walks it one sequence at a time through
 * Utf8SequenceLength. Failing that, CutUtf8Length accepts valid UTF-8 whose last character is cut
 * short. Anything else is mapped byte by byte through the code-page table. AppendUtf8 is the one
 * encoder behind both the 8-bit and the UTF-16 paths, so its surrogate and range checks hold for
 * every output.
 */
#include "fileinfo/text.h"

#include <algorithm>
#include <type_traits>

namespace {

template <typename Char> bool IsControlOrSpace(Char c)
{
    // Casting to the unsigned type first keeps bytes of 0x80 and above from turning negative and
    // counting as controls: char 0xE9 compares as 233, not -23.
    return static_cast<uint32_t>(static_cast<std::make_unsigned_t<Char>>(c)) <= 32;
}

// The length of the valid UTF-8 sequence at the start of text, or 0.
size_t Utf8SequenceLength(std::string_view text)
{
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    // The caller must pass a non-empty text; IsValidUtf8 only calls this while text remains.
    const uint8_t lead = byte(0);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    uint32_t codePoint = 0;
    // Leads 0xC0 and 0xC1 can only start overlong two-byte forms, and leads from 0xF5 up would
    // pass U+10FFFF, so both fall to the final branch and give 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid.
    if (text.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        codePoint = codePoint << 6 | (byte(i) & 0x3F);
    }
    // The smallest code point each length may carry. Example: E0 80 80 decodes to 0, below 0x800,
    // so it is rejected as overlong.
    const uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < shortest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

// Windows-1252 from 0x80 to 0x9F. The five bytes the code page leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their Latin-1 meaning.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// A fixed-size field (an ID3v1 title, the start of a long frame) may cut
// UTF-8 text inside its last character. Such a text is UTF-8 up to a lead
// byte and some of its continuation bytes at the very end; it is taken as
// UTF-8 without them only when it holds another multi-byte character
// before, since a single 8-bit letter at the end ("Caf\xE9") looks the same.
// Gives the length of the whole characters, or npos.
size_t CutUtf8Length(std::string_view text)
{
    // A cut character leaves at most three bytes, its lead included, so looking back three bytes
    // is enough to find that lead.
    size_t start = text.size();
    for (size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto byte = static_cast<uint8_t>(text[text.size() - back]);
        if ((byte & 0xC0) != 0x80) {
            start = text.size() - back;
            break;
        }
    }
    // Either the text is empty or its last three bytes are all continuation bytes; neither is a
    // single cut character.
    if (start == text.size())
        return std::string_view::npos;
    const std::string_view tail = text.substr(start);
    const auto lead = static_cast<uint8_t>(tail[0]);
    const size_t needed = lead >= 0xC2 && lead <= 0xDF ? 2
        : lead >= 0xE0 && lead <= 0xEF                 ? 3
        : lead >= 0xF0 && lead <= 0xF4                 ? 4
                                                       : 0;
    // A tail as long as its lead asks for, or a lead that starts no sequence (needed 0), means the
    // text is invalid for another reason.
    if (needed <= tail.size())
        return std::string_view::npos; // not a character cut short
    const std::string_view whole = text.substr(0, start);
    const bool multiByte = std::any_of(whole.begin(), whole.end(),
                                       [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
    // Example: "\xC3\xA9t\xC3" gives start 3, and "\xC3\xA9t" is valid with a multi-byte
    // character, so 3 is returned; "Caf\xE9" has none and gives npos.
    return multiByte && IsValidUtf8(whole) ? start : std::string_view::npos;
}

} // namespace

std::string_view TrimControl(std::string_view text)
{
    while (!text.empty() && IsControlOrSpace(text.front()))
        text.remove_prefix(1);
    return TrimControlRight(text);
}

std::string_view TrimControlRight(std::string_view text)
{
    while (!text.empty() && IsControlOrSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::u16string_view TrimControl(std::u16string_view text)
{
    while (!text.empty() && IsControlOrSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsControlOrSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// An empty text counts as valid.
bool IsValidUtf8(std::string_view text)
{
    while (!text.empty()) {
        const size_t length = Utf8SequenceLength(text);
        if (length == 0)
            return false;
        text.remove_prefix(length);
    }
    return true;
}

std::string EightBitToUtf8(std::string_view text)
{
    // Checked first, so ASCII and proper UTF-8 never reach the cut check or the code-page mapping.
    if (IsValidUtf8(text))
        return std::string(text);
    if (const size_t cut = CutUtf8Length(text); cut != std::string_view::npos)
        return std::string(text.substr(0, cut));
    std::string out;
    // Each table entry is a char16_t and every other byte is below 0x100, so one byte never needs
    // more than three UTF-8 bytes.
    out.reserve(text.size() * 3);
    for (const char c : text) {
        const auto byte = static_cast<uint8_t>(c);
        // Bytes 0x80 to 0x9F go through the table; every other byte becomes the code point of
        // equal value, so 0xE9 gives U+00E9.
        AppendUtf8(out, byte >= 0x80 && byte <= 0x9F ? Windows1252High[byte - 0x80] : byte);
    }
    return out;
}

void AppendUtf8(std::string &out, char32_t codePoint)
{
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        codePoint = 0xFFFD;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        // Example: U+00E9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
        out += static_cast<char>(0xC0 | codePoint >> 6);
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | codePoint >> 12);
        out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | codePoint >> 18);
        out += static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    // One byte per unit is only a lower bound; longer output grows the string.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            AppendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else {
            AppendUtf8(out, unit); // a lone surrogate turns into U+FFFD there
        }
    }
    return out;
}

std::string_view Utf8Prefix(std::string_view text, size_t count)
{
    size_t end = 0;
    // Each step passes one byte and the continuation bytes after it. Example: "h\xC3\xA9llo" with
    // count 2 ends at 3, giving "h\xC3\xA9"; count 0 gives an empty view.
    for (; end < text.size() && count > 0; --count) {
        ++end;
        while (end < text.size() && (static_cast<uint8_t>(text[end]) & 0xC0) == 0x80)
            ++end;
    }
    return text.substr(0, end);
}

std::string UpperCaseAscii(std::string_view text)
{
    // Only ASCII letters change; bytes of multi-byte UTF-8 characters are 0x80 or above and stay
    // as they are.
    std::string out(text);
    for (char &c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::optional<int32_t> ParseInteger(std::string_view text)
{
    // Only leading spaces are skipped. A trailing space, or a sign after the hex prefix, meets the
    // digit loop and makes the text invalid.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && (text.front() == '$' || text.front() == 'x' || text.front() == 'X')) {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Rejects an empty text and a sign or prefix with no digits after it.
    if (text.empty())
        return std::nullopt;
    // Hexadecimal digits may fill all 32 bits (as $FFFFFFFF); decimal ones
    // must stay within the signed range.
    const uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    uint64_t value = 0;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        // Checked after every digit, so before each step the value is at most 0xFFFFFFFF and times
        // 16 plus 15 cannot overflow 64 bits.
        if (value > limit)
            return std::nullopt;
    }
    // The sign is applied in unsigned arithmetic and the low 32 bits are reinterpreted:
    // "-2147483648" gives 0x80000000, INT32_MIN, and "$FFFFFFFF" gives -1.
    const auto bits = static_cast<uint32_t>(negative ? 0 - value : value);
    return static_cast<int32_t>(bits);
}

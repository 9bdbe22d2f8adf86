// Text helpers shared by the tag readers. Every text the readers hand out is
// UTF-8: 8-bit text stays as it is when it is valid UTF-8 (a character cut
// short at its end is dropped) and is taken as Windows-1252, the code page
// Western Windows taggers write, otherwise; UTF-16 is converted with its
// surrogate pairs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Removes the characters whose code is 32 or below (spaces, controls, NULs)
// at both ends, or at the end only.
std::string_view TrimControl(std::string_view text);
std::string_view TrimControlRight(std::string_view text);
std::u16string_view TrimControl(std::u16string_view text);

bool IsValidUtf8(std::string_view text);
std::string EightBitToUtf8(std::string_view text);
// Appends one code point; surrogates and values past U+10FFFF become U+FFFD.
void AppendUtf8(std::string &out, char32_t codePoint);
// Pairs of surrogates are combined; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
// The first `count` characters (code points) of a UTF-8 text.
std::string_view Utf8Prefix(std::string_view text, size_t count);

std::string UpperCaseAscii(std::string_view text);

// A whole text as a signed 32-bit integer: leading spaces, an optional sign,
// then decimal digits, or hexadecimal digits after "$", "x" or "0x". Nothing
// may follow the digits; no value for anything else or out of range.
std::optional<int32_t> ParseInteger(std::string_view text);

// The project's one text-to-integer conversion (used by the INI reader and
// anything else that takes integers from text).
//
// Accepted: optional leading spaces, an optional sign ("+" or "-"), then
// either decimal digits or hexadecimal digits after a "$", "x"/"X" or
// "0x"/"0X" prefix. The whole text must convert: trailing characters
// (trailing spaces included), an empty text or a lone prefix fail. Decimal
// values must fit a signed 32-bit integer; hexadecimal values may use all 32
// bits ("$FFFFFFFF" is -1), and a minus sign negates them.
#pragma once

#include <cstdint>
#include <string_view>

namespace olvex::platform {

// True and `value` set when the whole text converts; false otherwise.
// Thread: any (pure function).
bool TryStrToInt(std::string_view text, std::int32_t &value);

// The converted value, or `fallback` when the text does not convert.
std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback);

} // namespace olvex::platform

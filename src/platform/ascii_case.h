// Name comparison without regard to ASCII case, as the INI routines, the
// registry and file names on Windows compare. Bytes outside ASCII (UTF-8
// sequences) must match exactly; no locale is involved.
#pragma once

#include <string_view>

namespace olvex::platform {

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

} // namespace olvex::platform

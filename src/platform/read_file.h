// Inside the platform layer only: reading a whole state file.
#pragma once

#include <string>
#include <system_error>

namespace olvex::platform::detail {

// Appends the file's bytes to `text`; the system's error on failure (ENOENT
// for a missing file).
std::error_code ReadWholeFile(const std::string &path, std::string &text);

} // namespace olvex::platform::detail

// Inside the platform layer only: reading a whole state file.
#pragma once

#include <string>
#include <system_error>

namespace olvex::platform::detail {

// Appends the file's bytes to `text`; the system's error on failure (ENOENT
// for a missing file). Only a regular file is read: a folder gives EISDIR,
// and a FIFO or a device under a state file's name gives NotARegularFile at
// once, without waiting on a writer that may never come.
std::error_code ReadWholeFile(const std::string &path, std::string &text);

// The error of a name that is not a regular file ("Not a regular file").
std::error_code NotARegularFile();

} // namespace olvex::platform::detail

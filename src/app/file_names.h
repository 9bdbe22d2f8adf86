// The rules the playlist applies to a file's path: its extension, the name
// it is shown under, and whether the list files can keep it.
#pragma once

#include <string>
#include <string_view>

namespace olvex::app {

// The text from the last "." after the last "/", the "." included; empty
// when the file name has no ".".
std::string FileExtension(std::string_view path);

// The file name without its folder and without its extension.
std::string DisplayName(std::string_view path);

// Whether `path` survives a round trip through a list file, which keeps one
// entry per line and ends its text at a NUL: a path holding CR, LF or NUL
// would come back as several entries (or cut short) and put the display list
// and the path list out of step.
bool StorablePath(std::string_view path);

} // namespace olvex::app

// The rules the playlist applies to a file's path: its extension, the name
// it is shown under, and whether the list files can keep it.
#pragma once

#include <string>
#include <string_view>

namespace olvex::app {

// The text from the last "." after the last "/", the "." included; empty
// when the file name has no ".".
std::string FileExtension(std::string_view path);

// The file name without its folder and without its extension, as text
// (see DisplayText).
std::string DisplayName(std::string_view path);

// A file name's bytes as UTF-8 text: as they are when they are UTF-8, else
// read as Windows-1252 (its five unassigned bytes as Latin-1), as names
// written on Western Windows systems are.
std::string DisplayText(std::string_view bytes);

// Whether the file's name says it is a song the playlist takes: ".mp3" in
// any case.
bool IsSongFileName(std::string_view path);

// Whether `path` survives a round trip through a list file, which keeps one
// entry per line and ends its text at a NUL: a path holding CR, LF or NUL
// would come back as several entries (or cut short) and put the display list
// and the path list out of step.
bool StorablePath(std::string_view path);

} // namespace olvex::app

// Where the saved state lives: the folder "options" beside the program, with
// Ini.ini (window position, player position, volume), List.ini (playlist
// marker, selected entry, playing state), 1.txt (display names) and 2.txt
// (full paths).
#pragma once

#include <string>

namespace olvex::app {

// The path of a file of the options folder.
std::string OptionsFile(const std::string &name);

// Creates the options folder when it is missing, so that a fresh install can
// keep its state. A folder that cannot be made is left to the write that
// follows, which reports the file it could not write.
void CreateOptionsFolder();

} // namespace olvex::app

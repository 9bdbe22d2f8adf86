// Where the saved state lives: Ini.ini (window position, player position,
// volume), List.ini (playlist marker, selected entry, playing state), 1.txt
// (display names) and 2.txt (full paths). A portable program folder keeps
// them in "options" beside the program; an install the user cannot write to
// (a system-wide one) keeps them in the user's configuration folder.
#pragma once

#include <string>

namespace olvex::app {

// The folder of the saved state: "options" beside the program when that
// folder is writable, or is missing from a writable program folder;
// otherwise the player's folder in $XDG_CONFIG_HOME (~/.config/olvex-player).
std::string StateFolder();

// The path of a file of the state folder.
std::string OptionsFile(const std::string &name);

// Creates the state folder when it is missing, so that a fresh install can
// keep its state. A folder that cannot be made is left to the write that
// follows, which reports the file it could not write.
void CreateOptionsFolder();

} // namespace olvex::app

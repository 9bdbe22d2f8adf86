// Where the saved state lives: Ini.ini (window position, player position,
// volume), List.ini (playlist marker, selected entry, playing state), 1.txt
// (display names) and 2.txt (full paths). A portable program folder keeps
// them in "options" beside the program; an install the user cannot write to
// (a system-wide one) keeps them in the user's configuration folder.
#pragma once

#include <string>
#include <vector>

namespace olvex::app {

// The folder of the saved state: "options" beside the program when that
// folder is writable, or is missing from a writable program folder;
// otherwise the player's folder in $XDG_CONFIG_HOME (~/.config/olvex-player).
std::string StateFolder();

// The path of a file of the state folder.
std::string OptionsFile(const std::string &name);

// The settings files (Ini.ini, List.ini) whose names something other than a
// regular file holds (a FIFO, a folder, a device): they read as empty and are
// reported once, so that a start never waits on one.
std::vector<std::string> IrregularSettingsFiles();

// Creates the state folder when it is missing, so that a fresh install can
// keep its state. A folder that cannot be made is left to the write that
// follows, which reports the file it could not write.
void CreateOptionsFolder();

// The mark of a run in progress, "running" in the options folder: made once
// the program knows it is the only instance, removed when it ends in an
// orderly way. Finding it at start-up means the last run ended otherwise (a
// crash, SIGKILL). Both are best effort: a folder that cannot be written
// leaves no mark.
bool LastRunEndedOrderly();
void MarkRunInProgress();
void MarkRunEnded();

} // namespace olvex::app

// Files handed from a second start to the running player ("Open with" while
// the player runs). The paths travel in a file of the user's runtime folder
// named after the sending process ("open-<pid>"), and a registered message to
// the running player's main window names the sender: the message carries a
// number, never an address, and the paths arrive byte for byte.
//
// Thread: the GUI thread.
#pragma once

#include <string>
#include <vector>

#include "platform/message_window.h"

namespace olvex::app {

// The message the running player's main window gets: wParam is the sending
// process's id.
platform::UINT HandOverMessage();

// Hands `paths` (relative ones made absolute here) to the player whose
// application window is `runningApplication`; with no paths it only asks it
// to come up. False when its main window cannot be reached.
bool HandOverFiles(platform::HWND runningApplication, const std::vector<std::string> &paths);

// Takes the paths process `sender` handed over: the file goes once read.
// Empty for none (or an unreadable hand-over).
std::vector<std::string> TakeHandedOverFiles(platform::WPARAM sender);

} // namespace olvex::app

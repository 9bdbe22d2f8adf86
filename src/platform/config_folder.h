// The player's folder in the user's configuration folder: where the settings
// store lives, and the saved state of an install the user cannot write to.
#pragma once

#include <string>
#include <system_error>

namespace olvex::platform {

// "$XDG_CONFIG_HOME/olvex-player", or "~/.config/olvex-player" when
// XDG_CONFIG_HOME is unset, empty or not an absolute path. Not created.
// Thread: any.
std::string ConfigFolder();

// Creates `folder` and the folders above it as needed, each new one with mode
// 0700 (the user's own settings). An error when one cannot be made.
std::error_code MakeFolders(const std::string &folder);

} // namespace olvex::platform

/*
 * Builds the player's configuration folder path from the environment, and creates a folder path
 * one level at a time.
 */
#include "platform/config_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace olvex::platform {

std::string ConfigFolder()
{
    // A relative XDG_CONFIG_HOME is invalid and is ignored, as the base
    // directory rules ask.
    if (const char *config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return std::string(config) + "/olvex-player";
    const char *home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/olvex-player";
}

std::error_code MakeFolders(const std::string &folder)
{
    // Starting at 1 skips the leading "/". For "/a/b": the search finds 2, giving "/a", then npos,
    // giving "/a/b", and the loop ends. Folders that already exist (EEXIST) are passed over.
    for (std::size_t slash = 1; slash != std::string::npos;) {
        slash = folder.find('/', slash + 1);
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return {errno, std::generic_category()};
    }
    return {};
}

} // namespace olvex::platform

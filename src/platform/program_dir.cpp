/*
 * Finds the program folder: OLVEX_PROGRAM_DIR with trailing slashes cut, else the folder of the
 * executable read through /proc/self/exe, else "." when that link cannot be read.
 */
#include "platform/program_dir.h"

#include <cstdlib>
#include <filesystem>

namespace olvex::platform {

std::string ProgramDir()
{
    if (const char *overridden = std::getenv("OLVEX_PROGRAM_DIR"); overridden && *overridden) {
        std::string dir = overridden;
        // Stops at one character, so "/" stays "/" and "/opt/olvex//" becomes "/opt/olvex".
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        return dir;
    }
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : exe.parent_path().string();
}

} // namespace olvex::platform

#include "app/state_files.h"

#include <filesystem>

#include "platform/program_dir.h"
#include "platform/safe_save.h"

namespace olvex::app {

namespace {

std::string OptionsFolder()
{
    // The folder's name compares without case, like the files in it.
    return platform::ResolveFileNameCase(platform::ProgramDir() + "/options");
}

} // namespace

std::string OptionsFile(const std::string &name) { return OptionsFolder() + '/' + name; }

void CreateOptionsFolder()
{
    std::error_code ignored;
    std::filesystem::create_directory(OptionsFolder(), ignored);
}

} // namespace olvex::app

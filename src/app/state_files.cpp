#include "app/state_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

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

std::vector<std::string> IrregularSettingsFiles()
{
    std::vector<std::string> irregular;
    for (const char *name : {"Ini.ini", "List.ini"}) {
        const std::string path = platform::ResolveFileNameCase(OptionsFile(name));
        struct stat status {};
        if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
            irregular.push_back(path);
    }
    return irregular;
}

bool LastRunEndedOrderly()
{
    std::error_code ignored;
    return !std::filesystem::exists(OptionsFile("running"), ignored);
}

void MarkRunInProgress()
{
    CreateOptionsFolder();
    std::ofstream(OptionsFile("running"), std::ios::trunc);
}

void MarkRunEnded()
{
    std::error_code ignored;
    std::filesystem::remove(OptionsFile("running"), ignored);
}

void CreateOptionsFolder()
{
    std::error_code ignored;
    std::filesystem::create_directory(OptionsFolder(), ignored);
}

} // namespace olvex::app

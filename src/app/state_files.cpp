/*
 * Every OptionsFile call runs StateFolder again, so the folder is chosen afresh from the
 * filesystem each time. The run mark, the irregular-file check and the folder creation all go
 * through it.
 */
#include "app/state_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/config_folder.h"
#include "platform/program_dir.h"
#include "platform/safe_save.h"

namespace olvex::app {

namespace {

// Creating files in a folder needs both write and search permission, tested here with access.
bool Writable(const std::string &folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

} // namespace

std::string StateFolder()
{
    const std::string programDir = platform::ProgramDir();
    // The folder's name compares without case, like the files in it.
    const std::string options = platform::ResolveFileNameCase(programDir + "/options");
    std::error_code ignored;
    // An existing options folder must itself be writable; a missing one needs only a writable
    // program folder, where it can be made. Otherwise the configuration folder is used.
    if (std::filesystem::is_directory(options, ignored) ? Writable(options) : Writable(programDir))
        return options;
    return platform::ConfigFolder();
}

std::string OptionsFile(const std::string &name) { return StateFolder() + '/' + name; }

std::vector<std::string> IrregularSettingsFiles()
{
    std::vector<std::string> irregular;
    for (const char *name : {"Ini.ini", "List.ini"}) {
        const std::string path = platform::ResolveFileNameCase(OptionsFile(name));
        struct stat status {};
        // stat follows links, so a link to a regular file passes, and a missing file, failing
        // stat, is not reported.
        if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
            irregular.push_back(path);
    }
    return irregular;
}

bool LastRunEndedOrderly()
{
    std::error_code ignored;
    // An error from the check makes exists return false, which counts as an orderly end.
    return !std::filesystem::exists(OptionsFile("running"), ignored);
}

void MarkRunInProgress()
{
    CreateOptionsFolder();
    // The temporary stream creates or empties the file and closes at the end of the statement; a
    // failed open goes unreported.
    std::ofstream(OptionsFile("running"), std::ios::trunc);
}

void MarkRunEnded()
{
    std::error_code ignored;
    std::filesystem::remove(OptionsFile("running"), ignored);
}

void CreateOptionsFolder()
{
    const std::string folder = StateFolder();
    // The configuration folder may lack parents, so they are made too; beside the program only the
    // one level is created.
    if (folder == platform::ConfigFolder()) {
        platform::MakeFolders(folder);
        return;
    }
    std::error_code ignored;
    std::filesystem::create_directory(folder, ignored);
}

} // namespace olvex::app

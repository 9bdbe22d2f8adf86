#include "ipc/app_exec.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/message_window.h"

extern char **environ;

namespace olvex::ipc {

namespace {

// The program file to start: a name with a "/" as it is, a bare name in the
// program's folder when one is given. Made absolute, as the child may change
// into another folder before it starts the program. Empty for a bare name
// with no folder: that one is looked for along PATH.
std::string ProgramFile(const std::string &exeName, const std::string &exePath)
{
    std::filesystem::path file;
    if (exeName.find('/') != std::string::npos)
        file = exeName;
    else if (!exePath.empty())
        file = std::filesystem::path(exePath) / exeName;
    else
        return {};
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    return error ? file.string() : absolute.string();
}

// Waits for `child` to end, dispatching the calling thread's messages
// between short sleeps, as every wait of the player does.
void WaitForChild(pid_t child)
{
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child || (ended < 0 && errno != EINTR))
            return;
        platform::PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Collects a child nobody waits for, so that it leaves no zombie behind.
void ReapLater(pid_t child)
{
    std::thread([child] {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
}

} // namespace

void TAppExec::SetExePath(const std::string &value)
{
    if (value == exePath_)
        return;
    exePath_ = value;
    if (exePath_.size() > 1 && exePath_.back() == '/')
        exePath_.pop_back();
}

void TAppExec::SetWindowState(TWindowState value)
{
    if (value == windowState_)
        return;
    switch (value) {
    case wsNormal:
        showCommand_ = 1;
        break;
    case wsMinimized:
        showCommand_ = 2;
        break;
    case wsMaximized:
        showCommand_ = 3;
        break;
    }
    windowState_ = value;
}

bool TAppExec::Execute()
{
    if (exeName_.empty()) {
        errNo_ = ENOENT;
        return false;
    }
    const std::string file = ProgramFile(exeName_, exePath_);
    std::vector<std::string> arguments{file.empty() ? exeName_ : file};
    arguments.insert(arguments.end(), exeParams_.begin(), exeParams_.end());
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (changeDir_ && !exePath_.empty())
        posix_spawn_file_actions_addchdir_np(&actions, exePath_.c_str());
    pid_t child = 0;
    const int error = file.empty() ? ::posix_spawnp(&child, exeName_.c_str(), &actions, nullptr, argv.data(), environ)
                                   : ::posix_spawn(&child, file.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    errNo_ = error;
    if (error != 0)
        return false;
    if (wait_)
        WaitForChild(child);
    else
        ReapLater(child);
    return true;
}

} // namespace olvex::ipc

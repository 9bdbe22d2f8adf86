/*
 * Starts the peer test program through posix_spawn with its standard input and output on two
 * pipes, then talks to it one line at a time. The constructor builds the argument list and an
 * edited copy of the environment. ReadLine buffers whatever arrives and hands out lines without
 * their newline. Kill, Wait and the destructor see that the child is reaped, and pid_ is -1
 * whenever no child is left to collect.
 */
#include "peer_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char **environ;

namespace {

// One minute per line, after which ReadLine returns nothing instead of blocking the test forever.
constexpr int kLineLimitMilliseconds = 60000;

std::vector<std::string> ChangedEnvironment(const std::vector<std::string> &changes)
{
    std::vector<std::string> result;
    for (char **entry = environ; *entry != nullptr; ++entry)
        result.emplace_back(*entry);
    // Each change first drops the entry whose name matches exactly: the "name=" prefix keeps
    // "HOMEX" when "HOME" changes. It then adds the change back only if it holds '='. So
    // "XDG_RUNTIME_DIR" alone removes that variable, and "HOME=/tmp" replaces it.
    for (const std::string &change : changes) {
        const std::string name = change.substr(0, change.find('='));
        std::erase_if(result,
                      [&](const std::string &entry) { return entry.compare(0, name.size() + 1, name + "=") == 0; });
        if (change.find('=') != std::string::npos)
            result.push_back(change);
    }
    return result;
}

// The pointers point into `strings`, which must stay alive and unchanged until the spawn; the
// trailing null ends the list as posix_spawn expects.
std::vector<char *> Pointers(std::vector<std::string> &strings)
{
    std::vector<char *> pointers;
    for (std::string &text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

PeerProcess::PeerProcess(const std::vector<std::string> &arguments, const std::vector<std::string> &environment)
{
    int toChild[2];
    int fromChild[2];
    // Both pipes are close-on-exec, so the child keeps no raw pipe ends; the dup2 actions give it
    // copies on 0 and 1, which lose that flag.
    if (::pipe2(toChild, O_CLOEXEC) != 0)
        return;
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    std::vector<std::string> argv{IPC_PEER};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = ChangedEnvironment(environment);
    auto argvPointers = Pointers(argv);
    auto envpPointers = Pointers(envp);
    // After a failed spawn pid_ stays -1 but the pipes are kept; ReadLine then sees end of output,
    // since no process holds the write end.
    if (::posix_spawn(&pid_, IPC_PEER, &actions, nullptr, argvPointers.data(), envpPointers.data()) != 0)
        pid_ = -1;
    // The parent drops the child's ends, so closing input_ ends the child's input and the child's
    // exit ends ReadLine's output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    input_ = toChild[1];
    output_ = fromChild[0];
}

PeerProcess::~PeerProcess()
{
    // The child is killed and reaped before the pipes close, so it never outlives the object.
    if (pid_ > 0)
        Kill(SIGKILL);
    CloseInput();
    if (output_ >= 0)
        ::close(output_);
}

std::optional<std::string> PeerProcess::ReadLine()
{
    for (;;) {
        const std::size_t end = buffered_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        pollfd wait{output_, POLLIN, 0};
        // A signal interrupting poll retries. A timeout, an error or a zero-byte read (the child
        // closed its output) returns nothing. Bytes past the first newline stay in buffered_ for
        // the next call.
        const int ready = ::poll(&wait, 1, kLineLimitMilliseconds);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        char buffer[512];
        const ssize_t got = ::read(output_, buffer, sizeof buffer);
        if (got <= 0)
            return std::nullopt;
        buffered_.append(buffer, static_cast<std::size_t>(got));
    }
}

void PeerProcess::WriteLine(const std::string &line)
{
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t wrote = ::write(input_, text.data(), text.size());
}

void PeerProcess::CloseInput()
{
    if (input_ >= 0)
        ::close(input_);
    // Resetting to -1 makes a second call, such as the destructor's, do nothing.
    input_ = -1;
}

void PeerProcess::Kill(int signal)
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, signal);
    Wait();
}

int PeerProcess::Wait()
{
    if (pid_ <= 0)
        return -1;
    int status = 0;
    // EINTR retries the wait; clearing pid_ makes a later Kill or Wait return at once. A child
    // ended by SIGKILL gives -9.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

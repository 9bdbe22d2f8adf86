// A peer process of the tests (peer.cpp): started with pipes on its standard
// input and output, read line by line, ended by closing its input or by a
// signal; killed when the object goes.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

class PeerProcess {
public:
    // Starts the peer with `arguments`; `environment` entries ("NAME=value"
    // or "NAME" to remove) change the inherited environment.
    explicit PeerProcess(const std::vector<std::string> &arguments, const std::vector<std::string> &environment = {});
    ~PeerProcess();
    PeerProcess(const PeerProcess &) = delete;
    PeerProcess &operator=(const PeerProcess &) = delete;

    pid_t Pid() const { return pid_; }

    // The next line of output; nothing at the end of the output or when none
    // comes within a generous limit (a hung peer fails the test rather than
    // hanging it).
    std::optional<std::string> ReadLine();

    void WriteLine(const std::string &line);
    void CloseInput();

    // Sends `signal` and collects the process.
    void Kill(int signal);

    // Waits for the end; the exit code, or -signal.
    int Wait();

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffered_;
};

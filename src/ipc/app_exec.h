// TAppExec: the description of an external program to start (file, folder,
// parameters, window state, whether to change into its folder and whether to
// wait for it) and the start itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace olvex::ipc {

enum TWindowState { wsNormal, wsMinimized, wsMaximized };

class TAppExec {
public:
    // ExeParams empty, show command 1, ErrNo -1, ChangeDir true.
    TAppExec() = default;

    // Change into the program's folder (ExePath) before starting it.
    bool ChangeDir() const { return changeDir_; }
    void SetChangeDir(bool value) { changeDir_ = value; }

    // Result of the last start: 0 when it started (and, with Wait, ended),
    // otherwise the system's error number; -1 before the first start.
    std::int32_t ErrNo() const { return errNo_; }

    // File name of the program. Without a "/" it is looked for in ExePath,
    // or, with ExePath empty, along PATH.
    const std::string &ExeName() const { return exeName_; }
    void SetExeName(std::string value) { exeName_ = std::move(value); }

    // Command-line parameters, one per line; each line is passed to the
    // program as one argument, as it is (no quoting rules apply).
    std::vector<std::string> &ExeParams() { return exeParams_; }
    const std::vector<std::string> &ExeParams() const { return exeParams_; }
    // Copies the lines of `value`.
    void SetExeParams(const std::vector<std::string> &value) { exeParams_ = value; }

    // Folder of the program. Setting a value ending in "/" drops that one
    // "/", unless the value is the root "/" itself.
    const std::string &ExePath() const { return exePath_; }
    void SetExePath(const std::string &value);

    // Wait for the started program to end (dispatching this thread's
    // messages meanwhile).
    bool Wait() const { return wait_; }
    void SetWait(bool value) { wait_ = value; }

    // The window state to start the program in, and its show command
    // (wsNormal 1, wsMinimized 2, wsMaximized 3). A Linux program chooses its
    // own first window state, so the state is kept as a wish only.
    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState value);
    std::uint16_t ShowCommand() const { return showCommand_; }

    // Starts the program with ExeParams, in ExePath when ChangeDir is set and
    // ExePath is not empty, and waits for it to end when Wait is set. Sets
    // ErrNo; true when it is 0. Thread: any (waiting pumps the caller's
    // messages).
    bool Execute();

private:
    std::int32_t errNo_ = -1;
    std::string exeName_;
    std::string exePath_;
    std::vector<std::string> exeParams_;
    TWindowState windowState_ = wsNormal;
    std::uint16_t showCommand_ = 1;
    bool changeDir_ = true;
    bool wait_ = false;
};

} // namespace olvex::ipc

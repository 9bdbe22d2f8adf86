// The top-level windows of all running processes of the user: what the
// Windows window manager tells about them (class, title, owner, Z order) for
// the single-instance test and for finding a window of another program.
//
// Each process enters its top-level windows here; the entries live in the
// runtime folder (runtime_folder.h), one small file per window, each locked
// by its process for as long as the window is entered. The kernel drops the
// lock when a process dies, so windows of dead processes are never reported,
// however the process ended. Handles found here can be posted to
// (PostMessage reaches windows of other processes, with the messages each
// window accepts from them: AcceptFromOtherProcesses).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/message_window.h"

namespace olvex::platform {

// The window class of an application window.
inline constexpr std::string_view kApplicationWindowClass = "TApplication";

struct TopLevelWindow {
    HWND handle = 0;
    HWND owner = 0; // 0: the window has no owner
    std::string className;
    std::string title;
};

// Enters this process's application window: class "TApplication", no owner,
// `title`. It marks where this process's walk ends (EnumTopLevelWindows).
// Also opens the process's mailbox, so that other processes can post to it.
// False when the directory cannot be reached (the window then stays unknown
// to other processes). Thread: any.
bool RegisterApplicationWindow(HWND window, const std::string &title);

// Enters another top-level window of this process. Thread: any.
bool RegisterTopLevelWindow(HWND window, const std::string &className, const std::string &title, HWND owner);

// Changes the title of an entered window of this process. False when the
// window is not entered. Thread: any.
bool SetTopLevelWindowText(HWND window, const std::string &title);

// Removes an entered window of this process; nothing for another handle.
// Thread: any.
void UnregisterTopLevelWindow(HWND window);

// The top-level windows of the user's live processes in Z order: the most
// recently entered first, the oldest last. Once this process has entered its
// application window, only windows entered up to it are reported (its own
// application window included): of two programs starting at the same moment
// exactly one then sees the other, so exactly one of them gives way.
// Thread: any.
std::vector<TopLevelWindow> EnumTopLevelWindows();

// The first window in Z order (any process, no walk limit) whose class and
// title equal the given ones, compared without regard to case as Windows
// compares them; 0 when there is none. Thread: any.
HWND FindWindow(std::string_view className, std::string_view title);

// The first `maxChars` characters of a title (whole UTF-8 sequences), as
// GetWindowText reads a title into a buffer of maxChars + 1.
std::string WindowTextPrefix(std::string_view title, std::size_t maxChars);

} // namespace olvex::platform

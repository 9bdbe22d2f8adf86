// Inside the platform layer only: the per-thread message queues behind
// message_window.h, as the application object and message boxes use them.
#pragma once

#include <functional>
#include <vector>

#include "platform/message_window.h"

namespace olvex::platform::detail {

// True on the thread of the QCoreApplication (false when there is none).
bool IsGuiThread();

// Queues `task` behind the GUI thread's pending messages; it runs there when
// the event loop or PumpMessages reaches it. `task` must not throw.
void PostToGuiThread(std::function<void()> task);

// Queues a quit message for the GUI thread.
void PostQuitToGuiThread(int exitCode);

// PostMessage for a post that came from another process: queued only when
// the window lives and accepts the message from other processes.
bool PostFromOtherProcess(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

// The live windows of the calling thread, oldest first.
std::vector<HWND> WindowsOfCurrentThread();

} // namespace olvex::platform::detail

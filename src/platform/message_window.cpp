#include "platform/message_window.h"

#include "platform/process_mailbox.h"
#include "platform/window_directory.h"

namespace olvex::platform {

HWND CreateMessageWindow(WindowProc, QWidget *) { return 0; }
bool DestroyWindow(HWND window)
{
    UnregisterTopLevelWindow(window);
    return false;
}
bool IsWindow(HWND) { return false; }
QWidget *WindowWidget(HWND) { return nullptr; }
bool PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A handle that names no window of this process may name one of another.
    return detail::PostToOtherProcess(window, msg, wParam, lParam);
}
LRESULT SendMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }
bool SetTimer(HWND, UINT_PTR, UINT) { return false; }
bool KillTimer(HWND, UINT_PTR) { return false; }
void PumpMessages() {}
void PostQuitMessage(int) {}

} // namespace olvex::platform

extern "C" int olvex_PostMessage(uint64_t window, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    return olvex::platform::PostMessage(window, msg, wParam, lParam) ? 1 : 0;
}

/*
 * Reference-counts the users of one hidden message window: Acquire creates it for the first user
 * and Release destroys it after the last.
 */
#include "controls/shared_message_window.h"

#include <utility>

namespace olvex::controls {

TSharedMessageWindow::TSharedMessageWindow(platform::WindowProc handler) : handler_(std::move(handler)) {}

platform::HWND TSharedMessageWindow::Acquire()
{
    if (users_++ == 0)
        window_ = platform::CreateMessageWindow(handler_);
    return window_;
}

void TSharedMessageWindow::Release()
{
    if (--users_ > 0)
        return;
    platform::DestroyWindow(window_);
    window_ = 0;
}

} // namespace olvex::controls

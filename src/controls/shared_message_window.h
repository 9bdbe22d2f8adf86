// A hidden message window shared by every object of one kind (all tray icons,
// all light timers): the first user creates it, the last one destroys it.
#pragma once

#include "platform/message_window.h"

namespace olvex::controls {

class TSharedMessageWindow {
public:
    explicit TSharedMessageWindow(platform::WindowProc handler);
    TSharedMessageWindow(const TSharedMessageWindow &) = delete;
    TSharedMessageWindow &operator=(const TSharedMessageWindow &) = delete;

    // Counts a user in, creating the window for the first; returns it.
    platform::HWND Acquire();
    // Counts a user out, destroying the window after the last.
    void Release();

    platform::HWND Handle() const { return window_; }

private:
    platform::WindowProc handler_;
    platform::HWND window_ = 0;
    int users_ = 0;
};

} // namespace olvex::controls

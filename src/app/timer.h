// TTimer: a form's timer. It ticks on a hidden message window of its own, on
// the thread that created it, every Interval milliseconds while enabled
// (intervals below 10 ms tick every 10 ms). A tick runs inside the handler
// boundary.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/message_window.h"

namespace olvex::app {

class TTimer {
public:
    using TTimerEvent = std::function<void()>;

    TTimer(std::uint32_t interval, bool enabled, TTimerEvent onTimer);
    ~TTimer();
    TTimer(const TTimer &) = delete;
    TTimer &operator=(const TTimer &) = delete;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    std::uint32_t Interval() const { return interval_; }

private:
    platform::LRESULT WindowProc(platform::UINT msg);

    std::uint32_t interval_;
    bool enabled_ = false;
    TTimerEvent onTimer_;
    platform::HWND window_;
};

} // namespace olvex::app

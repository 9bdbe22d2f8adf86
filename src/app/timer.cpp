/*
 * Each timer owns a hidden message window whose procedure hands WM_TIMER to the event. SetEnabled
 * starts or kills the one system timer on that window.
 */
#include "app/timer.h"

namespace olvex::app {

namespace {

constexpr platform::UINT_PTR TimerId = 1;

} // namespace

TTimer::TTimer(std::uint32_t interval, bool enabled, TTimerEvent onTimer)
    : interval_(interval), onTimer_(std::move(onTimer)),
      window_(platform::CreateMessageWindow(
          [this](platform::UINT msg, platform::WPARAM, platform::LPARAM) { return WindowProc(msg); }))
{
    SetEnabled(enabled);
}

TTimer::~TTimer() { platform::DestroyWindow(window_); }

void TTimer::SetEnabled(bool enabled)
{
    // The same state twice does nothing, so a running timer is not restarted; enabled_ starts
    // false, so the constructor starts an enabled timer.
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (enabled_)
        platform::SetTimer(window_, TimerId, interval_);
    else
        platform::KillTimer(window_, TimerId);
}

platform::LRESULT TTimer::WindowProc(platform::UINT msg)
{
    // A tick already queued when the timer was disabled is dropped here.
    if (msg == platform::WM_TIMER && enabled_ && onTimer_)
        onTimer_();
    return 0;
}

} // namespace olvex::app

/*
 * Runs many timers on one shared message window, each set with SetTimer under its own address as
 * the timer id. Every timer registers itself in a process-wide set while it lives. The window's
 * callback turns a WM_TIMER id back into an address and calls the handler only if that address is
 * in the set. Each constructor's Acquire of the window is paired with a Release in the destructor,
 * after the timer has been stopped and unregistered.
 */
#include "controls/light_timer.h"

#include <unordered_set>
#include <utility>

#include "controls/shared_message_window.h"

namespace olvex::controls {

namespace {

using namespace platform;

// The live timers: a tick names its timer by address, and only a live one is
// called.
std::unordered_set<TLightTimer *> &Timers()
{
    static std::unordered_set<TLightTimer *> timers;
    return timers;
}

TSharedMessageWindow &TimerWindow()
{
    // Created on first use. It answers every message with 0 and acts only on WM_TIMER.
    static TSharedMessageWindow window([](UINT msg, WPARAM id, LPARAM) -> LRESULT {
        if (msg != WM_TIMER)
            return 0;
        // A tick whose timer has already been destroyed finds nothing here and is dropped.
        const auto timer = Timers().find(reinterpret_cast<TLightTimer *>(id));
        if (timer == Timers().end())
            return 0;
        // A copy: the handler may replace itself or destroy its timer.
        const TLightTimer::TTimerEvent onTimer = (*timer)->OnTimer();
        if (onTimer)
            onTimer(*timer);
        return 0;
    });
    return window;
}

UINT_PTR IdOf(TLightTimer *timer) { return reinterpret_cast<UINT_PTR>(timer); }

} // namespace

TLightTimer::TLightTimer() : TLightTimer(1000, {}) {}

TLightTimer::TLightTimer(std::uint32_t interval, TTimerEvent onTimer)
    : interval_(interval), onTimer_(std::move(onTimer))
{
    TimerWindow().Acquire();
    Timers().insert(this);
}

TLightTimer::~TLightTimer()
{
    if (enabled_)
        StopTimer(true);
    Timers().erase(this);
    TimerWindow().Release();
}

bool TLightTimer::StartTimer()
{
    // An interval of 0 refuses to start and leaves enabled_ untouched.
    if (interval_ == 0)
        return false;
    if (enabled_)
        StopTimer(true);
    // SetTimer returns nonzero on success. On failure the timer stays killed and disabled.
    const bool started = SetTimer(TimerWindow().Handle(), IdOf(this), interval_);
    if (started)
        enabled_ = true;
    return started;
}

void TLightTimer::StopTimer(bool clearEnabled)
{
    if (clearEnabled)
        enabled_ = false;
    KillTimer(TimerWindow().Handle(), IdOf(this));
}

void TLightTimer::SetEnabled(bool enabled)
{
    if (enabled)
        StartTimer();
    else
        StopTimer(true);
}

void TLightTimer::SetInterval(std::uint32_t interval)
{
    if (interval == interval_)
        return;
    interval_ = interval;
    if (!enabled_)
        return;
    // An interval of 0 stops the timer but keeps it marked enabled. For example, SetInterval(0) on
    // a running 500 ms timer stops it, and a later SetInterval(200) starts it again.
    if (interval_ != 0)
        StartTimer();
    else
        StopTimer(false);
}

void TLightTimer::SetOnTimer(TTimerEvent onTimer)
{
    onTimer_ = std::move(onTimer);
    // An enabled timer without a handler is stopped but keeps enabled_ set.
    if (!onTimer_ && enabled_)
        StopTimer(false);
}

} // namespace olvex::controls

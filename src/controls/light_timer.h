// TLightTimer: a timer without a window of its own. All light timers tick on
// one shared hidden window, each under its own address as the timer id.
#pragma once

#include <cstdint>
#include <functional>

namespace olvex::controls {

class TLightTimer {
public:
    using TTimerEvent = std::function<void(TLightTimer *Sender)>;

    // Disabled, 1000 ms, no handler.
    TLightTimer();
    // Disabled, with this interval and handler.
    TLightTimer(std::uint32_t interval, TTimerEvent onTimer);
    ~TLightTimer();
    TLightTimer(const TLightTimer &) = delete;
    TLightTimer &operator=(const TLightTimer &) = delete;

    // Setting true starts the timer (see StartTimer); false stops it.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // Milliseconds between ticks. A new value restarts an enabled timer; 0
    // stops it, leaving it marked enabled until a new interval starts it.
    std::uint32_t Interval() const { return interval_; }
    void SetInterval(std::uint32_t interval);

    // Clearing the handler of an enabled timer stops it (still marked enabled).
    const TTimerEvent &OnTimer() const { return onTimer_; }
    void SetOnTimer(TTimerEvent onTimer);

    // Starts (or restarts) the timer; false, changing nothing, with interval
    // 0, and false, leaving it disabled, when the platform refuses.
    bool StartTimer();
    // Stops the timer; with `clearEnabled` it is also marked disabled.
    void StopTimer(bool clearEnabled);

private:
    bool enabled_ = false;
    std::uint32_t interval_;
    TTimerEvent onTimer_;
};

} // namespace olvex::controls

// Waiting on timers: pump the platform's messages until a condition holds,
// within a bounded number of rounds. Never a measure of time.
#pragma once

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "controls/light_timer.h"
#include "platform/message_window.h"

namespace olvex::controls::testing {

template <class Condition> bool PumpUntil(Condition condition, int rounds = 2000)
{
    for (int i = 0; i < rounds; ++i) {
        platform::PumpMessages();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

// Waits until a timer of `interval` ms started now has ticked: timers due
// earlier have had their turn by then, so a tick that did not come was not
// going to.
inline void WaitOut(std::uint32_t interval)
{
    bool ticked = false;
    TLightTimer probe(interval, [&](TLightTimer *) { ticked = true; });
    probe.SetEnabled(true);
    ASSERT_TRUE(PumpUntil([&] { return ticked; }));
}

} // namespace olvex::controls::testing

// Waiting on timers: pump the platform's messages until a condition holds,
// within a bounded number of rounds. Never a measure of time.
#pragma once

#include <chrono>
#include <thread>

#include "platform/message_window.h"

namespace olvex::controls::testing {

template <class Condition>
bool PumpUntil(Condition condition, int rounds = 2000)
{
    for (int i = 0; i < rounds; ++i) {
        platform::PumpMessages();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

// Pumps for `rounds` rounds whatever happens: lets timers that should not
// fire have their chance.
inline void PumpFor(int rounds)
{
    PumpUntil([] { return false; }, rounds);
}

} // namespace olvex::controls::testing

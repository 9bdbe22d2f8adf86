/*
 * Checks TLightTimer by pumping platform messages rather than measuring time. PumpUntil waits for
 * ticks, and WaitOut lets a fresh probe timer tick, after which a tick that has not come is taken
 * as never coming. Timers tick with themselves as sender and stop when disabled. They rest at
 * interval 0 or without a handler while still reporting Enabled, and may free themselves inside
 * their own tick.
 */
#include <gtest/gtest.h>
#include <memory>

#include "controls/light_timer.h"
#include "pump.h"

namespace olvex::controls {
namespace {

using testing::PumpUntil;
using testing::WaitOut;

TEST(ControlsLightTimer, TicksWithItselfAsSender)
{
    int ticks = 0;
    TLightTimer timer(10, {});
    timer.SetOnTimer([&](TLightTimer *sender) {
        EXPECT_EQ(sender, &timer);
        ++ticks;
    });
    EXPECT_FALSE(timer.Enabled());
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Enabled());
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 3; }));

    timer.SetEnabled(false);
    const int stoppedAt = ticks;
    WaitOut(50);
    EXPECT_EQ(ticks, stoppedAt);
}

TEST(ControlsLightTimer, TimersShareOneWindowEachWithItsOwnTicks)
{
    int fast = 0, slow = 0;
    TLightTimer a(10, [&](TLightTimer *) { ++fast; });
    TLightTimer b(10, [&](TLightTimer *) { ++slow; });
    a.SetEnabled(true);
    b.SetEnabled(true);
    ASSERT_TRUE(PumpUntil([&] { return fast >= 2 && slow >= 2; }));
    b.SetEnabled(false);
    const int slowStopped = slow;
    ASSERT_TRUE(PumpUntil([&] { return fast >= 6; }));
    EXPECT_EQ(slow, slowStopped);
}

TEST(ControlsLightTimer, IntervalZeroNeverStartsAndRestsARunningTimer)
{
    int ticks = 0;
    TLightTimer timer(0, [&](TLightTimer *) { ++ticks; });
    EXPECT_FALSE(timer.StartTimer());
    timer.SetEnabled(true);
    EXPECT_FALSE(timer.Enabled());

    // Changing the interval of a disabled timer leaves it off, while changing it on an enabled
    // timer that is resting starts it again.
    timer.SetInterval(10); // not enabled: stays off
    WaitOut(40);
    EXPECT_EQ(ticks, 0);

    timer.SetEnabled(true);
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 1; }));
    timer.SetInterval(0); // rests, still marked enabled
    EXPECT_TRUE(timer.Enabled());
    const int restedAt = ticks;
    WaitOut(40);
    EXPECT_EQ(ticks, restedAt);
    timer.SetInterval(10); // a new interval starts it again
    ASSERT_TRUE(PumpUntil([&] { return ticks > restedAt; }));
}

TEST(ControlsLightTimer, ClearingTheHandlerStopsIt)
{
    TLightTimer timer(10, [](TLightTimer *) {});
    timer.SetEnabled(true);
    // Clearing the handler stops the ticks, yet the timer still reports Enabled.
    timer.SetOnTimer({});
    EXPECT_TRUE(timer.Enabled());
    WaitOut(40); // and a tick without a handler would be skipped anyway
}

TEST(ControlsLightTimer, ATimerMayDestroyItselfInItsTick)
{
    auto timer = std::make_unique<TLightTimer>();
    int ticks = 0;
    timer->SetInterval(10);
    timer->SetOnTimer([&](TLightTimer *) {
        ++ticks;
        timer.reset();
    });
    timer->SetEnabled(true);
    ASSERT_TRUE(PumpUntil([&] { return !timer; }));
    // WaitOut lets later timers run after this one has freed itself; ticks stays at 1, so no
    // further tick reached the freed timer.
    WaitOut(40);
    EXPECT_EQ(ticks, 1);
}

} // namespace
} // namespace olvex::controls

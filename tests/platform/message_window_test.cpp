/*
 * Tests the message-window layer. CreateMessageWindow binds a handler to a handle owned by the
 * calling thread, and PostMessage queues messages from any thread. PumpMessages or a running Qt
 * event loop delivers them on the owner thread, while SendMessage calls the handler at once on
 * that thread. SetTimer and KillTimer turn a window's timers into WM_TIMER messages. Destroying a
 * window sends WM_DESTROY, drops its queued messages and timers, and makes its handle fail later
 * calls, and handles are not reused. Tests poll with PumpUntil where delivery depends on time or
 * other threads.
 */
#include "platform/message_window.h"
#include "platform/platform_c.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace olvex::platform;

namespace {

// One delivered message, kept with both parameters so that tests can check they arrive unchanged.
struct Received {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// A window that records what reaches it; destroyed with the fixture.
class RecordingWindow {
public:
    // received and onMessage are declared before handle_, so they already exist when
    // CreateMessageWindow delivers WM_CREATE during handle_'s initialisation. That recorded
    // WM_CREATE is why tests clear received first.
    RecordingWindow()
        : handle_(CreateMessageWindow([this](UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
              received.push_back({msg, wParam, lParam});
              // An unset onMessage answers 0.
              return onMessage ? onMessage(msg, wParam, lParam) : 0;
          }))
    {
    }
    // Destroying here records WM_DESTROY into received, after the test's own checks have run.
    ~RecordingWindow() { DestroyWindow(handle_); }

    HWND handle() const { return handle_; }

    std::vector<Received> received;
    WindowProc onMessage;

private:
    HWND handle_;
};

// Pumps until `done` or about ten seconds have passed.
template <typename Done> bool PumpUntil(Done done)
{
    // 2000 rounds of 5 ms make the ten seconds, and done() is checked once more so the result
    // reflects the final state.
    for (int round = 0; round < 2000 && !done(); ++round) {
        PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

} // namespace

TEST(MessageWindow, CreateSendsCreateAndDestroySendsDestroy)
{
    std::vector<UINT> seen;
    const HWND window = CreateMessageWindow([&](UINT msg, WPARAM, LPARAM) -> LRESULT {
        seen.push_back(msg);
        return 0;
    });
    EXPECT_NE(window, 0u);
    EXPECT_TRUE(IsWindow(window));
    // The upper 32 bits of the handle must equal the process id.
    EXPECT_EQ(window >> 32, static_cast<HWND>(::getpid())) << "the process id is part of the handle";
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_FALSE(IsWindow(window));
    // A second destroy of the same handle fails, and the expected list below shows no second
    // WM_DESTROY.
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_EQ(seen, (std::vector<UINT>{WM_CREATE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(0));
}

TEST(MessageWindow, HandlesAreNotReused)
{
    // An empty handler is allowed, since the window only needs to exist.
    const HWND first = CreateMessageWindow({});
    DestroyWindow(first);
    const HWND second = CreateMessageWindow({});
    EXPECT_NE(first, second);
    // The old handle stays dead even after a new window has been made.
    EXPECT_FALSE(PostMessage(first, WM_USER, 0, 0));
    DestroyWindow(second);
}

TEST(MessageWindow, PostedMessagesArriveInOrderOnPump)
{
    RecordingWindow window;
    window.received.clear();
    EXPECT_TRUE(PostMessage(window.handle(), WM_USER + 1, 10, -1));
    EXPECT_TRUE(PostMessage(window.handle(), WM_USER + 2, 20, -2));
    EXPECT_TRUE(window.received.empty()) << "posting never calls the handler";
    PumpMessages();
    ASSERT_EQ(window.received.size(), 2u);
    EXPECT_EQ(window.received[0].msg, WM_USER + 1);
    // A negative lParam arrives with its sign intact.
    EXPECT_EQ(window.received[0].lParam, -1);
    EXPECT_EQ(window.received[1].msg, WM_USER + 2);
    EXPECT_EQ(window.received[1].wParam, 20u);
}

TEST(MessageWindow, SendMessageCallsTheHandlerAndReturnsItsResult)
{
    RecordingWindow window;
    window.onMessage = [](UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
        return msg == WM_QUERYENDSESSION ? 1 : static_cast<LRESULT>(wParam) * 2;
    };
    EXPECT_EQ(SendMessage(window.handle(), WM_QUERYENDSESSION, 0, 0), 1);
    EXPECT_EQ(SendMessage(window.handle(), WM_USER, 21, 0), 42);
    // Handle 0 is no window, so sending to it returns 0.
    EXPECT_EQ(SendMessage(0, WM_USER, 21, 0), 0);
}

TEST(MessageWindow, PostingToADestroyedWindowFailsAndQueuedMessagesAreDropped)
{
    int handled = 0;
    const HWND window = CreateMessageWindow([&](UINT msg, WPARAM, LPARAM) -> LRESULT {
        handled += msg == WM_USER;
        return 0;
    });
    PostMessage(window, WM_USER, 0, 0);
    // The WM_USER posted above is still queued; destroying the window discards it, so handled
    // stays 0.
    DestroyWindow(window);
    EXPECT_FALSE(PostMessage(window, WM_USER, 0, 0));
    PumpMessages();
    EXPECT_EQ(handled, 0);
}

TEST(MessageWindow, AWindowMayDestroyItselfInItsHandler)
{
    HWND self = 0;
    int afterDestroy = 0;
    self = CreateMessageWindow([&](UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_CLOSE) {
            DestroyWindow(self);
            ++afterDestroy; // the handler object is still alive here
        }
        return 0;
    });
    PostMessage(self, WM_CLOSE, 0, 0);
    // Two closes are queued, and the first destroys the window. The second is therefore dropped,
    // and afterDestroy ends at 1.
    PostMessage(self, WM_CLOSE, 0, 0);
    PumpMessages();
    EXPECT_EQ(afterDestroy, 1);
    EXPECT_FALSE(IsWindow(self));
}

// Four threads post 2,500 messages each; every message arrives, and each
// thread's messages arrive in the order it posted them.
TEST(MessageWindow, MessagesFromFourThreadsAllArriveInOrderPerSender)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2500;
    std::array<std::vector<WPARAM>, kThreads> arrived;
    const HWND window = CreateMessageWindow([&](UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg == WM_USER)
            arrived.at(static_cast<std::size_t>(lParam)).push_back(wParam);
        return 0;
    });
    std::atomic<bool> allPosted{false};
    std::vector<std::thread> senders;
    std::atomic<int> finished{0};
    for (int sender = 0; sender < kThreads; ++sender) {
        senders.emplace_back([&, sender] {
            for (int i = 0; i < kPerThread; ++i)
                ASSERT_TRUE(PostMessage(window, WM_USER, static_cast<WPARAM>(i), sender));
            // The thread that finishes last sets allPosted, so the pump loop cannot stop while
            // posts are still coming.
            if (++finished == kThreads)
                allPosted = true;
        });
    }
    const auto total = [&] {
        std::size_t sum = 0;
        for (const auto &list : arrived)
            sum += list.size();
        return sum;
    };
    EXPECT_TRUE(PumpUntil([&] { return allPosted && total() == kThreads * kPerThread; }));
    for (auto &sender : senders)
        sender.join();
    // All messages were already counted, so any extra delivery from this pump would show up as a
    // wrong count below.
    PumpMessages();
    for (int sender = 0; sender < kThreads; ++sender) {
        const auto &list = arrived[static_cast<std::size_t>(sender)];
        ASSERT_EQ(list.size(), static_cast<std::size_t>(kPerThread)) << "sender " << sender;
        for (int i = 0; i < kPerThread; ++i)
            ASSERT_EQ(list[static_cast<std::size_t>(i)], static_cast<WPARAM>(i)) << "sender " << sender;
    }
    DestroyWindow(window);
}

TEST(MessageWindow, PlugInsPostThroughTheCEntryPoint)
{
    RecordingWindow window;
    window.received.clear();
    std::thread([&] {
        // Called from another thread, the C entry point returns 1 for a queued message and 0 for
        // an unknown handle.
        EXPECT_EQ(olvex_PostMessage(window.handle(), WM_USER + 2, 0, 0), 1);
        EXPECT_EQ(olvex_PostMessage(0, WM_USER + 2, 0, 0), 0);
    }).join();
    PumpMessages();
    ASSERT_EQ(window.received.size(), 1u);
    EXPECT_EQ(window.received[0].msg, WM_USER + 2);
}

TEST(MessageWindow, TheEventLoopDeliversWithoutPumping)
{
    QEventLoop loop;
    RecordingWindow window;
    window.received.clear();
    std::thread([&] { PostMessage(window.handle(), WM_USER + 7, 0, 0); }).join();
    // Quits after ten seconds if the message never comes, so the test cannot hang.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    // Setting the handler after the post works because nothing is delivered until loop.exec runs.
    window.onMessage = [&](UINT, WPARAM, LPARAM) -> LRESULT {
        loop.quit();
        return 0;
    };
    loop.exec();
    ASSERT_EQ(window.received.size(), 1u);
    EXPECT_EQ(window.received[0].msg, WM_USER + 7);
}

TEST(MessageWindow, PumpMessagesWorksNestedInsideAHandler)
{
    RecordingWindow window;
    window.received.clear();
    window.onMessage = [&](UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_USER + 1)
            PumpMessages(); // delivers WM_USER + 2 before this handler returns
        return 0;
    };
    PostMessage(window.handle(), WM_USER + 1, 0, 0);
    PostMessage(window.handle(), WM_USER + 2, 0, 0);
    PumpMessages();
    // Both messages arrived, and WM_USER + 2 came through the nested pump.
    ASSERT_EQ(window.received.size(), 2u);
    EXPECT_EQ(window.received[1].msg, WM_USER + 2);
}

TEST(MessageWindow, PumpMessagesStopsAtAQuitMessageAndRemovesIt)
{
    RecordingWindow window;
    window.received.clear();
    PostMessage(window.handle(), WM_USER + 1, 0, 0);
    // The quit sits between the two posts, so this pump stops after WM_USER + 1.
    PostQuitMessage(0);
    PostMessage(window.handle(), WM_USER + 2, 0, 0);
    PumpMessages();
    ASSERT_EQ(window.received.size(), 1u);
    EXPECT_EQ(window.received[0].msg, WM_USER + 1);
    PumpMessages();
    ASSERT_EQ(window.received.size(), 2u) << "the quit was removed; the next pump goes on";
    EXPECT_EQ(window.received[1].msg, WM_USER + 2);
}

TEST(MessageWindow, PumpMessagesOnAThreadWithoutWindowsReturns)
{
    std::thread([] {
        // Every pump with nothing to deliver must return.
        for (int i = 0; i < 1000; ++i)
            PumpMessages();
    }).join();
}

TEST(MessageWindow, AWorkerThreadWindowGetsItsMessagesOnItsOwnThread)
{
    std::atomic<HWND> window{0};
    std::atomic<bool> handledOnWorker{false};
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        const auto workerId = std::this_thread::get_id();
        window = CreateMessageWindow([&](UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg == WM_USER)
                handledOnWorker = std::this_thread::get_id() == workerId;
            return 0;
        });
        while (!stop) {
            PumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Handle 0 fails even on the owner thread.
        EXPECT_FALSE(DestroyWindow(0));
        DestroyWindow(window);
    });
    // Spins until the worker has created its window.
    while (window == 0)
        std::this_thread::yield();
    EXPECT_EQ(SendMessage(window, WM_USER, 0, 0), 0) << "no sending across threads";
    EXPECT_FALSE(DestroyWindow(window)) << "only the owner thread destroys";
    // Posting does cross threads, and the worker's own pump delivers the message.
    EXPECT_TRUE(PostMessage(window, WM_USER, 0, 0));
    EXPECT_TRUE(PumpUntil([&] { return handledOnWorker.load(); }));
    stop = true;
    worker.join();
    // The worker destroyed its window before ending.
    EXPECT_FALSE(IsWindow(window));
}

TEST(MessageWindow, AWindowLeftByAnEndedThreadIsForgotten)
{
    HWND window = 0;
    // The thread ends without destroying its window, and the handle is dead afterwards.
    std::thread([&] { window = CreateMessageWindow({}); }).join();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(PostMessage(window, WM_USER, 0, 0));
}

TEST(WindowTimer, TicksArriveAsTimerMessagesWithTheirId)
{
    RecordingWindow window;
    ASSERT_TRUE(SetTimer(window.handle(), 7, 10));
    ASSERT_TRUE(SetTimer(window.handle(), 0x7fff1234, 10)); // ids may be addresses
    const auto ticksOf = [&](WPARAM id) {
        int count = 0;
        for (const auto &m : window.received)
            count += m.msg == WM_TIMER && m.wParam == id && m.lParam == 0;
        return count;
    };
    EXPECT_TRUE(PumpUntil([&] { return ticksOf(7) >= 3 && ticksOf(0x7fff1234) >= 3; }));
    EXPECT_TRUE(KillTimer(window.handle(), 7));
    // A second kill of the same id fails because that timer is no longer running.
    EXPECT_FALSE(KillTimer(window.handle(), 7));
    const int before = ticksOf(7);
    // Timer 0x7fff1234 keeps ticking meanwhile, so a steady count for id 7 means only 7 stopped.
    EXPECT_TRUE(PumpUntil([&] { return ticksOf(0x7fff1234) >= 10; }));
    EXPECT_EQ(ticksOf(7), before) << "a killed timer does not tick";
}

TEST(WindowTimer, SettingARunningIdAgainRestartsIt)
{
    RecordingWindow window;
    window.received.clear();
    ASSERT_TRUE(SetTimer(window.handle(), 1, 60000));
    // Setting the same id again with 10 ms replaces the one-minute interval.
    ASSERT_TRUE(SetTimer(window.handle(), 1, 10));
    EXPECT_TRUE(PumpUntil([&] { return window.received.size() >= 2; }))
        << "the new interval replaced the one-minute one";
    // Setting the minute interval again restarts the timer, so none of the roughly 100 ms of
    // pumping below sees a tick.
    ASSERT_TRUE(SetTimer(window.handle(), 1, 60000));
    window.received.clear();
    for (int i = 0; i < 20; ++i) {
        PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(window.received.empty());
}

// A "1 ms" timer runs at the 10 ms floor: it can never tick more often than
// once per 10 ms of elapsed time (a slow machine only gives fewer ticks).
TEST(WindowTimer, IntervalsBelowTenMillisecondsAreRaisedToTen)
{
    RecordingWindow window;
    window.received.clear();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(SetTimer(window.handle(), 1, 1));
    // Pumps for 300 ms with sleeps of about 1 ms.
    while (clock.elapsed() < 300) {
        PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    KillTimer(window.handle(), 1);
    const auto elapsed = clock.elapsed();
    const auto ticks = static_cast<long long>(window.received.size());
    EXPECT_GT(ticks, 0);
    // At 300 ms elapsed the limit is 300 / 10 + 1 = 31 ticks, while a true 1 ms timer would give
    // many more.
    EXPECT_LE(ticks, elapsed / 10 + 1);
}

TEST(WindowTimer, TimersNeedALiveWindowOfTheCallingThread)
{
    const HWND window = CreateMessageWindow({});
    DestroyWindow(window);
    // The destroyed handle no longer counts as a live window.
    EXPECT_FALSE(SetTimer(window, 1, 100));
    EXPECT_FALSE(KillTimer(window, 1));
}

TEST(WindowTimer, DestroyingAWindowStopsItsTimers)
{
    int ticks = 0;
    const HWND window = CreateMessageWindow([&](UINT msg, WPARAM, LPARAM) -> LRESULT {
        ticks += msg == WM_TIMER;
        return 0;
    });
    SetTimer(window, 1, 10);
    // The window is destroyed before any 10 ms tick can be delivered, so no WM_TIMER may arrive
    // during the 50 ms of pumping below.
    DestroyWindow(window);
    for (int i = 0; i < 10; ++i) {
        PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(ticks, 0);
}

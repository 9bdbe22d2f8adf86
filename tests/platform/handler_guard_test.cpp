/*
 * Tests RunGuarded and the guard around window handlers by throwing from a handler, then checking
 * that the program goes on and that each failure became one error box. The fixture sets the
 * application title, which becomes the caption of every box. A MessageBoxRecorder captures the
 * boxes instead of showing them. Shown() turns the recorded boxes into "caption|text" strings and
 * checks that each one used MB_OK with the error icon.
 */
#include "platform/handler_guard.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/application.h"
#include "platform/message_box.h"
#include "platform/message_window.h"

using namespace olvex::platform;

namespace {

class HandlerBoundary : public ::testing::Test {
protected:
    void SetUp() override { Application().SetTitle("Olvex Payer"); }

    // The boxes shown, as "caption|text".
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> shown;
        for (const auto &box : boxes.Boxes()) {
            // Every guarded failure must be a plain OK box with the error icon, so a different
            // button set fails here rather than in the comparison below.
            EXPECT_EQ(box.flags, MB_OK | MB_ICONERROR);
            shown.push_back(box.caption + "|" + box.text);
        }
        return shown;
    }

    MessageBoxRecorder boxes;
};

} // namespace

TEST_F(HandlerBoundary, RunGuardedShowsTheErrorAndReportsIt)
{
    int reached = 0;
    EXPECT_FALSE(RunGuarded([&] {
        ++reached;
        throw std::runtime_error("Cannot open file \"1.txt\". No such file or directory");
        // This line never runs because the throw leaves the callable, so reached counts this
        // call's first increment and the passing call's increment, 2 in all.
        ++reached;
    }));
    EXPECT_TRUE(RunGuarded([&] { ++reached; }));
    // A thrown value that is not a std::exception still gives false, and its box reads "Unknown
    // exception".
    EXPECT_FALSE(RunGuarded([] { throw 42; }));
    EXPECT_EQ(reached, 2);
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"Olvex Payer|Cannot open file \"1.txt\". No such file or directory",
                                        "Olvex Payer|Unknown exception"}));
}

// Every way a window handler is called: create, posted message, sent
// message, timer tick, destroy. Each failure is shown and the program goes on.
TEST_F(HandlerBoundary, ExceptionsFromWindowHandlersAreShownAndDeliveryGoesOn)
{
    std::vector<UINT> completed;
    const HWND window = CreateMessageWindow([&](UINT msg, WPARAM, LPARAM) -> LRESULT {
        // Only WM_USER + 1 and the timer return normally. In the expected list, 1 is WM_CREATE,
        // 1024 is WM_USER, 1026 is WM_USER + 2 and 2 is WM_DESTROY, in the order they reached the
        // handler.
        if (msg == WM_USER + 1 || msg == WM_TIMER)
            return 0;
        throw std::runtime_error("failed in " + std::to_string(msg));
    });
    ASSERT_TRUE(IsWindow(window)) << "a failing create handler still leaves the window";
    PostMessage(window, WM_USER, 0, 0);
    PostMessage(window, WM_USER + 1, 0, 0);
    PumpMessages();
    // The handler for the sent message throws, so SendMessage gets the result 0.
    EXPECT_EQ(SendMessage(window, WM_USER + 2, 0, 0), 0);
    DestroyWindow(window);
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"Olvex Payer|failed in 1", "Olvex Payer|failed in 1024",
                                        "Olvex Payer|failed in 1026", "Olvex Payer|failed in 2"}));
}

TEST_F(HandlerBoundary, ATimerTickThatThrowsKeepsTheTimerRunning)
{
    int ticks = 0;
    const HWND window = CreateMessageWindow([&](UINT msg, WPARAM, LPARAM) -> LRESULT {
        // Ticks 1 and 2 throw and later ticks return 0, so reaching 4 ticks proves the timer kept
        // firing after both failures.
        if (msg == WM_TIMER && ++ticks <= 2)
            throw std::runtime_error("tick " + std::to_string(ticks));
        return 0;
    });
    SetTimer(window, 3, 10);
    // The loop allows at most 2000 rounds of 5 ms, about ten seconds, before giving up.
    for (int round = 0; round < 2000 && ticks < 4; ++round) {
        PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    DestroyWindow(window);
    EXPECT_GE(ticks, 4);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Olvex Payer|tick 1", "Olvex Payer|tick 2"}));
}

// Qt widget code wraps its own handlers; the exception must not reach Qt.
TEST_F(HandlerBoundary, AQtSignalHandlerWrappedWithRunGuarded)
{
    QPushButton button;
    int after = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        // The return value is ignored here; the point is that the lambda goes on and after reaches
        // 1.
        RunGuarded([] { throw std::runtime_error("click failed"); });
        ++after;
    });
    button.click();
    EXPECT_EQ(after, 1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Olvex Payer|click failed"}));
}

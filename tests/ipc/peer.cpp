// The second process of the inter-process tests. Its first argument picks
// what it does; it reports on standard output, one line per event, and ends
// when its standard input closes (or it is killed).
//
//   memory NAME SIZE        open a channel, fill its view with 0xAB, "open 1|0"
//   app TITLE               an application window titled TITLE; "ready";
//                           then "title NEW" lines retitle it ("titled")
//   window CLASS TITLE [owned]
//                           a top-level window that prints what is posted to
//                           it ("message MSG WPARAM LPARAM"); "ready HWND";
//                           it takes the registered messages "WM_SendingData",
//                           "Peer Message 1" and "Peer Message 2" from other
//                           processes; with "owned", owned by the application
//                           window; a "destroy" line destroys it ("destroyed")
//   post HWND MSG WPARAM LPARAM
//                           posts the message (numbers in decimal, the handle
//                           in hex): "posted 1" or "posted 0"
//   walk TITLE              enters its application window titled TITLE,
//                           "ready", waits for a line, then runs the
//                           single-instance test: "found"/"none"
//   single-instance         "ready", waits for a line, then enters its
//                           application window "Olvex Payer" and runs the
//                           single-instance test: ends at once when another
//                           instance runs, else "running"
//   message NAME            the registered message number of NAME
//   runtime-folder          the runtime folder
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ipc/qel_shared_memory.h"
#include "platform/application.h"
#include "platform/registered_messages.h"
#include "platform/runtime_folder.h"
#include "platform/window_directory.h"

using namespace olvex;
using platform::Application;
using platform::HWND;

namespace {

void Say(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string HandleText(HWND handle)
{
    char text[20];
    std::snprintf(text, sizeof text, "%" PRIx64, static_cast<std::uint64_t>(handle));
    return text;
}

// Blocks until standard input closes.
void WaitForEndOfInput()
{
    char buffer[256];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {}
}

// Runs the event loop, handing each line of standard input to `command`;
// returns when the input closes.
int RunCommands(QCoreApplication &qt, const std::function<void(const std::string &)> &command)
{
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            input.setEnabled(false);
            qt.quit();
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            command(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    });
    return QCoreApplication::exec();
}

// The single-instance test of the player: another process's unowned
// top-level window whose title (its first 127 characters) is exactly ours.
bool AnotherInstanceRuns()
{
    const HWND own = Application().Handle();
    const std::string title = Application().Title();
    for (const platform::TopLevelWindow &window : platform::EnumTopLevelWindows()) {
        if (window.handle == own || window.owner != 0)
            continue;
        if (platform::WindowTextPrefix(window.title, 127) == title)
            return true;
    }
    return false;
}

int Memory(const std::string &name, int size)
{
    ipc::TqelSharedMemory channel;
    channel.SetShareName(name);
    channel.SetSize(size);
    const bool open = channel.OpenMemory();
    if (open) {
        if (void *view = channel.MapMemory())
            std::memset(view, 0xAB, static_cast<std::size_t>(size));
    }
    Say(open ? "open 1" : "open 0");
    WaitForEndOfInput();
    return 0;
}

int App(QCoreApplication &qt, const std::string &title)
{
    Application().SetTitle(title);
    Application().Handle();
    Say("ready");
    return RunCommands(qt, [](const std::string &line) {
        if (line.rfind("title ", 0) == 0) {
            Application().SetTitle(line.substr(6));
            Say("titled");
        }
    });
}

int Window(QCoreApplication &qt, const std::string &className, const std::string &title, bool owned)
{
    const HWND window = platform::CreateMessageWindow(
        [](platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) {
            if (msg >= platform::WM_USER)
                Say("message " + std::to_string(msg) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
            return platform::LRESULT{0};
        });
    for (const char *name : {"WM_SendingData", "Peer Message 1", "Peer Message 2"}) {
        if (platform::AcceptRegisteredMessage(window, name) == 0)
            return 2;
    }
    HWND owner = 0;
    if (owned) {
        Application().SetTitle("Owner of " + title);
        owner = Application().Handle();
    }
    if (!platform::RegisterTopLevelWindow(window, className, title, owner))
        return 2;
    Say("ready " + HandleText(window));
    return RunCommands(qt, [window](const std::string &line) {
        if (line == "destroy") {
            platform::DestroyWindow(window);
            Say("destroyed");
        }
    });
}

int Walk(const std::string &title)
{
    Application().SetTitle(title);
    Application().Handle();
    Say("ready");
    char go;
    if (::read(STDIN_FILENO, &go, 1) != 1)
        return 2;
    Say(AnotherInstanceRuns() ? "found" : "none");
    return 0;
}

int SingleInstance()
{
    Application().SetTitle("Olvex Payer");
    Say("ready");
    char go;
    if (::read(STDIN_FILENO, &go, 1) != 1)
        return 2;
    if (AnotherInstanceRuns())
        Application().Halt(0);
    Say("running");
    WaitForEndOfInput();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication qt(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "memory" && argc == 4)
        return Memory(argv[2], std::atoi(argv[3]));
    if (mode == "app" && argc == 3)
        return App(qt, argv[2]);
    if (mode == "window" && (argc == 4 || argc == 5))
        return Window(qt, argv[2], argv[3], argc == 5 && std::strcmp(argv[4], "owned") == 0);
    if (mode == "walk" && argc == 3)
        return Walk(argv[2]);
    if (mode == "single-instance")
        return SingleInstance();
    if (mode == "post" && argc == 6) {
        const bool posted = platform::PostMessage(
            std::strtoull(argv[2], nullptr, 16), static_cast<platform::UINT>(std::strtoul(argv[3], nullptr, 10)),
            std::strtoull(argv[4], nullptr, 10), std::strtoll(argv[5], nullptr, 10));
        Say(posted ? "posted 1" : "posted 0");
        return 0;
    }
    if (mode == "message" && argc == 3) {
        Say(std::to_string(platform::RegisterWindowMessage(argv[2])));
        return 0;
    }
    if (mode == "runtime-folder") {
        Say(platform::RuntimeFolder());
        return 0;
    }
    std::fprintf(stderr, "peer: unknown command\n");
    return 2;
}

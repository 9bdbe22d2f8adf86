// Helper process of the platform tests.
//   helper save-loop <folder>          saves Ini.ini and 1.txt over and over
//   helper write-ini <file> <value>    one INI write; exit 0, or 3 on IniFileError
//   helper save-list <file> <entries>  one list save; exit 0, or 3 on FileCreateError
//   helper app-close                   runs the application; the main form gets closed
//   helper app-halt                    halts from a form's create step
// The application modes print each destroy handler's run to standard output.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/application.h"
#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/list_file.h"
#include "platform/message_box.h"

using namespace olvex::platform;

namespace {

// The value saved at round n: long enough that a torn write would show.
std::string IniValue(unsigned n)
{
    return std::to_string(n) + ":" + std::string(3000, static_cast<char>('a' + n % 26)) + ":end";
}

std::vector<std::string> ListEntries(unsigned n)
{
    std::vector<std::string> entries;
    for (int i = 0; i < 400; ++i)
        entries.push_back("/music/" + std::to_string(n) + "/track " + std::to_string(i) + ".mp3");
    return entries;
}

[[noreturn]] void SaveLoop(const std::string &folder)
{
    IniFile ini(folder + "/Ini.ini");
    for (unsigned n = 1;; ++n) {
        ini.WriteString("player", "state", IniValue(n));
        ini.WriteInteger("Position", "X", static_cast<int>(n));
        SaveListFile(folder + "/1.txt", ListEntries(n));
    }
}

WindowProc DestroyPrinter(const char *name)
{
    return [name](UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_DESTROY)
            std::printf("destroy %s\n", name);
        return 0;
    };
}

int RunApplication(int argc, char **argv, bool halt)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    MessageBoxRecorder boxes;
    Application().SetTitle("Olvex Payer");
    auto *main = new QWidget;
    Application().AddForm(main, DestroyPrinter("main"));
    Application().AddForm(new QWidget, DestroyPrinter("scan"));
    if (halt) {
        // A second instance ends inside a create step; shutdown still runs.
        Application().Halt(0);
    }
    QTimer::singleShot(0, main, [main] { main->close(); });
    Application().Run();
    std::printf("loop ended, terminated %d\n", Application().Terminated() ? 1 : 0);
    return 5;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "save-loop" && argc == 3)
            SaveLoop(argv[2]);
        if (mode == "write-ini" && argc == 4) {
            IniFile(argv[2]).WriteString("player", "state", argv[3]);
            return 0;
        }
        if (mode == "save-list" && argc == 4) {
            SaveListFile(argv[2], ListEntries(static_cast<unsigned>(std::atoi(argv[3]))));
            return 0;
        }
        if (mode == "app-close" || mode == "app-halt")
            return RunApplication(argc, argv, mode == "app-halt");
    } catch (const PlatformError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 3;
    }
    std::fprintf(stderr, "usage: see the comment at the top of helper.cpp\n");
    return 2;
}

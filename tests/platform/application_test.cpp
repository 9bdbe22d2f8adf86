/*
 * Tests the lifetime of the platform Application: its title, the forms it owns, the run loop,
 * Terminate and the ordered shutdown. The first test runs Run in this process, because Run can run
 * only once per process. The other endings run through a separate helper program, whose standard
 * output and exit code the tests check.
 */
#include "platform/application.h"

#include <QPointer>
#include <QProcess>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/message_box.h"

using namespace olvex::platform;

namespace {

// Runs the helper program with up to 30 seconds to finish, and returns its standard output;
// exitCode is set whether or not it finished.
QString RunHelper(const QStringList &arguments, int &exitCode)
{
    QProcess helper;
    helper.start(PLATFORM_HELPER, arguments);
    EXPECT_TRUE(helper.waitForFinished(30000));
    exitCode = helper.exitCode();
    return QString::fromUtf8(helper.readAllStandardOutput());
}

} // namespace

// The whole life of the application in this process: forms, the loop, a
// terminate whose quit a nested pump takes, then shutdown in reverse order.
// (Run can run once per process; the other endings run in a helper process.)
TEST(Application, RunTerminateAndShutdown)
{
    MessageBoxRecorder boxes;
    Application().SetTitle("Olvex Payer");
    EXPECT_EQ(Application().Title(), "Olvex Payer");

    std::vector<std::string> destroyed;
    // Each returned handler appends its name on WM_DESTROY, so the vector records the order in
    // which shutdown destroys the windows.
    const auto recordDestroy = [&](const char *name) {
        return [&destroyed, name](UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg == WM_DESTROY)
                destroyed.push_back(name);
            return 0;
        };
    };
    // A window left alive by its owner: shutdown destroys it too.
    CreateMessageWindow([&](UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_DESTROY) {
            destroyed.push_back("player");
            // An exception thrown while a window is destroyed must not stop shutdown; it appears
            // as one message box captioned with the application title.
            throw std::runtime_error("Cannot create file \"Ini.ini\".");
        }
        return 0;
    });
    QPointer<QWidget> main = new QWidget;
    QPointer<QWidget> scan = new QWidget;
    const HWND mainWindow = Application().AddForm(main, recordDestroy("main"));
    Application().AddForm(scan, recordDestroy("scan"));
    EXPECT_EQ(Application().MainForm(), main.data());
    EXPECT_EQ(Application().MainFormHandle(), mainWindow);
    EXPECT_TRUE(IsWindow(Application().Handle()));

    bool shownInLoop = false;
    const HWND timerWindow = CreateMessageWindow([&](UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_TIMER && !Application().Terminated()) {
            shownInLoop = main->isVisible();
            Application().Terminate();
            Application().ProcessMessages(); // takes the quit; the loop still ends
        }
        return 0;
    });
    // A 10 ms timer fires inside the loop, calls Terminate, then pumps messages itself; Run must
    // still return though that nested pump took the quit.
    SetTimer(timerWindow, 1, 10);
    Application().Run();

    EXPECT_TRUE(Application().Terminated());
    // Forms are destroyed in the reverse of the order they were added, then the window created
    // before them; destroyed forms leave their QPointers null.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"scan", "main", "player"}));
    EXPECT_TRUE(main.isNull());
    EXPECT_TRUE(scan.isNull());
    EXPECT_EQ(Application().MainForm(), nullptr);
    const auto shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Olvex Payer");
    EXPECT_EQ(shown[0].text, "Cannot create file \"Ini.ini\".");
    EXPECT_TRUE(shownInLoop) << "the main form is shown when the loop starts";
    EXPECT_FALSE(IsWindow(timerWindow));
}

TEST(Application, ClosingTheMainFormEndsTheLoopAndRunsShutdown)
{
    int exitCode = -1;
    const QString out = RunHelper({"app-close"}, exitCode);
    // The helper prints each destroyed form, then a line after its loop; the exit code 5 comes
    // from the helper.
    EXPECT_EQ(out.toStdString(), "destroy scan\ndestroy main\nloop ended, terminated 1\n");
    EXPECT_EQ(exitCode, 5);
}

TEST(Application, HaltRunsShutdownAndEndsTheProcess)
{
    int exitCode = -1;
    const QString out = RunHelper({"app-halt"}, exitCode);
    // After Halt no line follows the destroyed forms, so the process ends inside Halt and exits
    // with 0.
    EXPECT_EQ(out.toStdString(), "destroy scan\ndestroy main\n");
    EXPECT_EQ(exitCode, 0);
}

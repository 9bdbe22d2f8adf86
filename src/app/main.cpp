// The program entry: the application titled "Olvex Payer", the player window
// and then the folder-scan window, and the message loop.
#include <QApplication>
#include <QDBusConnection>

#include <memory>
#include <string>
#include <vector>

#include "app/file_handover.h"
#include "app/main_window.h"
#include "app/mpris_service.h"
#include "app/scan_window.h"
#include "app/skin.h"
#include "app/termination_signals.h"
#include "platform/application.h"
#include "platform/handler_guard.h"
#include "platform/message_box.h"

using namespace olvex;

int main(int argc, char *argv[])
{
    // The window places itself (its saved position): that takes X11, which a
    // Wayland desktop offers through XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Qt takes its own options out of argv; the rest are ours, byte for byte.
    QApplication qt(argc, argv);
    platform::SetMessageBoxPresenter(platform::ShowMessageBoxDialog);
    // Ties the windows to the desktop entry that `scripts/run --install` writes.
    QGuiApplication::setDesktopFileName(QStringLiteral("olvex-player"));
    app::UseSkinFonts();
    app::EndOnTerminationSignals();
    platform::TApplication &application = platform::Application();
    application.SetTitle("Olvex Payer");

    auto *mainWindow = new app::MainWindow(std::vector<std::string>(argv + 1, argv + argc));
    std::unique_ptr<app::MprisService> mpris;
    const platform::HWND mainForm = application.AddForm(
        mainWindow, [mainWindow, &mpris](platform::UINT msg, platform::WPARAM wParam, platform::LPARAM) {
            if (msg == platform::WM_DESTROY) {
                // The media controls leave the bus before the window they act on.
                mpris.reset();
                mainWindow->SaveOnDestroy();
            } else if (msg == app::HandOverMessage()) {
                mainWindow->OpenHandedOverFiles(wParam);
            }
            return platform::LRESULT{0};
        });
    // A second start hands its files over to this window.
    platform::AcceptFromOtherProcesses(mainForm, app::HandOverMessage());
    platform::RunGuarded([mainWindow] { mainWindow->StartUp(); });

    // A second instance has asked to end: it shows nothing and goes straight
    // to the shutdown.
    if (!application.Terminated()) {
        auto *scanWindow = new app::ScanWindow(mainWindow->commands);
        mainWindow->scanWindow = scanWindow;
        application.AddForm(scanWindow);
        // The desktop's media controls. Without a session bus the player
        // runs as before, without them and without a word.
        mpris = std::make_unique<app::MprisService>(*mainWindow, QDBusConnection::sessionBus());
        platform::RunGuarded([mainWindow] { mainWindow->RestorePlaylist(); });
    }
    application.Run();
    return 0;
}

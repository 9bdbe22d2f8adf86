// MainWindow at start-up and shutdown: the saved settings, the
// single-instance test, the command line's files, the playlist restore, the
// exit step and the destroy-time save.
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "app/file_handover.h"
#include "app/main_window.h"
#include "app/single_instance.h"
#include "app/state_files.h"
#include "app/window_placement.h"
#include "platform/application.h"
#include "platform/handler_guard.h"
#include "platform/ini_file.h"
#include "platform/list_file.h"
#include "platform/message_box.h"
#include "platform/registry.h"

namespace olvex::app {

void MainWindow::StartUp()
{
    // The window's background brush is the background picture.
    QPalette colours = palette();
    colours.setBrush(QPalette::Window, QBrush(background->Picture()));
    setPalette(colours);
    setAutoFillBackground(true);
    setAcceptDrops(true);
    // The desktop's taskbar names the program by its title, not by the
    // window's caption.
    winId();
    windowHandle()->setTitle(QString::fromStdString(platform::Application().Title()));
    StyleHints();
    player->SetVolume(20);
    ReadSettings();
    if (const platform::HWND running = RunningInstance()) {
        // The running player takes the files (or only comes up), and this
        // program ends here: it creates nothing more, saves nothing of its
        // own, and its message loop returns at once into the shutdown.
        saveOnExit_ = false;
        HandOverFiles(running, parameters_);
        platform::Application().Terminate();
        return;
    }
    for (const std::string &path : IrregularSettingsFiles())
        platform::Application().MessageBox("The settings file \"" + path +
                                               "\" is not a regular file: it is neither read nor written.",
                                           "Warning", platform::MB_OK | platform::MB_ICONWARNING);
    lastRunEndedOrderly_ = LastRunEndedOrderly();
    MarkRunInProgress();
    // The icon is in the notification area from the start (once the program
    // knows it goes on); a start-hidden choice keeps the window hidden.
    trayIcon->SetIconVisible(true);
    trayIcon->Loaded();
}

void MainWindow::ReadSettings()
{
    const platform::IniFile ini(OptionsFile("Ini.ini"));
    std::vector<QRect> workAreas;
    for (const QScreen *screen : QGuiApplication::screens())
        workAreas.push_back(screen->availableGeometry());
    // A saved position off every present screen (a monitor unplugged since)
    // would leave the borderless window out of reach.
    const QPoint saved = OnAPresentScreen(
        QRect(ini.ReadInteger("Position", "X", 444), ini.ReadInteger("Position", "Y", 286), width(), height()),
        workAreas);
    move(saved.x(), pos().y());
    move(pos().x(), saved.y());
    // The slider clamps the value and reports only a change from its 0.
    volumeSlider->SetValue(ini.ReadInteger("player", "mode", 15));
}

void MainWindow::RestorePlaylist()
{
    const platform::IniFile listIni(OptionsFile("list.ini"));
    const bool restored = !listIni.ReadString("pllist", "taglist", "").empty() && platform::RunGuarded([&] {
        // Both files are read before the playlist changes: a list file that
        // cannot be read leaves the playlist as it was.
        const std::vector<std::string> names = platform::LoadListFile(OptionsFile("1.txt"));
        const std::vector<std::string> paths = platform::LoadListFile(OptionsFile("2.txt"));
        playlist->Restore(names, paths);
        // A saved selection beyond the list selects nothing.
        playlist->Select(listIni.ReadInteger("pllist", "pos", -1));
    });
    // Files named on the command line ("Open with") come after the restored
    // list, and the first of them plays instead of the restored entry.
    if (!parameters_.empty()) {
        commands.OpenFiles(parameters_);
        return;
    }
    // The play request needs an entry: without one it would ask for files
    // before the window is even shown.
    if (!restored || listIni.ReadInteger("player", "bassPos", 0) == 0 || playlist->Selected() < 0)
        return;
    if (!lastRunEndedOrderly_) {
        // A track that brought the player down would do it again at every
        // start.
        SetStatusNote(QStringLiteral("Playback was not resumed"));
        return;
    }
    commands.Play();
    // The track that was playing goes on where it was.
    const std::string playedFile = listIni.ReadString("player", "file", "");
    const std::int32_t position = platform::IniFile(OptionsFile("Ini.ini")).ReadInteger("player", "pos", 0);
    if (!playedFile.empty() && player->CurrentFile() == playedFile && position > 0)
        commands.SeekTo(static_cast<std::uint32_t>(position));
}

void MainWindow::OpenHandedOverFiles(platform::WPARAM sender)
{
    const std::vector<std::string> paths = TakeHandedOverFiles(sender);
    Raise();
    if (!paths.empty())
        commands.OpenFiles(paths);
}

void MainWindow::SaveOnDestroy() { SaveState(); }

void MainWindow::SaveAndEnd()
{
    exitTimer->SetEnabled(false);
    SaveState();
    platform::Application().Terminate();
}

void MainWindow::SaveState()
{
    // Once for each end of the program, however it comes (the exit picture,
    // a closed window, a signal, the end of the session); never by a second
    // instance, whose state is the running player's.
    if (!saveOnExit_ || saved_)
        return;
    saved_ = true;
    CreateOptionsFolder();
    // Each file on its own: one that cannot be written (each is reported)
    // keeps none of the others from being saved.
    platform::RunGuarded([&] { platform::SaveListFile(OptionsFile("1.txt"), playlist->Names()); });
    platform::RunGuarded([&] { platform::SaveListFile(OptionsFile("2.txt"), playlist->Paths()); });
    platform::RunGuarded([&] {
        platform::IniFile listIni(OptionsFile("List.ini"));
        listIni.WriteInteger("pllist", "pos", playlist->Selected());
        listIni.WriteString("pllist", "taglist", "a");
        listIni.WriteString("pllist", "filelist", "b");
        listIni.WriteString("player", "bassPos", player->PlayerMode() == engine::pmPlaying ? "1" : "0");
        // Which file the saved position belongs to, so that the next start
        // resumes it only there.
        listIni.WriteString("player", "file", player->CurrentFile());
    });
    platform::RunGuarded([&] {
        platform::IniFile ini(OptionsFile("Ini.ini"));
        ini.WriteInteger("Position", "X", pos().x());
        ini.WriteInteger("Position", "Y", pos().y());
        ini.WriteInteger("player", "pos", static_cast<std::int32_t>(player->GetPosition()));
        ini.WriteInteger("player", "mode", volumeSlider->Value());
    });
    platform::RunGuarded([] {
        platform::Registry registry(platform::RootKey::HKEY_LOCAL_MACHINE);
        registry.CreateKey("software\\OlvexPlayer");
        registry.OpenKey("software\\OlvexPlayer", true);
        registry.WriteString("OlvexPlayer", "OpeN");
        registry.CloseKey();
    });
    MarkRunEnded();
}

} // namespace olvex::app

// MainWindow at start-up and shutdown: the saved settings, the
// single-instance test, the command line's files, the playlist restore, the
// exit step and the destroy-time save.
#include <QWindow>

#include "app/file_names.h"
#include "app/main_window.h"
#include "app/single_instance.h"
#include "app/state_files.h"
#include "platform/application.h"
#include "platform/handler_guard.h"
#include "platform/ini_file.h"
#include "platform/list_file.h"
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
    if (AnotherInstanceRuns()) {
        // The program ends here: it creates nothing more, and its message
        // loop returns at once into the shutdown (the destroy-time save).
        platform::Application().Terminate();
        return;
    }
    AddCommandLineFiles();
}

void MainWindow::ReadSettings()
{
    const platform::IniFile ini(OptionsFile("Ini.ini"));
    move(ini.ReadInteger("Position", "X", 444), pos().y());
    move(pos().x(), ini.ReadInteger("Position", "Y", 286));
    // No stream is open yet, so the player ignores this seek.
    player->SetPosition(static_cast<std::uint32_t>(ini.ReadInteger("player", "pos", 0)));
    // The slider clamps the value and reports only a change from its 0.
    volumeSlider->SetValue(ini.ReadInteger("player", "mode", 15));
}

void MainWindow::AddCommandLineFiles()
{
    std::vector<std::string> songs;
    for (const std::string &parameter : parameters_) {
        if (FileExtension(parameter) == ".mp3")
            songs.push_back(parameter);
    }
    commands.AddFiles(songs);
}

void MainWindow::RestorePlaylist()
{
    const platform::IniFile listIni(OptionsFile("list.ini"));
    if (listIni.ReadString("pllist", "taglist", "").empty())
        return;
    // Both files are read before the playlist changes: a list file that
    // cannot be read leaves the playlist as it was.
    const std::vector<std::string> names = platform::LoadListFile(OptionsFile("1.txt"));
    const std::vector<std::string> paths = platform::LoadListFile(OptionsFile("2.txt"));
    playlist->Restore(names, paths);
    playlist->Select(listIni.ReadInteger("pllist", "pos", -1));
    if (listIni.ReadInteger("player", "bassPos", 0) != 0)
        commands.Play();
}

void MainWindow::SaveOnDestroy()
{
    const char *playing = player->PlayerMode() == engine::pmPlaying ? "1" : "0";
    CreateOptionsFolder();
    platform::IniFile ini(OptionsFile("Ini.ini"));
    ini.WriteInteger("Position", "X", pos().x());
    ini.WriteInteger("Position", "Y", pos().y());
    ini.WriteInteger("player", "pos", static_cast<std::int32_t>(player->GetPosition()));
    ini.WriteInteger("player", "mode", volumeSlider->Value());
    platform::IniFile listIni(OptionsFile("List.ini"));
    listIni.WriteString("pllist", "taglist", "a");
    listIni.WriteString("pllist", "filelist", "b");
    listIni.WriteString("player", "bassPos", playing);
}

void MainWindow::SaveAndEnd()
{
    // One attempt: a failed save is shown and the program still ends, rather
    // than retrying (and failing) every 300 ms.
    exitTimer->SetEnabled(false);
    platform::RunGuarded([this] {
        platform::Registry registry(platform::RootKey::HKEY_LOCAL_MACHINE);
        registry.CreateKey("software\\OlvexPlayer");
        registry.OpenKey("software\\OlvexPlayer", true);
        registry.WriteString("OlvexPlayer", "OpeN");
        registry.CloseKey();

        CreateOptionsFolder();
        platform::SaveListFile(OptionsFile("1.txt"), playlist->Names());
        platform::SaveListFile(OptionsFile("2.txt"), playlist->Paths());
        platform::IniFile(OptionsFile("List.ini")).WriteInteger("pllist", "pos", playlist->Selected());
    });
    platform::Application().Terminate();
}

} // namespace olvex::app

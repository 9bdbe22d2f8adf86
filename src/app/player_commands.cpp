#include "app/player_commands.h"

#include <QCursor>
#include <QFileDialog>

#include "app/folder_scan.h"
#include "app/main_window.h"
#include "app/wait_scope.h"
#include "platform/application.h"
#include "platform/message_box.h"

namespace olvex::app {

PlayerCommands::PlayerCommands(MainWindow &window) : window_(window) {}

bool PlayerCommands::OpenSelected()
{
    const WaitScope waiting(waitingForUser_);
    const int index = window_.playlist->Selected();
    if (index < 0)
        return false;
    const PlaylistEntry &entry = window_.playlist->Entry(index);
    if (!entry.path) {
        // Restored list files of different lengths leave entries without a
        // path.
        platform::Application().MessageBox("The playlist holds no file for the entry \"" + entry.name + "\".", "Error",
                                           platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    window_.player->Open(*entry.path);
    return true;
}

void PlayerCommands::PlaySelected()
{
    if (!OpenSelected())
        return;
    window_.player->Play();
    window_.ShowTitleOfSelected();
}

void PlayerCommands::Play()
{
    engine::TAudioPlayer &player = *window_.player;
    if (player.PlayerMode() == engine::pmPaused) {
        player.SetPaused(false);
        return;
    }
    PlaySelectedFromStart();
}

void PlayerCommands::PlaySelectedFromStart()
{
    engine::TAudioPlayer &player = *window_.player;
    if (window_.playlist->Selected() < 0) {
        OpenAddMenu();
        return;
    }
    if (player.PlayerReady() && !OpenSelected())
        return;
    // Also when the player is not ready: it then has nothing to play.
    player.Play();
    window_.endOfTrackTimer->SetEnabled(true);
    window_.positionTimer->SetEnabled(true);
    window_.ShowTitleOfSelected();
}

void PlayerCommands::PauseOrResume()
{
    // A resume request while not paused is ignored by the player.
    window_.player->SetPaused(window_.player->PlayerMode() == engine::pmPlaying);
}

void PlayerCommands::Stop() { window_.player->Stop(); }

void PlayerCommands::Next() { Step(+1); }

void PlayerCommands::Previous() { Step(-1); }

// Next and Previous move one entry and open it once; with random play both
// draw any entry.
void PlayerCommands::Step(int step)
{
    Playlist &playlist = *window_.playlist;
    const int count = playlist.Count();
    const int index = playlist.Selected();
    if (index < 0) {
        Play();
        return;
    }
    playlist.Select(randomPlay_ ? static_cast<int>(random_.Random(static_cast<std::uint32_t>(count)))
                                : (index + step + count) % count);
    PlaySelected();
}

void PlayerCommands::SetRandomPlay(bool on)
{
    randomPlay_ = on;
    window_.statusLabel->SetCaption(on ? QStringLiteral("Playing random") : QStringLiteral("Playing...."));
}

void PlayerCommands::ToggleRandomPlay() { SetRandomPlay(!randomPlay_); }

void PlayerCommands::SeekTo(std::uint32_t milliseconds)
{
    window_.player->SetPosition(milliseconds);
    if (OnSeek)
        OnSeek();
}

void PlayerCommands::SetVolume(int volume) { window_.volumeSlider->SetValue(volume); }

void PlayerCommands::PopupAtCursor(controls::TPopupMenu &menu)
{
    // Modal, as the menu stays open until the user is done with it: the
    // start-up play request opens it before the window is shown, and an
    // open menu would close when the window appears.
    const WaitScope waiting(waitingForUser_);
    menu.exec(QCursor::pos());
}

void PlayerCommands::OpenAddMenu() { PopupAtCursor(*window_.addMenu); }

void PlayerCommands::OpenDeleteMenu() { PopupAtCursor(*window_.deleteMenu); }

void PlayerCommands::AddFilesFromDialog() { window_.addFilesDialog()->exec(); }

void PlayerCommands::AddFiles(const std::vector<std::string> &paths)
{
    for (const std::string &path : paths)
        window_.playlist->Append(path);
}

bool PlayerCommands::PlayFile(const std::string &path)
{
    Playlist &playlist = *window_.playlist;
    if (!playlist.Append(path))
        return false;
    playlist.Select(playlist.Count() - 1);
    PlaySelectedFromStart();
    return true;
}

void PlayerCommands::ShowScanWindow()
{
    if (window_.scanWindow)
        window_.scanWindow->show();
}

void PlayerCommands::ScanFolder(const std::string &folder)
{
    ScanFolderTree(folder, [this](const std::string &file) { window_.playlist->Append(file); });
}

void PlayerCommands::RemoveSelected()
{
    Playlist &playlist = *window_.playlist;
    playlist.Remove(playlist.Selected());
    playlist.Select(-1);
}

void PlayerCommands::ClearList() { window_.playlist->Clear(); }

void PlayerCommands::SaveAndQuit() { window_.exitTimer->SetEnabled(true); }

void PlayerCommands::Raise()
{
    window_.showNormal();
    window_.raise();
    window_.activateWindow();
}

} // namespace olvex::app

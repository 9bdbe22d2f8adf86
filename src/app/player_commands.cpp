#include "app/player_commands.h"

#include <QCursor>
#include <QFileDialog>

#include <filesystem>

#include "app/file_names.h"
#include "app/folder_scan.h"
#include "app/main_window.h"
#include "app/wait_scope.h"
#include "platform/application.h"
#include "platform/message_box.h"

namespace olvex::app {

PlayerCommands::PlayerCommands(MainWindow &window) : window_(window) {}

bool PlayerCommands::OpenEntry(int index)
{
    const WaitScope waiting(waitingForUser_);
    const PlaylistEntry &entry = window_.playlist->Entry(index);
    if (!entry.path) {
        // Restored list files of different lengths leave entries without a
        // path.
        platform::Application().MessageBox("The playlist holds no file for the entry \"" + entry.name + "\".", "Error",
                                           platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    return window_.player->Open(*entry.path);
}

bool PlayerCommands::PlayEntry(int index)
{
    Playlist &playlist = *window_.playlist;
    playlist.Select(index);
    playlist.SetCurrent(index);
    if (!OpenEntry(index)) {
        ShowOpenFailure(index);
        advancePending_ = true;
        ++failedOpens_;
        return false;
    }
    window_.player->Play();
    window_.WakeDisplays();
    window_.ShowTitleOf(index);
    window_.SetStatusNote(QString());
    advancePending_ = true;
    failedOpens_ = 0;
    return true;
}

void PlayerCommands::ShowOpenFailure(int index)
{
    engine::TAudioPlayer &player = *window_.player;
    const engine::TPlayerMode mode = player.PlayerMode();
    // A file the player could not examine leaves the track before it in
    // place; one that failed later has already cost it its channel.
    if ((mode == engine::pmPlaying || mode == engine::pmPaused) && player.GetPlayLength() > 0)
        return;
    // Nothing plays: a channel released by the failed open leaves the mode
    // behind it.
    player.Stop();
    window_.ShowCannotPlay(index);
}

void PlayerCommands::Play()
{
    engine::TAudioPlayer &player = *window_.player;
    if (player.PlayerMode() == engine::pmPaused) {
        player.SetPaused(false);
        window_.WakeDisplays();
        return;
    }
    const int selected = window_.playlist->Selected();
    if (selected < 0) {
        OpenAddMenu();
        return;
    }
    StartPlaying(selected);
}

void PlayerCommands::StartPlaying(int index)
{
    // The advance starts with this, also when the entry cannot be opened: it
    // then goes on to the next.
    advancing_ = true;
    PlayEntry(index);
    window_.WakeDisplays();
}

void PlayerCommands::PauseOrResume()
{
    // A resume request while not paused is ignored by the player.
    window_.player->SetPaused(window_.player->PlayerMode() == engine::pmPlaying);
    window_.WakeDisplays();
}

void PlayerCommands::Stop()
{
    window_.player->Stop();
    window_.WakeDisplays();
}

void PlayerCommands::Next()
{
    const engine::TPlayerMode mode = window_.player->PlayerMode();
    Step(+1, mode == engine::pmPlaying || mode == engine::pmPaused);
}

void PlayerCommands::Previous()
{
    const engine::TPlayerMode mode = window_.player->PlayerMode();
    Step(-1, mode == engine::pmPlaying || mode == engine::pmPaused);
}

bool PlayerCommands::Step(int step, bool fromCurrent)
{
    Playlist &playlist = *window_.playlist;
    const int count = playlist.Count();
    int from = fromCurrent ? playlist.Current() : -1;
    if (from < 0)
        from = playlist.Selected();
    if (from < 0)
        from = playlist.Current();
    if (count == 0 || from < 0) {
        Play();
        return false;
    }
    int to;
    if (randomPlay_)
        to = static_cast<int>(random_.Random(static_cast<std::uint32_t>(count)));
    else if (from == playlist.Current() && playlist.CurrentRemoved() && step > 0)
        to = from % count; // the entry that took the removed one's place
    else
        to = ((from + step) % count + count) % count;
    return PlayEntry(to);
}

void PlayerCommands::AdvanceAtEndOfTrack()
{
    // While an open shows its error box the advance waits, so a run of
    // unplayable files shows one box at a time.
    if (waitingForUser_ > 0 || !AdvanceIsDue())
        return;
    if (window_.playlist->Current() < 0) {
        // The list was cleared under the track: there is nothing to go on to.
        advancePending_ = false;
        return;
    }
    if (!Step(+1, true) && failedOpens_ >= window_.playlist->Count()) {
        advancePending_ = false;
        window_.SetStatusNote(QStringLiteral("No file of the playlist can be played"));
    }
}

bool PlayerCommands::AdvanceIsDue()
{
    engine::TAudioPlayer &player = *window_.player;
    return advancing_ && advancePending_ && player.GetPosition() == player.GetPlayLength();
}

void PlayerCommands::SetRandomPlay(bool on)
{
    randomPlay_ = on;
    window_.statusLabel->SetCaption(on ? QStringLiteral("Playing random") : QStringLiteral("Playing...."));
    // The next tick puts the status of the player's mode back.
    window_.WakeDisplays();
}

void PlayerCommands::ToggleRandomPlay() { SetRandomPlay(!randomPlay_); }

void PlayerCommands::SeekTo(std::uint32_t milliseconds)
{
    window_.player->SetPosition(milliseconds);
    window_.WakeDisplays();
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

void PlayerCommands::OpenFiles(const std::vector<std::string> &paths)
{
    Playlist &playlist = *window_.playlist;
    const int first = playlist.Count();
    std::string refused;
    for (const std::string &path : paths) {
        std::error_code error;
        if (!IsSongFileName(path) || !std::filesystem::is_regular_file(path, error) || !playlist.Append(path))
            refused += "\n" + DisplayText(path);
    }
    if (!refused.empty())
        platform::Application().MessageBox("These files cannot be added to the playlist:" + refused, "Warning",
                                           platform::MB_OK | platform::MB_ICONWARNING);
    if (playlist.Count() > first)
        StartPlaying(first);
}

bool PlayerCommands::PlayFile(const std::string &path)
{
    Playlist &playlist = *window_.playlist;
    if (!playlist.Append(path))
        return false;
    StartPlaying(playlist.Count() - 1);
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

void PlayerCommands::Raise() { window_.Raise(); }

} // namespace olvex::app

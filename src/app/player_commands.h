// PlayerCommands: everything a user can ask of the player, in one place. The
// window's pictures, keys, menus and timers call these operations, and so
// can anything outside the window that acts for the user; each does what the
// matching picture does.
//
// Thread: the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/random_generator.h"

namespace olvex::controls {
class TPopupMenu;
}

namespace olvex::app {

class MainWindow;

class PlayerCommands {
public:
    explicit PlayerCommands(MainWindow &window);

    // The play picture: resumes a paused track; otherwise opens the selected
    // entry and plays it. Without a selection it opens the add menu instead.
    void Play();
    // The pause picture: pauses a playing track, resumes a paused one.
    void PauseOrResume();
    void Stop();
    // Move one entry on or back, wrapping round the list's ends, or to a
    // random entry with random play on, and play it. They step from the
    // entry that plays or is paused (see Playlist::Current), else from the
    // selection; with neither they are Play.
    void Next();
    void Previous();
    // The end-of-track advance: once the track has reached its end, the next
    // entry plays, once for each track. When an entry cannot be opened the
    // advance goes on from it at the next call, until a whole round of the
    // playlist has failed; then it stops and the status says why.
    void AdvanceAtEndOfTrack();
    // Whether AdvanceAtEndOfTrack would act now.
    bool AdvanceIsDue();

    bool RandomPlay() const { return randomPlay_; }
    void SetRandomPlay(bool on);
    // The random picture: random play on when off, off when on.
    void ToggleRandomPlay();

    void SeekTo(std::uint32_t milliseconds);
    // Raised after every seek. The playing position is read on demand, so a
    // listener outside the window learns of jumps only here.
    std::function<void()> OnSeek;
    // Moves the volume slider, which sets the player's volume.
    void SetVolume(int volume);

    // The add pictures: the add menu at the mouse pointer.
    void OpenAddMenu();
    // The delete picture: the delete menu at the mouse pointer.
    void OpenDeleteMenu();
    // "Add files": the open dialog; the files chosen in it are added.
    void AddFilesFromDialog();
    // Appends the files the list files can keep.
    void AddFiles(const std::vector<std::string> &paths);
    // "Open with" (the command line, a second start): appends the files,
    // selects the first of them and plays it. Names that cannot be added (no
    // such file, a kind of file the player does not take, a line break in
    // the name) are skipped and named in one box.
    void OpenFiles(const std::vector<std::string> &paths);
    // "Open with": appends the file, selects it and plays it from its start,
    // also while another track is paused. False, doing nothing, for a path
    // the list files cannot keep.
    bool PlayFile(const std::string &path);
    // "Scan folder": shows the folder-scan window.
    void ShowScanWindow();
    // Adds every file of the folder tree (see folder_scan.h).
    void ScanFolder(const std::string &folder);
    // "Clear selected": deletes the selected entry; nothing is selected then.
    void RemoveSelected();
    // "Clear all".
    void ClearList();
    // The exit picture: saves the playlist shortly and ends the program.
    void SaveAndQuit();
    // Brings the window up, from the notification area or minimised, in
    // front of the others.
    void Raise();

    // Above 0 while a command waits on the user (an open's error box, the
    // add menu): both keep the message loop running, and timer work that
    // would start another command holds back until they are closed.
    int WaitingForUser() const { return waitingForUser_; }

private:
    // The play command's part once an entry is chosen: PlayEntry, with the
    // end-of-track advance working from then on.
    void StartPlaying(int index);
    // Selects entry `index`, opens and plays it; false when it cannot be
    // opened (reported). The transport is at the entry either way.
    bool PlayEntry(int index);
    // Opens entry `index`; false, opening nothing, for an entry without a
    // path (reported) or a file the player cannot open (reported by it).
    bool OpenEntry(int index);
    // After a failed open: either the track that played goes on, with its
    // title, or nothing plays and the title says which entry failed.
    void ShowOpenFailure(int index);
    // One step from the transport's entry; whether the entry stepped to plays.
    bool Step(int step, bool fromCurrent);
    // Opens `menu` with its top-left corner at the mouse pointer and returns
    // once it is closed.
    void PopupAtCursor(controls::TPopupMenu &menu);

    MainWindow &window_;
    TRandomGenerator random_;
    bool randomPlay_ = false;
    int waitingForUser_ = 0;
    // The play command has run: the advance works from then on.
    bool advancing_ = false;
    // The advance has yet to go on from the transport's entry: the track
    // that plays has not ended, or the entry could not be opened.
    bool advancePending_ = false;
    // Entries that could not be opened since a track last started.
    int failedOpens_ = 0;
};

} // namespace olvex::app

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
    // entry (when the player is ready for files) and plays it. Without a
    // selection it opens the add menu instead.
    void Play();
    // The pause picture: pauses a playing track, resumes a paused one.
    void PauseOrResume();
    void Stop();
    // Move one entry on or back, wrapping round the list's ends, or to a
    // random entry with random play on, and play it. Without a selection
    // they are Play.
    void Next();
    void Previous();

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
    // Opens the selected entry; false, opening nothing, for none or an
    // entry without a path (reported).
    bool OpenSelected();
    // Opens and plays the selected entry.
    void PlaySelected();
    // The play command once a paused track is ruled out.
    void PlaySelectedFromStart();
    void Step(int step);
    void ShowTitleOfSelected();
    // Opens `menu` with its top-left corner at the mouse pointer and returns
    // once it is closed.
    void PopupAtCursor(controls::TPopupMenu &menu);

    MainWindow &window_;
    TRandomGenerator random_;
    bool randomPlay_ = false;
    int waitingForUser_ = 0;
};

} // namespace olvex::app

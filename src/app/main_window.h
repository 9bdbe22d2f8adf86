// MainWindow: the player window. A borderless, skinned panel of 506 x 463
// pixels: picture buttons, transparent labels, the playlist and two sliders.
// The pictures, keys, menus and timers ask the command surface
// (PlayerCommands) for what the user wants; the window itself keeps the
// displays in step with the player.
//
// The window's work is split by theme: main_window.cpp builds the components
// and binds their events, main_window_state.cpp is start-up and shutdown
// with the saved state, main_window_playlist.cpp the playlist's own events
// (selection, search box), main_window_displays.cpp the timers that follow
// the player, and main_window_frame.cpp the window's own behaviour (moving,
// on top, minimising, the pictures' feedback).
//
// Thread: the GUI thread.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/form_controls.h"
#include "app/player_commands.h"
#include "app/playlist.h"
#include "app/timer.h"
#include "controls/gradient_list_box.h"
#include "controls/popup_menu.h"
#include "controls/slider.h"
#include "controls/tray_icon.h"
#include "engine/audio_player.h"

class QAction;
class QFileDialog;

namespace olvex::app {

class MainWindow : public QWidget {
    Q_OBJECT
    // Other programs know the window by this class.
    Q_CLASSINFO("WindowClass", "TForm1")

public:
    // Creates the components, the player among them. `parameters` are the
    // command line's parameters after the program's own path.
    explicit MainWindow(std::vector<std::string> parameters = {});
    ~MainWindow() override;

    // --- Start-up and shutdown (main_window_state.cpp) ---------------------------

    // Window set-up, the saved settings and the single-instance test. When
    // another instance runs, it hands the command line's files to it and asks
    // the application to end (Terminate): the program then creates nothing
    // more, saves nothing, and shuts down. The program runs it once the window
    // is registered with the application, inside the handler boundary.
    void StartUp();
    // Restores the saved playlist: when one exists it replaces the entries
    // and selects the saved entry. Files named on the command line are added
    // after it and the first plays; without them, when the player was
    // playing at the last end, the restored entry plays on where it was (not
    // after a run that did not end in an orderly way). The program runs it
    // after creating the scan window.
    void RestorePlaylist();
    // The program runs it when the window is destroyed: the state is saved
    // (SaveState).
    void SaveOnDestroy();
    // The exit timer's tick: saves the state and ends the program.
    void SaveAndEnd();
    // Saves the playlist, its selection, the playing state and its file,
    // the window position, the player position and the volume, each file on
    // its own, once for the program's end.
    void SaveState();
    // Brings the window up: restored from the notification area or from
    // minimised, raised and active.
    void Raise();
    // Files handed over by the second start of process `sender` (the
    // window's hand-over message): they are opened as from the command line,
    // and the window comes up.
    void OpenHandedOverFiles(platform::WPARAM sender);

    // --- Components --------------------------------------------------------------

    TImage *background;
    TImage *exitButton, *minimizeButton, *stayOnTopButton, *leaveOnTopButton;
    TImage *addButton, *playButton, *pauseButton, *stopButton, *previousButton, *nextButton;
    TImage *playlistAddButton, *playlistDeleteButton, *sortButton, *randomButton;
    TImage *searchBackground; // behind the search box
    TLabel *titleLabel;       // the window title
    TLabel *trackTitleLabel;  // title of the current entry, scrolling
    TLabel *lengthLabel, *positionLabel;
    TLabel *statusLabel; // play status
    controls::TGradientListBox *playlistView;
    TEdit *searchBox;
    controls::TSlider *positionSlider;
    controls::TSlider *volumeSlider;
    std::unique_ptr<engine::TAudioPlayer> player;
    // The "Add files" dialog, made on its first use: with its file system
    // model and views it is the heaviest component, and many sessions never
    // open it.
    QFileDialog *addFilesDialog();
    controls::TPopupMenu *addMenu;
    QAction *addFilesAction, *scanFolderAction;
    controls::TPopupMenu *deleteMenu;
    QAction *clearSelectedAction, *clearAllAction;
    controls::TPopupMenu *trayMenu;
    QAction *showWindowAction;
    controls::TTrayIcon *trayIcon;
    // 300 ms, while a track plays or the end-of-track advance has work: the
    // status text, the title's scrolling, the time labels, the position
    // slider and the advance, in one wake-up. It rests while nothing
    // changes; the commands wake it (WakeDisplays).
    std::unique_ptr<TTimer> displayTimer;
    std::unique_ptr<TTimer> exitTimer; // 300 ms: the exit step

    // The entries, shown by playlistView.
    std::unique_ptr<Playlist> playlist;
    PlayerCommands commands;

    // The folder-scan window, shown by "Scan folder"; set by the program.
    QPointer<QWidget> scanWindow;

    // True while the user drags the position slider's thumb.
    bool Tracking() const { return tracking_; }
    // Where the window was while on top, to go back to when leaving it.
    QPoint OnTopPosition() const { return onTopPosition_; }

    // --- Displays (main_window_displays.cpp) ---------------------------------------

    // Starts the display timer after a change of the player's mode.
    void WakeDisplays();
    // The display timer's tick.
    void UpdateDisplays();
    // The status text and one step of the title's scrolling.
    void ShowStatusAndScrollTitle();
    void ShowTimes();
    void FollowPlayerPosition();
    void ShowTitleOf(int index);
    // Nothing plays: the title names the entry that could not be played.
    void ShowCannotPlay(int index);
    // A line the status shows while nothing plays (empty for none).
    void SetStatusNote(const QString &note);

    // --- Window (main_window_frame.cpp) ------------------------------------------

    // Corrects a proposed window rectangle while the window moves: it stays
    // on the primary screen's work area.
    void KeepOnWorkAreaWhileMoving(QRect &rect);
    // Styles every hint: bold Comic on green.
    void StyleHints();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateComponents();
    void CreateMenus();
    void CreateTimers();
    void BindEvents();
    void BindWindowEvents();

    // --- Playlist events (main_window_playlist.cpp)
    void AddDroppedFiles(const std::vector<std::string> &paths);
    void OnPlaylistKeyDown(int key);
    void OnSearchBoxMouseDown(controls::TMouseButton button);
    void SearchPlaylist(const QString &text);
    void AddChosenFiles();

    // --- Seeking (main_window_displays.cpp)
    void StartTracking();
    void SeekToSlider();
    // Seeks to the point of the ruler at `x` (the slider's coordinates).
    void SeekToRulerPoint(int x);
    // Seeks by the position slider's keys; false for a key that is not one.
    bool SeekByKey(int key);
    // Seeks from the current position by `milliseconds`, within the track.
    void SeekBy(std::int64_t milliseconds);
    // A press on the position slider's ruler, its keys and its wheel seek;
    // true when `event` was one of them.
    bool SeekBySliderInput(QEvent *event);

    // --- Window (main_window_frame.cpp)
    // Moving the window by the mouse: the press point relative to the
    // window, while a drag lasts.
    void BeginDrag(const QPoint &globalPos);
    void DragTo(const QPoint &globalPos);
    void StayOnTop();
    void LeaveOnTop();
    void SetStaysOnTop(bool onTop);
    void ShowWindow();
    // The "Add" picture's cursor follows its bitmap's pixel at (x, y), the
    // pointer's place over the background.
    void FollowAddCursor(int x, int y);

    // --- Start-up (main_window_state.cpp)
    void ReadSettings();

    std::vector<std::string> parameters_;
    QFileDialog *addFilesDialog_ = nullptr;
    std::optional<QPoint> dragOffset_;
    QPoint onTopPosition_;
    bool onTop_ = false;
    bool tracking_ = false;
    QString statusNote_;
    bool saveOnExit_ = true;
    bool saved_ = false;
    bool lastRunEndedOrderly_ = true;
};

} // namespace olvex::app

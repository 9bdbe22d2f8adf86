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

    // Window set-up, the saved settings, the single-instance test and the
    // command line's files. When another instance runs it stops after the
    // test and asks the application to end (Terminate): the program then
    // creates nothing more and shuts down. The program runs it once the
    // window is registered with the application, inside the handler boundary.
    void StartUp();
    // Restores the saved playlist: when one exists it replaces the entries,
    // selects the saved entry and, when the player was playing at the last
    // end, plays it. The program runs it after creating the scan window,
    // inside the handler boundary: a list file that cannot be read stops it
    // where it is.
    void RestorePlaylist();
    // Saves the window position, the player position, the volume and the
    // playing state; the program runs it when the window is destroyed.
    void SaveOnDestroy();
    // The exit timer's tick: saves the playlist and its selection, and ends
    // the program.
    void SaveAndEnd();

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
    std::unique_ptr<TTimer> statusTimer;     // 300 ms: status text, title scrolling
    std::unique_ptr<TTimer> timeLabelsTimer; // 1 ms: time labels
    std::unique_ptr<TTimer> positionTimer;   // 1 ms: the position slider follows the player
    std::unique_ptr<TTimer> endOfTrackTimer; // 1000 ms: end-of-track advance
    std::unique_ptr<TTimer> onTopTimer;      // 1 ms: records the position while on top
    std::unique_ptr<TTimer> exitTimer;       // 300 ms: the exit step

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

    // The status text and one step of the title's scrolling.
    void ShowStatusAndScrollTitle();
    void ShowTimes();
    void FollowPlayerPosition();
    // Plays the next entry once the track has reached its end.
    void AdvanceAtEndOfTrack();
    void ShowTitleOfSelected();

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
    void OnSearchBoxKeyPress();
    void AddChosenFiles();

    // --- Seeking (main_window_displays.cpp)
    void StartTracking();
    void SeekToSlider();
    void OnPositionSliderMouseDown();

    // --- Window (main_window_frame.cpp)
    // Moving the window by the mouse: the press point relative to the
    // window, while a drag lasts.
    void BeginDrag(const QPoint &globalPos);
    void DragTo(const QPoint &globalPos);
    void StayOnTop();
    void LeaveOnTop();
    void RememberOnTopPosition();
    void SetStaysOnTop(bool onTop);
    void ShowWindow();
    // The "Add" picture's cursor follows its bitmap's pixel at (x, y), the
    // pointer's place over the background.
    void FollowAddCursor(int x, int y);

    // --- Start-up (main_window_state.cpp)
    void ReadSettings();
    void AddCommandLineFiles();

    std::vector<std::string> parameters_;
    QFileDialog *addFilesDialog_ = nullptr;
    std::optional<QPoint> dragOffset_;
    QPoint onTopPosition_;
    bool tracking_ = false;
};

} // namespace olvex::app

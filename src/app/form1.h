// TForm1: the player window. A borderless, skinned panel of 506 x 463
// pixels: picture buttons, transparent labels, the playlist and two sliders.
// Hidden standard controls outside the visible area hold state and carry
// the commands: the pictures click the hidden push buttons, whose handlers
// are the commands; the hidden list box `L` holds the playlist's paths.
//
// The form's work is split by theme: form1.cpp builds the components and
// binds their events, form1_state.cpp is start-up and shutdown with the
// saved state, form1_playlist.cpp changes the playlist,
// form1_transport.cpp plays it, and form1_window.cpp is the window's own
// behaviour (moving, on top, minimising, the pictures' feedback).
//
// Thread: the GUI thread.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/form_controls.h"
#include "app/path_list_box.h"
#include "app/random_generator.h"
#include "app/timer.h"
#include "controls/gradient_list_box.h"
#include "controls/popup_menu.h"
#include "controls/slider.h"
#include "controls/tray_icon.h"
#include "engine/audio_player.h"

class QAction;
class QFileDialog;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace olvex::app {

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Creates the components, the player `B` among them. `parameters` are
    // the command line's parameters after the program's own path.
    explicit TForm1(std::vector<std::string> parameters = {});
    ~TForm1() override;

    // --- The form's own events ---------------------------------------------------

    // The create event: window set-up, the saved settings, the
    // single-instance test and the command line's files. When another
    // instance runs it stops after the test and asks the application to end
    // (Terminate): the program then creates nothing more and shuts down.
    // The program runs it once the form is registered with the application,
    // inside the handler boundary.
    void FormCreate();
    // The destroy event: saves the window position, the player position,
    // the volume and the playing state.
    void FormDestroy();

    // --- Components --------------------------------------------------------------

    TImage *Image14; // the background
    TImage *Image1, *Image2, *Image3, *Image4, *Image5, *Image6, *Image7, *Image8, *Image9, *Image10, *Image11,
        *Image13, *oy, *oe;                // picture buttons
    TImage *Image12;                       // behind the search box
    TLabel *Label1;                        // the window title
    TLabel *inf;                           // title of the current entry
    TLabel *endt, *post;                   // length and position
    TLabel *ran;                           // play status
    TLabel *x, *y;                         // hidden: the window position while on top
    controls::TGradientListBox *list;      // the display list
    TPathListBox *L;                       // hidden: the path list
    TEdit *Edit1;                          // the search box
    QPlainTextEdit *memo1;                 // hidden: the scan window's folder path
    QRadioButton *r;                       // hidden: checked means random play
    QPushButton *n, *p, *s, *pa, *pl, *op; // hidden command targets
    controls::TSlider *posi;               // position
    controls::TSlider *vol;                // volume
    std::unique_ptr<engine::TAudioPlayer> B;
    // The "Add files" dialog, made on its first use: with its file system
    // model and views it is the heaviest component, and many sessions never
    // open it.
    QFileDialog *addF();
    controls::TPopupMenu *pad; // "Add files", "Scan folder"
    QAction *Addfiles1, *Scanfolder1;
    controls::TPopupMenu *del; // "Clear selected", "Clear all"
    QAction *Delselected1, *Clearall1;
    controls::TPopupMenu *trIc; // "Pokazat' Okno"
    QAction *PokazatOkno1;
    controls::TTrayIcon *ct;
    std::unique_ptr<TTimer> t;       // 300 ms: status text, title scrolling
    std::unique_ptr<TTimer> infT;    // 1 ms: time labels
    std::unique_ptr<TTimer> te;      // 1 ms: the position slider follows the player
    std::unique_ptr<TTimer> rt;      // 1000 ms: end-of-track advance
    std::unique_ptr<TTimer> posform; // 1 ms: records the position while on top
    std::unique_ptr<TTimer> tr;      // 300 ms: the exit step

    // The folder-scan window, shown by "Scan folder"; set by the program.
    QPointer<QWidget> ScanWindow;

    // True while the user drags the position slider's thumb.
    bool Tracking = false;

    // --- Playlist (form1_playlist.cpp) -------------------------------------------

    void Addfiles1Click();
    void addFCanClose(bool &CanClose);
    // Files dropped onto the window, as full paths.
    void WMDROPFILES(const std::vector<std::string> &paths);
    void ScanFolder(const std::string &path);
    void Scanfolder1Click();
    void Delselected1Click();
    void Clearall1Click();
    void Image1Click();
    void opClick();
    void Image7Click();
    void Image8Click();
    void listClick();
    void listKeyDown(int &Key);
    void Edit1MouseDown(controls::TMouseButton Button);
    void Edit1KeyPress(char32_t &Key);

    // --- Transport (form1_transport.cpp) -----------------------------------------

    void plClick();
    void ListDblClick();
    void Edit1KeyDown(int &Key);
    void paClick();
    void sClick();
    void nClick();
    void pClick();
    void Image2Click();
    void Image3Click();
    void Image4Click();
    void Image5Click();
    void Image6Click();
    void Image13Click();
    void posiStartTracking();
    void posiStopTracking();
    void posiMouseDown();
    void volChange();
    void tTimer();
    void infTTimer();
    void teTimer();
    void rtTimer();

    // --- Window (form1_window.cpp) -----------------------------------------------

    // A press on the background or the title starts moving the window with
    // the mouse; `globalPos` is the pointer on the screen.
    void Image14MouseDown(const QPoint &globalPos);
    void Label1MouseDown(const QPoint &globalPos);
    // Corrects a proposed window rectangle while the window moves: it stays
    // on the primary screen's work area.
    void WMMoving(QRect &rect);
    void oyClick();
    void oeClick();
    // Records the window's Left and Top in `x` and `y` while on top.
    void posformTimer();
    void Image11Click();
    void PokazatOkno1Click();
    void ctDblClick();
    void FormHide();
    // Styles every hint: bold Comic on green.
    void AppShowHint();
    // The "Add" picture's cursor follows its bitmap's pixel at (X, Y), the
    // pointer's place over the background.
    void Image14MouseMove(int X, int Y);

    // --- Shutdown (form1_state.cpp) ----------------------------------------------

    void Image10Click();
    void trTimer();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateComponents();
    void CreateHiddenControls();
    void CreateMenus();
    void CreateTimers();
    void BindEvents();
    void BindWindowEvents();

    // Moving the window by the mouse: the press point relative to the
    // window, while a drag lasts.
    void BeginDrag(const QPoint &globalPos);
    void DragTo(const QPoint &globalPos);
    void SetStaysOnTop(bool onTop);
    std::optional<QPoint> dragOffset_;

    void ReadSettings();
    void AddCommandLineFiles();

    // Appends an entry to both lists; false, adding nothing, for a path the
    // list files cannot keep.
    bool AppendEntry(const std::string &path);
    // Opens `menu` with its top-left corner at the mouse pointer and returns
    // once it is closed.
    void PopupAtCursor(controls::TPopupMenu &menu);

    // Opens the entry selected in `L`. An entry of the display list without
    // a path (list files of different lengths) is reported and nothing is
    // opened: false then.
    bool OpenSelectedPath();
    // Selects in `L` the entry selected in `list`, opens and plays it.
    void PlaySelected();
    // Selects the entry `step` away (wrapping), or a random one, and plays it.
    void StepSelection(int step);
    void ShowTitleOfSelected();

    std::vector<std::string> parameters_;
    QFileDialog *addF_ = nullptr;
    TRandomGenerator random_;
    // Above 0 while a command waits on the user (an open's error box, the
    // add menu): both keep the message loop running, and the end-of-track
    // advance holds back until they are closed.
    int waitingForUser_ = 0;
};

} // namespace olvex::app

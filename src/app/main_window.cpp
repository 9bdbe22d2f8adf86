// MainWindow: its components at their places, and the binding of their
// events to the commands and the window's handlers.
#include "app/main_window.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QUrl>

#include "app/local_paths.h"
#include "app/skin.h"
#include "controls/color.h"
#include "platform/handler_guard.h"

namespace olvex::app {

namespace {

using platform::RunGuarded;

// Window fonts: the design's names, which UseSkinFonts maps to this desktop.
QFont ComicFont(int pixelHeight)
{
    QFont font(QStringLiteral("Comic Sans MS"));
    font.setBold(true);
    font.setPixelSize(pixelHeight);
    return font;
}

// The pictures drawn for the window's screen: on a high-density one, each
// covers its window pixels with twice as many device pixels.
int ScaleFor(const QWidget *window) { return SkinScale(window->devicePixelRatioF()); }

TImage *Picture(QWidget *window, const char *file, int left, int top, const char *hint)
{
    auto *picture = new TImage(window);
    picture->SetPicture(SkinPicture(file, ScaleFor(window)));
    picture->setGeometry(QRect(QPoint(left, top), picture->Picture().deviceIndependentSize().toSize()));
    if (hint != nullptr)
        picture->setToolTip(QString::fromUtf8(hint));
    return picture;
}

TLabel *Label(QWidget *window, const char *caption, int left, int top, int pixelHeight)
{
    auto *label = new TLabel(QString::fromUtf8(caption), window);
    label->setFont(ComicFont(pixelHeight));
    label->move(left, top);
    label->SetAutoSize(true);
    return label;
}

controls::TSlider *SkinSlider(QWidget *window, int left, int top, int width, int height)
{
    auto *slider = new controls::TSlider(window);
    slider->SetImageHThumb(SkinImage("slider_thumb.png", ScaleFor(window)));
    slider->SetImageHRuler(SkinImage("slider_ruler.png", ScaleFor(window)));
    slider->SetNumThumbStates(2);
    slider->SetOptions(controls::soSmooth);
    slider->setGeometry(left, top, width, height);
    // The skin's groove shows through where the bitmaps are transparent; a
    // filled background would hide it (or tile the window's background brush
    // from the slider's corner).
    slider->setAutoFillBackground(false);
    return slider;
}

} // namespace

MainWindow::MainWindow(std::vector<std::string> parameters) : commands(*this), parameters_(std::move(parameters))
{
    setWindowTitle(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(506, 463);
    move(288, 190);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    CreateComponents();
    CreateMenus();
    player = std::make_unique<engine::TAudioPlayer>();
    CreateTimers();
    BindEvents();
}

MainWindow::~MainWindow()
{
    // The timers tick into the window: they go before the components do.
    displayTimer.reset();
    exitTimer.reset();
    player.reset();
}

void MainWindow::CreateComponents()
{
    // Created bottom first: the background lies under everything else.
    background = Picture(this, "background.png", 0, 0, nullptr);
    // The background picture is opaque and covers the window: what lies
    // under it need not be painted each time a label above it changes.
    background->setAttribute(Qt::WA_OpaquePaintEvent);
    setMask(SeeThroughMask(background->Picture().toImage()));

    exitButton = Picture(this, "exit.png", 488, 8, "Exit programm");
    minimizeButton = Picture(this, "minimize.png", 472, 8, "Minimaze");
    stayOnTopButton = Picture(this, "stay_on_top.png", 456, 8, "Poverx vsex Okon");
    leaveOnTopButton = Picture(this, "leave_on_top.png", 456, 8, "Pereiti v normal'noe sostoianie");
    leaveOnTopButton->hide();
    addButton = Picture(this, "add.png", 16, 412, "Add");
    playButton = Picture(this, "play.png", 48, 408, "Play");
    pauseButton = Picture(this, "pause.png", 72, 408, "Pause");
    stopButton = Picture(this, "stop.bmp", 104, 408, "Stop");
    previousButton = Picture(this, "previous.png", 136, 408, "BackwarD");
    nextButton = Picture(this, "next.png", 168, 408, "ForwarD");
    playlistAddButton = Picture(this, "playlist_add.png", 400, 264, "Add");
    playlistDeleteButton = Picture(this, "playlist_delete.png", 416, 264, "Del");
    sortButton = Picture(this, "sort.png", 432, 264, "Sort");
    randomButton = Picture(this, "random.png", 472, 264, "Randomize");
    searchBackground = Picture(this, "search.png", 296, 262, nullptr);
    searchBackground->setGeometry(296, 262, 96, 21);

    searchBox = new TEdit(this);
    searchBox->setGeometry(304, 264, 81, 15);
    searchBox->setFrame(false);
    searchBox->setText(QStringLiteral("......."));
    {
        // The search picture behind the box shows through it.
        QPalette colours = searchBox->palette();
        colours.setColor(QPalette::Base, Qt::transparent);
        searchBox->setPalette(colours);
    }
    searchBox->setAcceptDrops(false); // dropped files are the window's
    // Focused by a click only: a box holding the focus from the start would
    // blink its cursor, twice a second, in a player that sits idle all day.
    searchBox->setFocusPolicy(Qt::ClickFocus);

    playlistView = new controls::TGradientListBox(this);
    playlistView->setGeometry(16, 32, 473, 225);
    playlistView->setFont(ComicFont(13));
    playlistView->SetItemHeight(20);
    playlistView->SetUseGradient(true);
    playlistView->SetItemSelectedColor(controls::clGrayText);
    playlistView->SetItemBorderColor(controls::clGreen);
    playlistView->SetUpperCharColor(controls::clBlack);
    {
        // The skin's playlist well is drawn in the grey-text grey of 128.
        QPalette colours = playlistView->palette();
        const QColor grayText(128, 128, 128);
        colours.setColor(QPalette::Disabled, QPalette::Text, grayText);
        colours.setColor(QPalette::All, QPalette::Base, grayText);
        playlistView->setPalette(colours);
    }
    playlistView->setFrameShape(QFrame::NoFrame);
    playlist = std::make_unique<Playlist>(*playlistView);

    titleLabel = Label(this, "Olvex   PlayeR", 216, 2, 13);
    titleLabel->SetAutoSize(false);
    titleLabel->setGeometry(216, 2, 85, 19);
    lengthLabel = Label(this, "", 16, 360, 11);
    positionLabel = Label(this, "", 16, 372, 11);
    statusLabel = Label(this, "", 72, 360, 11);
    trackTitleLabel = Label(this, "", 16, 384, 16);

    positionSlider = SkinSlider(this, 8, 432, 425, 9);
    volumeSlider = SkinSlider(this, 448, 432, 49, 9);
}

void MainWindow::CreateMenus()
{
    addMenu = new controls::TPopupMenu(this);
    addFilesAction = addMenu->addAction(QStringLiteral("Add files"));
    scanFolderAction = addMenu->addAction(QStringLiteral("Scan folder"));
    deleteMenu = new controls::TPopupMenu(this);
    clearSelectedAction = deleteMenu->addAction(QStringLiteral("Clear selected"));
    clearAllAction = deleteMenu->addAction(QStringLiteral("Clear all"));
    trayMenu = new controls::TPopupMenu(this);
    showWindowAction = trayMenu->addAction(QStringLiteral("Pokazat' Okno"));

    trayIcon = new controls::TTrayIcon(this);
    trayIcon->SetIconList(TrayIcons());
    trayIcon->SetPopupMenu(trayMenu);
    trayIcon->SetMinimizeToTray(true);
    // The icon does not cycle; it shows from the start (see StartUp).
    trayIcon->SetCycleInterval(0);
    trayIcon->SetCycleIcons(true);
}

void MainWindow::CreateTimers()
{
    displayTimer = std::make_unique<TTimer>(300, false, [this] { UpdateDisplays(); });
    exitTimer = std::make_unique<TTimer>(300, false, [this] { SaveAndEnd(); });
}

void MainWindow::BindEvents()
{
    const auto onClick = [](controls::TControlEvents &control, std::function<void()> command) {
        control.OnClick = [command = std::move(command)](QObject *) { command(); };
    };
    onClick(*addButton, [this] { commands.OpenAddMenu(); });
    onClick(*playButton, [this] { commands.Play(); });
    onClick(*pauseButton, [this] { commands.PauseOrResume(); });
    onClick(*stopButton, [this] { commands.Stop(); });
    onClick(*previousButton, [this] { commands.Previous(); });
    onClick(*nextButton, [this] { commands.Next(); });
    onClick(*playlistAddButton, [this] { commands.OpenAddMenu(); });
    onClick(*playlistDeleteButton, [this] { commands.OpenDeleteMenu(); });
    onClick(*exitButton, [this] { commands.SaveAndQuit(); });
    onClick(*randomButton, [this] { commands.ToggleRandomPlay(); });
    playlistView->OnDblClick = [this](QObject *) { commands.Play(); };
    playlistView->OnKeyDown = [this](QObject *, int &key, controls::TShiftState) { OnPlaylistKeyDown(key); };
    searchBox->OnMouseDown = [this](QObject *, controls::TMouseButton button, controls::TShiftState, int, int) {
        OnSearchBoxMouseDown(button);
    };
    searchBox->OnKeyDown = [this](QObject *, int &key, controls::TShiftState) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            commands.Play();
    };
    // The search follows the text as it stands after each key.
    connect(searchBox, &QLineEdit::textEdited, this,
            [this](const QString &text) { RunGuarded([&] { SearchPlaylist(text); }); });

    positionSlider->OnStartTracking = [this](QObject *) { StartTracking(); };
    positionSlider->OnStopTracking = [this](QObject *) { SeekToSlider(); };
    // Presses on the ruler, the keys and the wheel seek (see eventFilter);
    // the slider's own steps would be undone by the next tick.
    positionSlider->installEventFilter(this);
    volumeSlider->OnChange = [this](QObject *) { player->SetVolume(volumeSlider->Value()); };

    const auto onTriggered = [this](QAction *action, std::function<void()> command) {
        connect(action, &QAction::triggered, this, [command = std::move(command)] { RunGuarded([&] { command(); }); });
    };
    onTriggered(addFilesAction, [this] { commands.AddFilesFromDialog(); });
    onTriggered(scanFolderAction, [this] { commands.ShowScanWindow(); });
    onTriggered(clearSelectedAction, [this] { commands.RemoveSelected(); });
    onTriggered(clearAllAction, [this] { commands.ClearList(); });
    onTriggered(showWindowAction, [this] { ShowWindow(); });
    BindWindowEvents();
}

QFileDialog *MainWindow::addFilesDialog()
{
    if (addFilesDialog_ == nullptr) {
        addFilesDialog_ = new QFileDialog(this);
        addFilesDialog_->setOption(QFileDialog::DontUseNativeDialog);
        addFilesDialog_->setFileMode(QFileDialog::ExistingFiles);
        addFilesDialog_->setAcceptMode(QFileDialog::AcceptOpen);
        addFilesDialog_->setNameFilter(QStringLiteral("MP3 (*.mp3)"));
        addFilesDialog_->setSizeGripEnabled(true);
        connect(addFilesDialog_, &QFileDialog::filesSelected, this, [this] { RunGuarded([&] { AddChosenFiles(); }); });
    }
    return addFilesDialog_;
}

// ------------------------------------------------------------------ drops

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptDrops() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptDrops() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    std::vector<std::string> paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths.push_back(LocalPathOf(url));
    }
    event->acceptProposedAction();
    RunGuarded([&] { AddDroppedFiles(paths); });
}

} // namespace olvex::app

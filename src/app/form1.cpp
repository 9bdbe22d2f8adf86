// TForm1: its components at their places, and the binding of their events
// to the form's handlers.
#include "app/form1.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

#include "app/skin.h"
#include "controls/color.h"
#include "platform/handler_guard.h"

namespace olvex::app {

namespace {

using platform::RunGuarded;

// Window fonts: the design's names, which UseSkinFonts maps to this desktop.
QFont ComicFont(int pixelHeight)
{
    // Bold, sized in pixels rather than points, so the skin's layout does not move with the
    // screen's DPI.
    QFont font(QStringLiteral("Comic Sans MS"));
    font.setBold(true);
    font.setPixelSize(pixelHeight);
    return font;
}

// Sizes the picture to its own bitmap at (left, top); a null hint leaves it without a tooltip.
TImage *Picture(QWidget *form, const char *file, int left, int top, const char *hint)
{
    auto *picture = new TImage(form);
    picture->SetPicture(SkinPicture(file));
    picture->setGeometry(left, top, picture->Picture().width(), picture->Picture().height());
    if (hint != nullptr)
        picture->setToolTip(QString::fromUtf8(hint));
    return picture;
}

// Auto-size is set after the font, so the label's size follows the caption in that font.
TLabel *Label(QWidget *form, const char *caption, int left, int top, int pixelHeight)
{
    auto *label = new TLabel(QString::fromUtf8(caption), form);
    label->setFont(ComicFont(pixelHeight));
    label->move(left, top);
    label->SetAutoSize(true);
    return label;
}

// The hidden controls lie right of the visible client area.
constexpr int HiddenLeft = 512;

// Fixed 75 x 25 at HiddenLeft; NoFocus keeps Tab from reaching a control the user cannot see.
QPushButton *HiddenButton(QWidget *form, const char *caption, int top)
{
    auto *button = new QPushButton(QString::fromLatin1(caption), form);
    button->setGeometry(HiddenLeft, top, 75, 25);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Every skinned slider shares the same thumb and ruler images, with two thumb states and smooth
// movement.
controls::TSlider *SkinSlider(QWidget *form, int left, int top, int width, int height)
{
    auto *slider = new controls::TSlider(form);
    slider->SetImageHThumb(SkinImage("slider_thumb.png"));
    slider->SetImageHRuler(SkinImage("slider_ruler.png"));
    slider->SetNumThumbStates(2);
    slider->SetOptions(controls::soSmooth);
    slider->setGeometry(left, top, width, height);
    // The skin's groove shows through where the bitmaps are transparent; a
    // filled background would hide it (or tile the form's background brush
    // from the slider's corner).
    slider->setAutoFillBackground(false);
    return slider;
}

// Encodes the way QFile encodes file names, so a path with non-ASCII characters stays usable by
// the std::string code.
std::string LocalPath(const QString &path) { return QFile::encodeName(path).toStdString(); }

} // namespace

// Order matters: BindEvents dereferences every component, menu action and hidden button, so it
// comes after all the Create steps; the timers come after B.
TForm1::TForm1(std::vector<std::string> parameters) : parameters_(std::move(parameters))
{
    setWindowTitle(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(506, 463);
    move(288, 190);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    CreateComponents();
    CreateHiddenControls();
    CreateMenus();
    B = std::make_unique<engine::TAudioPlayer>();
    CreateTimers();
    BindEvents();
}

// QWidget's own destructor deletes the child widgets after this body runs; B is released last of
// the members reset here.
TForm1::~TForm1()
{
    // The timers tick into the form: they go before the components do.
    t.reset();
    infT.reset();
    te.reset();
    rt.reset();
    posform.reset();
    tr.reset();
    B.reset();
}

// Later siblings are stacked above earlier ones, so creation order sets which picture lies on top.
void TForm1::CreateComponents()
{
    // Created bottom first: the background lies under everything else.
    Image14 = Picture(this, "Image14.png", 0, 0, nullptr);
    // The background picture is opaque and covers the form: what lies under
    // it need not be painted each time a label above it changes.
    Image14->setAttribute(Qt::WA_OpaquePaintEvent);
    // The window's shape is taken from the background picture, so the frameless window has the
    // outline of its skin.
    setMask(SeeThroughMask(Image14->Picture().toImage()));

    Image10 = Picture(this, "Image10.png", 488, 8, "Exit programm");
    Image11 = Picture(this, "Image11.png", 472, 8, "Minimaze");
    oy = Picture(this, "oy.png", 456, 8, "Poverx vsex Okon");
    // oy and oe share one place and only one of them is visible at a time; oe starts hidden.
    oe = Picture(this, "oe.png", 456, 8, "Pereiti v normal'noe sostoianie");
    oe->hide();
    Image1 = Picture(this, "Image1.png", 16, 412, "Add");
    Image2 = Picture(this, "Image2.png", 48, 408, "Play");
    Image3 = Picture(this, "Image3.png", 72, 408, "Pause");
    Image4 = Picture(this, "Image4.bmp", 104, 408, "Stop");
    Image5 = Picture(this, "Image5.png", 136, 408, "BackwarD");
    Image6 = Picture(this, "Image6.png", 168, 408, "ForwarD");
    Image7 = Picture(this, "Image7.png", 400, 264, "Add");
    Image8 = Picture(this, "Image8.png", 416, 264, "Del");
    Image9 = Picture(this, "Image9.png", 432, 264, "Sort");
    Image13 = Picture(this, "Image13.png", 472, 264, "Randomize");
    Image12 = Picture(this, "Image12.png", 296, 262, nullptr);
    // The geometry set here replaces the size Picture took from the bitmap with a fixed 96 x 21.
    Image12->setGeometry(296, 262, 96, 21);

    Edit1 = new TEdit(this);
    Edit1->setGeometry(304, 264, 81, 15);
    Edit1->setFrame(false);
    // The dots are the placeholder that Edit1MouseDown compares against and clears on a left
    // press.
    Edit1->setText(QStringLiteral("......."));
    {
        // The search picture behind the box shows through it.
        QPalette colours = Edit1->palette();
        colours.setColor(QPalette::Base, Qt::transparent);
        Edit1->setPalette(colours);
    }
    Edit1->setAcceptDrops(false); // dropped files are the window's

    list = new controls::TGradientListBox(this);
    list->setGeometry(16, 32, 473, 225);
    list->setFont(ComicFont(13));
    // Each row is 20 pixels tall and drawn with a gradient; the selected row uses the grey-text
    // colour with a green border.
    list->SetItemHeight(20);
    list->SetUseGradient(true);
    list->SetItemSelectedColor(controls::clGrayText);
    list->SetItemBorderColor(controls::clGreen);
    list->SetUpperCharColor(controls::clBlack);
    {
        // The skin's playlist well is drawn in the grey-text grey of 128.
        QPalette colours = list->palette();
        const QColor grayText(128, 128, 128);
        colours.setColor(QPalette::Disabled, QPalette::Text, grayText);
        colours.setColor(QPalette::All, QPalette::Base, grayText);
        list->setPalette(colours);
    }
    list->setFrameShape(QFrame::NoFrame);

    Label1 = Label(this, "Olvex   PlayeR", 216, 2, 13);
    // The title keeps a fixed 85 x 19 box instead of the size the Label helper computes.
    Label1->SetAutoSize(false);
    Label1->setGeometry(216, 2, 85, 19);
    // These labels start empty and are given their text later.
    endt = Label(this, "", 16, 360, 11);
    post = Label(this, "", 16, 372, 11);
    ran = Label(this, "", 72, 360, 11);
    inf = Label(this, "", 16, 384, 16);

    posi = SkinSlider(this, 8, 432, 425, 9);
    vol = SkinSlider(this, 448, 432, 49, 9);
}

void TForm1::CreateHiddenControls()
{
    // L keeps one path for each entry of the display list, at the same index.
    L = new TPathListBox(this);
    L->setGeometry(HiddenLeft, 0, 120, 97);
    L->setFocusPolicy(Qt::NoFocus);
    memo1 = new QPlainTextEdit(this);
    memo1->setGeometry(HiddenLeft, 104, 120, 40);
    memo1->setFocusPolicy(Qt::NoFocus);
    r = new QRadioButton(QStringLiteral("r"), this);
    r->setGeometry(HiddenLeft, 152, 113, 17);
    r->setFocusPolicy(Qt::NoFocus);
    r->setAutoExclusive(false); // a flag: unchecked from code as well
    n = HiddenButton(this, ">", 176);
    p = HiddenButton(this, "<", 208);
    s = HiddenButton(this, "s", 240);
    pa = HiddenButton(this, "pa", 272);
    pl = HiddenButton(this, "pl", 304);
    op = HiddenButton(this, "op", 336);
    // The hidden labels x and y hold the window position while it stays on top.
    x = new TLabel(QStringLiteral("x"), this);
    x->move(HiddenLeft, 368);
    y = new TLabel(QStringLiteral("y"), this);
    y->move(HiddenLeft, 384);
}

void TForm1::CreateMenus()
{
    // Each action is kept in a field so that BindEvents can connect it.
    pad = new controls::TPopupMenu(this);
    Addfiles1 = pad->addAction(QStringLiteral("Add files"));
    Scanfolder1 = pad->addAction(QStringLiteral("Scan folder"));
    del = new controls::TPopupMenu(this);
    Delselected1 = del->addAction(QStringLiteral("Clear selected"));
    Clearall1 = del->addAction(QStringLiteral("Clear all"));
    trIc = new controls::TPopupMenu(this);
    PokazatOkno1 = trIc->addAction(QStringLiteral("Pokazat' Okno"));

    ct = new controls::TTrayIcon(this);
    ct->SetIconList(TrayIcons());
    ct->SetPopupMenu(trIc);
    // The tray icon's menu holds the "Pokazat' Okno" action; minimising the window sends it to the
    // tray.
    ct->SetMinimizeToTray(true);
}

void TForm1::CreateTimers()
{
    // The first argument is the interval in ms and the second whether the timer starts running:
    // only t and infT tick from the start, while tr waits for Image10Click to enable it.
    t = std::make_unique<TTimer>(300, true, [this] { tTimer(); });
    infT = std::make_unique<TTimer>(1, true, [this] { infTTimer(); });
    te = std::make_unique<TTimer>(1, false, [this] { teTimer(); });
    rt = std::make_unique<TTimer>(1000, false, [this] { rtTimer(); });
    posform = std::make_unique<TTimer>(1, false, [this] { posformTimer(); });
    tr = std::make_unique<TTimer>(300, false, [this] { trTimer(); });
}

void TForm1::BindEvents()
{
    // The sender argument is dropped, and the member pointer calls the form's handler; unlike the
    // buttons and actions below, these callbacks are not wrapped in RunGuarded here.
    const auto bindClick = [](controls::TControlEvents &control, void (TForm1::*handler)(), TForm1 *form) {
        control.OnClick = [form, handler](QObject *) { (form->*handler)(); };
    };
    bindClick(*Image1, &TForm1::Image1Click, this);
    bindClick(*Image2, &TForm1::Image2Click, this);
    bindClick(*Image3, &TForm1::Image3Click, this);
    bindClick(*Image4, &TForm1::Image4Click, this);
    bindClick(*Image5, &TForm1::Image5Click, this);
    bindClick(*Image6, &TForm1::Image6Click, this);
    bindClick(*Image7, &TForm1::Image7Click, this);
    bindClick(*Image8, &TForm1::Image8Click, this);
    bindClick(*Image10, &TForm1::Image10Click, this);
    bindClick(*Image13, &TForm1::Image13Click, this);
    bindClick(*list, &TForm1::listClick, this);
    list->OnDblClick = [this](QObject *) { ListDblClick(); };
    list->OnKeyDown = [this](QObject *, int &Key, controls::TShiftState) { listKeyDown(Key); };
    // Only the mouse button reaches the handler; modifiers and coordinates are ignored.
    Edit1->OnMouseDown = [this](QObject *, controls::TMouseButton Button, controls::TShiftState, int, int) {
        Edit1MouseDown(Button);
    };
    Edit1->OnKeyDown = [this](QObject *, int &Key, controls::TShiftState) { Edit1KeyDown(Key); };
    Edit1->OnKeyPress = [this](QObject *, char32_t &Key) { Edit1KeyPress(Key); };

    posi->OnStartTracking = [this](QObject *) { posiStartTracking(); };
    posi->OnStopTracking = [this](QObject *) { posiStopTracking(); };
    posi->OnMouseDown = [this](QObject *, controls::TMouseButton, controls::TShiftState, int, int) { posiMouseDown(); };
    vol->OnChange = [this](QObject *) { volChange(); };

    const auto bindButton = [this](QPushButton *button, void (TForm1::*handler)()) {
        // RunGuarded runs the handler at once, so capturing by reference is enough; a failure
        // inside it stops at this boundary instead of reaching the event loop.
        connect(button, &QPushButton::clicked, this, [this, handler] { RunGuarded([&] { (this->*handler)(); }); });
    };
    bindButton(n, &TForm1::nClick);
    bindButton(p, &TForm1::pClick);
    bindButton(s, &TForm1::sClick);
    bindButton(pa, &TForm1::paClick);
    bindButton(pl, &TForm1::plClick);
    bindButton(op, &TForm1::opClick);

    const auto bindAction = [this](QAction *action, void (TForm1::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] { RunGuarded([&] { (this->*handler)(); }); });
    };
    bindAction(Addfiles1, &TForm1::Addfiles1Click);
    bindAction(Scanfolder1, &TForm1::Scanfolder1Click);
    bindAction(Delselected1, &TForm1::Delselected1Click);
    bindAction(Clearall1, &TForm1::Clearall1Click);
    BindWindowEvents();
}

// Built on first use and parented to the form, which deletes it; each later call returns the same
// dialog, along with its last folder and selection.
QFileDialog *TForm1::addF()
{
    if (addF_ == nullptr) {
        addF_ = new QFileDialog(this);
        // Qt's own dialog instead of the platform's, which the size grip and name filter below
        // apply to.
        addF_->setOption(QFileDialog::DontUseNativeDialog);
        addF_->setFileMode(QFileDialog::ExistingFiles);
        addF_->setAcceptMode(QFileDialog::AcceptOpen);
        addF_->setNameFilter(QStringLiteral("MP3 (*.mp3)"));
        addF_->setSizeGripEnabled(true);
        // filesSelected fires when the user accepts, and addFCanClose then adds the chosen files.
        connect(addF_, &QFileDialog::filesSelected, this, [this] {
            RunGuarded([&] {
                bool CanClose = true;
                addFCanClose(CanClose);
            });
        });
    }
    return addF_;
}

// ------------------------------------------------------------------ drops

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag is taken only once FormCreate has enabled drops, and only when it carries URLs.
    if (acceptDrops() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TForm1::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptDrops() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event)
{
    std::vector<std::string> paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        // Non-local URLs, such as web links, are skipped.
        if (url.isLocalFile())
            paths.push_back(LocalPath(url.toLocalFile()));
    }
    event->acceptProposedAction();
    // The drop is accepted even when no path is left; WMDROPFILES keeps only the ".mp3" paths, in
    // any case.
    RunGuarded([&] { WMDROPFILES(paths); });
}

} // namespace olvex::app

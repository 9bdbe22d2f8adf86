// TForm1 as a window: moving it by its body, keeping it on the work area and
// snapping it to the work area's edges, the always-on-top mode, minimising
// to the notification area, the hint style, the picture buttons' press
// feedback and the "Add" picture's cursor.
#include <QAction>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QScreen>
#include <QToolTip>
#include <QWindow>

#include "app/form1.h"
#include "app/window_placement.h"
#include "platform/handler_guard.h"

namespace olvex::app {

using platform::RunGuarded;

void TForm1::BindWindowEvents()
{
    // The background and the title move the window. It moves itself rather
    // than asking the window manager (QWindow::startSystemMove), so that
    // every proposed position passes WMMoving, and it moves without one too.
    // The drag follows the pointer on the screen: positions within the
    // moving window would lag behind it.
    Image14->installEventFilter(this);
    Label1->installEventFilter(this);
    Image14->setMouseTracking(true); // the "Add" cursor follows every move
    Image14->OnMouseMove = [this](QObject *, controls::TShiftState, int X, int Y) { Image14MouseMove(X, Y); };

    // Press feedback: a pressed picture sinks by a pixel and comes back on
    // the release; a click comes with the release, before it comes back.
    for (TImage *picture :
         {Image1, Image2, Image3, Image4, Image5, Image6, Image7, Image8, Image9, Image10, Image11, Image13, oy, oe}) {
        picture->OnMouseDown = [picture](QObject *, controls::TMouseButton, controls::TShiftState, int, int) {
            picture->move(picture->pos() + QPoint(1, 1));
        };
        picture->OnMouseUp = [picture](QObject *, controls::TMouseButton, controls::TShiftState, int, int) {
            picture->move(picture->pos() - QPoint(1, 1));
        };
    }
    oy->OnClick = [this](QObject *) { oyClick(); };
    oe->OnClick = [this](QObject *) { oeClick(); };
    Image11->OnClick = [this](QObject *) { Image11Click(); };
    connect(PokazatOkno1, &QAction::triggered, this, [this] { RunGuarded([&] { PokazatOkno1Click(); }); });
    ct->OnDblClick = [this](QObject *) { ctDblClick(); };
}

// ------------------------------------------------------------------ moving

void TForm1::Image14MouseDown(const QPoint &globalPos) { BeginDrag(globalPos); }

void TForm1::Label1MouseDown(const QPoint &globalPos) { BeginDrag(globalPos); }

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Image14 && watched != Label1)
        return QWidget::eventFilter(watched, event);
    const auto *mouse = dynamic_cast<const QMouseEvent *>(event);
    if (mouse == nullptr)
        return false;
    const QPoint globalPos = mouse->globalPosition().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        RunGuarded([&] {
            if (watched == Image14)
                Image14MouseDown(globalPos);
            else
                Label1MouseDown(globalPos);
        });
        break;
    case QEvent::MouseMove:
        RunGuarded([&] { DragTo(globalPos); });
        break;
    case QEvent::MouseButtonRelease:
        if (mouse->buttons() == Qt::NoButton)
            dragOffset_.reset();
        break;
    default:
        break;
    }
    // The controls still raise their own events.
    return false;
}

void TForm1::BeginDrag(const QPoint &globalPos) { dragOffset_ = globalPos - pos(); }

void TForm1::DragTo(const QPoint &globalPos)
{
    if (!dragOffset_)
        return;
    QRect proposed(globalPos - *dragOffset_, size());
    WMMoving(proposed);
    move(proposed.topLeft());
}

void TForm1::WMMoving(QRect &rect)
{
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        rect = KeepOnWorkArea(rect, primary->availableGeometry());
}

void TForm1::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Every new position snaps, the saved one at start as well. The snapped
    // position snaps to itself, so the move made here ends the round.
    const QScreen *monitor = screen();
    if (monitor == nullptr)
        return;
    const QPoint snapped = SnapToWorkArea(QRect(pos(), size()), monitor->availableGeometry());
    if (snapped != pos())
        move(snapped);
}

// ------------------------------------------------------------------ on top

void TForm1::oyClick()
{
    SetStaysOnTop(true);
    oy->hide();
    oe->show();
    posform->SetEnabled(true);
    // `x` and `y` hold a position from now on, not only from the first tick:
    // a quick click on `oe` reads numbers.
    posformTimer();
}

void TForm1::posformTimer()
{
    x->SetCaption(QString::number(pos().x()));
    y->SetCaption(QString::number(pos().y()));
}

void TForm1::oeClick()
{
    const QPoint at(x->Caption().toInt(), y->Caption().toInt());
    SetStaysOnTop(false);
    move(at);
    oe->hide();
    oy->show();
}

void TForm1::SetStaysOnTop(bool onTop)
{
    // Through the platform window, which changes the hint in place: the
    // widget's own setter would hide the window and show it again.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    if (QWindow *window = windowHandle())
        window->setFlag(Qt::WindowStaysOnTopHint, onTop);
    else
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
}

// ------------------------------------------------------------------ minimise and restore

void TForm1::Image11Click() { showMinimized(); }

void TForm1::PokazatOkno1Click()
{
    showNormal();
    update();
}

void TForm1::ctDblClick() { paClick(); }

void TForm1::FormHide() { ct->SetMinimizeToTray(true); }

void TForm1::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    RunGuarded([&] { FormHide(); });
}

// ------------------------------------------------------------------ hints and cursor

void TForm1::AppShowHint()
{
    QFont font(QStringLiteral("Comic Sans MS"), 10);
    font.setBold(true);
    QToolTip::setFont(font);
    QPalette colours = QToolTip::palette();
    colours.setColor(QPalette::ToolTipBase, QColor(0, 128, 0));
    QToolTip::setPalette(colours);
}

void TForm1::Image14MouseMove(int X, int Y)
{
    const QImage bitmap = Image1->Picture().toImage();
    const bool white = bitmap.valid(X, Y) && (bitmap.pixel(X, Y) & 0xFFFFFF) == 0xFFFFFF;
    Image1->setCursor(white ? Qt::ArrowCursor : Qt::WaitCursor);
}

} // namespace olvex::app

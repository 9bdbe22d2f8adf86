// MainWindow as a window: moving it by its body, keeping it on the work area
// and snapping it to the work area's edges, the always-on-top mode,
// minimising to the notification area, the hint style, the picture buttons'
// press feedback and the "Add" picture's cursor.
#include <QAction>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QScreen>
#include <QToolTip>
#include <QWindow>

#include "app/main_window.h"
#include "app/window_placement.h"
#include "platform/handler_guard.h"

namespace olvex::app {

using platform::RunGuarded;

void MainWindow::BindWindowEvents()
{
    // The background and the title move the window. It moves itself rather
    // than asking the window manager (QWindow::startSystemMove), so that
    // every proposed position passes KeepOnWorkAreaWhileMoving, and it moves
    // without one too. The drag follows the pointer on the screen: positions
    // within the moving window would lag behind it.
    background->installEventFilter(this);
    titleLabel->installEventFilter(this);
    background->setMouseTracking(true); // the "Add" cursor follows every move
    background->OnMouseMove = [this](QObject *, controls::TShiftState, int x, int y) { FollowAddCursor(x, y); };

    // Press feedback: a pressed picture sinks by a pixel and comes back on
    // the release; a click comes with the release, before it comes back.
    for (TImage *picture : {addButton, playButton, pauseButton, stopButton, previousButton, nextButton,
                            playlistAddButton, playlistDeleteButton, sortButton, exitButton, minimizeButton,
                            randomButton, stayOnTopButton, leaveOnTopButton}) {
        picture->OnMouseDown = [picture](QObject *, controls::TMouseButton, controls::TShiftState, int, int) {
            picture->move(picture->pos() + QPoint(1, 1));
        };
        picture->OnMouseUp = [picture](QObject *, controls::TMouseButton, controls::TShiftState, int, int) {
            picture->move(picture->pos() - QPoint(1, 1));
        };
    }
    stayOnTopButton->OnClick = [this](QObject *) { StayOnTop(); };
    leaveOnTopButton->OnClick = [this](QObject *) { LeaveOnTop(); };
    minimizeButton->OnClick = [this](QObject *) { showMinimized(); };
    trayIcon->OnDblClick = [this](QObject *) { commands.PauseOrResume(); };
}

// ------------------------------------------------------------------ moving

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == positionSlider)
        return SeekBySliderInput(event);
    if (watched != background && watched != titleLabel)
        return QWidget::eventFilter(watched, event);
    const auto *mouse = dynamic_cast<const QMouseEvent *>(event);
    if (mouse == nullptr)
        return false;
    const QPoint globalPos = mouse->globalPosition().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        RunGuarded([&] { BeginDrag(globalPos); });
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

void MainWindow::BeginDrag(const QPoint &globalPos) { dragOffset_ = globalPos - pos(); }

void MainWindow::DragTo(const QPoint &globalPos)
{
    if (!dragOffset_)
        return;
    QRect proposed(globalPos - *dragOffset_, size());
    KeepOnWorkAreaWhileMoving(proposed);
    move(proposed.topLeft());
}

void MainWindow::KeepOnWorkAreaWhileMoving(QRect &rect)
{
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        rect = KeepOnWorkArea(rect, primary->availableGeometry());
}

void MainWindow::moveEvent(QMoveEvent *event)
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
    else if (onTop_)
        onTopPosition_ = pos();
}

// ------------------------------------------------------------------ on top

void MainWindow::StayOnTop()
{
    SetStaysOnTop(true);
    stayOnTopButton->hide();
    leaveOnTopButton->show();
    // From now on every move is noted (see moveEvent).
    onTop_ = true;
    onTopPosition_ = pos();
}

void MainWindow::LeaveOnTop()
{
    SetStaysOnTop(false);
    move(onTopPosition_);
    leaveOnTopButton->hide();
    stayOnTopButton->show();
}

void MainWindow::SetStaysOnTop(bool onTop)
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

void MainWindow::ShowWindow()
{
    showNormal();
    update();
}

void MainWindow::Raise()
{
    ShowWindow();
    raise();
    activateWindow();
}

void MainWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    RunGuarded([&] { trayIcon->SetMinimizeToTray(true); });
}

// ------------------------------------------------------------------ hints and cursor

void MainWindow::StyleHints()
{
    QFont font(QStringLiteral("Comic Sans MS"), 10);
    font.setBold(true);
    QToolTip::setFont(font);
    QPalette colours = QToolTip::palette();
    colours.setColor(QPalette::ToolTipBase, QColor(0, 128, 0));
    QToolTip::setPalette(colours);
}

void MainWindow::FollowAddCursor(int x, int y)
{
    const std::optional<QRgb> pixel = addButton->PixelAt(x, y);
    const bool white = pixel && (*pixel & 0xFFFFFF) == 0xFFFFFF;
    addButton->setCursor(white ? Qt::ArrowCursor : Qt::WaitCursor);
}

} // namespace olvex::app

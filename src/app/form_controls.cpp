/*
 * Ties three Qt widgets to the form-style events of TControlEvents: each overridden Qt handler
 * calls the matching Raise method inside RunGuarded. The picture paints its pixmap stretched and
 * answers pixel lookups, the label skips unchanged captions, and the edit lets key handlers
 * consume a key before QLineEdit sees it.
 */
#include "app/form_controls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

#include "platform/handler_guard.h"

namespace olvex::app {

using platform::RunGuarded;

// ------------------------------------------------------------------ TImage

TImage::TImage(QWidget *parent) : QWidget(parent), TControlEvents(this, true) {}

void TImage::SetPicture(const QPixmap &picture)
{
    picture_ = picture;
    update();
}

std::optional<QRgb> TImage::PixelAt(int x, int y) const
{
    const QImage image = picture_.toImage();
    const qreal ratio = image.devicePixelRatio();
    // Window coordinates are scaled by the image's device pixel ratio and floored: with ratio 2,
    // (3, 5) reads device pixel (6, 10); negative coordinates and points past the image give none.
    const QPoint device(qFloor(x * ratio), qFloor(y * ratio));
    if (x < 0 || y < 0 || !image.valid(device))
        return std::nullopt;
    return image.pixel(device);
}

void TImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), picture_);
}

void TImage::mousePressEvent(QMouseEvent *event)
{
    RunGuarded([&] { RaiseMousePress(*event, false); });
}

void TImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    RunGuarded([&] { RaiseMousePress(*event, true); });
}

void TImage::mouseMoveEvent(QMouseEvent *event)
{
    RunGuarded([&] { RaiseMouseMove(*event); });
}

void TImage::mouseReleaseEvent(QMouseEvent *event)
{
    // The second argument says whether the release lies inside the control, so a release after
    // dragging the pointer off gives false.
    RunGuarded([&] { RaiseMouseRelease(*event, rect().contains(event->position().toPoint())); });
}

// ------------------------------------------------------------------ TLabel

TLabel::TLabel(const QString &caption, QWidget *parent) : QLabel(caption, parent), TControlEvents(this, true)
{
    // autoSize_ starts true, so the first caption is fitted here.
    adjustSize();
}

void TLabel::SetCaption(const QString &caption)
{
    // The timers set the same captions many times a second: an unchanged
    // caption leaves the label as it is, without measuring its text again.
    if (caption == text())
        return;
    setText(caption);
    if (autoSize_)
        adjustSize();
}

void TLabel::SetAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    if (autoSize_)
        adjustSize();
}

void TLabel::mousePressEvent(QMouseEvent *event)
{
    RunGuarded([&] { RaiseMousePress(*event, false); });
}

void TLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    RunGuarded([&] { RaiseMousePress(*event, true); });
}

void TLabel::mouseMoveEvent(QMouseEvent *event)
{
    RunGuarded([&] { RaiseMouseMove(*event); });
}

void TLabel::mouseReleaseEvent(QMouseEvent *event)
{
    RunGuarded([&] { RaiseMouseRelease(*event, rect().contains(event->position().toPoint())); });
}

// ------------------------------------------------------------------ TEdit

TEdit::TEdit(QWidget *parent) : QLineEdit(parent), TControlEvents(this, true) {}

void TEdit::keyPressEvent(QKeyEvent *event)
{
    RunGuarded([&] {
        // A zero result means an OnKeyDown handler cleared the key: accepting it ends the event
        // here, so neither OnKeyPress nor the edit sees it.
        if (RaiseKeyDown(*event) == 0) {
            event->accept();
            return;
        }
        // Keys that type nothing, such as arrows or Shift, skip OnKeyPress and go straight to the
        // edit.
        const bool types = !event->text().isEmpty();
        if (types && RaiseKeyPress(*event) == 0) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    });
}

void TEdit::keyReleaseEvent(QKeyEvent *event)
{
    RunGuarded([&] { RaiseKeyUp(*event); });
    // A release cannot be cancelled: OnKeyUp runs first and the edit always gets the event.
    QLineEdit::keyReleaseEvent(event);
}

void TEdit::mousePressEvent(QMouseEvent *event)
{
    RunGuarded([&] { RaiseMousePress(*event, false); });
    // The press is raised before the edit places its cursor; the release below is raised only
    // after the edit has handled it.
    QLineEdit::mousePressEvent(event);
}

void TEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    RunGuarded([&] { RaiseMouseRelease(*event, rect().contains(event->position().toPoint())); });
}

} // namespace olvex::app

/*
 * Draws one state of a picture that holds one or two states side by side, and sizes itself to one
 * state's share of the picture in window pixels. Mouse presses, moves and releases go on as
 * control events. SetImage, SetNumStates and SetDown repaint, and the first two also resize
 * through FitToImage.
 */
#include "controls/slider_thumb.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/slider_resources.h"
#include "platform/handler_guard.h"

namespace olvex::controls {

using platform::RunGuarded;

TSliderThumb::TSliderThumb(QWidget *parent) : QWidget(parent), TControlEvents(this, false)
{
    setCursor(SliderHandCursor());
}

void TSliderThumb::SetImage(const QImage &image)
{
    image_ = image;
    // The keyed copy is made once for each picture, so painting never has to scan pixels.
    keyed_ = WithoutTransparentColor(image);
    FitToImage();
    update();
}

void TSliderThumb::SetDown(bool down)
{
    if (down_ == down)
        return;
    down_ = down;
    update();
}

void TSliderThumb::SetNumStates(int numStates)
{
    if (numStates < 1 || numStates > 2 || numStates == numStates_)
        return;
    numStates_ = numStates;
    FitToImage();
    update();
}

void TSliderThumb::FitToImage()
{
    const QSize size = LogicalSize(image_);
    // Integer division: an 18 x 17 picture with two states makes a 9 x 17 thumb.
    resize(size.width() / numStates_, size.height());
}

void TSliderThumb::paintEvent(QPaintEvent *)
{
    RunGuarded([&] {
        QRect source = keyed_.rect();
        if (numStates_ == 2) {
            // With an odd width the second state gets the extra column: a width of 19 draws
            // columns 0..8 when up and 9..18 when down.
            const int half = keyed_.width() / 2;
            source = down_ ? QRect(half, 0, keyed_.width() - half, keyed_.height())
                           : QRect(0, 0, half, keyed_.height());
        }
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), keyed_, source);
    });
}

void TSliderThumb::mousePressEvent(QMouseEvent *event)
{
    RunGuarded([&] { RaiseMousePress(*event, false); });
}

void TSliderThumb::mouseDoubleClickEvent(QMouseEvent *event)
{
    RunGuarded([&] { RaiseMousePress(*event, true); });
}

void TSliderThumb::mouseMoveEvent(QMouseEvent *event)
{
    RunGuarded([&] { RaiseMouseMove(*event); });
}

void TSliderThumb::mouseReleaseEvent(QMouseEvent *event)
{
    // The second argument tells whether the button was let go over the thumb itself.
    RunGuarded([&] { RaiseMouseRelease(*event, rect().contains(event->position().toPoint())); });
}

} // namespace olvex::controls

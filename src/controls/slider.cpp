/*
 * Implements the slider widget's pictures, ruler layout, value-to-position mapping, painting and
 * input. Changes of size, picture, orientation or edge size run AdjustElements. It rebuilds the
 * ruler image from RulerPieces, centres thumb and ruler across the slider and re-applies the
 * value. ApplyValue clamps a value and places the thumb through OffsetOfValue, while during a drag
 * MoveThumb derives the value back through ValueOfOffset. A press beside the thumb pages once
 * through Jump, then again on each tick of a timer on a private message window until the release.
 */
#include "controls/slider.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QtEndian>
#include <algorithm>

#include "controls/rounding.h"
#include "controls/slider_geometry.h"
#include "controls/slider_resources.h"
#include "controls/slider_thumb.h"
#include "platform/handler_guard.h"

namespace olvex::controls {

using platform::RunGuarded;

namespace {

// The timer id the message window's handler answers; other messages and ids do nothing.
constexpr platform::UINT_PTR PagingTimer = 1;
constexpr platform::UINT PagingInterval = 400; // ms between steps while a press on the ruler is held

constexpr int ImageCount = 4;

// Bit(i) is picture i's bit, both in userImages_ and in the saved mask byte.
std::uint8_t Bit(int index) { return static_cast<std::uint8_t>(1u << index); }

} // namespace

TSlider::TSlider(QWidget *parent) : QWidget(parent), TControlEvents(this, true), thumb_(new TSliderThumb(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setMouseTracking(true);
    resize(140, 40);
    // The pictures come first, because the thumb's picture and AdjustElements below read them.
    for (int i = 0; i < ImageCount; ++i)
        images_[i] = DefaultSliderImage(i);
    thumb_->SetImage(images_[imHThumb]);
    // The thumb reports its own mouse events in thumb coordinates; they are forwarded to
    // ThumbDown, ThumbMove and ThumbUp.
    thumb_->OnMouseDown = [this](QObject *, TMouseButton button, TShiftState shift, int x, int y) {
        ThumbDown(button, shift, x, y);
    };
    thumb_->OnMouseMove = [this](QObject *, TShiftState shift, int x, int y) { ThumbMove(shift, x, y); };
    thumb_->OnMouseUp = [this](QObject *, TMouseButton button, TShiftState shift, int x, int y) {
        ThumbUp(button, shift, x, y);
    };
    // The hidden window only carries the paging timer: each WM_TIMER tick with PagingTimer's id
    // repeats the pending page step.
    window_ = platform::CreateMessageWindow(
        [this](platform::UINT msg, platform::WPARAM id, platform::LPARAM) -> platform::LRESULT {
            if (msg == platform::WM_TIMER && id == PagingTimer)
                RepeatClick();
            return 0;
        },
        this);
    // Builds the ruler for the default 140 x 40 size and places the thumb at value 0.
    AdjustElements();
}

TSlider::~TSlider() { platform::DestroyWindow(window_); }

// ---------------------------------------------------------------- properties

void TSlider::SetImage(int index, const QImage &image)
{
    // A null image means back to built-in: the default picture returns and the index's user bit is
    // cleared, so it is no longer saved.
    if (image.isNull()) {
        images_[index] = DefaultSliderImage(index);
        userImages_ &= static_cast<std::uint8_t>(~Bit(index));
    } else {
        images_[index] = image;
        userImages_ |= Bit(index);
    }
    // Only the thumb picture of the current orientation is shown; the other one waits for
    // SetOrientation.
    if (index == ThumbImageIndex())
        thumb_->SetImage(images_[index]);
    // A new picture can change the ruler or the thumb size, so the layout is redone.
    AdjustElements();
    update();
}

void TSlider::SetEdgeSize(int size)
{
    const QSize rulerSize = LogicalSize(RulerImage());
    const int rulerLength = Horizontal() ? rulerSize.width() : rulerSize.height();
    // A negative edge would copy from outside the picture.
    if (size == edgeSize_ || size < 0 || 2 * static_cast<std::int64_t>(size) >= rulerLength)
        return;
    // Example: a ruler picture 20 pixels long accepts sizes 0 to 9, because 10 would leave no
    // middle. The 64-bit product keeps 2 * size from overflowing.
    edgeSize_ = size;
    AdjustElements();
    update();
}

int TSlider::NumThumbStates() const { return thumb_->NumStates(); }

void TSlider::SetNumThumbStates(int states) { thumb_->SetNumStates(states); }

void TSlider::SetOrientation(TSliderOrientation orientation)
{
    if (orientation == orientation_)
        return;
    orientation_ = orientation;
    // The thumb picture is swapped before the layout, which reads the new thumb size.
    thumb_->SetImage(images_[ThumbImageIndex()]);
    AdjustElements();
    update();
}

void TSlider::SetOptions(TSliderOptions options)
{
    if (options == options_)
        return;
    options_ = options;
    update();
}

void TSlider::SetIncrement(int increment)
{
    if (increment <= 0 || increment == increment_)
        return;
    increment_ = increment;
    // Re-places the thumb at the same value; without soSmooth, MoveThumb snaps it to the new
    // increment's steps.
    ApplyValue(value_);
    update();
}

void TSlider::SetMinValue(int value)
{
    // Computed in 64 bits so MaxValue - Increment cannot overflow; with MaxValue 100 and Increment
    // 10, values up to 90 are accepted. Every accepted change keeps MaxValue above MinValue, so
    // OffsetOfValue never divides by 0.
    if (value == minValue_ || value > static_cast<std::int64_t>(maxValue_) - increment_)
        return;
    minValue_ = value;
    // The thumb is not moved for the new range; only the ticks are repainted, and only when they
    // are shown.
    if (options_ & soShowPoints)
        update();
}

void TSlider::SetMaxValue(int value)
{
    // With MinValue 0 and Increment 10, the smallest accepted value is 10.
    if (value == maxValue_ || value < static_cast<std::int64_t>(minValue_) + increment_)
        return;
    maxValue_ = value;
    if (options_ & soShowPoints)
        update();
}

void TSlider::SetValue(int value) { ApplyValue(value); }

QByteArray TSlider::SaveUserImages() const
{
    QByteArray data;
    // With no user pictures the data is empty, which LoadUserImages reads back as all built-in.
    if (userImages_ == 0)
        return data;
    data.append(static_cast<char>(userImages_));
    for (int i = 0; i < ImageCount; ++i) {
        if (!(userImages_ & Bit(i)))
            continue;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        images_[i].save(&buffer, "PNG");
        // The length is stored as 32-bit little-endian, so the data reads the same on any host.
        const quint32 length = qToLittleEndian(static_cast<quint32>(png.size()));
        data.append(reinterpret_cast<const char *>(&length), sizeof length);
        data.append(png);
    }
    return data;
}

bool TSlider::LoadUserImages(const QByteArray &data)
{
    std::array<QImage, ImageCount> stored;
    // Empty data reads as mask 0: no picture is read, the end check below passes, and every
    // picture returns to built-in.
    const std::uint8_t set = data.isEmpty() ? 0 : static_cast<std::uint8_t>(data[0]);
    // Bits above the four pictures reject the data.
    if (set & ~0x0F)
        return false;
    qsizetype at = data.isEmpty() ? 0 : 1;
    for (int i = 0; i < ImageCount; ++i) {
        if (!(set & Bit(i)))
            continue;
        // Each picture needs its four length bytes before it.
        if (data.size() - at < 4)
            return false;
        const quint32 length = qFromLittleEndian<quint32>(data.constData() + at);
        at += 4;
        // The comparison is made as unsigned 64-bit so a huge stored length cannot wrap; a length
        // that runs past the end rejects the data.
        if (static_cast<quint64>(data.size() - at) < length)
            return false;
        stored[i] = QImage::fromData(data.mid(at, length), "PNG");
        if (stored[i].isNull())
            return false;
        at += length;
    }
    // Trailing bytes also reject the data.
    if (at != data.size())
        return false;
    // Pictures are assigned only after everything has parsed, so a rejection changes nothing.
    // Pictures missing from the mask are null here, and SetImage turns them back into built-in
    // ones.
    for (int i = 0; i < ImageCount; ++i)
        SetImage(i, stored[i]);
    return true;
}

// ------------------------------------------------------------------ geometry

int TSlider::RulerLength() const
{
    // Measured on the built ruler, so it follows the control's length; it is negative when the
    // thumb is longer than the ruler.
    const QSize ruler = LogicalSize(ruler_);
    return Horizontal() ? ruler.width() - thumb_->width() : ruler.height() - thumb_->height();
}

std::int64_t TSlider::OffsetOfValue(std::int64_t value) const
{
    // Example: a travel of 120 pixels, range 0..100 and value 25 give 120 * 25 / 100 = 30.
    const std::int64_t offset = RoundedQuotient(RulerLength() * (value - minValue_),
                                                static_cast<std::int64_t>(maxValue_) - minValue_);
    // Vertical offsets count from the bottom, so MinValue sits at the bottom and the result is the
    // thumb's top y.
    return Horizontal() ? offset : height() - offset - thumb_->height();
}

std::int64_t TSlider::ValueOfOffset(std::int64_t offset) const
{
    // Undoes OffsetOfValue's vertical mirror first.
    if (!Horizontal())
        offset = height() - offset - thumb_->height();
    // A thumb as long as the ruler cannot travel: it always shows MinValue.
    if (RulerLength() <= 0)
        return minValue_;
    // Example: offset 30 on a 120-pixel travel over range 100 gives 25.
    std::int64_t value = RoundedQuotient(offset * (static_cast<std::int64_t>(maxValue_) - minValue_), RulerLength());
    if (!(options_ & soSmooth))
        value = value / increment_ * increment_;
    return value + minValue_;
}

void TSlider::BuildRuler()
{
    // Laid out in window pixels and copied in device pixels: a picture for a
    // high-density screen gives a ruler of the same density.
    const QImage &source = RulerImage();
    const QSize size = LogicalSize(source);
    // The picture's density is rounded to a whole factor of at least 1; it scales both the source
    // rectangles and the ruler's pixel count.
    const int ratio = std::max(qRound(source.devicePixelRatio()), 1);
    // The ruler spans the whole control along the slider and is never negative in length.
    const int length = std::max(Horizontal() ? width() : height(), 0);
    QImage ruler((Horizontal() ? QSize(length, size.height()) : QSize(size.width(), length)) * ratio,
                 QImage::Format_RGB32);
    ruler.setDevicePixelRatio(ratio);
    // Parts that no piece covers keep the transparent colour, which is cleared in the keyed copy.
    ruler.fill(SliderTransparentColor);
    {
        QPainter painter(&ruler);
        // Source mode copies the picture's pixels as they are instead of blending them over the
        // fill.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        const int sourceLength = Horizontal() ? size.width() : size.height();
        // Pieces are given in window pixels; only the source rectangle is scaled by the ratio,
        // because the ruler's own ratio maps the destination.
        for (const TRulerPiece &piece : RulerPieces(length, sourceLength, edgeSize_)) {
            if (Horizontal())
                painter.drawImage(QRect(piece.Dest, 0, piece.Length, size.height()), source,
                                  QRect(piece.Source * ratio, 0, piece.Length * ratio, source.height()));
            else
                painter.drawImage(QRect(0, piece.Dest, size.width(), piece.Length), source,
                                  QRect(0, piece.Source * ratio, source.width(), piece.Length * ratio));
        }
    }
    // The painter's scope has already closed, so painting is finished before the image is stored.
    ruler_ = ruler;
    rulerKeyed_ = WithoutTransparentColor(ruler_);
}

void TSlider::AdjustElements()
{
    const int value = value_;
    BuildRuler();
    const int thumbWidth = thumb_->width();
    const int thumbHeight = thumb_->height();
    const int rulerWidth = LogicalSize(ruler_).width();
    const int rulerHeight = LogicalSize(ruler_).height();
    // Across the slider, the thinner of ruler and thumb is centred on the thicker, and the tick
    // area starts one pixel past the thicker. Example: a ruler 10 high and a thumb 20 high put the
    // thumb at y 0, the ruler at y 5 and the ticks from y 21.
    if (Horizontal()) {
        if (rulerHeight < thumbHeight) {
            thumb_->move(thumb_->x(), 0);
            rulerOrigin_ = QPoint(0, (thumbHeight - rulerHeight) / 2);
            pointsRect_ = {rulerOrigin_.x(), thumbHeight + 1, rulerWidth + rulerOrigin_.x(), height() - 1};
        } else {
            thumb_->move(thumb_->x(), (rulerHeight - thumbHeight) / 2);
            rulerOrigin_ = QPoint(0, 0);
            pointsRect_ = {rulerOrigin_.x(), rulerHeight + 1, rulerWidth + rulerOrigin_.x(), height() - 1};
        }
    } else {
        if (rulerWidth < thumbWidth) {
            thumb_->move(0, thumb_->y());
            rulerOrigin_ = QPoint((thumbWidth - rulerWidth) / 2, 0);
            pointsRect_ = {thumbWidth + 1, rulerOrigin_.y(), width() - 1, rulerHeight + rulerOrigin_.y()};
        } else {
            thumb_->move((rulerWidth - thumbWidth) / 2, thumb_->y());
            rulerOrigin_ = QPoint(0, 0);
            pointsRect_ = {rulerWidth + 1, rulerOrigin_.y(), width() - 1, rulerHeight + rulerOrigin_.y()};
        }
    }
    // Re-applying the value moves the thumb to the offset that the new ruler length gives it.
    ApplyValue(value);
}

// -------------------------------------------------------------------- values

void TSlider::ApplyValue(std::int64_t value)
{
    // Clamped in 64 bits, so Jump's sums beyond int's range still land on MinValue or MaxValue.
    value = std::clamp<std::int64_t>(value, minValue_, maxValue_);
    const bool changed = value != value_;
    // Stored before the thumb moves, so MoveThumb's drag check compares against the new value.
    value_ = static_cast<int>(value);
    MoveThumb(OffsetOfValue(value));
    // OnChange fires only on a real change; during a drag, MoveThumb raises it as well.
    if (changed)
        Change();
}

void TSlider::MoveThumb(std::int64_t offset)
{
    // Kept within 0..RulerLength; a negative travel ends at 0.
    offset = std::max<std::int64_t>(std::min<std::int64_t>(offset, RulerLength()), 0);
    // Without soSmooth the thumb snaps to the offset of the step that its value truncates to.
    if (!(options_ & soSmooth))
        offset = OffsetOfValue(ValueOfOffset(offset));
    if (Horizontal())
        thumb_->move(static_cast<int>(offset), thumb_->y());
    else
        thumb_->move(thumb_->x(), static_cast<int>(offset));
    // During a drag the value follows the thumb; otherwise the caller has already set it.
    if (dragging_) {
        const std::int64_t value = ValueOfOffset(offset);
        if (value != value_) {
            value_ = static_cast<int>(value);
            Change();
        }
    }
}

void TSlider::Change()
{
    if (OnChange)
        OnChange(this);
}

void TSlider::Jump(TSliderJump jump)
{
    // Paging counts its steps from 0, not from MinValue.
    const std::int64_t step = static_cast<std::int64_t>(value_) / increment_ * increment_;
    // Example: value 37 with Increment 10 gives step 30, so up gives 40 and down gives 20; -37
    // truncates to -30 and down gives -40. ApplyValue clamps each result.
    switch (jump) {
    case sjToMin:
        ApplyValue(minValue_);
        break;
    case sjToMax:
        ApplyValue(maxValue_);
        break;
    case sjUp:
        ApplyValue(step + increment_);
        break;
    case sjDown:
        ApplyValue(step - increment_);
        break;
    case sjNone:
        break;
    }
}

TSliderJump TSlider::JumpDirection(QPoint at) const
{
    // A press on the side of smaller values gives sjDown. That side is the left when horizontal
    // and below when vertical, since MinValue sits at the bottom. A press on the thumb gives
    // sjNone.
    if (Horizontal()) {
        if (at.x() < thumb_->x())
            return sjDown;
        if (at.x() > thumb_->x() + thumb_->width())
            return sjUp;
    } else {
        if (at.y() < thumb_->y())
            return sjUp;
        if (at.y() > thumb_->y() + thumb_->height())
            return sjDown;
    }
    return sjNone;
}

// ------------------------------------------------------------------ painting

void TSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The painter is shared through canvas_ for this paint only; once canvas_ is null again,
    // DrawPoints does nothing.
    canvas_ = &painter;
    RunGuarded([&] {
        if (ruler_.width() > 0)
            painter.drawImage(rulerOrigin_, rulerKeyed_);
        if ((options_ & soShowFocus) && focused_) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            // The focus frame sits 2 pixels inside the control's edge.
            focus.rect = rect().adjusted(2, 2, -2, -2);
            focus.backgroundColor = palette().color(QPalette::Window);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
        if (options_ & soShowPoints) {
            // DrawPoints takes the tick colour from this pen.
            painter.setPen(palette().color(QPalette::WindowText));
            if (OnDrawPoints)
                OnDrawPoints(this);
            else
                DrawPoints(increment_, 3, 4);
        }
    });
    canvas_ = nullptr;
}

void TSlider::DrawPoints(int step, int height, int endHeight)
{
    // A step of 0 or below would give TickScale no valid scale.
    if (!canvas_ || step <= 0)
        return;
    const std::int64_t range = static_cast<std::int64_t>(maxValue_) - minValue_;
    // Example: range 100, step 10 and travel 40. With k 1 there are 11 ticks (40 - 11) / 10 = 2
    // pixels apart, which is too close. With k 2 there are 6 ticks 6 apart, so ticks fall every
    // 20.
    const std::int64_t stride = TickScale(range, step, RulerLength()) * step;
    const QColor colour = canvas_->pen().color();
    // The loop runs in 64 bits so the last value += stride cannot overflow int near MaxValue.
    for (std::int64_t value = minValue_; value <= maxValue_; value += stride) {
        // MinValue always gets an end tick; MaxValue gets one only when the stride lands on it.
        const int length = value == minValue_ || value == maxValue_ ? endHeight : height;
        const int at = static_cast<int>(OffsetOfValue(value));
        if (Horizontal())
            canvas_->fillRect(QRect(at + thumb_->width() / 2, pointsRect_.Top, 1, length), colour);
        else
            canvas_->fillRect(QRect(pointsRect_.Left, at + thumb_->height() / 2, length, 1), colour);
    }
}

// ------------------------------------------------------------------ keyboard

void TSlider::KeyDown(int &Key, TShiftState Shift)
{
    // Only unmodified keys page, and only while no mouse button is held, so keys do not fight a
    // drag or a held press.
    if (!(Shift & (ssShift | ssCtrl | ssAlt)) && QGuiApplication::mouseButtons() == Qt::NoButton) {
        TSliderJump jump = sjNone;
        switch (Key) {
        case Qt::Key_Home:
            jump = sjToMin;
            break;
        case Qt::Key_End:
            jump = sjToMax;
            break;
        case Qt::Key_Left:
            // Arrow keys across the orientation do nothing.
            jump = Horizontal() ? sjDown : sjNone;
            break;
        case Qt::Key_Right:
            jump = Horizontal() ? sjUp : sjNone;
            break;
        case Qt::Key_Up:
            jump = Horizontal() ? sjNone : sjUp;
            break;
        case Qt::Key_Down:
            jump = Horizontal() ? sjNone : sjDown;
            break;
        default:
            break;
        }
        if (jump != sjNone) {
            // A Key of 0 marks the key as used, so keyPressEvent accepts the event.
            Key = 0;
            Jump(jump);
        }
    }
    TControlEvents::KeyDown(Key, Shift);
}

void TSlider::keyPressEvent(QKeyEvent *event)
{
    RunGuarded([&] {
        // Unused keys go on to QWidget's default handling; the key-press event follows in both
        // cases.
        if (RaiseKeyDown(*event) == 0)
            event->accept();
        else
            QWidget::keyPressEvent(event);
        RaiseKeyPress(*event);
    });
}

void TSlider::keyReleaseEvent(QKeyEvent *event)
{
    RunGuarded([&] { RaiseKeyUp(*event); });
    QWidget::keyReleaseEvent(event);
}

// --------------------------------------------------------------------- mouse

void TSlider::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TControlEvents::MouseDown(Button, Shift, X, Y);
    // Only a single left press pages; the second press of a double-click does not.
    if (Button != mbLeft || (Shift & ssDouble))
        return;
    setFocus(Qt::MouseFocusReason);
    clickRepeat_ = true;
    clickPoint_ = QPoint(X, Y);
    clickDirection_ = JumpDirection(clickPoint_);
    // One step is taken at once, then the timer repeats it every PagingInterval.
    RepeatClick();
}

void TSlider::RepeatClick()
{
    // Once the thumb has passed the pointer the direction differs and the
    // value rests, while the timer keeps running until the release.
    if (JumpDirection(clickPoint_) != clickDirection_)
        return;
    Jump(clickDirection_);
    // The timer starts on the first step only; later ticks call back here without restarting it.
    if (!timerActive_)
        timerActive_ = platform::SetTimer(window_, PagingTimer, PagingInterval);
}

void TSlider::MouseMove(TShiftState Shift, int X, int Y)
{
    // While a press repeats, the target follows the pointer. Moving past the thumb stops the
    // paging, and moving back to the original side resumes it.
    if (clickRepeat_)
        clickPoint_ = QPoint(X, Y);
    TControlEvents::MouseMove(Shift, X, Y);
}

void TSlider::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // A release of any button ends the repeat.
    if (clickRepeat_)
        StopClickRepeat();
    TControlEvents::MouseUp(Button, Shift, X, Y);
}

void TSlider::StopClickRepeat()
{
    if (timerActive_)
        platform::KillTimer(window_, PagingTimer);
    timerActive_ = false;
    clickRepeat_ = false;
}

void TSlider::mousePressEvent(QMouseEvent *event)
{
    RunGuarded([&] { RaiseMousePress(*event, false); });
}

void TSlider::mouseDoubleClickEvent(QMouseEvent *event)
{
    RunGuarded([&] { RaiseMousePress(*event, true); });
}

void TSlider::mouseMoveEvent(QMouseEvent *event)
{
    RunGuarded([&] { RaiseMouseMove(*event); });
}

void TSlider::mouseReleaseEvent(QMouseEvent *event)
{
    // The release reports whether the pointer is still over the control.
    RunGuarded([&] { RaiseMouseRelease(*event, rect().contains(event->position().toPoint())); });
}

void TSlider::ThumbDown(TMouseButton Button, TShiftState, int X, int Y)
{
    // Any button focuses the slider, but only the left one drags.
    setFocus(Qt::MouseFocusReason);
    if (Button != mbLeft)
        return;
    // Records where in the thumb the press landed, along the slider. ThumbMove subtracts it so
    // that point stays under the pointer.
    hitOffset_ = Horizontal() ? X : Y;
    dragging_ = true;
    thumb_->SetDown(true);
    // Each OnStartTracking is paired with an OnStopTracking in ThumbUp.
    if (OnStartTracking)
        OnStartTracking(this);
}

void TSlider::ThumbMove(TShiftState Shift, int X, int Y)
{
    // Maps thumb coordinates into the slider's.
    const QPoint at = thumb_->mapToParent(QPoint(X, Y));
    // Moves only while the left button is held; the thumb's leading edge is the pointer position
    // minus hitOffset_.
    if (Shift & ssLeft)
        MoveThumb(Horizontal() ? at.x() - hitOffset_ : at.y() - hitOffset_);
}

void TSlider::ThumbUp(TMouseButton Button, TShiftState, int, int)
{
    // Only the release of the press that started the drag ends it, so that
    // the tracking events always come in pairs.
    if (Button != mbLeft || !dragging_)
        return;
    dragging_ = false;
    thumb_->SetDown(false);
    if (OnStopTracking)
        OnStopTracking(this);
}

// --------------------------------------------------------------- focus, size

void TSlider::FocusChanged(bool focused)
{
    // Repeated focus events repaint nothing.
    if (focused == focused_)
        return;
    focused_ = focused;
    if (options_ & soShowFocus)
        update();
}

void TSlider::focusInEvent(QFocusEvent *event)
{
    RunGuarded([&] {
        FocusChanged(true);
        DoEnter();
    });
    QWidget::focusInEvent(event);
}

void TSlider::focusOutEvent(QFocusEvent *event)
{
    RunGuarded([&] {
        FocusChanged(false);
        DoExit();
    });
    QWidget::focusOutEvent(event);
}

void TSlider::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first; then the ruler is rebuilt for the new length and the thumb is
    // re-placed.
    QWidget::resizeEvent(event);
    RunGuarded([&] {
        AdjustElements();
        update();
    });
}

} // namespace olvex::controls

// TSlider: a value between MinValue and MaxValue shown as the position of a
// picture thumb on a picture ruler, horizontal or vertical. The user drags the
// thumb, presses beside it to page the value (repeating while the button is
// held) or uses the keyboard. The ruler is the ruler picture stretched to the
// control's length with its two ends kept intact; tick marks can be drawn
// beside it.
#pragma once

#include <QByteArray>
#include <QFlags>
#include <QImage>
#include <QPoint>
#include <QWidget>
#include <array>
#include <cstdint>

#include "controls/control_events.h"
#include "platform/message_window.h"

class QPainter;

namespace olvex::controls {

class TSliderThumb;

enum TSliderOrientation { soHorizontal, soVertical };

enum TSliderOption : unsigned { soShowFocus = 0x1, soShowPoints = 0x2, soSmooth = 0x4 };
using TSliderOptions = QFlags<TSliderOption>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TSliderOptions)

enum TSliderJump { sjNone, sjToMin, sjToMax, sjUp, sjDown };

// A rectangle by its edges; Right and Bottom lie just outside it.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TRect &) const = default;
};

class TSlider : public QWidget, public TControlEvents {
public:
    // The pictures, by index in UserImages.
    enum TImageIndex { imHThumb = 0, imHRuler = 1, imVThumb = 2, imVRuler = 3 };

    // A new slider: 140 x 40, horizontal, the built-in pictures, edge 2, two
    // thumb states, every option, increment 10, range 0..100, value 0.
    explicit TSlider(QWidget *parent = nullptr);
    ~TSlider() override;

    // Pictures. Setting one makes it the user's; setting a null image puts
    // the built-in picture back.
    QImage ImageHThumb() const { return images_[imHThumb]; }
    void SetImageHThumb(const QImage &image) { SetImage(imHThumb, image); }
    QImage ImageHRuler() const { return images_[imHRuler]; }
    void SetImageHRuler(const QImage &image) { SetImage(imHRuler, image); }
    QImage ImageVThumb() const { return images_[imVThumb]; }
    void SetImageVThumb(const QImage &image) { SetImage(imVThumb, image); }
    QImage ImageVRuler() const { return images_[imVRuler]; }
    void SetImageVRuler(const QImage &image) { SetImage(imVRuler, image); }

    // The length of each end of the ruler picture kept intact. Accepted only
    // when it changes, is not negative and leaves a middle in the current
    // ruler picture (2 * size below its length).
    int EdgeSize() const { return edgeSize_; }
    void SetEdgeSize(int size);

    // The thumb picture's states: 1, or 2 (normal and pressed side by side).
    int NumThumbStates() const;
    void SetNumThumbStates(int states);

    TSliderOrientation Orientation() const { return orientation_; }
    void SetOrientation(TSliderOrientation orientation);

    TSliderOptions Options() const { return options_; }
    void SetOptions(TSliderOptions options);

    // The paging step. Accepted only when above 0 (and different).
    int Increment() const { return increment_; }
    void SetIncrement(int increment);

    // Accepted only when different and at least Increment below MaxValue;
    // Value is not clamped again.
    int MinValue() const { return minValue_; }
    void SetMinValue(int value);

    // Accepted only when different and at least Increment above MinValue.
    int MaxValue() const { return maxValue_; }
    void SetMaxValue(int value);

    // Clamped to MinValue..MaxValue; OnChange when it changes.
    int Value() const { return value_; }
    void SetValue(int value);

    // Which pictures are the user's: bit i for picture i (see TImageIndex).
    std::uint8_t UserImages() const { return userImages_; }

    // A form's stored pictures: the UserImages byte followed by each of the
    // user's pictures in index order (a 32-bit little-endian length, then the
    // picture as PNG). Empty when no picture is the user's. Loading assigns
    // every stored picture again and gives the built-in one back to the
    // others; it returns false, changing nothing, for data it cannot read.
    QByteArray SaveUserImages() const;
    bool LoadUserImages(const QByteArray &data);

    // Draws the tick marks: every k * step from MinValue (k as small as keeps
    // them 3 pixels apart), `endHeight` pixels long at MinValue and MaxValue
    // and `height` pixels otherwise. Only while the slider paints (also from
    // OnDrawPoints).
    virtual void DrawPoints(int step, int height, int endHeight);

    // The painter of the paint in progress, null otherwise: OnDrawPoints draws
    // with it.
    QPainter *Canvas() const { return canvas_; }

    // The layout, as the last change of size, pictures, orientation or edge
    // size left it.
    const QImage &Ruler() const { return ruler_; }
    QPoint RulerOrigin() const { return rulerOrigin_; }
    TRect PointsRect() const { return pointsRect_; }
    // The distance the thumb travels.
    int RulerLength() const;
    TSliderThumb *Thumb() const { return thumb_; }

    bool Focused() const { return focused_; }
    bool Dragging() const { return dragging_; }
    bool ClickRepeat() const { return clickRepeat_; }
    bool TimerActive() const { return timerActive_; }

    TNotifyEvent OnChange;
    TNotifyEvent OnDrawPoints; // replaces the default ticks (with soShowPoints)
    TNotifyEvent OnStartTracking;
    TNotifyEvent OnStopTracking;

protected:
    // The thumb's mouse handlers.
    virtual void ThumbDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void ThumbMove(TShiftState Shift, int X, int Y);
    virtual void ThumbUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void Change();

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(int &Key, TShiftState Shift) override;

    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void SetImage(int index, const QImage &image);
    void AdjustElements();
    void BuildRuler();
    void MoveThumb(std::int64_t offset);
    void Jump(TSliderJump jump);
    TSliderJump JumpDirection(QPoint at) const;
    void RepeatClick();
    void StopClickRepeat();
    void ApplyValue(std::int64_t value);
    void FocusChanged(bool focused);
    std::int64_t OffsetOfValue(std::int64_t value) const;
    std::int64_t ValueOfOffset(std::int64_t offset) const;
    bool Horizontal() const { return orientation_ == soHorizontal; }
    const QImage &RulerImage() const { return images_[Horizontal() ? imHRuler : imVRuler]; }
    int ThumbImageIndex() const { return Horizontal() ? imHThumb : imVThumb; }

    std::array<QImage, 4> images_;
    std::uint8_t userImages_ = 0;
    QImage ruler_;
    QImage rulerKeyed_; // ruler_ with the transparent colour cleared
    QPoint rulerOrigin_;
    TRect pointsRect_;
    TSliderThumb *thumb_;
    platform::HWND window_; // receives the paging timer
    QPainter *canvas_ = nullptr;

    int edgeSize_ = 2;
    TSliderOrientation orientation_ = soHorizontal;
    TSliderOptions options_ = soShowFocus | soShowPoints | soSmooth;
    int increment_ = 10;
    int minValue_ = 0;
    int maxValue_ = 100;
    int value_ = 0;

    bool focused_ = false;
    bool dragging_ = false;
    int hitOffset_ = 0;
    bool clickRepeat_ = false;
    bool timerActive_ = false;
    QPoint clickPoint_;
    TSliderJump clickDirection_ = sjNone;
};

} // namespace olvex::controls

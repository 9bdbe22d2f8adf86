// The slider's thumb: a child control showing one state of its picture.
#pragma once

#include <QImage>
#include <QWidget>

#include "controls/control_events.h"

namespace olvex::controls {

class TSliderThumb : public QWidget, public TControlEvents {
public:
    explicit TSliderThumb(QWidget *parent);

    // The picture: NumStates states side by side, olive where nothing is
    // drawn. The thumb is (width div NumStates) x height.
    const QImage &Image() const { return image_; }
    void SetImage(const QImage &image);

    // Pressed: shows the second state when there are two.
    bool Down() const { return down_; }
    void SetDown(bool down);

    // 1 or 2; other values are ignored.
    int NumStates() const { return numStates_; }
    void SetNumStates(int numStates);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void FitToImage();

    QImage image_;
    QImage keyed_; // image_ with the transparent colour cleared
    bool down_ = false;
    int numStates_ = 2;
};

} // namespace olvex::controls

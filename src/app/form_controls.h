// The standard controls of the player's forms that raise the form's events:
// a picture (TImage), a label (TLabel) and a one-line edit (TEdit). Each
// passes its mouse and key events through the handler boundary to the
// events of TControlEvents: a left press and release inside is a click.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QWidget>
#include <optional>

#include "controls/control_events.h"

namespace olvex::app {

// A picture, drawn stretched over the control.
class TImage : public QWidget, public controls::TControlEvents {
public:
    explicit TImage(QWidget *parent = nullptr);

    const QPixmap &Picture() const { return picture_; }
    void SetPicture(const QPixmap &picture);

    // The picture's colour at (x, y) in window pixels, from the first of the
    // device pixels that cover it; none outside the picture.
    std::optional<QRgb> PixelAt(int x, int y) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap picture_;
};

// A label without a background of its own. With AutoSize (on for a new
// label) it fits its caption whenever the caption changes.
class TLabel : public QLabel, public controls::TControlEvents {
public:
    explicit TLabel(const QString &caption, QWidget *parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString &caption);

    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool autoSize_ = true;
};

// A one-line edit. A key goes to OnKeyDown first (a handler that sets it to
// 0 keeps it from the edit), then the character it types to OnKeyPress
// before the edit applies it (0 drops it).
class TEdit : public QLineEdit, public controls::TControlEvents {
public:
    explicit TEdit(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace olvex::app

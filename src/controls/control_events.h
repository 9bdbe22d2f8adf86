// The standard events of the player's controls and their translation from Qt
// events: mouse buttons, the shift state, and the notify, mouse and key
// handlers a control raises (each skipped when empty).
#pragma once

#include <QFlags>
#include <functional>
#include <optional>
#include <qnamespace.h>

class QObject;
class QKeyEvent;
class QMouseEvent;

namespace olvex::controls {

enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TShiftFlag : unsigned {
    ssShift = 0x01,
    ssAlt = 0x02,
    ssCtrl = 0x04,
    ssLeft = 0x08,
    ssRight = 0x10,
    ssMiddle = 0x20,
    ssDouble = 0x40,
};
using TShiftState = QFlags<TShiftFlag>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TShiftState)

using TNotifyEvent = std::function<void(QObject *Sender)>;
using TMouseEvent = std::function<void(QObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(QObject *Sender, TShiftState Shift, int X, int Y)>;
// Key is a Qt::Key code; a handler that sets it to 0 consumes the key.
using TKeyEvent = std::function<void(QObject *Sender, int &Key, TShiftState Shift)>;
// Key is the typed character; a handler that sets it to 0 consumes it.
using TKeyPressEvent = std::function<void(QObject *Sender, char32_t &Key)>;

// The shift state of the keyboard modifiers and the mouse buttons held.
TShiftState ShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);

// The button of a press or release; none for buttons the controls ignore.
std::optional<TMouseButton> MouseButtonOf(Qt::MouseButton button);

// The events every window control raises. A widget passes its Qt mouse, key
// and focus events to the Raise* helpers (inside its handler boundary); they
// call the overridable steps, whose base versions raise the events.
class TControlEvents {
public:
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

    virtual ~TControlEvents() = default;

protected:
    // `clickEvents`: a left press and release inside the control is a click,
    // and a left double click raises OnDblClick.
    TControlEvents(QObject *sender, bool clickEvents);

    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void KeyDown(int &Key, TShiftState Shift);
    virtual void KeyUp(int &Key, TShiftState Shift);
    virtual void KeyPress(char32_t &Key);
    virtual void DoEnter();
    virtual void DoExit();

    // A press, or the second press of a double click (`doubleClick`).
    void RaiseMousePress(const QMouseEvent &event, bool doubleClick);
    void RaiseMouseMove(const QMouseEvent &event);
    // `inside`: the release happened over the control (for the click).
    void RaiseMouseRelease(const QMouseEvent &event, bool inside);
    // KeyDown; returns the key it leaves (0 when consumed).
    int RaiseKeyDown(const QKeyEvent &event);
    void RaiseKeyUp(const QKeyEvent &event);
    // KeyPress for the event's character, if it types one; returns the
    // character it leaves (0 when consumed or when there is none).
    char32_t RaiseKeyPress(const QKeyEvent &event);

    QObject *Sender() const { return sender_; }

private:
    QObject *sender_;
    bool clickEvents_;
    bool clicked_ = false; // a left press on the control waits for its release
};

} // namespace olvex::controls

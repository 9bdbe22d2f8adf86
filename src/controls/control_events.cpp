/*
 * Translates Qt mouse and key events into the controls' events. ShiftState and MouseButtonOf map
 * Qt modifiers and buttons, the Raise helpers build the arguments and call the virtual steps, and
 * each base step calls its handler only when one is set. clicked_ ties a left press to its
 * release, so a click needs both on the control. Key handlers get the key by reference, and the
 * Raise helpers return what they leave.
 */
#include "controls/control_events.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace olvex::controls {

// Each flag follows one Qt modifier or button; other modifiers and buttons are left out.
TShiftState ShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState shift;
    shift.setFlag(ssShift, modifiers.testFlag(Qt::ShiftModifier));
    shift.setFlag(ssAlt, modifiers.testFlag(Qt::AltModifier));
    shift.setFlag(ssCtrl, modifiers.testFlag(Qt::ControlModifier));
    shift.setFlag(ssLeft, buttons.testFlag(Qt::LeftButton));
    shift.setFlag(ssRight, buttons.testFlag(Qt::RightButton));
    shift.setFlag(ssMiddle, buttons.testFlag(Qt::MiddleButton));
    return shift;
}

std::optional<TMouseButton> MouseButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return mbLeft;
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        // Other buttons give none, so press and release ignore them.
        return std::nullopt;
    }
}

TControlEvents::TControlEvents(QObject *sender, bool clickEvents) : sender_(sender), clickEvents_(clickEvents) {}

void TControlEvents::Click()
{
    if (OnClick)
        OnClick(sender_);
}

void TControlEvents::DblClick()
{
    if (OnDblClick)
        OnDblClick(sender_);
}

void TControlEvents::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseDown)
        OnMouseDown(sender_, Button, Shift, X, Y);
}

void TControlEvents::MouseMove(TShiftState Shift, int X, int Y)
{
    if (OnMouseMove)
        OnMouseMove(sender_, Shift, X, Y);
}

void TControlEvents::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp)
        OnMouseUp(sender_, Button, Shift, X, Y);
}

void TControlEvents::KeyDown(int &Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(sender_, Key, Shift);
}

void TControlEvents::KeyUp(int &Key, TShiftState Shift)
{
    if (OnKeyUp)
        OnKeyUp(sender_, Key, Shift);
}

void TControlEvents::KeyPress(char32_t &Key)
{
    if (OnKeyPress)
        OnKeyPress(sender_, Key);
}

void TControlEvents::DoEnter()
{
    if (OnEnter)
        OnEnter(sender_);
}

void TControlEvents::DoExit()
{
    if (OnExit)
        OnExit(sender_);
}

void TControlEvents::RaiseMousePress(const QMouseEvent &event, bool doubleClick)
{
    const auto button = MouseButtonOf(event.button());
    if (!button)
        return;
    TShiftState shift = ShiftState(event.modifiers(), event.buttons());
    // Only the left button, with click events on, arms or disarms a click.
    if (*button == mbLeft && clickEvents_) {
        // The release after a double click is no click of its own.
        clicked_ = !doubleClick;
        if (doubleClick)
            DblClick();
    }
    // ssDouble is added for every button, also when click events are off.
    if (doubleClick)
        shift |= ssDouble;
    const QPoint at = event.position().toPoint();
    MouseDown(*button, shift, at.x(), at.y());
}

void TControlEvents::RaiseMouseMove(const QMouseEvent &event)
{
    const QPoint at = event.position().toPoint();
    MouseMove(ShiftState(event.modifiers(), event.buttons()), at.x(), at.y());
}

void TControlEvents::RaiseMouseRelease(const QMouseEvent &event, bool inside)
{
    const auto button = MouseButtonOf(event.button());
    if (!button)
        return;
    // Disarmed whether or not the release is inside, so releasing outside cancels the click; Click
    // comes before MouseUp.
    if (*button == mbLeft && clicked_) {
        clicked_ = false;
        if (inside)
            Click();
    }
    const QPoint at = event.position().toPoint();
    // At a release Qt's buttons() no longer holds the released button, so Shift lacks its flag.
    MouseUp(*button, ShiftState(event.modifiers(), event.buttons()), at.x(), at.y());
}

int TControlEvents::RaiseKeyDown(const QKeyEvent &event)
{
    int key = event.key();
    // Only modifiers are passed: the mouse buttons default to none.
    KeyDown(key, ShiftState(event.modifiers()));
    // A handler may change or zero the key; the caller gets that value.
    return key;
}

void TControlEvents::RaiseKeyUp(const QKeyEvent &event)
{
    int key = event.key();
    // Changes a handler makes to the key are not returned.
    KeyUp(key, ShiftState(event.modifiers()));
}

char32_t TControlEvents::RaiseKeyPress(const QKeyEvent &event)
{
    // toUcs4 joins surrogate pairs, so a character outside the BMP is one value; only the first
    // character is raised, so text "ab" gives KeyPress for 'a' alone.
    const QList<uint> typed = event.text().toUcs4();
    if (typed.isEmpty())
        return 0;
    char32_t key = typed.front();
    KeyPress(key);
    return key;
}

} // namespace olvex::controls

/*
 * Keeps one notification-area icon for each TTrayIcon. All icons share one hidden message window,
 * whose procedure finds its target icon in a set of live icons by the address carried in wParam.
 * Setters refresh iconData_ and pass it to the shell. Notification turns mouse messages into
 * events, with clickTimer_ telling clicks from double clicks and exitTimer_ polling for the cursor
 * leaving. An application-wide event filter spots a minimised main form or owner and posts
 * WM_TRAYMINIMIZE, so the hide happens later. Loaded must run once the properties are set.
 */
#include "controls/tray_icon.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>
#include <QWidget>
#include <algorithm>
#include <unordered_set>

#include "controls/shared_message_window.h"
#include "platform/application.h"
#include "platform/handler_guard.h"

namespace olvex::controls {

using namespace platform;

namespace {

// How often exitTimer_ compares the cursor with its position at the last move over the icon.
constexpr std::uint32_t ExitPollInterval = 20; // ms
// Counted in Unicode code points, not bytes.
constexpr int TipLength = 127;                 // characters

// Posted to the tray window to hide into the icon once minimising is over
// (wParam the icon, lParam 1 when the owner's OnMinimizeToTray comes first).
constexpr UINT WM_TRAYMINIMIZE = WM_USER + 1;

// The live tray icons: a notification names its icon by address, and only a
// live one handles it.
std::unordered_set<TTrayIcon *> &TrayIcons()
{
    // Built on first use and shared by every icon. The constructor inserts and the destructor
    // erases, so a message still queued for a destroyed icon finds no entry.
    static std::unordered_set<TTrayIcon *> icons;
    return icons;
}

std::string FirstCharacters(const std::string &text, int count)
{
    // Splitting on UCS-4 code points keeps a multi-byte UTF-8 character from being cut in half.
    const QList<uint> characters = QString::fromStdString(text).toUcs4();
    const auto kept = static_cast<qsizetype>(std::min<qsizetype>(characters.size(), count));
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), kept).toStdString();
}

TShiftState ButtonShift(TMouseButton button)
{
    // Gives the flag of the pressed button, which is ORed into the keyboard shift state; any other
    // value adds no flag.
    switch (button) {
    case mbLeft:
        return ssLeft;
    case mbRight:
        return ssRight;
    case mbMiddle:
        return ssMiddle;
    }
    return {};
}

} // namespace

// The 1000 ms intervals are placeholders: SetCycleIcons sets the cycle interval, and a left press
// sets the click interval to the double-click time.
TTrayIcon::TTrayIcon(QObject *owner)
    : QObject(owner), cycleTimer_(1000, [this](TLightTimer *) { CycleStep(); }),
      clickTimer_(1000, [this](TLightTimer *) { ClickTimerExpired(); }),
      exitTimer_(ExitPollInterval, [this](TLightTimer *) { PollExit(); })
{
    TrayIcons().insert(this);
    // The icon's own address is its ID, and the shell hands it back as wParam with each
    // notification. Acquire is paired with Release in the destructor.
    iconData_.hWnd = TrayWindow().Acquire();
    iconData_.uID = reinterpret_cast<UINT_PTR>(this);
    iconData_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    iconData_.uCallbackMessage = WM_TRAYNOTIFY;
    // Filtering the whole application lets the icon see window-state changes of the main form as
    // well as of its owner.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

TTrayIcon::~TTrayIcon()
{
    // The icon is removed while iconData_ still names the shared window and this ID.
    RemoveTrayIcon();
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
    TrayIcons().erase(this);
    TrayWindow().Release();
}

// ---------------------------------------------------------------- properties

void TTrayIcon::SetIconList(std::vector<QIcon> iconList)
{
    // Resetting the index also makes the list's first entry the icon.
    iconList_ = std::move(iconList);
    SetIconIndex(0);
}

void TTrayIcon::SetCycleIcons(bool cycleIcons)
{
    cycleIcons_ = cycleIcons;
    // Each switch-on starts again from the first icon, at the current interval.
    if (cycleIcons_) {
        SetIconIndex(0);
        cycleTimer_.SetInterval(cycleInterval_);
        cycleTimer_.SetEnabled(true);
    } else {
        cycleTimer_.SetEnabled(false);
    }
}

void TTrayIcon::SetCycleInterval(std::uint32_t interval)
{
    cycleInterval_ = interval;
    // Reapplying through SetCycleIcons means a new interval also sends cycling back to the first
    // icon.
    SetCycleIcons(cycleIcons_);
}

void TTrayIcon::SetHint(std::string hint)
{
    hint_ = std::move(hint);
    UpdateTrayIcon();
}

void TTrayIcon::SetShowHint(bool showHint)
{
    showHint_ = showHint;
    UpdateTrayIcon();
}

void TTrayIcon::SetIcon(const QIcon &icon)
{
    icon_ = icon;
    UpdateTrayIcon();
}

void TTrayIcon::SetIconVisible(bool visible)
{
    if (visible)
        AddTrayIcon();
    else
        RemoveTrayIcon();
}

void TTrayIcon::SetIconIndex(std::int32_t index)
{
    if (iconList_.empty()) {
        iconIndex_ = 0;
    } else {
        const auto last = static_cast<std::int32_t>(iconList_.size()) - 1;
        // With 3 icons, 5 clamps to 2 and -1 clamps to 0. An empty list keeps the current icon.
        iconIndex_ = std::clamp(index, 0, last);
        icon_ = iconList_[static_cast<std::size_t>(iconIndex_)];
    }
    UpdateTrayIcon();
}

void TTrayIcon::SetWantEnterExitEvents(bool want)
{
    wantEnterExitEvents_ = want;
    // The exit poll runs only while enter and exit events are wanted.
    exitTimer_.SetEnabled(want);
}

void TTrayIcon::Loaded()
{
    // OnStartup is asked only with a widget owner. showMainForm starts true, so an unassigned
    // handler leaves the form shown.
    if (qobject_cast<QWidget *>(parent())) {
        bool showMainForm = true;
        if (OnStartup)
            OnStartup(this, showMainForm);
        if (!showMainForm)
            HideMainForm();
    }
    // The setters are run again so that values stored before loading reach the shell and the
    // timers.
    UpdateTrayIcon();
    SetIconVisible(iconVisible_);
    SetCycleIcons(cycleIcons_);
    SetWantEnterExitEvents(wantEnterExitEvents_);
    // Version 0 keeps the scheme TrayWindowProc and Notification read: the icon's ID in wParam,
    // and the mouse or balloon message in lParam.
    iconData_.uVersion = 0;
    Shell_NotifyIcon(NIM_SETVERSION, iconData_);
}

// ---------------------------------------------------------- the notification area

void TTrayIcon::RefreshIconData()
{
    iconData_.hIcon = icon_;
    // The tip is empty when Hint is empty or ShowHint is off.
    iconData_.szTip = !hint_.empty() && showHint_ ? FirstCharacters(hint_, TipLength) : std::string();
}

bool TTrayIcon::AddTrayIcon()
{
    // IconVisible follows the request whatever the shell answers; the return value carries that
    // answer.
    iconVisible_ = true;
    RefreshIconData();
    return Shell_NotifyIcon(NIM_ADD, iconData_);
}

bool TTrayIcon::RemoveTrayIcon()
{
    iconVisible_ = false;
    RefreshIconData();
    return Shell_NotifyIcon(NIM_DELETE, iconData_);
}

bool TTrayIcon::UpdateTrayIcon()
{
    RefreshIconData();
    return Shell_NotifyIcon(NIM_MODIFY, iconData_);
}

TSharedMessageWindow &TTrayIcon::TrayWindow()
{
    // A function-local static, built on the first call with TrayWindowProc as its handler.
    static TSharedMessageWindow window(&TTrayIcon::TrayWindowProc);
    return window;
}

LRESULT TTrayIcon::TrayWindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    const auto icon = TrayIcons().find(reinterpret_cast<TTrayIcon *>(wParam));
    // Messages for an address not in the live set are dropped.
    if (icon == TrayIcons().end())
        return 0;
    if (msg == WM_TRAYNOTIFY)
        (*icon)->Notification(static_cast<UINT>(lParam));
    else if (msg == WM_TRAYMINIMIZE)
        (*icon)->MinimizeNow(lParam != 0);
    return 0;
}

void TTrayIcon::Notification(UINT notification)
{
    // The balloon notifications come whether or not the icon is enabled.
    const auto raise = [this](const TNotifyEvent &event) {
        if (event)
            event(this);
    };
    switch (notification) {
    case NIN_BALLOONSHOW:
        return raise(OnBalloonHintShow);
    case NIN_BALLOONHIDE:
        return raise(OnBalloonHintHide);
    case NIN_BALLOONTIMEOUT:
        return raise(OnBalloonHintTimeout);
    case NIN_BALLOONUSERCLICK:
        return raise(OnBalloonHintClick);
    default:
        break;
    }
    if (!enabled_)
        return;
    switch (notification) {
    case WM_MOUSEMOVE:
        // exited_ starts true and is set again only by PollExit, so each stay over the icon raises
        // enter once.
        if (wantEnterExitEvents_ && exited_) {
            DoMouseEnter();
            exited_ = false;
        }
        DoMouseMove();
        // PollExit compares later cursor positions with this one.
        lastMove_ = QCursor::pos();
        break;
    case WM_LBUTTONDOWN:
        // With a double-click handler, a click waits a double-click time to
        // see whether a second one follows.
        if (OnDblClick) {
            clickTimer_.SetInterval(
                static_cast<std::uint32_t>(QGuiApplication::styleHints()->mouseDoubleClickInterval()));
            clickTimer_.SetEnabled(true);
        }
        DoMouseDown(mbLeft);
        buttonDown_ = true;
        if (leftPopup_)
            PopupAtCursor();
        break;
    case WM_LBUTTONUP:
        // buttonDown_ ties a release to a press seen here, so the release after a double click
        // (which follows WM_LBUTTONDBLCLK, not a down) raises no click.
        if (buttonDown_) {
            clickPending_ = true;
            // Without OnDblClick the timer was never started, so the click is raised at once. With
            // it, the click waits for ClickTimerExpired, and a WM_LBUTTONDBLCLK arriving first
            // cancels it.
            if (!clickTimer_.Enabled()) {
                buttonDown_ = false;
                clickPending_ = false;
                DoClick();
            }
        }
        buttonDown_ = false;
        DoMouseUp(mbLeft);
        break;
    case WM_LBUTTONDBLCLK:
        clickPending_ = false;
        doubleClicked_ = true;
        DoDblClick();
        // A double click triggers the menu's default item only when the left button does not
        // itself open the menu.
        if (popupMenu_ && popupMenu_->AutoPopup() && !leftPopup_) {
            if (QAction *item = popupMenu_->defaultAction())
                item->trigger();
        }
        break;
    case WM_RBUTTONDOWN:
        DoMouseDown(mbRight);
        // The right button always asks for the menu; PopupAtCursor checks the auto-pop-up switch.
        PopupAtCursor();
        break;
    case WM_RBUTTONUP:
        DoMouseUp(mbRight);
        break;
    case WM_MBUTTONDOWN:
        DoMouseDown(mbMiddle);
        break;
    case WM_MBUTTONUP:
        DoMouseUp(mbMiddle);
        break;
    default:
        break;
    }
}

void TTrayIcon::ClickTimerExpired()
{
    // Switching the timer off makes each click wait a single run.
    clickTimer_.SetEnabled(false);
    // The click stands only if no double click came during the wait; doubleClicked_ is cleared
    // either way for the next press.
    if (!doubleClicked_ && clickPending_) {
        clickPending_ = false;
        DoClick();
    }
    doubleClicked_ = false;
}

void TTrayIcon::PollExit()
{
    // Any position other than the one left by the last move over the icon counts as an exit,
    // raised once until the next enter.
    if (!exited_ && QCursor::pos() != lastMove_) {
        exited_ = true;
        DoMouseExit();
    }
}

void TTrayIcon::CycleStep()
{
    if (iconList_.empty())
        return;
    const auto count = static_cast<std::int32_t>(iconList_.size());
    SetIcon(iconList_[static_cast<std::size_t>(std::min(iconIndex_, count - 1))]);
    // With 3 icons and IconIndex 2, OnCycle gets 0, wrapping to the start, and 0 becomes the
    // index.
    const std::int32_t next = iconIndex_ < count - 1 ? iconIndex_ + 1 : 0;
    DoCycle(next);
    SetIconIndex(next);
}

void TTrayIcon::PopupAtCursor()
{
    if (!popupMenu_ || !popupMenu_->AutoPopup())
        return;
    // popupMenu_ is a QPointer, so it reads null if the menu was deleted while the messages ran.
    Application().ProcessMessages();
    if (!popupMenu_) // gone while the messages ran
        return;
    // The position is read after the messages ran, so the menu opens where the cursor is now.
    const QPoint at = QCursor::pos();
    popupMenu_->SetPopupComponent(this);
    popupMenu_->Popup(at.x(), at.y());
}

// ---------------------------------------------------------------- dispatchers

void TTrayIcon::DoClick()
{
    if (OnClick)
        OnClick(this);
}

void TTrayIcon::DoDblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TTrayIcon::DoCycle(std::int32_t NextIndex)
{
    if (OnCycle)
        OnCycle(this, NextIndex);
}

void TTrayIcon::DoMouseDown(TMouseButton Button)
{
    if (!OnMouseDown)
        return;
    const QPoint at = QCursor::pos();
    // Position and modifiers are read at dispatch time, in screen coordinates, rather than taken
    // from the notification.
    OnMouseDown(this, Button, ShiftState(QGuiApplication::queryKeyboardModifiers()) | ButtonShift(Button), at.x(),
                at.y());
}

void TTrayIcon::DoMouseUp(TMouseButton Button)
{
    if (!OnMouseUp)
        return;
    const QPoint at = QCursor::pos();
    OnMouseUp(this, Button, ShiftState(QGuiApplication::queryKeyboardModifiers()) | ButtonShift(Button), at.x(),
              at.y());
}

void TTrayIcon::DoMouseMove()
{
    if (!OnMouseMove)
        return;
    const QPoint at = QCursor::pos();
    OnMouseMove(this, ShiftState(QGuiApplication::queryKeyboardModifiers()), at.x(), at.y());
}

void TTrayIcon::DoMouseEnter()
{
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TTrayIcon::DoMouseExit()
{
    if (OnMouseExit)
        OnMouseExit(this);
}

// ------------------------------------------------------------ minimise to tray

void TTrayIcon::DoMinimizeToTray()
{
    // The icon is shown even when HideMainForm left the form in place.
    HideMainForm();
    SetIconVisible(true);
}

void TTrayIcon::HideMainForm()
{
    QWidget *mainForm = Application().MainForm();
    // Needs a widget owner and a main form; otherwise nothing is hidden.
    if (!qobject_cast<QWidget *>(parent()) || !mainForm)
        return;
    // Without a notification area the hidden window could never be reached
    // again: it stays as the desktop left it (minimised).
    if (!TNotificationArea::Instance().Available())
        return;
    mainForm->hide();
}

void TTrayIcon::Minimized(QObject *window)
{
    if (!minimizeToTray_)
        return;
    // The form is hidden once the minimising is over: showing a form
    // minimised ends by making it visible, which would undo a hide done now.
    const bool ownerPath = window == parent() && OnMinimizeToTray;
    // The owner with an OnMinimizeToTray handler posts 1. The main form posts 0 when it is not the
    // owner, or when the owner has no handler.
    if (ownerPath || window == Application().MainForm())
        PostMessage(iconData_.hWnd, WM_TRAYMINIMIZE, iconData_.uID, ownerPath ? 1 : 0);
}

void TTrayIcon::MinimizeNow(bool ownerPath)
{
    // The handler is checked again, since it may have been cleared while the message waited in the
    // queue.
    if (ownerPath && OnMinimizeToTray)
        OnMinimizeToTray(this);
    DoMinimizeToTray();
}

bool TTrayIcon::eventFilter(QObject *watched, QEvent *event)
{
    // isWindow skips child widgets, so only top-level windows count as minimised.
    if (event->type() == QEvent::WindowStateChange && watched->isWidgetType()) {
        auto *window = static_cast<QWidget *>(watched);
        if (window->isWindow() && window->isMinimized())
            RunGuarded([&] { Minimized(window); });
    } else if (event->type() == QEvent::Show && watched == parent() && watched->isWidgetType()) {
        // A form shown again (restored from the icon) comes to the front.
        RunGuarded([&] { static_cast<QWidget *>(watched)->activateWindow(); });
    }
    // Events are never consumed; they always go on to the watched objects.
    return false;
}

} // namespace olvex::controls

// TTrayIcon: an icon in the desktop's notification area. It turns the mouse
// notifications for the icon into events (a click and a double click told
// apart with the double-click time), opens its pop-up menu at the cursor,
// steps through the icons of a list, and minimises the application into the
// icon. Its timers are light timers.
//
// When the desktop has no notification area, minimising to the tray leaves
// the window minimised as usual: hidden, it could not be reached again.
#pragma once

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/control_events.h"
#include "controls/light_timer.h"
#include "controls/notification_area.h"
#include "controls/popup_menu.h"

namespace olvex::controls {

class TSharedMessageWindow;

// The callback message of the tray icons' notifications.
inline constexpr platform::UINT WM_TRAYNOTIFY = 0x0800;

using TCycleEvent = std::function<void(QObject *Sender, std::int32_t NextIndex)>;
using TStartupEvent = std::function<void(QObject *Sender, bool &ShowMainForm)>;

class TTrayIcon : public QObject {
public:
    // `owner` frees the icon. An owner that is a widget (the main form) is
    // watched for minimising.
    explicit TTrayIcon(QObject *owner = nullptr);
    ~TTrayIcon() override;

    // The icons for IconIndex and cycling; empty for none. Setting it sets
    // IconIndex to 0.
    const std::vector<QIcon> &IconList() const { return iconList_; }
    void SetIconList(std::vector<QIcon> iconList);

    // Step through IconList every CycleInterval ms (0: never).
    bool CycleIcons() const { return cycleIcons_; }
    void SetCycleIcons(bool cycleIcons);
    std::uint32_t CycleInterval() const { return cycleInterval_; }
    void SetCycleInterval(std::uint32_t interval);

    // When false, mouse notifications raise no events and open no menu.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    // The tip shows the first 127 characters of Hint, when ShowHint is set.
    const std::string &Hint() const { return hint_; }
    void SetHint(std::string hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool showHint);

    const QIcon &Icon() const { return icon_; }
    void SetIcon(const QIcon &icon);

    // Whether the icon is in the notification area.
    bool IconVisible() const { return iconVisible_; }
    void SetIconVisible(bool visible);

    // The index in IconList of the icon shown; past the end of the list it
    // is the last one, below 0 the first. 0 without a list.
    std::int32_t IconIndex() const { return iconIndex_; }
    void SetIconIndex(std::int32_t index);

    // The menu the right button (and with LeftPopup the left) opens.
    TPopupMenu *PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu *menu) { popupMenu_ = menu; }
    bool LeftPopup() const { return leftPopup_; }
    void SetLeftPopup(bool leftPopup) { leftPopup_ = leftPopup; }

    // Raise OnMouseEnter and OnMouseExit (the exit is polled every 20 ms).
    bool WantEnterExitEvents() const { return wantEnterExitEvents_; }
    void SetWantEnterExitEvents(bool want);

    // Minimising the application hides it into the icon.
    bool MinimizeToTray() const { return minimizeToTray_; }
    void SetMinimizeToTray(bool minimize) { minimizeToTray_ = minimize; }

    // Every event has the tray icon as its sender.
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown; // screen coordinates of the cursor
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseExit;
    TCycleEvent OnCycle; // before each step moves on
    TNotifyEvent OnBalloonHintShow;
    TNotifyEvent OnBalloonHintHide;
    TNotifyEvent OnBalloonHintTimeout;
    TNotifyEvent OnBalloonHintClick;
    TNotifyEvent OnMinimizeToTray; // before the owner hides into the icon
    TStartupEvent OnStartup;       // from Loaded; may start the program hidden

    // To run once the owner has set the properties: asks OnStartup whether to
    // show the main form, and applies IconVisible, CycleIcons and
    // WantEnterExitEvents.
    void Loaded();

    virtual bool AddTrayIcon();
    virtual bool RemoveTrayIcon();
    virtual bool UpdateTrayIcon();

    // Hides the main form (and with it its taskbar entry); only with a
    // widget owner and a notification area to come back from.
    void HideMainForm();
    // Opens PopupMenu at the cursor, when it has its auto-pop-up switch on.
    void PopupAtCursor();

    // The icon as last given to the notification area.
    const TNotifyIconData &IconData() const { return iconData_; }

protected:
    virtual void DoClick();
    virtual void DoDblClick();
    virtual void DoCycle(std::int32_t NextIndex);
    virtual void DoMouseDown(TMouseButton Button);
    virtual void DoMouseUp(TMouseButton Button);
    virtual void DoMouseMove();
    virtual void DoMouseEnter();
    virtual void DoMouseExit();
    virtual void DoMinimizeToTray();

    // Watches the main form and the owner for minimising and showing.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The hidden window all tray icons share; it receives WM_TRAYNOTIFY.
    static TSharedMessageWindow &TrayWindow();
    static platform::LRESULT TrayWindowProc(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam);
    void Notification(platform::UINT notification);
    void RefreshIconData();
    void CycleStep();
    void ClickTimerExpired();
    void PollExit();
    void Minimized(QObject *window);
    void MinimizeNow(bool ownerPath);

    QIcon icon_;
    std::vector<QIcon> iconList_;
    bool cycleIcons_ = false;
    std::uint32_t cycleInterval_ = 0;
    bool enabled_ = true;
    std::string hint_;
    bool showHint_ = true;
    bool iconVisible_ = false;
    std::int32_t iconIndex_ = 0;
    QPointer<TPopupMenu> popupMenu_;
    bool leftPopup_ = false;
    bool wantEnterExitEvents_ = false;
    bool minimizeToTray_ = false;

    TNotifyIconData iconData_;
    TLightTimer cycleTimer_;
    TLightTimer clickTimer_;
    TLightTimer exitTimer_;
    bool buttonDown_ = false;
    bool clickPending_ = false;
    bool doubleClicked_ = false;
    bool exited_ = true;
    QPoint lastMove_; // the cursor at the last mouse move over the icon
};

} // namespace olvex::controls

// The notification area as the tray icon component sees it: icons added,
// changed and removed by Shell_NotifyIcon, and the mouse notifications for an
// icon sent to the icon's window as its callback message (wParam the icon's
// id, lParam the notification).
//
// Behind it is QSystemTrayIcon. The desktop reports activations rather than
// button presses, so this layer turns each report into the notifications a
// click would have produced: a click into button down and up, a double click
// into the double-click notification and up, the context request into right
// button down and up, a middle click into middle down and up, a click on a
// balloon message into the balloon-clicked notification. The desktop reports
// no mouse moves over an icon, so none are delivered from it.
#pragma once

#include <QIcon>
#include <QSystemTrayIcon>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/message_window.h"

namespace olvex::controls {

// Shell_NotifyIcon operations.
inline constexpr platform::UINT NIM_ADD = 0;
inline constexpr platform::UINT NIM_MODIFY = 1;
inline constexpr platform::UINT NIM_DELETE = 2;
inline constexpr platform::UINT NIM_SETVERSION = 4;

// Which fields of the icon data count.
inline constexpr platform::UINT NIF_MESSAGE = 0x1;
inline constexpr platform::UINT NIF_ICON = 0x2;
inline constexpr platform::UINT NIF_TIP = 0x4;

// Notifications (the callback message's lParam).
inline constexpr platform::UINT WM_MOUSEMOVE = 0x0200;
inline constexpr platform::UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr platform::UINT WM_LBUTTONUP = 0x0202;
inline constexpr platform::UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr platform::UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr platform::UINT WM_RBUTTONUP = 0x0205;
inline constexpr platform::UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr platform::UINT WM_MBUTTONUP = 0x0208;
inline constexpr platform::UINT NIN_BALLOONSHOW = 0x0402;
inline constexpr platform::UINT NIN_BALLOONHIDE = 0x0403;
inline constexpr platform::UINT NIN_BALLOONTIMEOUT = 0x0404;
inline constexpr platform::UINT NIN_BALLOONUSERCLICK = 0x0405;

// An icon as the notification area knows it; (hWnd, uID) names it.
struct TNotifyIconData {
    platform::HWND hWnd = 0;
    platform::UINT_PTR uID = 0;
    platform::UINT uFlags = 0;
    platform::UINT uCallbackMessage = 0;
    QIcon hIcon;       // an empty icon shows nothing
    std::string szTip; // UTF-8, at most 127 characters; empty for no tip
    platform::UINT uVersion = 0;
};

class TNotificationArea {
public:
    static TNotificationArea &Instance();

    // NIM_ADD (refused for an icon already there), NIM_MODIFY and NIM_DELETE
    // (refused for an icon that is not), NIM_SETVERSION. Returns success.
    bool NotifyIcon(platform::UINT message, const TNotifyIconData &data);

    // Whether the desktop shows a notification area (the offscreen platform,
    // Xvfb and some desktops have none). Tests may decide it instead.
    bool Available() const;
    void SetAvailableForTesting(std::optional<bool> available) { availableForTesting_ = available; }

    // The notifications a report of the desktop stands for, in order.
    static std::vector<platform::UINT> NotificationsFor(QSystemTrayIcon::ActivationReason reason);
    // Delivers the notifications of a report about the icon (hWnd, uID).
    void Report(platform::HWND window, platform::UINT_PTR id, QSystemTrayIcon::ActivationReason reason);
    // Sends one notification to the icon's window; nothing for an icon that
    // is not in the area.
    void Deliver(platform::HWND window, platform::UINT_PTR id, platform::UINT notification);

    // The desktop's icon for (hWnd, uID), null when it is not in the area.
    const QSystemTrayIcon *Icon(platform::HWND window, platform::UINT_PTR id) const;

private:
    struct Entry {
        platform::HWND window;
        platform::UINT_PTR id;
        platform::UINT callbackMessage;
        QSystemTrayIcon *icon; // owned; deleted later, as it may be reporting
    };

    TNotificationArea() = default;
    std::vector<Entry>::iterator Find(platform::HWND window, platform::UINT_PTR id);
    static void Apply(Entry &entry, const TNotifyIconData &data);

    std::vector<Entry> entries_;
    std::optional<bool> availableForTesting_;
};

// The notification area's entry point: TNotificationArea::NotifyIcon.
bool Shell_NotifyIcon(platform::UINT message, const TNotifyIconData &data);

} // namespace olvex::controls

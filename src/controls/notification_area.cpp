/*
 * Keeps the notification area's icons as entries named by (window, id), each backed by its own
 * QSystemTrayIcon. Shell_NotifyIcon forwards to the single instance's NotifyIcon, which adds,
 * changes and removes entries, applying only the fields the data's flags name. Each icon's signals
 * come back through Report and Deliver. These turn a desktop activation into the notifications of
 * a click and send each one to the entry's window as its callback message.
 */
#include "controls/notification_area.h"

#include <QCoreApplication>
#include <algorithm>

namespace olvex::controls {

using namespace platform;

TNotificationArea &TNotificationArea::Instance()
{
    // A function-local static, created on first use and shared by every caller.
    static TNotificationArea area;
    return area;
}

bool Shell_NotifyIcon(UINT message, const TNotifyIconData &data)
{
    return TNotificationArea::Instance().NotifyIcon(message, data);
}

std::vector<TNotificationArea::Entry>::iterator TNotificationArea::Find(HWND window, UINT_PTR id)
{
    return std::find_if(entries_.begin(), entries_.end(),
                        [&](const Entry &entry) { return entry.window == window && entry.id == id; });
}

const QSystemTrayIcon *TNotificationArea::Icon(HWND window, UINT_PTR id) const
{
    // Find does not change the entries; the cast only lets this lookup reuse it.
    auto &self = const_cast<TNotificationArea &>(*this);
    const auto entry = self.Find(window, id);
    return entry == self.entries_.end() ? nullptr : entry->icon;
}

bool TNotificationArea::Available() const
{
    // A test's value, when set, wins. The desktop is still asked, since value_or's argument is
    // evaluated first.
    return availableForTesting_.value_or(QSystemTrayIcon::isSystemTrayAvailable());
}

void TNotificationArea::Apply(Entry &entry, const TNotifyIconData &data)
{
    // Only the flagged fields change. An entry added without NIF_MESSAGE keeps callback message 0,
    // and its notifications are sent as message 0.
    if (data.uFlags & NIF_MESSAGE)
        entry.callbackMessage = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON)
        entry.icon->setIcon(data.hIcon);
    if (data.uFlags & NIF_TIP)
        entry.icon->setToolTip(QString::fromStdString(data.szTip));
    // The desktop cannot show an icon without a picture.
    entry.icon->setVisible(!entry.icon->icon().isNull());
}

bool TNotificationArea::NotifyIcon(UINT message, const TNotifyIconData &data)
{
    // Looked up once, before the switch. The icon's name is (hWnd, uID), so the same id under two
    // windows makes two icons.
    const auto entry = Find(data.hWnd, data.uID);
    switch (message) {
    case NIM_ADD: {
        if (entry != entries_.end())
            return false;
        // Owned by the application, so that an icon whose removal is still
        // pending when the program ends goes with it.
        auto *icon = new QSystemTrayIcon(QCoreApplication::instance());
        const HWND window = data.hWnd;
        const UINT_PTR id = data.uID;
        QObject::connect(icon, &QSystemTrayIcon::activated, icon,
                         [this, window, id](QSystemTrayIcon::ActivationReason reason) { Report(window, id, reason); });
        QObject::connect(icon, &QSystemTrayIcon::messageClicked, icon,
                         [this, window, id] { Deliver(window, id, NIN_BALLOONUSERCLICK); });
        // The callback message starts at 0 and is filled in by Apply only when NIF_MESSAGE is set.
        entries_.push_back({window, id, 0, icon});
        Apply(entries_.back(), data);
        return true;
    }
    case NIM_MODIFY:
        if (entry == entries_.end())
            return false;
        Apply(*entry, data);
        return true;
    case NIM_DELETE: {
        if (entry == entries_.end())
            return false;
        QSystemTrayIcon *icon = entry->icon;
        // The entry is erased first, so reports still pending from this icon find nothing to
        // deliver.
        entries_.erase(entry);
        icon->hide();
        icon->deleteLater(); // the removal may come from the icon's own report
        return true;
    }
    case NIM_SETVERSION:
        // Only checks that the icon exists; uVersion is never read.
        return entry != entries_.end();
    default:
        return false;
    }
}

std::vector<UINT> TNotificationArea::NotificationsFor(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        // A single click becomes button down followed by button up.
        return {WM_LBUTTONDOWN, WM_LBUTTONUP};
    case QSystemTrayIcon::DoubleClick:
        return {WM_LBUTTONDBLCLK, WM_LBUTTONUP};
    case QSystemTrayIcon::Context:
        return {WM_RBUTTONDOWN, WM_RBUTTONUP};
    case QSystemTrayIcon::MiddleClick:
        return {WM_MBUTTONDOWN, WM_MBUTTONUP};
    default:
        return {};
    }
}

void TNotificationArea::Report(HWND window, UINT_PTR id, QSystemTrayIcon::ActivationReason reason)
{
    for (const UINT notification : NotificationsFor(reason))
        Deliver(window, id, notification);
}

void TNotificationArea::Deliver(HWND window, UINT_PTR id, UINT notification)
{
    const auto entry = Find(window, id);
    if (entry == entries_.end())
        return;
    // The entry is looked up for each notification, so if the down notification's handler removes
    // the icon, the up notification is not sent.
    SendMessage(window, entry->callbackMessage, id, static_cast<LPARAM>(notification));
}

} // namespace olvex::controls

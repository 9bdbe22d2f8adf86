// TPopupMenu: a pop-up menu that components open at a point of the screen.
#pragma once

#include <QMenu>
#include <QPoint>
#include <QPointer>

namespace olvex::controls {

class TPopupMenu : public QMenu {
public:
    using QMenu::QMenu;

    // Whether the components that own a menu open it by themselves (the
    // right button on a tray icon, ...). On for a new menu.
    bool AutoPopup() const { return autoPopup_; }
    void SetAutoPopup(bool autoPopup) { autoPopup_ = autoPopup; }

    // The component the menu was last opened for.
    QObject *PopupComponent() const { return popupComponent_; }
    void SetPopupComponent(QObject *component) { popupComponent_ = component; }

    // Opens the menu with its top-left corner at (X, Y) on the screen.
    void Popup(int X, int Y) { popup(QPoint(X, Y)); }

private:
    bool autoPopup_ = true;
    QPointer<QObject> popupComponent_;
};

} // namespace olvex::controls

/*
 * Exercises TTrayIcon through TNotificationArea's test entry points: Report turns a desktop
 * activation reason into the mouse notifications that NotificationsFor lists, and Deliver hands
 * one notification straight to the icon named by IconData's hWnd and uID. The ControlsTrayIcon
 * fixture shows a blue icon and records each event as a word in `log`, so cases compare event
 * order; the double-click interval is shortened to DoubleClickTime so that waiting for a held-back
 * click stays brief. Further cases cover the popup menu, disabling, enter and exit, icon cycling,
 * hint length, the area's registry, the shared window and minimising the main form to the tray.
 */
#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QStyleHints>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "controls/tray_icon.h"
#include "platform/application.h"
#include "pump.h"

namespace olvex::controls {
namespace {

using testing::PumpUntil;
using testing::WaitOut;

// Set as the application's double-click interval by the fixture; a single click is raised only
// after this long without a second one, so the waits below are multiples of it.
constexpr int DoubleClickTime = 40; // ms, short for the tests

// A 16×16 icon of one colour; icons made from it are told apart by cacheKey.
QIcon Filled(QColor colour)
{
    QPixmap picture(16, 16);
    picture.fill(colour);
    return QIcon(picture);
}

// The application's main form, made once for the whole program (the
// application object owns it).
QWidget *MainForm()
{
    // The lambda runs only on the first call, so every ControlsMinimizeToTray case shares the one
    // form registered with the application, and that fixture's destructor restores and hides it
    // after each case.
    static QWidget *form = [] {
        auto *widget = new QWidget;
        widget->resize(200, 100);
        platform::Application().AddForm(widget);
        return widget;
    }();
    return form;
}

// A tray icon in the notification area that logs its events, and the
// desktop's reports about it.
class ControlsTrayIcon : public ::testing::Test {
protected:
    // The double-click interval is set before any report, and OnMouseDown checks that the shift
    // state carries the pressed button's own flag.
    ControlsTrayIcon()
    {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(DoubleClickTime);
        icon.SetIcon(Filled(Qt::blue));
        icon.SetIconVisible(true);
        icon.OnClick = [this](QObject *sender) {
            EXPECT_EQ(sender, &icon);
            log.push_back("click");
        };
        icon.OnMouseDown = [this](QObject *, TMouseButton button, TShiftState shift, int, int) {
            log.push_back("down " + Name(button));
            EXPECT_TRUE(shift & (button == mbLeft ? ssLeft : button == mbRight ? ssRight : ssMiddle));
        };
        icon.OnMouseUp = [this](QObject *, TMouseButton button, TShiftState, int, int) {
            log.push_back("up " + Name(button));
        };
        icon.OnMouseMove = [this](QObject *, TShiftState, int, int) { log.push_back("move"); };
        icon.OnMouseEnter = [this](QObject *) { log.push_back("enter"); };
        icon.OnMouseExit = [this](QObject *) { log.push_back("exit"); };
    }
    // Closes the popup menu in case a case left it open.
    ~ControlsTrayIcon() override { menu.close(); }

    static std::string Name(TMouseButton button)
    {
        return button == mbLeft ? "left" : button == mbRight ? "right" : "middle";
    }
    void Report(QSystemTrayIcon::ActivationReason reason)
    {
        // Report, Deliver and Shown all find the icon by the window and id held in its IconData.
        TNotificationArea::Instance().Report(icon.IconData().hWnd, icon.IconData().uID, reason);
    }
    void Deliver(platform::UINT notification)
    {
        TNotificationArea::Instance().Deliver(icon.IconData().hWnd, icon.IconData().uID, notification);
    }
    void OnDblClickLogs()
    {
        icon.OnDblClick = [this](QObject *) { log.push_back("double"); };
    }
    const QSystemTrayIcon *Shown() const
    {
        return TNotificationArea::Instance().Icon(icon.IconData().hWnd, icon.IconData().uID);
    }

    // Declared before icon, so it is destroyed after the icon that has it as parent.
    QWidget owner;
    TTrayIcon icon{&owner};
    TPopupMenu menu;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(ControlsTrayIcon, DesktopReportsBecomeMouseNotifications)
{
    using Area = TNotificationArea;
    // Each activation reason maps to a press and a release notification, except that a double
    // click arrives as the double-click notification followed by a release, and Unknown maps to
    // none. A middle click therefore logs its press and release without any click.
    EXPECT_EQ(Area::NotificationsFor(QSystemTrayIcon::Trigger),
              (std::vector<platform::UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ(Area::NotificationsFor(QSystemTrayIcon::DoubleClick),
              (std::vector<platform::UINT>{WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
    EXPECT_EQ(Area::NotificationsFor(QSystemTrayIcon::Context),
              (std::vector<platform::UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP}));
    EXPECT_EQ(Area::NotificationsFor(QSystemTrayIcon::MiddleClick),
              (std::vector<platform::UINT>{WM_MBUTTONDOWN, WM_MBUTTONUP}));
    EXPECT_TRUE(Area::NotificationsFor(QSystemTrayIcon::Unknown).empty());

    Report(QSystemTrayIcon::MiddleClick);
    EXPECT_EQ(log, (Log{"down middle", "up middle"}));
}

TEST_F(ControlsTrayIcon, WithoutOnDblClickTheClickComesAtTheRelease)
{
    // Without an OnDblClick handler there is no second click to wait for, so the click is raised
    // between press and release.
    Report(QSystemTrayIcon::Trigger);
    EXPECT_EQ(log, (Log{"down left", "click", "up left"}));
}

TEST_F(ControlsTrayIcon, ASingleClickWaitsForTheDoubleClickTime)
{
    // Once OnDblClick is set, the click is held back by a timer for DoubleClickTime; after it
    // arrives, waiting three more intervals shows it fires only once.
    OnDblClickLogs();
    Report(QSystemTrayIcon::Trigger);
    EXPECT_EQ(log, (Log{"down left", "up left"})); // no click yet
    ASSERT_TRUE(PumpUntil([&] { return log.size() == 3; }));
    EXPECT_EQ(log.back(), "click");
    WaitOut(3 * DoubleClickTime);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(ControlsTrayIcon, ADoubleClickRaisesOnlyOnDblClick)
{
    // The double-click notification of the second report cancels the held-back click, so only
    // OnDblClick runs, and its trailing release logs a second "up left".
    OnDblClickLogs();
    Report(QSystemTrayIcon::Trigger);
    Report(QSystemTrayIcon::DoubleClick);
    WaitOut(3 * DoubleClickTime);
    EXPECT_EQ(log, (Log{"down left", "up left", "double", "up left"}));

    // The next single click is a click again.
    Report(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(PumpUntil([&] { return log.back() == "click"; }));
}

TEST_F(ControlsTrayIcon, RightPressOpensTheMenuAtOnce)
{
    // The menu is shown during the press, right after OnMouseDown, at the cursor position, and
    // records the icon as its popup component. Because this case's OnMouseDown replaces the
    // logging one, only the release reaches the log.
    menu.addAction("Show");
    icon.SetPopupMenu(&menu);
    QCursor::setPos(120, 90);
    bool openAtMouseDown = true;
    icon.OnMouseDown = [&](QObject *, TMouseButton, TShiftState, int x, int y) {
        openAtMouseDown = menu.isVisible();
        EXPECT_EQ(QPoint(x, y), QCursor::pos());
    };
    Deliver(WM_RBUTTONDOWN);
    EXPECT_FALSE(openAtMouseDown); // OnMouseDown first
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.pos(), QPoint(120, 90));
    EXPECT_EQ(menu.PopupComponent(), &icon);
    Deliver(WM_RBUTTONUP);
    EXPECT_EQ(log, (Log{"up right"}));
}

TEST_F(ControlsTrayIcon, WhichPressesOpenTheMenu)
{
    // A left press opens the menu only with LeftPopup set, and a menu with AutoPopup off is not
    // opened by a press.
    menu.addAction("Show");
    icon.SetPopupMenu(&menu);
    Report(QSystemTrayIcon::Trigger); // the left button: not without LeftPopup
    EXPECT_FALSE(menu.isVisible());
    icon.SetLeftPopup(true);
    Deliver(WM_LBUTTONDOWN);
    EXPECT_TRUE(menu.isVisible());
    menu.close();

    menu.SetAutoPopup(false); // a menu that does not pop up by itself
    Deliver(WM_RBUTTONDOWN);
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(ControlsTrayIcon, ADoubleClickRunsTheMenusDefaultItem)
{
    // A left double click triggers the menu's default action, and nothing while there is none;
    // with LeftPopup set the double click opens the menu instead, so the count stays at 1.
    QAction *first = menu.addAction("First");
    QAction *chosen = menu.addAction("Chosen");
    int firstRuns = 0, chosenRuns = 0;
    QObject::connect(first, &QAction::triggered, [&] { ++firstRuns; });
    QObject::connect(chosen, &QAction::triggered, [&] { ++chosenRuns; });
    icon.SetPopupMenu(&menu);

    Deliver(WM_LBUTTONDBLCLK); // no default item: nothing
    EXPECT_EQ(firstRuns + chosenRuns, 0);
    menu.setDefaultAction(chosen);
    Deliver(WM_LBUTTONDBLCLK);
    EXPECT_EQ(chosenRuns, 1);
    icon.SetLeftPopup(true); // the left button opens the menu instead
    Deliver(WM_LBUTTONDBLCLK);
    menu.close();
    EXPECT_EQ(chosenRuns, 1);
    EXPECT_EQ(firstRuns, 0);
}

TEST_F(ControlsTrayIcon, DisabledIconRaisesOnlyBalloonEvents)
{
    // While disabled, every mouse report and move is dropped, so nothing is logged after the wait
    // and the menu stays closed, yet the four balloon notifications still reach their handlers in
    // order.
    menu.addAction("Show");
    icon.SetPopupMenu(&menu);
    OnDblClickLogs();
    icon.SetWantEnterExitEvents(true);
    icon.OnBalloonHintShow = [&](QObject *) { log.push_back("balloon shown"); };
    icon.OnBalloonHintHide = [&](QObject *) { log.push_back("balloon hidden"); };
    icon.OnBalloonHintTimeout = [&](QObject *) { log.push_back("balloon timed out"); };
    icon.OnBalloonHintClick = [&](QObject *) { log.push_back("balloon clicked"); };
    icon.SetEnabled(false);
    for (auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick, QSystemTrayIcon::Context,
                        QSystemTrayIcon::MiddleClick})
        Report(reason);
    Deliver(WM_MOUSEMOVE);
    WaitOut(3 * DoubleClickTime);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(menu.isVisible());

    for (platform::UINT balloon : {NIN_BALLOONSHOW, NIN_BALLOONHIDE, NIN_BALLOONTIMEOUT, NIN_BALLOONUSERCLICK})
        Deliver(balloon);
    EXPECT_EQ(log, (Log{"balloon shown", "balloon hidden", "balloon timed out", "balloon clicked"}));
}

TEST_F(ControlsTrayIcon, EnterMoveAndExit)
{
    // The first move raises OnMouseEnter before OnMouseMove. Exit comes from no notification: once
    // the cursor is away from the icon it arrives during event processing, and the next move
    // starts over with enter.
    icon.SetWantEnterExitEvents(true);
    QCursor::setPos(40, 40);
    Deliver(WM_MOUSEMOVE);
    Deliver(WM_MOUSEMOVE);
    EXPECT_EQ(log, (Log{"enter", "move", "move"}));
    QCursor::setPos(300, 40); // the pointer has left the icon
    ASSERT_TRUE(PumpUntil([&] { return log.back() == "exit"; }));
    Deliver(WM_MOUSEMOVE);
    EXPECT_EQ(log, (Log{"enter", "move", "move", "exit", "enter", "move"}));
}

TEST_F(ControlsTrayIcon, CyclingGoesRoundTheList)
{
    // With three icons the steps show icons 0, 1, 2 while reporting next indices 1, 2, 0, so
    // OnCycle sees the icon currently shown and the index wraps from the last back to 0. More
    // steps may run before cycling stops, so only the first three are compared.
    const std::vector<QIcon> icons = {Filled(Qt::red), Filled(Qt::green), Filled(Qt::blue)};
    icon.SetIconList(icons);
    std::vector<qint64> shown;      // the icon shown at each step
    std::vector<std::int32_t> next; // NextIndex of each step
    icon.OnCycle = [&](QObject *, std::int32_t nextIndex) {
        shown.push_back(icon.Icon().cacheKey());
        next.push_back(nextIndex);
    };
    icon.SetCycleInterval(10);
    icon.SetCycleIcons(true);
    ASSERT_TRUE(PumpUntil([&] { return next.size() >= 3; }));
    icon.SetCycleIcons(false);
    next.resize(3);
    shown.resize(3);
    EXPECT_EQ(next, (std::vector<std::int32_t>{1, 2, 0}));
    EXPECT_EQ(shown, (std::vector<qint64>{icons[0].cacheKey(), icons[1].cacheKey(), icons[2].cacheKey()}));
}

TEST_F(ControlsTrayIcon, CycleIntervalZeroNeverCycles)
{
    // A zero interval leaves cycling switched on without any step.
    icon.SetIconList({Filled(Qt::red), Filled(Qt::green)});
    int steps = 0;
    icon.OnCycle = [&](QObject *, std::int32_t) { ++steps; };
    icon.SetCycleIcons(true); // CycleInterval is 0
    WaitOut(50);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(icon.IconIndex(), 0);
}

TEST_F(ControlsTrayIcon, IconIndexStaysInTheList)
{
    // SetIconIndex clamps into the list: 7 becomes 2, the last of three, and -4 becomes 0; with an
    // empty list the index stays 0. The chosen icon also appears as IconData's hIcon.
    const std::vector<QIcon> icons = {Filled(Qt::red), Filled(Qt::green), Filled(Qt::blue)};
    icon.SetIconList(icons);
    icon.SetIconIndex(7);
    EXPECT_EQ(icon.IconIndex(), 2);
    EXPECT_EQ(icon.Icon().cacheKey(), icons[2].cacheKey());
    EXPECT_EQ(icon.IconData().hIcon.cacheKey(), icons[2].cacheKey()); // what the area shows
    icon.SetIconIndex(-4);
    EXPECT_EQ(icon.IconIndex(), 0);
    icon.SetIconList({});
    icon.SetIconIndex(5);
    EXPECT_EQ(icon.IconIndex(), 0);
}

TEST_F(ControlsTrayIcon, TheHintIsCutTo127Characters)
{
    // The hint is cut to its first 127 characters counted as QString characters, so a UTF-8 string
    // of 200 Cyrillic letters keeps 127 letters. With ShowHint off, or with an empty hint, the
    // tooltip is empty.
    icon.SetHint(std::string(200, 'x'));
    EXPECT_EQ(Shown()->toolTip(), QString(127, 'x'));
    QString cyrillic;
    for (int i = 0; i < 200; ++i)
        cyrillic += QChar(0x0416);
    icon.SetHint(cyrillic.toStdString()); // characters, not bytes
    EXPECT_EQ(Shown()->toolTip(), cyrillic.left(127));
    icon.SetShowHint(false);
    EXPECT_EQ(Shown()->toolTip(), QString());
    icon.SetShowHint(true);
    icon.SetHint("");
    EXPECT_EQ(Shown()->toolTip(), QString());
}

TEST_F(ControlsTrayIcon, TheAreaKeepsEachIconOnce)
{
    // Adding the same icon again fails; RemoveTrayIcon succeeds once and clears IconVisible, after
    // which removing and updating fail and reports reach no handler. Loaded applies IconVisible
    // again without adding the icon twice.
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, icon.IconData())); // already there
    EXPECT_TRUE(icon.RemoveTrayIcon());
    EXPECT_FALSE(icon.IconVisible());
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_FALSE(icon.RemoveTrayIcon());
    EXPECT_FALSE(icon.UpdateTrayIcon());
    Report(QSystemTrayIcon::Trigger); // an icon not in the area hears nothing
    EXPECT_TRUE(log.empty());
    icon.Loaded(); // applies IconVisible (false) again
    EXPECT_EQ(Shown(), nullptr);
    icon.SetIconVisible(true);
    icon.Loaded(); // adds nothing twice
    EXPECT_NE(Shown(), nullptr);
}

TEST(ControlsTrayIconWindow, TheSharedWindowLivesWhileIconsDo)
{
    // TTrayIcon instances share one window and differ by uID; the window exists while any icon
    // does and is destroyed with the last one.
    platform::HWND window = 0;
    {
        TTrayIcon first;
        window = first.IconData().hWnd;
        {
            TTrayIcon second;
            EXPECT_EQ(second.IconData().hWnd, window);
            EXPECT_NE(second.IconData().uID, first.IconData().uID);
        }
        EXPECT_TRUE(platform::IsWindow(window));
    }
    EXPECT_FALSE(platform::IsWindow(window));
}

// Minimising the main form, with the desktop's notification area present or
// not (the offscreen platform has none, so the tests decide).
class ControlsMinimizeToTray : public ::testing::Test {
protected:
    // Shows the shared main form and turns MinimizeToTray on; each case sets whether a
    // notification area is available, and the destructor clears that setting with nullopt.
    ControlsMinimizeToTray()
    {
        form->show();
        icon.SetIcon(Filled(Qt::blue));
        icon.SetMinimizeToTray(true);
    }
    ~ControlsMinimizeToTray() override
    {
        TNotificationArea::Instance().SetAvailableForTesting(std::nullopt);
        form->showNormal();
        form->hide();
    }

    QWidget *form = MainForm();
    TTrayIcon icon{form};
};

TEST_F(ControlsMinimizeToTray, HidesTheMainFormAndShowsTheIcon)
{
    // With an area present, minimising hides the main form and shows the icon; showNormal brings
    // the form back unminimised.
    TNotificationArea::Instance().SetAvailableForTesting(true);
    ASSERT_FALSE(icon.IconVisible());
    form->showMinimized();
    ASSERT_TRUE(PumpUntil([&] { return !form->isVisible(); }));
    EXPECT_TRUE(icon.IconVisible());
    // Restoring the application shows it again.
    form->showNormal();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isMinimized());
}

TEST_F(ControlsMinimizeToTray, OnMinimizeToTrayComesFirst)
{
    // OnMinimizeToTray runs once, while the form is still visible.
    TNotificationArea::Instance().SetAvailableForTesting(true);
    bool visibleInHandler = false;
    int calls = 0;
    icon.OnMinimizeToTray = [&](QObject *) {
        ++calls;
        visibleInHandler = form->isVisible();
    };
    form->showMinimized();
    ASSERT_TRUE(PumpUntil([&] { return !form->isVisible(); }));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(visibleInHandler);
}

TEST_F(ControlsMinimizeToTray, WithoutANotificationAreaTheFormMinimisesNormally)
{
    // With no notification area the form is minimised but stays visible.
    TNotificationArea::Instance().SetAvailableForTesting(false);
    form->showMinimized();
    testing::WaitOut(20);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->isMinimized());
}

TEST_F(ControlsMinimizeToTray, OnlyWhenAskedFor)
{
    // With MinimizeToTray off, minimising leaves the form visible and the icon hidden.
    TNotificationArea::Instance().SetAvailableForTesting(true);
    icon.SetMinimizeToTray(false);
    form->showMinimized();
    testing::WaitOut(20);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(icon.IconVisible());
}

TEST_F(ControlsMinimizeToTray, OnStartupMayStartHidden)
{
    // Loaded calls OnStartup with showMainForm true; setting it to false leaves the main form
    // hidden.
    TNotificationArea::Instance().SetAvailableForTesting(true);
    bool asked = false;
    icon.OnStartup = [&](QObject *sender, bool &showMainForm) {
        EXPECT_EQ(sender, &icon);
        EXPECT_TRUE(showMainForm);
        asked = true;
        showMainForm = false;
    };
    icon.Loaded();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(form->isVisible());
}

} // namespace
} // namespace olvex::controls

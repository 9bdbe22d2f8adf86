// The player window as a window: the work-area correction and the snapping
// (as functions of rectangles, then on the window), moving it by its body,
// the always-on-top mode, the picture buttons' press feedback, minimising
// and restoring, the hint style and the "Add" picture's cursor.
#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include "app/window_placement.h"
#include "app_support.h"
#include "controls/notification_area.h"
#include "platform/message_window.h"

namespace olvex::app::testing {
namespace {

using engine::pmPaused;
using engine::pmPlaying;

TEST(WindowPlacementTest, ProposedRectanglesStayOnTheWorkArea)
{
    // A 1920 x 1080 primary screen with a 40-pixel panel at the bottom; a
    // second monitor lies right of it.
    const QRect primary(0, 0, 1920, 1040);
    struct Case {
        const char *what;
        QRect proposed;
        QPoint kept;
    };
    for (const Case &c : std::initializer_list<Case>{
             {"inside", {300, 200, 506, 463}, {300, 200}},
             {"past the left edge", {-40, 200, 506, 463}, {0, 200}},
             {"above the top", {300, -5, 506, 463}, {300, 0}},
             {"past the right edge", {1500, 200, 506, 463}, {1414, 200}},
             {"below the panel", {300, 700, 506, 463}, {300, 577}},
             {"on the second monitor", {2300, 100, 506, 463}, {1414, 100}},
             {"off the corner", {-900, 5000, 506, 463}, {0, 577}},
             {"larger than the area", {-10, -10, 2000, 1200}, {-80, -160}},
         }) {
        const QRect kept = KeepOnWorkArea(c.proposed, primary);
        EXPECT_EQ(kept.topLeft(), c.kept) << c.what;
        EXPECT_EQ(kept.size(), c.proposed.size()) << c.what;
    }
    // A work area that does not start at the origin (a panel on the left).
    EXPECT_EQ(KeepOnWorkArea({10, 10, 506, 463}, {64, 0, 1856, 1080}).topLeft(), QPoint(64, 10));
}

TEST(WindowPlacementTest, EdgesWithinFifteenPixelsSnap)
{
    const QRect primary(0, 0, 1920, 1040);
    const QRect second(1920, 0, 1280, 1024); // no panel there
    struct Case {
        const char *what;
        QRect window;
        QRect workArea;
        QPoint snapped;
    };
    for (const Case &c : std::initializer_list<Case>{
             {"left 10", {10, 300, 506, 463}, primary, {0, 300}},
             {"left 14", {14, 300, 506, 463}, primary, {0, 300}},
             {"left 15", {15, 300, 506, 463}, primary, {15, 300}},
             {"left -10", {-10, 300, 506, 463}, primary, {0, 300}},
             {"top 7", {300, 7, 506, 463}, primary, {300, 0}},
             {"right edge 10 short", {1404, 300, 506, 463}, primary, {1414, 300}},
             {"right edge 14 past", {1428, 300, 506, 463}, primary, {1414, 300}},
             {"bottom edge above the panel", {300, 570, 506, 463}, primary, {300, 577}},
             {"corner", {1410, 580, 506, 463}, primary, {1414, 577}},
             {"far from every edge", {300, 300, 506, 463}, primary, {300, 300}},
             {"exactly the origin", {0, 0, 506, 463}, {5, 5, 800, 600}, {0, 0}},
             {"second monitor's left", {1930, 300, 506, 463}, second, {1920, 300}},
             {"second monitor's bottom", {2300, 555, 506, 463}, second, {2300, 561}},
         }) {
        EXPECT_EQ(SnapToWorkArea(c.window, c.workArea), c.snapped) << c.what;
    }
}

TEST(WindowPlacementTest, ASavedPositionLandsOnAPresentScreen)
{
    // A 1280 x 1024 screen with a panel at the bottom, and a second one that
    // may have gone.
    const QRect first(0, 0, 1280, 994);
    const QRect second(1280, 0, 1920, 1080);
    struct Case {
        const char *what;
        QPoint saved;
        std::vector<QRect> screens;
        QPoint placed;
    };
    for (const Case &c : std::initializer_list<Case>{
             {"where it was", {300, 200}, {first}, {300, 200}},
             {"far right", {5000, 300}, {first}, {774, 300}},
             {"far below", {300, 3000}, {first}, {300, 531}},
             {"negative", {-800, -600}, {first}, {0, 0}},
             {"title strip half off the left", {-60, 100}, {first}, {0, 100}},
             {"title strip on, the rest off to the right", {1180, 100}, {first}, {1180, 100}},
             {"on the second screen", {2000, 100}, {first, second}, {2000, 100}},
             {"on a second screen that went away", {2000, 100}, {first}, {774, 100}},
             {"no screen at all", {2000, 100}, {}, {2000, 100}},
         }) {
        EXPECT_EQ(OnAPresentScreen(QRect(c.saved, QSize(506, 463)), c.screens), c.placed) << c.what;
    }
}

class WindowBehaviourTest : public PlayerTest {
protected:
    static QRect WorkArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // Presses on `control` at `local`, then moves the pointer on the screen
    // by each of `steps` in turn and releases.
    static void Drag(QWidget *control, QPoint local, std::initializer_list<QPoint> steps, MainWindow &form,
                     std::vector<QPoint> *positions)
    {
        const QPoint start = control->mapToGlobal(local);
        QTest::mousePress(control, Qt::LeftButton, {}, local);
        QPoint at = start;
        for (const QPoint &step : steps) {
            at = start + step;
            QTest::mouseMove(control, control->mapFromGlobal(at));
            QCoreApplication::processEvents();
            positions->push_back(form.pos());
        }
        QTest::mouseRelease(control, Qt::LeftButton, {}, control->mapFromGlobal(at));
    }
};

TEST_F(WindowBehaviourTest, DraggingTheBackgroundOrTheTitleMovesTheWindowOnTheWorkArea)
{
    program_.WriteOptions("Ini.ini", "[Position]\r\nX=100\r\nY=50\r\n");
    MainWindow &form = Start();
    ASSERT_EQ(form.pos(), QPoint(100, 50));
    const QRect area = WorkArea();

    std::vector<QPoint> positions;
    Drag(form.background, {250, 300}, {{20, 10}, {2000, 10}}, form, &positions);
    EXPECT_EQ(positions[0], QPoint(120, 60));
    // Stopped with its right edge on the work area's right edge.
    EXPECT_EQ(positions[1], QPoint(area.x() + area.width() - 506, 60));

    // The release ends the drag: moving the pointer now moves nothing.
    const QPoint after = form.pos();
    QTest::mouseMove(form.background, QPoint(200, 200));
    EXPECT_EQ(form.pos(), after);

    positions.clear();
    Drag(form.titleLabel, {10, 5}, {{-3000, -3000}}, form, &positions);
    EXPECT_EQ(positions[0], area.topLeft());
}

TEST_F(WindowBehaviourTest, TheSavedPositionAndEveryMoveSnapToTheWorkArea)
{
    program_.WriteOptions("Ini.ini", "[Position]\r\nX=10\r\nY=120\r\n");
    MainWindow &form = Start();
    const QRect area = WorkArea();
    EXPECT_EQ(form.pos(), QPoint(area.x(), 120));

    form.move(area.x() + area.width() - 506 - 12, 130);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.pos(), QPoint(area.x() + area.width() - 506, 130));
    form.move(200, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.pos(), QPoint(200, 100));
}

TEST_F(WindowBehaviourTest, OnTopAndBackLeavesTheWindowWhereItIs)
{
    MainWindow &form = Start();
    form.move(150, 100);
    QTest::mouseClick(form.stayOnTopButton, Qt::LeftButton);
    EXPECT_TRUE(form.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(form.stayOnTopButton->isVisibleTo(&form));
    EXPECT_TRUE(form.leaveOnTopButton->isVisibleTo(&form));
    EXPECT_EQ(form.OnTopPosition(), QPoint(150, 100));

    // The position to go back to follows the window while it is on top.
    form.move(170, 130);
    WaitOut(20);
    EXPECT_EQ(form.OnTopPosition(), QPoint(170, 130));

    QTest::mouseClick(form.leaveOnTopButton, Qt::LeftButton);
    EXPECT_FALSE(form.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(form.pos(), QPoint(170, 130));
    EXPECT_TRUE(form.stayOnTopButton->isVisibleTo(&form));
    EXPECT_FALSE(form.leaveOnTopButton->isVisibleTo(&form));
    for (TImage *picture : {form.stayOnTopButton, form.leaveOnTopButton})
        EXPECT_EQ(picture->pos(), QPoint(456, 8));
}

TEST_F(WindowBehaviourTest, PressedPicturesSinkAndAReleaseOutsideCancelsTheClick)
{
    MainWindow &form = Start();
    MenuWatch add(form.addMenu);
    MenuWatch del(form.deleteMenu);
    struct Case {
        TImage *picture;
        Qt::MouseButton button;
    };
    for (const Case &c : std::initializer_list<Case>{{form.stayOnTopButton, Qt::LeftButton},
                                                     {form.playlistAddButton, Qt::LeftButton},
                                                     {form.playlistDeleteButton, Qt::LeftButton},
                                                     {form.sortButton, Qt::LeftButton},
                                                     {form.playButton, Qt::RightButton},
                                                     {form.exitButton, Qt::LeftButton}}) {
        const QPoint home = c.picture->pos();
        QTest::mousePress(c.picture, c.button, {}, QPoint(3, 3));
        EXPECT_EQ(c.picture->pos(), home + QPoint(1, 1));
        QTest::mouseRelease(c.picture, c.button, {}, QPoint(60, 60)); // outside
        EXPECT_EQ(c.picture->pos(), home);
    }
    EXPECT_TRUE(form.stayOnTopButton->isVisibleTo(&form));
    EXPECT_FALSE(form.leaveOnTopButton->isVisibleTo(&form));
    EXPECT_FALSE(form.exitTimer->Enabled());
    EXPECT_EQ(add.Shows(), 0);
    EXPECT_EQ(del.Shows(), 0);

    // "Sort" only moves, even when released inside.
    QTest::mouseClick(form.sortButton, Qt::LeftButton);
    EXPECT_EQ(form.sortButton->pos(), QPoint(432, 264));
    EXPECT_EQ(add.Shows() + del.Shows(), 0);
    EXPECT_TRUE(form.playlistView->Count() == 0 && BoxTexts().empty());

    // A release inside clicks before the picture comes back.
    QTest::mouseClick(form.playlistAddButton, Qt::LeftButton);
    EXPECT_EQ(add.Shows(), 1);
    EXPECT_EQ(form.playlistAddButton->pos(), QPoint(400, 264));
}

TEST_F(WindowBehaviourTest, MinimiseRestoreAndTheTrayIconsDoubleClick)
{
    // A desktop with a notification area, which the offscreen platform lacks.
    controls::TNotificationArea::Instance().SetAvailableForTesting(true);
    const std::unique_ptr<void, void (*)(void *)> restore(
        this, [](void *) { controls::TNotificationArea::Instance().SetAvailableForTesting(std::nullopt); });
    MainWindow &form = StartWith({songs_.Song("long.mp3", "long200.mp3")});
    ClickEntry(form, 0);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    ASSERT_EQ(form.player->PlayerMode(), pmPlaying);
    EXPECT_TRUE(form.trayIcon->MinimizeToTray());

    QTest::mouseClick(form.minimizeButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isMinimized() || !form.isVisible());

    // A double click on the icon pauses or resumes and leaves the window down.
    form.trayIcon->SetIconVisible(true);
    const auto doubleClickTheIcon = [&] {
        const controls::TNotifyIconData &icon = form.trayIcon->IconData();
        controls::TNotificationArea::Instance().Report(icon.hWnd, icon.uID, QSystemTrayIcon::DoubleClick);
        platform::PumpMessages();
    };
    doubleClickTheIcon();
    ASSERT_TRUE(PumpUntil([&] { return form.player->PlayerMode() == pmPaused; }));
    doubleClickTheIcon();
    ASSERT_TRUE(PumpUntil([&] { return form.player->PlayerMode() == pmPlaying; }));
    EXPECT_TRUE(form.isMinimized() || !form.isVisible());

    form.showWindowAction->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isMinimized());
}

TEST_F(WindowBehaviourTest, HintsAreBoldComicOnGreen)
{
    MainWindow &form = Start();
    // The hint as shown for a picture (the offscreen platform hides it
    // again at once, as no pointer rests on the picture).
    QToolTip::showText(form.playButton->mapToGlobal(QPoint(2, 2)), form.playButton->toolTip(), form.playButton);
    QWidget *hint = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->inherits("QTipLabel"))
                hint = window;
        }
        return hint != nullptr;
    }));
    EXPECT_EQ(QFontInfo(hint->font()).family(), "Comic Neue");
    EXPECT_TRUE(hint->font().bold());
    EXPECT_EQ(hint->font().pointSize(), 10);
    // The hint's background, just inside its frame.
    const QImage shown = hint->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(shown.width() - 3, shown.height() / 2)), QColor(0, 128, 0));
    QToolTip::hideText();
}

TEST_F(WindowBehaviourTest, TheAddPicturesCursorFollowsItsBitmapUnderThePointer)
{
    MainWindow &form = Start();
    const QImage bitmap = form.addButton->Picture().toImage();
    QPoint white(-1, -1);
    for (int y = 0; y < bitmap.height() && white.x() < 0; ++y) {
        for (int x = 0; x < bitmap.width() && white.x() < 0; ++x) {
            if ((bitmap.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
                white = QPoint(x, y);
        }
    }
    // Over the background, far from the bitmap's 16 x 13 pixels: hourglass.
    QTest::mouseMove(form.background, QPoint(300, 300));
    EXPECT_EQ(form.addButton->cursor().shape(), Qt::WaitCursor);
    ASSERT_GE(white.x(), 0) << "the Add picture has no white pixel";
    QTest::mouseMove(form.background, white);
    EXPECT_EQ(form.addButton->cursor().shape(), Qt::ArrowCursor);
}

} // namespace
} // namespace olvex::app::testing

// The player window as a window: the work-area correction and the snapping
// (as functions of rectangles, then on the window), moving it by its body,
// the always-on-top mode, the picture buttons' press feedback, minimising
// and restoring, the hint style and the "Add" picture's cursor.
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include "app/window_placement.h"
#include "app_support.h"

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

class WindowBehaviourTest : public PlayerTest {
protected:
    static QRect WorkArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // Presses on `control` at `local`, then moves the pointer on the screen
    // by each of `steps` in turn and releases.
    static void Drag(QWidget *control, QPoint local, std::initializer_list<QPoint> steps, TForm1 &form,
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
    TForm1 &form = Start();
    ASSERT_EQ(form.pos(), QPoint(100, 50));
    const QRect area = WorkArea();

    std::vector<QPoint> positions;
    Drag(form.Image14, {250, 300}, {{20, 10}, {2000, 10}}, form, &positions);
    EXPECT_EQ(positions[0], QPoint(120, 60));
    // Stopped with its right edge on the work area's right edge.
    EXPECT_EQ(positions[1], QPoint(area.x() + area.width() - 506, 60));

    // The release ends the drag: moving the pointer now moves nothing.
    const QPoint after = form.pos();
    QTest::mouseMove(form.Image14, QPoint(200, 200));
    EXPECT_EQ(form.pos(), after);

    positions.clear();
    Drag(form.Label1, {10, 5}, {{-3000, -3000}}, form, &positions);
    EXPECT_EQ(positions[0], area.topLeft());
}

TEST_F(WindowBehaviourTest, TheSavedPositionAndEveryMoveSnapToTheWorkArea)
{
    program_.WriteOptions("Ini.ini", "[Position]\r\nX=10\r\nY=120\r\n");
    TForm1 &form = Start();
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
    TForm1 &form = Start();
    form.move(150, 100);
    QTest::mouseClick(form.oy, Qt::LeftButton);
    EXPECT_TRUE(form.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(form.oy->isVisibleTo(&form));
    EXPECT_TRUE(form.oe->isVisibleTo(&form));
    EXPECT_TRUE(form.posform->Enabled());
    EXPECT_EQ(form.x->Caption(), "150");

    // `x` and `y` follow the window while it is on top.
    form.move(170, 130);
    WaitOut(20);
    EXPECT_EQ(form.x->Caption(), "170");
    EXPECT_EQ(form.y->Caption(), "130");

    QTest::mouseClick(form.oe, Qt::LeftButton);
    EXPECT_FALSE(form.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(form.pos(), QPoint(170, 130));
    EXPECT_TRUE(form.oy->isVisibleTo(&form));
    EXPECT_FALSE(form.oe->isVisibleTo(&form));
    EXPECT_TRUE(form.posform->Enabled()); // never off again
    for (TImage *picture : {form.oy, form.oe})
        EXPECT_EQ(picture->pos(), QPoint(456, 8));
}

TEST_F(WindowBehaviourTest, PressedPicturesSinkAndAReleaseOutsideCancelsTheClick)
{
    TForm1 &form = Start();
    MenuWatch add(form.pad);
    MenuWatch del(form.del);
    struct Case {
        TImage *picture;
        Qt::MouseButton button;
    };
    for (const Case &c : std::initializer_list<Case>{{form.oy, Qt::LeftButton},
                                                     {form.Image7, Qt::LeftButton},
                                                     {form.Image8, Qt::LeftButton},
                                                     {form.Image9, Qt::LeftButton},
                                                     {form.Image2, Qt::RightButton},
                                                     {form.Image10, Qt::LeftButton}}) {
        const QPoint home = c.picture->pos();
        QTest::mousePress(c.picture, c.button, {}, QPoint(3, 3));
        EXPECT_EQ(c.picture->pos(), home + QPoint(1, 1));
        QTest::mouseRelease(c.picture, c.button, {}, QPoint(60, 60)); // outside
        EXPECT_EQ(c.picture->pos(), home);
    }
    EXPECT_TRUE(form.oy->isVisibleTo(&form));
    EXPECT_FALSE(form.oe->isVisibleTo(&form));
    EXPECT_FALSE(form.tr->Enabled());
    EXPECT_EQ(add.Shows(), 0);
    EXPECT_EQ(del.Shows(), 0);

    // "Sort" only moves, even when released inside.
    QTest::mouseClick(form.Image9, Qt::LeftButton);
    EXPECT_EQ(form.Image9->pos(), QPoint(432, 264));
    EXPECT_EQ(add.Shows() + del.Shows(), 0);
    EXPECT_TRUE(form.list->Count() == 0 && BoxTexts().empty());

    // A release inside clicks before the picture comes back.
    QTest::mouseClick(form.Image7, Qt::LeftButton);
    EXPECT_EQ(add.Shows(), 1);
    EXPECT_EQ(form.Image7->pos(), QPoint(400, 264));
}

TEST_F(WindowBehaviourTest, MinimiseRestoreAndTheTrayIconsDoubleClick)
{
    TForm1 &form = Start({songs_.Song("long.mp3", "long200.mp3")});
    ClickEntry(form, 0);
    QTest::mouseClick(form.Image2, Qt::LeftButton);
    ASSERT_EQ(form.B->PlayerMode(), pmPlaying);
    EXPECT_TRUE(form.ct->MinimizeToTray());

    QTest::mouseClick(form.Image11, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isMinimized() || !form.isVisible());

    // A double click on the icon pauses or resumes and leaves the window down.
    form.ct->OnDblClick(form.ct);
    EXPECT_EQ(form.B->PlayerMode(), pmPaused);
    form.ct->OnDblClick(form.ct);
    EXPECT_EQ(form.B->PlayerMode(), pmPlaying);
    EXPECT_TRUE(form.isMinimized() || !form.isVisible());

    form.PokazatOkno1->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isMinimized());
}

TEST_F(WindowBehaviourTest, HintsAreBoldComicOnGreen)
{
    Start();
    EXPECT_EQ(QFontInfo(QToolTip::font()).family(), "Comic Neue");
    EXPECT_TRUE(QToolTip::font().bold());
    EXPECT_EQ(QToolTip::font().pointSize(), 10);
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(0, 128, 0));
}

TEST_F(WindowBehaviourTest, TheAddPicturesCursorFollowsItsBitmapUnderThePointer)
{
    TForm1 &form = Start();
    const QImage bitmap = form.Image1->Picture().toImage();
    QPoint white(-1, -1);
    for (int y = 0; y < bitmap.height() && white.x() < 0; ++y) {
        for (int x = 0; x < bitmap.width() && white.x() < 0; ++x) {
            if ((bitmap.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
                white = QPoint(x, y);
        }
    }
    // Over the background, far from the bitmap's 16 x 13 pixels: hourglass.
    QTest::mouseMove(form.Image14, QPoint(300, 300));
    EXPECT_EQ(form.Image1->cursor().shape(), Qt::WaitCursor);
    if (white.x() >= 0) {
        QTest::mouseMove(form.Image14, white);
        EXPECT_EQ(form.Image1->cursor().shape(), Qt::ArrowCursor);
    }
}

} // namespace
} // namespace olvex::app::testing

// The player window as built: its components at their places with their
// pictures, hints and fonts, nothing outside the visible area, the timers, the see-through shape, and the folder-scan
// window created hidden.
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPushButton>
#include <QWindow>

#include "app/skin.h"
#include "app_support.h"

namespace olvex::app::testing {
namespace {

using WindowTest = PlayerTest;

TEST_F(WindowTest, ComponentsSitWhereTheLayoutPutsThem)
{
    MainWindow &form = Start();
    EXPECT_EQ(form.size(), QSize(506, 463));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    // The widget keeps its design title while its native window carries a different one, so the
    // two are checked apart.
    EXPECT_EQ(form.windowTitle(), "Form1");
    EXPECT_EQ(form.windowHandle()->title(), "Olvex Payer"); // what the taskbar shows

    // Pairs a control with its expected geometry and hint; the hint also labels failing
    // assertions, and is empty for controls that have none.
    struct Place {
        QWidget *widget;
        QRect geometry;
        const char *hint;
    };
    // The stay-on-top and leave-on-top pictures share one rectangle, 456,8,13,13, since only one
    // of them is visible at a time.
    for (const Place &place : std::initializer_list<Place>{
             {form.background, {0, 0, 506, 463}, ""},
             {form.exitButton, {488, 8, 13, 13}, "Exit programm"},
             {form.minimizeButton, {472, 8, 13, 13}, "Minimaze"},
             {form.stayOnTopButton, {456, 8, 13, 13}, "Poverx vsex Okon"},
             {form.leaveOnTopButton, {456, 8, 13, 13}, "Pereiti v normal'noe sostoianie"},
             {form.addButton, {16, 412, 16, 13}, "Add"},
             {form.playButton, {48, 408, 11, 17}, "Play"},
             {form.pauseButton, {72, 408, 15, 17}, "Pause"},
             {form.stopButton, {104, 408, 15, 17}, "Stop"},
             {form.previousButton, {136, 408, 15, 17}, "BackwarD"},
             {form.nextButton, {168, 408, 15, 17}, "ForwarD"},
             {form.playlistAddButton, {400, 264, 12, 12}, "Add"},
             {form.playlistDeleteButton, {416, 264, 14, 10}, "Del"},
             {form.sortButton, {432, 264, 13, 13}, "Sort"},
             {form.randomButton, {472, 264, 11, 8}, "Randomize"},
             {form.searchBackground, {296, 262, 96, 21}, ""},
             {form.searchBox, {304, 264, 81, 15}, ""},
             {form.playlistView, {16, 32, 473, 225}, ""},
             {form.titleLabel, {216, 2, 85, 19}, ""},
             {form.positionSlider, {8, 432, 425, 9}, ""},
             {form.volumeSlider, {448, 432, 49, 9}, ""},
         }) {
        EXPECT_EQ(place.widget->geometry(), place.geometry) << place.hint;
        // A control listed with an empty hint must have an empty tooltip too.
        EXPECT_EQ(place.widget->toolTip(), place.hint) << place.hint;
    }
    // Labels are checked by position only, leaving their size to their text and font.
    for (const auto &[label, at] :
         std::initializer_list<std::pair<TLabel *, QPoint>>{{form.lengthLabel, {16, 360}},
                                                            {form.positionLabel, {16, 372}},
                                                            {form.statusLabel, {72, 360}},
                                                            {form.trackTitleLabel, {16, 384}}})
        EXPECT_EQ(label->pos(), at);
    // Each picture has the size of its image.
    for (TImage *picture : {form.addButton, form.stopButton, form.randomButton, form.stayOnTopButton})
        EXPECT_EQ(picture->Picture().size(), picture->size());

    // At start only the stay-on-top picture shows; its twin waits hidden at the same place.
    EXPECT_TRUE(form.stayOnTopButton->isVisibleTo(&form));
    EXPECT_FALSE(form.leaveOnTopButton->isVisibleTo(&form));
    // The three spaces between the words are part of the expected caption.
    EXPECT_EQ(form.titleLabel->Caption(), "Olvex   PlayeR");
    EXPECT_EQ(form.searchBox->text(), ".......");
    EXPECT_FALSE(form.searchBox->hasFrame());
}

TEST_F(WindowTest, EveryControlLiesOnTheWindow)
{
    MainWindow &form = Start();
    const QRect client(0, 0, 506, 463);
    // Only direct children are walked, and those that are windows of their own are skipped, so
    // popups parented to the form are not measured against the client area.
    for (const QWidget *control : form.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!control->isWindow()) {
            // contains(QRect) needs the whole rectangle inside, so a control sticking out by one
            // pixel fails, while the background at 0,0,506,463 fits exactly.
            EXPECT_TRUE(client.contains(control->geometry())) << control->metaObject()->className();
        }
    }
    EXPECT_FALSE(form.commands.RandomPlay());
}

TEST_F(WindowTest, TimersMenusAndDialog)
{
    MainWindow &form = Start();
    struct Timer {
        const char *name;
        TTimer *timer;
        std::uint32_t interval;
        bool enabled;
    };
    // Nothing blinks in an active, idle window: the search box's cursor
    // would wake the player twice a second.
    form.activateWindow();
    // Processing events lets the activation and any focus change settle before focus is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.searchBox->hasFocus());
    // No timer runs while nothing plays.
    for (const Timer &timer : std::initializer_list<Timer>{{"display", form.displayTimer.get(), 300, false},
                                                           {"exit", form.exitTimer.get(), 300, false}}) {
        // Interval and enabled state are checked apart, so a timer with the right interval that
        // already runs still fails.
        EXPECT_EQ(timer.timer->Interval(), timer.interval) << timer.name;
        EXPECT_EQ(timer.timer->Enabled(), timer.enabled) << timer.name;
    }
    EXPECT_EQ(form.addFilesAction->text(), "Add files");
    EXPECT_EQ(form.scanFolderAction->text(), "Scan folder");
    EXPECT_EQ(form.clearSelectedAction->text(), "Clear selected");
    EXPECT_EQ(form.clearAllAction->text(), "Clear all");
    EXPECT_EQ(form.showWindowAction->text(), "Pokazat' Okno");
    EXPECT_EQ(form.trayIcon->PopupMenu(), form.trayMenu);
    EXPECT_EQ(form.trayIcon->IconList().size(), 6u);
    EXPECT_TRUE(form.trayIcon->IconVisible()); // in the notification area from the start
    // Only the MP3 filter is offered, and ExistingFiles lets several existing files be picked at
    // once.
    EXPECT_EQ(form.addFilesDialog()->nameFilters(), QStringList{"MP3 (*.mp3)"});
    EXPECT_EQ(form.addFilesDialog()->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_FALSE(form.player->PluginFirst());
    EXPECT_EQ(form.positionSlider->MinValue(), 0);
    EXPECT_EQ(form.positionSlider->MaxValue(), 100);
    EXPECT_EQ(form.positionSlider->Increment(), 10);
    // The position slider runs 0 to 100 in steps of 10 with smooth movement.
    EXPECT_TRUE(form.positionSlider->Options().testFlag(controls::soSmooth));
    EXPECT_EQ(form.volumeSlider->MaxValue(), 100);
}

TEST_F(WindowTest, FontsAreComicNeueAndTheDesktopSans)
{
    MainWindow &form = Start();
    // QFontInfo reports the family actually matched, so this fails if Comic Neue is missing and a
    // substitute is used, whereas font().family() would only echo the request.
    EXPECT_EQ(QFontInfo(form.titleLabel->font()).family(), "Comic Neue");
    EXPECT_TRUE(form.titleLabel->font().bold());
    // pixelSize() returns -1 for a font sized in points, so these checks also prove the label
    // sizes were set in pixels.
    EXPECT_EQ(form.titleLabel->font().pixelSize(), 13);
    EXPECT_EQ(form.trackTitleLabel->font().pixelSize(), 16);
    EXPECT_EQ(form.lengthLabel->font().pixelSize(), 11);
    EXPECT_EQ(QFontInfo(form.playlistView->font()).family(), "Comic Neue");
    EXPECT_EQ(form.playlistView->ItemHeight(), 20);
    EXPECT_EQ(form.playlistView->ItemSelectedColor(), controls::clGrayText);
    EXPECT_EQ(form.playlistView->ItemBorderColor(), controls::clGreen);
    EXPECT_EQ(form.playlistView->UpperCharColor(), controls::clBlack);
    // The design's "MS Sans Serif" is the desktop's sans font here.
    EXPECT_EQ(form.font().family(), "MS Sans Serif");
    EXPECT_EQ(QFontInfo(form.font()).family(),
              QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family());
    // The form's font, unlike the labels', is sized in points.
    EXPECT_EQ(form.font().pointSize(), 8);
}

TEST_F(WindowTest, RedPixelsAreSeeThrough)
{
    MainWindow &form = Start();
    // Converting to RGB32 makes pixel() return an opaque 0xffRRGGBB value, so comparing with
    // qRgb(255, 0, 0) is exact whatever the PNG's format.
    const QImage skin = SkinImage("background.png").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(skin.size(), QSize(506, 463));
    const QRegion shape = form.mask();
    // Counting red pixels keeps the test from passing vacuously on a skin with no see-through
    // area.
    int red = 0;
    for (int y = 0; y < skin.height(); ++y) {
        for (int x = 0; x < skin.width(); ++x) {
            const bool seeThrough = skin.pixel(x, y) == qRgb(255, 0, 0);
            red += seeThrough;
            // ASSERT stops at the first mismatch instead of reporting up to 234,278 failures, one
            // per pixel of 506 by 463.
            ASSERT_EQ(shape.contains(QPoint(x, y)), !seeThrough) << x << "," << y;
        }
    }
    EXPECT_GT(red, 0);
    // The top-left corner is see-through and the centre, 253,231, half of 506 by 463, is solid.
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_TRUE(shape.contains(QPoint(253, 231)));

    // Nothing on the window paints see-through red inside its shape (a
    // control filling its background with the form's brush would tile the
    // skin's red corner).
    const QImage shown = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Only red inside the shape counts; red outside it is cut away by the mask anyway.
    int redInside = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            redInside += shape.contains(QPoint(x, y)) && shown.pixel(x, y) == qRgb(255, 0, 0);
    }
    EXPECT_EQ(redInside, 0);
}

// Each picture of the skin has a twin for high-density screens, drawn twice
// as large, that covers the same window pixels; the background's twin cuts
// the same shape, its see-through parts whole window pixels.
TEST(SkinTest, EveryPictureHasATwinForDevicePixelRatioTwo)
{
    const QImage background = SkinImage("background.png");
    // Names containing '@' are the high-density twins, so skipping them leaves the base pictures,
    // each loaded at both scales.
    const QStringList names = QDir(QStringLiteral(":/skin")).entryList(QDir::Files);
    int twins = 0;
    for (const QString &name : names) {
        if (name.contains(QLatin1Char('@')))
            continue;
        const QImage one = SkinImage(name.toUtf8().constData());
        const QImage two = SkinImage(name.toUtf8().constData(), 2);
        EXPECT_EQ(two.size(), one.size() * 2) << name.toStdString();
        EXPECT_EQ(two.devicePixelRatio(), 2.0) << name.toStdString();
        // deviceIndependentSize is size divided by the ratio, e.g. a 13 x 13 picture's twin is 26
        // x 26 at ratio 2 and so covers 13 x 13 window pixels.
        EXPECT_EQ(two.deviceIndependentSize(), QSizeF(one.size())) << name.toStdString();
        ++twins;
    }
    // Every listed file is either a base or a twin, so twice the base count equals the total only
    // when there are as many twins as bases.
    EXPECT_EQ(twins * 2, names.size());

    const QImage twice = SkinImage("background.png", 2).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(QRegion(SeeThroughMask(twice)), QRegion(SeeThroughMask(background)));
    // Stepping by two visits each 2 x 2 block, which covers one window pixel, so all four pixels
    // must agree on being red, e.g. 0,0 is compared with 1,0, 0,1 and 1,1.
    for (int y = 0; y < twice.height(); y += 2) {
        for (int x = 0; x < twice.width(); x += 2) {
            const bool red = twice.pixel(x, y) == qRgb(255, 0, 0);
            for (const QPoint &mate : {QPoint(x + 1, y), QPoint(x, y + 1), QPoint(x + 1, y + 1)})
                ASSERT_EQ(twice.pixel(mate) == qRgb(255, 0, 0), red) << mate.x() << "," << mate.y();
        }
    }
}

TEST(SkinTest, ARatioTakesTheNearestPictures)
{
    const struct {
        qreal ratio;
        int scale;
    } cases[] = {{1.0, 1}, {1.25, 1}, {1.5, 2}, {1.75, 2}, {2.0, 2}, {3.0, 2}};
    for (const auto &c : cases)
        EXPECT_EQ(SkinScale(c.ratio), c.scale) << c.ratio;
}

TEST_F(WindowTest, ScanWindowIsCreatedHidden)
{
    Start();
    // The scan window is reached through the session, not through the form, after Start() has run.
    ScanWindow &scan = session_->Scan();
    EXPECT_FALSE(scan.isVisible());
    EXPECT_EQ(scan.windowTitle(), "select folder");
    EXPECT_EQ(scan.size(), QSize(218, 280));
    // Its place is fixed even while the window is hidden.
    EXPECT_EQ(scan.pos(), QPoint(802, 283));
    EXPECT_EQ(scan.scanButton->text(), "Scan folder.....");
    EXPECT_EQ(scan.scanButton->geometry(), QRect(32, 248, 161, 25));
}

} // namespace
} // namespace olvex::app::testing

// The player window as built: its components at their places with their
// pictures, hints and fonts, the hidden controls outside the visible area,
// the timers, the see-through shape, and the folder-scan window created
// hidden.
#include <QFileDialog>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>

#include "app/skin.h"
#include "app_support.h"

namespace olvex::app::testing {
namespace {

using WindowTest = PlayerTest;

TEST_F(WindowTest, ComponentsSitWhereTheLayoutPutsThem)
{
    TForm1 &form = Start();
    EXPECT_EQ(form.size(), QSize(506, 463));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(form.windowTitle(), "Form1");
    EXPECT_EQ(form.windowHandle()->title(), "Olvex Payer"); // what the taskbar shows

    struct Place {
        QWidget *widget;
        QRect geometry;
        const char *hint;
    };
    for (const Place &place : std::initializer_list<Place>{
             {form.Image14, {0, 0, 506, 463}, ""},
             {form.Image10, {488, 8, 13, 13}, "Exit programm"},
             {form.Image11, {472, 8, 13, 13}, "Minimaze"},
             {form.oy, {456, 8, 13, 13}, "Poverx vsex Okon"},
             {form.oe, {456, 8, 13, 13}, "Pereiti v normal'noe sostoianie"},
             {form.Image1, {16, 412, 16, 13}, "Add"},
             {form.Image2, {48, 408, 11, 17}, "Play"},
             {form.Image3, {72, 408, 15, 17}, "Pause"},
             {form.Image4, {104, 408, 15, 17}, "Stop"},
             {form.Image5, {136, 408, 15, 17}, "BackwarD"},
             {form.Image6, {168, 408, 15, 17}, "ForwarD"},
             {form.Image7, {400, 264, 12, 12}, "Add"},
             {form.Image8, {416, 264, 14, 10}, "Del"},
             {form.Image9, {432, 264, 13, 13}, "Sort"},
             {form.Image13, {472, 264, 11, 8}, "Randomize"},
             {form.Image12, {296, 262, 96, 21}, ""},
             {form.Edit1, {304, 264, 81, 15}, ""},
             {form.list, {16, 32, 473, 225}, ""},
             {form.Label1, {216, 2, 85, 19}, ""},
             {form.posi, {8, 432, 425, 9}, ""},
             {form.vol, {448, 432, 49, 9}, ""},
         }) {
        EXPECT_EQ(place.widget->geometry(), place.geometry) << place.hint;
        EXPECT_EQ(place.widget->toolTip(), place.hint) << place.hint;
    }
    for (const auto &[label, at] : std::initializer_list<std::pair<TLabel *, QPoint>>{
             {form.endt, {16, 360}}, {form.post, {16, 372}}, {form.ran, {72, 360}}, {form.inf, {16, 384}}})
        EXPECT_EQ(label->pos(), at);
    // Each picture has the size of its image.
    for (TImage *picture : {form.Image1, form.Image4, form.Image13, form.oy})
        EXPECT_EQ(picture->Picture().size(), picture->size());

    EXPECT_TRUE(form.oy->isVisibleTo(&form));
    EXPECT_FALSE(form.oe->isVisibleTo(&form));
    EXPECT_EQ(form.Label1->Caption(), "Olvex   PlayeR");
    EXPECT_EQ(form.Edit1->text(), ".......");
    EXPECT_FALSE(form.Edit1->hasFrame());
}

TEST_F(WindowTest, HiddenControlsLieOutsideTheClientArea)
{
    TForm1 &form = Start();
    const QRect client(0, 0, 506, 463);
    for (QWidget *hidden : std::initializer_list<QWidget *>{form.L, form.memo1, form.r, form.x, form.y, form.n, form.p,
                                                            form.s, form.pa, form.pl, form.op})
        EXPECT_FALSE(client.intersects(hidden->geometry())) << hidden->geometry().x();
    EXPECT_EQ(form.n->text(), ">");
    EXPECT_EQ(form.p->text(), "<");
    EXPECT_EQ(form.s->text(), "s");
    EXPECT_EQ(form.pa->text(), "pa");
    EXPECT_EQ(form.pl->text(), "pl");
    EXPECT_EQ(form.op->text(), "op");
    EXPECT_EQ(form.x->Caption(), "x");
    EXPECT_EQ(form.y->Caption(), "y");
    EXPECT_FALSE(form.r->isChecked());
}

TEST_F(WindowTest, TimersMenusAndDialog)
{
    TForm1 &form = Start();
    struct Timer {
        const char *name;
        TTimer *timer;
        std::uint32_t interval;
        bool enabled;
    };
    for (const Timer &timer : std::initializer_list<Timer>{{"t", form.t.get(), 300, true},
                                                           {"infT", form.infT.get(), 1, true},
                                                           {"te", form.te.get(), 1, false},
                                                           {"rt", form.rt.get(), 1000, false},
                                                           {"posform", form.posform.get(), 1, false},
                                                           {"tr", form.tr.get(), 300, false}}) {
        EXPECT_EQ(timer.timer->Interval(), timer.interval) << timer.name;
        EXPECT_EQ(timer.timer->Enabled(), timer.enabled) << timer.name;
    }
    EXPECT_EQ(form.Addfiles1->text(), "Add files");
    EXPECT_EQ(form.Scanfolder1->text(), "Scan folder");
    EXPECT_EQ(form.Delselected1->text(), "Clear selected");
    EXPECT_EQ(form.Clearall1->text(), "Clear all");
    EXPECT_EQ(form.PokazatOkno1->text(), "Pokazat' Okno");
    EXPECT_EQ(form.ct->PopupMenu(), form.trIc);
    EXPECT_EQ(form.ct->IconList().size(), 6u);
    EXPECT_EQ(form.addF()->nameFilters(), QStringList{"MP3 (*.mp3)"});
    EXPECT_EQ(form.addF()->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_FALSE(form.B->PluginFirst());
    EXPECT_EQ(form.posi->MinValue(), 0);
    EXPECT_EQ(form.posi->MaxValue(), 100);
    EXPECT_EQ(form.posi->Increment(), 10);
    EXPECT_TRUE(form.posi->Options().testFlag(controls::soSmooth));
    EXPECT_EQ(form.vol->MaxValue(), 100);
}

TEST_F(WindowTest, FontsAreComicNeueAndTheDesktopSans)
{
    TForm1 &form = Start();
    EXPECT_EQ(QFontInfo(form.Label1->font()).family(), "Comic Neue");
    EXPECT_TRUE(form.Label1->font().bold());
    EXPECT_EQ(form.Label1->font().pixelSize(), 13);
    EXPECT_EQ(form.inf->font().pixelSize(), 16);
    EXPECT_EQ(form.endt->font().pixelSize(), 11);
    EXPECT_EQ(QFontInfo(form.list->font()).family(), "Comic Neue");
    EXPECT_EQ(form.list->ItemHeight(), 20);
    EXPECT_EQ(form.list->ItemSelectedColor(), controls::clGrayText);
    EXPECT_EQ(form.list->ItemBorderColor(), controls::clGreen);
    EXPECT_EQ(form.list->UpperCharColor(), controls::clBlack);
    EXPECT_NE(QFontInfo(form.font()).family(), "MS Sans Serif");
    EXPECT_EQ(form.font().pointSize(), 8);
}

TEST_F(WindowTest, RedPixelsAreSeeThrough)
{
    TForm1 &form = Start();
    const QImage skin = SkinImage("Image14.png").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(skin.size(), QSize(506, 463));
    const QRegion shape = form.mask();
    int red = 0;
    for (int y = 0; y < skin.height(); ++y) {
        for (int x = 0; x < skin.width(); ++x) {
            const bool seeThrough = skin.pixel(x, y) == qRgb(255, 0, 0);
            red += seeThrough;
            ASSERT_EQ(shape.contains(QPoint(x, y)), !seeThrough) << x << "," << y;
        }
    }
    EXPECT_GT(red, 0);
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_TRUE(shape.contains(QPoint(253, 231)));

    // Nothing on the window paints see-through red inside its shape (a
    // control filling its background with the form's brush would tile the
    // skin's red corner).
    const QImage shown = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int redInside = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            redInside += shape.contains(QPoint(x, y)) && shown.pixel(x, y) == qRgb(255, 0, 0);
    }
    EXPECT_EQ(redInside, 0);
}

TEST_F(WindowTest, ScanWindowIsCreatedHidden)
{
    Start();
    TForm2 &scan = session_->Form2();
    EXPECT_FALSE(scan.isVisible());
    EXPECT_EQ(scan.windowTitle(), "select folder");
    EXPECT_EQ(scan.size(), QSize(218, 280));
    EXPECT_EQ(scan.pos(), QPoint(802, 283));
    EXPECT_EQ(scan.Button1->text(), "Scan folder.....");
    EXPECT_EQ(scan.Button1->geometry(), QRect(32, 248, 161, 25));
}

} // namespace
} // namespace olvex::app::testing

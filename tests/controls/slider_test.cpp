/*
 * Checks TSlider's layout, painting, keyboard, mouse and stored-picture handling, together with
 * the free helpers RulerPieces, TickScale and RoundedQuotient that the layout is built from. Most
 * cases build a ShownSlider so the widget is laid out at its real size, then compare geometry
 * getters or a grabbed picture against numbers worked out from the default 140×40 horizontal
 * slider: a 9×17 thumb, a 10-row ruler picture and a ruler length of 131. Mouse cases use
 * PumpUntil, which processes events until a condition holds, because paging reacts to a timer and
 * dragging to event order.
 */
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

#include "controls/rounding.h"
#include "controls/slider.h"
#include "controls/slider_geometry.h"
#include "controls/slider_resources.h"
#include "controls/slider_thumb.h"
#include "pump.h"

namespace olvex::controls {
namespace {

using testing::PumpUntil;

// A shown slider (sizes reach the layout at once) on a plain background.
struct ShownSlider {
    // The palette is set before orientation and size, so the first layout and paint already use
    // Background behind undrawn pixels and black WindowText for the ticks. Waiting for the window
    // to become active lets key clicks and focus reach the slider.
    explicit ShownSlider(TSliderOrientation orientation = soHorizontal, QSize size = {140, 40})
    {
        QPalette colours = slider.palette();
        colours.setColor(QPalette::Window, Background);
        colours.setColor(QPalette::WindowText, Qt::black);
        slider.setPalette(colours);
        slider.SetOrientation(orientation);
        slider.resize(size);
        slider.show();
        slider.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&slider));
    }
    // Converting to RGB32 makes pixel() comparisons against DefaultSliderImage pictures, converted
    // the same way, compare plain RGB values.
    QImage Grab() { return slider.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Compared with grabbed pixels to tell where the slider left its own background unpainted.
    static inline const QColor Background{255, 0, 255};
    TSlider slider;
};

// Compares `count` columns of a, starting at fromA, with as many columns of b starting at fromB,
// over every row of a, so b needs at least a's height. Returns false at the first differing pixel
// and true when count is 0.
bool SameColumns(const QImage &a, int fromA, const QImage &b, int fromB, int count)
{
    for (int x = 0; x < count; ++x)
        for (int y = 0; y < a.height(); ++y)
            if (a.pixel(fromA + x, y) != b.pixel(fromB + x, y))
                return false;
    return true;
}

TEST(ControlsSlider, NewSliderLayout)
{
    ShownSlider shown;
    TSlider &slider = shown.slider;
    // With the defaults the ruler length is 131, the 140-pixel width less the 9-pixel thumb, and
    // the ruler sits at y 3, which is (17 - 10) div 2, centred on the 17-row thumb. The tick area
    // starts at row 18, one row below the thumb.
    EXPECT_EQ(slider.size(), QSize(140, 40));
    EXPECT_EQ(slider.Thumb()->geometry(), QRect(0, 0, 9, 17));
    EXPECT_EQ(slider.RulerOrigin(), QPoint(0, 3));
    EXPECT_EQ(slider.PointsRect(), (TRect{0, 18, 140, 39}));
    EXPECT_EQ(slider.RulerLength(), 131);
    EXPECT_EQ(slider.UserImages(), 0);
    EXPECT_EQ(slider.Options(), soShowFocus | soShowPoints | soSmooth);
    EXPECT_TRUE(slider.focusPolicy() & Qt::TabFocus);

    // Each piece reads as destination, count, source column. For 140 columns from a 10-column
    // picture with edge 2, the first piece copies 8 columns (all but the right edge), the middle
    // pieces copy columns 2..7 again and again, and 8 + 21 × 6 = 134 columns are filled before the
    // last piece, so there are 23 pieces in all.
    const std::vector<TRulerPiece> pieces = RulerPieces(140, 10, 2);
    ASSERT_EQ(pieces.size(), 23u);
    EXPECT_EQ(pieces.front(), (TRulerPiece{0, 8, 0}));
    EXPECT_EQ(pieces[1], (TRulerPiece{8, 6, 2}));
    EXPECT_EQ(pieces.back(), (TRulerPiece{134, 6, 4})); // source columns 4..9 into 134..139

    // The ruler itself: its ends are the picture's ends, the middle repeats.
    const QImage source = DefaultSliderImage(TSlider::imHRuler).convertToFormat(QImage::Format_RGB32);
    const QImage &ruler = slider.Ruler();
    ASSERT_EQ(ruler.size(), QSize(140, 10));
    EXPECT_TRUE(SameColumns(ruler, 0, source, 0, 8));
    // Column 68 is 8 + 10 × 6, the start of the eleventh middle piece, so it shows source columns
    // 2..7.
    EXPECT_TRUE(SameColumns(ruler, 68, source, 2, 6));
    EXPECT_TRUE(SameColumns(ruler, 134, source, 4, 6));
}

TEST(ControlsSlider, RulerPiecesForShortAndOddRulers)
{
    // Each case gives the ruler length, the picture's width and the edge kept at each end, with
    // the pieces expected. For length 12 the last piece still ends at column 11 with the picture's
    // right edge: 4 columns taken from source 6..9 after the 8-column first piece.
    struct Case {
        int length, sourceLength, edge;
        std::vector<TRulerPiece> pieces;
    };
    const std::vector<Case> cases = {
        {10, 10, 2, {{0, 8, 0}, {8, 2, 8}}}, // exactly the picture
        {12, 10, 2, {{0, 8, 0}, {8, 4, 6}}}, // the last piece overlaps the first's end
        {5, 10, 2, {{0, 8, 0}}},             // shorter than the picture: clipped left end
        {0, 10, 2, {{0, 8, 0}}},             // nothing to see
        {20, 4, 2, {{0, 2, 0}, {18, 2, 2}}}, // no middle: the two ends only
        {9, 10, 0, {{0, 10, 0}}},            // no ends kept
    };
    for (const Case &c : cases)
        EXPECT_EQ(RulerPieces(c.length, c.sourceLength, c.edge), c.pieces)
            << c.length << " from " << c.sourceLength << " with edge " << c.edge;
}

// Reading the result as a multiplier on the increment between drawn ticks, with ticks counted as
// range div (increment × scale) + 1 as the wide case does: range 100 at scale 1 gives 11 ticks,
// (131 - 11) div 10 = 12 pixels apart, while range 1000 at scale 4 gives 26 ticks 4 pixels apart,
// where scale 3 would give 34 ticks only 2 apart.
TEST(ControlsSlider, TickScaleKeepsTicksApart)
{
    EXPECT_EQ(TickScale(100, 10, 131), 1);
    EXPECT_EQ(TickScale(1000, 10, 131), 4);
    EXPECT_EQ(TickScale(10, 10, 0), 2); // a ruler of no length: one tick
    // A wide range on a short ruler is found at once, not counted up to:
    // 33 ticks, (131 - 33) div 32 = 3 pixels apart, where 34 would be 2 apart.
    const std::int64_t k = TickScale(4294967295LL, 1, 131);
    EXPECT_EQ(4294967295LL / k + 1, 33);
    EXPECT_EQ(4294967295LL / (k - 1) + 1, 34);
}

// The exact quotient is rounded to the nearest integer, and a tie goes to the even one: 1310/100 =
// 13.1 gives 13, 5/2 = 2.5 gives 2 and 7/2 = 3.5 gives 4. Negative quotients mirror the positive
// ones whichever operand carries the sign. This is the rounding behind the value-to-pixel
// positions below.
TEST(ControlsSlider, RoundedQuotientHalvesToEven)
{
    EXPECT_EQ(RoundedQuotient(131 * 10, 100), 13);
    EXPECT_EQ(RoundedQuotient(5, 2), 2);
    EXPECT_EQ(RoundedQuotient(7, 2), 4);
    EXPECT_EQ(RoundedQuotient(-5, 2), -2);
    EXPECT_EQ(RoundedQuotient(-7, 2), -4);
    EXPECT_EQ(RoundedQuotient(7, -2), -4);
}

TEST(ControlsSlider, DefaultTicksBelowTheRuler)
{
    ShownSlider shown;
    const QImage picture = shown.Grab();
    const QRgb ink = QColor(Qt::black).rgb();
    // Ticks hang from row 18: 11 of them, 4 pixels at both ends, 3 between.
    std::vector<int> columns;
    for (int x = 0; x < picture.width(); ++x)
        if (picture.pixel(x, 18) == ink)
            columns.push_back(x);
    // Each expected column is RoundedQuotient(131 × value, 100) + 4; value 50 gives 6550 / 100 =
    // 65.5, a tie rounded to even 66, so column 70.
    std::vector<int> expected;
    for (int value = 0; value <= 100; value += 10)
        expected.push_back(static_cast<int>(RoundedQuotient(131 * value, 100)) + 4);
    EXPECT_EQ(columns, expected);
    for (int x : expected) {
        const int length = x == expected.front() || x == expected.back() ? 4 : 3;
        for (int y = 18; y < 18 + length; ++y)
            EXPECT_EQ(picture.pixel(x, y), ink) << x << "," << y;
        // The row just past each tick must not be ink, so a tick drawn too long fails here.
        EXPECT_NE(picture.pixel(x, 18 + length), ink) << x;
    }
}

TEST(ControlsSlider, OliveIsNotDrawn)
{
    ShownSlider shown;
    shown.slider.SetValue(50);
    const QImage picture = shown.Grab();
    const QRgb background = ShownSlider::Background.rgb();
    const QImage ruler = DefaultSliderImage(TSlider::imHRuler).convertToFormat(QImage::Format_RGB32);
    const QImage thumb = DefaultSliderImage(TSlider::imHThumb).convertToFormat(QImage::Format_RGB32);
    // With value 50 the thumb sits at x RoundedQuotient(6550, 100) = 66.
    const QPoint thumbAt = shown.slider.Thumb()->pos();
    // Olive corners of the ruler and the thumb show the background.
    EXPECT_EQ(picture.pixel(0, 3), background);
    EXPECT_EQ(picture.pixel(thumbAt.x(), thumbAt.y()), background);
    // Their drawn pixels are the pictures' own.
    EXPECT_EQ(picture.pixel(20, 3 + 4), ruler.pixel(4, 4));
    EXPECT_EQ(picture.pixel(thumbAt.x() + 4, thumbAt.y() + 2), thumb.pixel(4, 2));

    // A pressed thumb shows its second state.
    shown.slider.Thumb()->SetDown(true);
    // The thumb picture holds its states side by side, 9 columns each, so the pressed state's
    // pixel lies 9 columns right of the normal one.
    EXPECT_EQ(shown.Grab().pixel(thumbAt.x() + 4, thumbAt.y() + 2), thumb.pixel(9 + 4, 2));
}

// One keyboard case: orientation, minimum and starting value, the key with its modifiers, and the
// value expected afterwards.
struct KeyCase {
    TSliderOrientation orientation;
    int minValue, value;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int expected;
    bool consumed; // OnKeyDown sees the key as 0
};

TEST(ControlsSlider, Keys)
{
    // With the default increment of 10, an arrow moves by one increment and then drops to a
    // multiple of 10: from 37, Right gives 47 and so 40, Left gives 27 and so 20. From 5 with
    // minimum 5, Left goes below the minimum and is clamped back to 5. Arrows across the
    // orientation and keys held with Shift or Control leave the value alone and are passed on.
    const std::vector<KeyCase> cases = {
        {soHorizontal, 5, 5, Qt::Key_Right, {}, 10, true},
        {soHorizontal, 5, 5, Qt::Key_Left, {}, 5, true}, // -10, clamped
        {soHorizontal, 0, 37, Qt::Key_Right, {}, 40, true},
        {soHorizontal, 0, 37, Qt::Key_Left, {}, 20, true},
        {soHorizontal, 0, 37, Qt::Key_Home, {}, 0, true},
        {soHorizontal, 0, 37, Qt::Key_End, {}, 100, true},
        {soHorizontal, 0, 37, Qt::Key_Up, {}, 37, false},
        {soHorizontal, 0, 37, Qt::Key_Right, Qt::ShiftModifier, 37, false},
        {soHorizontal, 0, 37, Qt::Key_Home, Qt::ControlModifier, 37, false},
        {soVertical, 0, 37, Qt::Key_Up, {}, 40, true},
        {soVertical, 0, 37, Qt::Key_Down, {}, 20, true},
        {soVertical, 0, 37, Qt::Key_Right, {}, 37, false},
        {soVertical, 0, 37, Qt::Key_End, {}, 100, true},
    };
    for (const KeyCase &c : cases) {
        // Each case gets a fresh slider laid along its orientation at 140 pixels, so the ruler
        // length stays 131.
        ShownSlider shown(c.orientation, c.orientation == soHorizontal ? QSize(140, 40) : QSize(40, 140));
        TSlider &slider = shown.slider;
        slider.SetMinValue(c.minValue);
        slider.SetValue(c.value);
        std::vector<int> keysSeen;
        slider.OnKeyDown = [&](QObject *, int &key, TShiftState) { keysSeen.push_back(key); };
        QTest::keyClick(&slider, c.key, c.modifiers);
        EXPECT_EQ(slider.Value(), c.expected) << "key " << c.key << " orientation " << c.orientation;
        ASSERT_FALSE(keysSeen.empty()); // modifier keys come first
        EXPECT_EQ(keysSeen.back() == 0, c.consumed) << "key " << c.key;
    }
}

// The vertical layout mirrors the horizontal one, except that the value grows upward: thumb y is
// 140 less the value's pixel offset less the 9-row thumb, so value 50 gives 140 - 66 - 9 = 65 and
// value 0 gives 131.
TEST(ControlsSlider, VerticalTopIsMaxValue)
{
    ShownSlider shown(soVertical, {40, 140});
    TSlider &slider = shown.slider;
    EXPECT_EQ(slider.Thumb()->size(), QSize(17, 9));
    EXPECT_EQ(slider.RulerOrigin(), QPoint(4, 0));
    EXPECT_EQ(slider.PointsRect(), (TRect{18, 0, 39, 140}));
    EXPECT_EQ(slider.RulerLength(), 131);
    EXPECT_EQ(slider.Thumb()->y(), 131); // value 0 at the bottom
    slider.SetValue(100);
    EXPECT_EQ(slider.Thumb()->y(), 0);
    slider.SetValue(50);
    EXPECT_EQ(slider.Thumb()->y(), 140 - RoundedQuotient(131 * 50, 100) - 9);
}

// Value 30 puts the thumb at x RoundedQuotient(3930, 100) = 39, so a press at x 2 falls left of it
// and pages down by 10. At 0 the thumb spans columns 0..8 and covers the pointer, so paging stops
// there, while the repeat timer keeps running until the button is released.
TEST(ControlsSlider, PressAndHoldPagesUntilTheThumbPassesThePointer)
{
    ShownSlider shown;
    TSlider &slider = shown.slider;
    slider.SetValue(30);
    std::vector<int> changes;
    slider.OnChange = [&](QObject *) { changes.push_back(slider.Value()); };
    std::vector<int> downs;
    slider.OnMouseDown = [&](QObject *, TMouseButton, TShiftState, int, int) { downs.push_back(slider.Value()); };

    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(2, 8));
    EXPECT_EQ(downs, std::vector<int>{30});   // OnMouseDown comes before the first step
    EXPECT_EQ(changes, std::vector<int>{20}); // one step at once
    EXPECT_TRUE(slider.ClickRepeat());
    EXPECT_TRUE(slider.TimerActive());
    EXPECT_TRUE(slider.hasFocus());

    // The timer pages on until the thumb covers the pointer, then rests.
    ASSERT_TRUE(PumpUntil([&] { return slider.Value() == 0; }));
    EXPECT_EQ(changes, (std::vector<int>{20, 10, 0}));
    EXPECT_TRUE(slider.TimerActive());

    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(2, 8));
    EXPECT_FALSE(slider.ClickRepeat());
    EXPECT_FALSE(slider.TimerActive());
}

// The default value 0 leaves the thumb on columns 0..8, so x 100 lies right of it; the press steps
// once to 10 at once, and a release before any timer tick ends the repeating.
TEST(ControlsSlider, PressRightOfTheThumbPagesUp)
{
    ShownSlider shown;
    TSlider &slider = shown.slider;
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(100, 8));
    EXPECT_EQ(slider.Value(), 10);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(100, 8));
    EXPECT_FALSE(slider.TimerActive());
}

// Drags the thumb from where it is, pixel by pixel, to slider x `to`.
void DragThumb(TSlider &slider, int to, const std::function<void()> &afterEachMove)
{
    // The pointer moves one slider pixel at a time, given relative to the thumb, whose x is read
    // again for each move because the thumb itself moves while dragged. The loop starts one pixel
    // past the grip's current slider position and makes no moves when `to` is not beyond it; the
    // release point is converted the same way.
    TSliderThumb *thumb = slider.Thumb();
    const QPoint grip(4, 8);
    QTest::mousePress(thumb, Qt::LeftButton, {}, grip);
    for (int x = thumb->x() + grip.x() + 1; x <= to; ++x) {
        QTest::mouseMove(thumb, QPoint(x - thumb->x(), grip.y()));
        afterEachMove();
    }
    QTest::mouseRelease(thumb, Qt::LeftButton, {}, QPoint(to - thumb->x(), grip.y()));
}

TEST(ControlsSlider, DraggingWithoutSmoothSnapsToSteps)
{
    ShownSlider shown;
    TSlider &slider = shown.slider;
    // Options now lack soSmooth, so while dragging the value snaps to multiples of 10 and the
    // thumb sits exactly at that value's pixel offset. Dragging to 150, past the 140-pixel width,
    // stops at the maximum 100, each step of 10 fires OnChange once, and tracking starts and stops
    // once for the whole drag.
    slider.SetOptions(soShowPoints);
    int starts = 0, stops = 0;
    std::vector<int> values;
    slider.OnStartTracking = [&](QObject *) { ++starts; };
    slider.OnStopTracking = [&](QObject *) { ++stops; };
    slider.OnChange = [&](QObject *) { values.push_back(slider.Value()); };
    bool downWhileDragging = true;
    DragThumb(slider, 150, [&] {
        EXPECT_EQ(slider.Value() % 10, 0);
        EXPECT_EQ(slider.Thumb()->x(), RoundedQuotient(131 * slider.Value(), 100));
        downWhileDragging = downWhileDragging && slider.Thumb()->Down() && slider.Dragging();
    });
    EXPECT_TRUE(downWhileDragging);
    EXPECT_EQ(values, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(slider.Dragging());
    EXPECT_FALSE(slider.Thumb()->Down());
}

TEST(ControlsSlider, SmoothDraggingFollowsThePointer)
{
    ShownSlider shown;
    TSlider &slider = shown.slider;
    // The grip is 4 columns into the thumb, so a pointer at slider x 70 leaves the thumb at 66,
    // and the value is worked back as RoundedQuotient(6600, 131): 50.38, rounded to 50.
    DragThumb(slider, 4 + 66, [] {});
    EXPECT_EQ(slider.Thumb()->x(), 66);
    EXPECT_EQ(slider.Value(), RoundedQuotient(66 * 100, 131));
}

TEST(ControlsSlider, RejectedSettingsLeaveTheSliderAsItWas)
{
    // A rejected setter leaves the old value in place, and the slider need not be shown for these
    // checks. MinValue 90 passes with MaxValue 100 and increment 10, Increment 0 and -5 are both
    // refused, an edge of -1 is refused as well as 5 and 6 while 4 is taken, and 3 thumb states
    // are refused; with one state the thumb takes the whole 18-column picture.
    TSlider slider;
    slider.SetMinValue(95); // above MaxValue - Increment
    EXPECT_EQ(slider.MinValue(), 0);
    slider.SetMinValue(90);
    EXPECT_EQ(slider.MinValue(), 90);
    slider.SetMinValue(0);
    slider.SetMaxValue(5); // below MinValue + Increment
    EXPECT_EQ(slider.MaxValue(), 100);
    slider.SetMaxValue(10);
    EXPECT_EQ(slider.MaxValue(), 10);
    slider.SetMaxValue(100);
    for (int increment : {0, -5}) {
        slider.SetIncrement(increment);
        EXPECT_EQ(slider.Increment(), 10);
    }
    for (int edge : {5, 6, -1}) { // 2 x 5 is not below the ruler picture's 10
        slider.SetEdgeSize(edge);
        EXPECT_EQ(slider.EdgeSize(), 2);
    }
    slider.SetEdgeSize(4);
    EXPECT_EQ(slider.EdgeSize(), 4);
    slider.SetNumThumbStates(3);
    EXPECT_EQ(slider.NumThumbStates(), 2);
    slider.SetNumThumbStates(1);
    EXPECT_EQ(slider.Thumb()->size(), QSize(18, 17));
}

TEST(ControlsSlider, MinValueDoesNotClampValue)
{
    // SetMinValue does not move a value already below the new minimum; only a later SetValue
    // clamps it, here from 20 up to 50.
    TSlider slider;
    slider.SetValue(20);
    slider.SetMinValue(50);
    EXPECT_EQ(slider.Value(), 20);
    slider.SetValue(slider.Value());
    EXPECT_EQ(slider.Value(), 50);
}

// A single-colour RGB32 picture of the given size, used as a user picture.
QImage Filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(ControlsSlider, RulerTallerThanTheThumb)
{
    ShownSlider shown;
    TSlider &slider = shown.slider;
    // The taller of ruler and thumb now sets the layout: the ruler moves to y 0, and the tick area
    // starts at row 21, one row below the ruler, just as 18 was one row below the thumb by
    // default.
    slider.SetImageHRuler(Filled({10, 20}, Qt::darkGray));
    EXPECT_EQ(slider.Thumb()->y(), 1); // (20 - 17) div 2
    EXPECT_EQ(slider.RulerOrigin(), QPoint(0, 0));
    EXPECT_EQ(slider.PointsRect(), (TRect{0, 21, 140, 39}));
}

// Pictures drawn for a screen of device pixel ratio 2 (twice the pixels,
// ratio 2) lay the slider out as their window-pixel size does, and the ruler
// keeps their density.
TEST(ControlsSlider, PicturesForRatioTwoKeepTheLayoutInWindowPixels)
{
    // Each default picture is doubled with nearest-pixel scaling and marked ratio 2, so its size
    // in window pixels matches the default one.
    const auto twice = [](int index) {
        const QImage one = DefaultSliderImage(index).convertToFormat(QImage::Format_RGB32);
        QImage two = one.scaled(one.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        two.setDevicePixelRatio(2);
        return two;
    };
    ShownSlider plain, dense;
    dense.slider.SetImageHThumb(twice(TSlider::imHThumb));
    dense.slider.SetImageHRuler(twice(TSlider::imHRuler));
    for (TSlider *slider : {&plain.slider, &dense.slider})
        slider->SetValue(37);
    EXPECT_EQ(dense.slider.Thumb()->geometry(), plain.slider.Thumb()->geometry());
    EXPECT_EQ(dense.slider.RulerOrigin(), plain.slider.RulerOrigin());
    EXPECT_EQ(dense.slider.PointsRect(), plain.slider.PointsRect());
    EXPECT_EQ(dense.slider.RulerLength(), plain.slider.RulerLength());

    // The dense ruler holds twice the pixels: the default's pieces at 0 (from column 0), 68 (from
    // column 2) and 134 (from column 4) appear at 0, 136 and 268, taken from columns 0, 4 and 8,
    // with edges of 4 device pixels.
    const QImage source = twice(TSlider::imHRuler);
    const QImage &ruler = dense.slider.Ruler();
    ASSERT_EQ(ruler.size(), QSize(280, 20));
    EXPECT_EQ(ruler.devicePixelRatio(), 2.0);
    EXPECT_TRUE(SameColumns(ruler, 0, source, 0, 16));
    EXPECT_TRUE(SameColumns(ruler, 136, source, 4, 12));
    EXPECT_TRUE(SameColumns(ruler, 268, source, 8, 12));
}

TEST(ControlsSlider, UserImagesAreStoredAndRestored)
{
    TSlider form;
    // UserImages is a mask of replaced pictures, 0x01 for HThumb and 0x02 for HRuler as the
    // clearing below shows, and SaveUserImages writes that mask as its first byte. The 20×12 thumb
    // picture holds two states, so the restored thumb is 10×12.
    form.SetImageHThumb(Filled({20, 12}, Qt::blue));
    form.SetImageHRuler(Filled({12, 6}, Qt::green));
    EXPECT_EQ(form.UserImages(), 0x03);
    const QByteArray stored = form.SaveUserImages();
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(static_cast<unsigned char>(stored[0]), 0x03);

    TSlider restored;
    ASSERT_TRUE(restored.LoadUserImages(stored));
    EXPECT_EQ(restored.UserImages(), 0x03);
    EXPECT_EQ(restored.ImageHThumb().convertToFormat(QImage::Format_RGB32),
              form.ImageHThumb().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(restored.Thumb()->size(), QSize(10, 12));
    EXPECT_EQ(restored.Ruler().height(), 6);

    // Clearing a picture gives the built-in one back.
    restored.SetImageHThumb(QImage());
    EXPECT_EQ(restored.UserImages(), 0x02);
    EXPECT_EQ(restored.Thumb()->size(), QSize(9, 17));

    // No user pictures: nothing stored, and loading nothing restores the defaults.
    TSlider plain;
    EXPECT_TRUE(plain.SaveUserImages().isEmpty());
    ASSERT_TRUE(restored.LoadUserImages({}));
    EXPECT_EQ(restored.UserImages(), 0);
    EXPECT_EQ(restored.Ruler().height(), 10);
}

TEST(ControlsSlider, DamagedStoredImagesAreRefused)
{
    // Each damaged buffer must be refused as a whole: LoadUserImages returns false and the fresh
    // slider keeps no user pictures.
    TSlider form;
    form.SetImageVRuler(Filled({8, 12}, Qt::red));
    const QByteArray stored = form.SaveUserImages();
    const std::vector<QByteArray> damaged = {
        stored.left(3),                           // length cut short
        stored.left(stored.size() - 1),           // picture cut short
        stored + QByteArray(1, '\0'),             // trailing bytes
        QByteArray(1, '\x10'),                    // unknown picture bit
        QByteArray("\x01\xff\xff\xff\xff", 5),    // length beyond the data
        QByteArray("\x01\x03\x00\x00\x00xyz", 8), // not a picture
    };
    for (const QByteArray &data : damaged) {
        TSlider slider;
        EXPECT_FALSE(slider.LoadUserImages(data)) << data.toHex().toStdString();
        EXPECT_EQ(slider.UserImages(), 0);
    }
}

TEST(ControlsSlider, OnDrawPointsReplacesTheTicks)
{
    ShownSlider shown;
    int calls = 0;
    // An OnDrawPoints handler takes over the tick area: it has a Canvas while it runs, and row 18
    // of column 4, where the first default tick would be drawn, keeps the background.
    shown.slider.OnDrawPoints = [&](QObject *sender) {
        ++calls;
        EXPECT_NE(static_cast<TSlider *>(sender)->Canvas(), nullptr);
    };
    const QImage picture = shown.Grab();
    EXPECT_GE(calls, 1);
    EXPECT_EQ(picture.pixel(4, 18), ShownSlider::Background.rgb());
}

} // namespace
} // namespace olvex::controls

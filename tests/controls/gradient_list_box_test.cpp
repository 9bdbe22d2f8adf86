/*
 * Checks TGradientListBox as a real widget drawn on a white viewport with no frame. ShownList
 * builds the list with fixed palette colours, and Grab takes a picture of its viewport. InkIn and
 * CharacterColumns then sort the pixels under each drawn character, so the colour of capitals can
 * be told from that of small letters. Other tests call the free functions DrawGradient and
 * IsUpperChar directly on plain images. Selection is driven through key and mouse events, and each
 * OnClick's ItemIndex is recorded to check which actions count as clicks. Key events carry set
 * timestamps, so the type-ahead pause is measured in event time rather than by waiting.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

#include "controls/gradient_list_box.h"

namespace olvex::controls {
namespace {

// These are the palette colours ShownList sets, and pixels are compared against them exactly; the
// white background counts as none of InkIn's kinds of ink, so only drawn text and fills register.
const QColor Background(255, 255, 255);
const QColor FontColour(0, 0, 255);
const QColor HighlightText(255, 255, 0);
const QColor GrayText(128, 128, 128);

// A shown list box with plain colours and no frame, so that its entries are
// easy to find in the picture of its viewport.
struct ShownList {
    // Sets Base, Text, Highlight and HighlightedText for every colour group, plus a grey Disabled
    // text. With no frame, the viewport's top-left corner is the first entry's top-left corner,
    // and the exact rectangle checks below depend on that.
    explicit ShownList(std::vector<std::string> entries)
    {
        QPalette colours = list.palette();
        colours.setColor(QPalette::All, QPalette::Base, Background);
        colours.setColor(QPalette::All, QPalette::Text, FontColour);
        colours.setColor(QPalette::All, QPalette::Highlight, QColor(0, 0, 128));
        colours.setColor(QPalette::All, QPalette::HighlightedText, HighlightText);
        colours.setColor(QPalette::Disabled, QPalette::Text, GrayText);
        list.setPalette(colours);
        list.setFrameShape(QFrame::NoFrame);
        list.resize(220, 150);
        for (const std::string &entry : entries)
            list.AddItem(entry);
        // Records ItemIndex as it stands when OnClick runs, so a test sees both that a click was
        // reported and which entry was selected then; the lambda captures this, so the indices
        // land in this object's clicks.
        list.OnClick = [this](QObject *) { clicks.push_back(list.ItemIndex()); };
        list.show();
    }
    // Converting to RGB32 makes every pixel opaque, so pixelColor can be compared directly with
    // the QColor constants.
    QImage Grab() { return list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QRect EntryRect(int index) { return list.visualItemRect(list.item(index)); }
    QPoint EntryCentre(int index) { return EntryRect(index).center(); }

    TGradientListBox list;
    std::vector<int> clicks; // ItemIndex at each OnClick
};

// How the pixels of one column range of an entry are coloured.
struct Ink {
    int red = 0, blue = 0, dark = 0, yellow = 0;
};

// Counts pixels over columns from left up to but not including right, and over every row of the
// entry including the bottom one. A pixel is red or blue when that channel beats both others by
// more than 80, dark when no channel reaches 60, and yellow when red and green pass 180 and blue
// stays under 100. So FontColour (0,0,255) counts as blue, HighlightText (255,255,0) as yellow,
// black as dark and white as nothing.
Ink InkIn(const QImage &picture, int left, int right, const QRect &entry)
{
    Ink ink;
    for (int x = left; x < right; ++x)
        for (int y = entry.top(); y <= entry.bottom(); ++y) {
            const QColor c = picture.pixelColor(x, y);
            ink.red += c.red() - c.blue() > 80 && c.red() - c.green() > 80;
            ink.blue += c.blue() - c.red() > 80 && c.blue() - c.green() > 80;
            ink.dark += std::max({c.red(), c.green(), c.blue()}) < 60;
            ink.yellow += c.red() > 180 && c.green() > 180 && c.blue() < 100;
        }
    return ink;
}

// The column range each character of `text` is drawn in (inside its
// advance, one pixel in from each side, so neighbours do not bleed in).
std::vector<std::pair<int, int>> CharacterColumns(const TGradientListBox &list, const QRect &entry, const QString &text)
{
    std::vector<std::pair<int, int>> columns;
    const QFontMetrics metrics(list.font());
    int x = entry.left() + 2;
    for (const char32_t c : text.toUcs4()) {
        const int advance = metrics.horizontalAdvance(QString::fromUcs4(&c, 1));
        columns.emplace_back(x + 1, x + advance - 1);
        x += advance;
    }
    return columns;
}

// A fresh list box has no gradient, auto-complete on, nothing selected and entries as tall as the
// font; heights of zero or below leave the item height at the font's height.
TEST(ControlsGradientListBox, NewListBox)
{
    TGradientListBox list;
    EXPECT_FALSE(list.UseGradient());
    EXPECT_EQ(list.ItemBorderColor(), 0x004080FFu);
    EXPECT_EQ(list.ItemSelectedColor(), 0x00C1D6FFu);
    EXPECT_EQ(list.UpperCharColor(), 0x00000080u);
    EXPECT_EQ(list.ItemHeight(), list.fontMetrics().height());
    EXPECT_TRUE(list.AutoComplete());
    EXPECT_EQ(list.ItemIndex(), -1);
    list.SetItemHeight(0);
    list.SetItemHeight(-11);
    EXPECT_EQ(list.ItemHeight(), list.fontMetrics().height());
}

TEST(ControlsGradientListBox, SelectedEntryOnAGradient)
{
    ShownList shown({"alpha", "Beta", "gamma"});
    TGradientListBox &list = shown.list;
    list.SetItemHeight(20);
    list.SetUseGradient(true);
    list.SetItemSelectedColor(clGrayText);
    list.SetItemBorderColor(clGreen);
    list.SetUpperCharColor(clBlack);
    list.SetItemIndex(1);
    const QImage picture = shown.Grab();
    const QRect entry = shown.EntryRect(1);
    // With no frame and 20-pixel entries, entry 1 starts exactly at y = 20 and spans the
    // viewport's width; the pixel checks below rely on these coordinates.
    ASSERT_EQ(entry, QRect(0, 20, list.viewport()->width(), 20));

    // 20 rows shading from grey at the top to green at the bottom.
    const int x = entry.right() - 2;
    // This column is two pixels in from the right, away from the text. The top row is grey
    // (128,128,128) and the bottom row green (0,128,0). Since both have green 128, each row down
    // must lower red and blue while green stays at 128.
    EXPECT_EQ(picture.pixelColor(x, entry.top()), GrayText);
    EXPECT_EQ(picture.pixelColor(x, entry.bottom()), QColor(0, 128, 0));
    for (int y = entry.top() + 1; y <= entry.bottom(); ++y) {
        const QColor above = picture.pixelColor(x, y - 1), here = picture.pixelColor(x, y);
        EXPECT_LT(here.red(), above.red()) << y;
        EXPECT_EQ(here.green(), 128) << y;
        EXPECT_LT(here.blue(), above.blue()) << y;
    }
    // The entries around it keep the background.
    EXPECT_EQ(picture.pixelColor(x, entry.top() - 1), Background);
    EXPECT_EQ(picture.pixelColor(x, entry.bottom() + 1), Background);

    // The capital in UpperCharColor, the rest in the highlight text colour.
    const auto columns = CharacterColumns(list, entry, "Beta");
    // The capital B must be drawn in black, counted as dark, with no yellow. Every later character
    // must show yellow and no dark, so UpperCharColor applies only to capitals, even on a selected
    // entry.
    const Ink capital = InkIn(picture, columns[0].first, columns[0].second, entry);
    EXPECT_GT(capital.dark, 0);
    EXPECT_EQ(capital.yellow, 0);
    for (std::size_t i = 1; i < columns.size(); ++i) {
        const Ink small = InkIn(picture, columns[i].first, columns[i].second, entry);
        EXPECT_GT(small.yellow, 0) << i;
        EXPECT_EQ(small.dark, 0) << i;
    }
}

TEST(ControlsGradientListBox, SelectedEntryFilledAndFramed)
{
    ShownList shown({"x", "y"});
    shown.list.SetItemHeight(16);
    shown.list.SetItemIndex(0);
    const QImage picture = shown.Grab();
    const QRect entry = shown.EntryRect(0);
    // With no setters called, these are the default ItemBorderColor 0x004080FF and
    // ItemSelectedColor 0x00C1D6FF read with red in the lowest byte; for example, bytes FF, 80, 40
    // give (255,128,64). The border is one pixel wide on every side, and the fill starts right
    // inside it.
    const QColor frame(255, 128, 64), fill(255, 214, 193);
    const int middleX = entry.center().x(), middleY = entry.center().y();
    EXPECT_EQ(picture.pixelColor(middleX, entry.top()), frame);
    EXPECT_EQ(picture.pixelColor(middleX, entry.bottom()), frame);
    EXPECT_EQ(picture.pixelColor(entry.left(), middleY), frame);
    EXPECT_EQ(picture.pixelColor(entry.right(), middleY), frame);
    EXPECT_EQ(picture.pixelColor(middleX, entry.top() + 1), fill);
    EXPECT_EQ(picture.pixelColor(entry.right() - 1, middleY), fill);
    EXPECT_EQ(picture.pixelColor(middleX, entry.bottom() + 1), Background);
}

TEST(ControlsGradientListBox, CapitalsInTheirOwnColour)
{
    // Latin and Cyrillic capitals (А..Я) in UpperCharColor; small letters,
    // Ё and digits in the font colour.
    const QString text = QString::fromUtf8("AbЖжЁ1Я");
    // A, Ж and Я at positions 0, 2 and 6 must show red ink from UpperCharColor and no blue. The
    // small letters, Ё and the digit must show the blue font colour and no red.
    const std::vector<bool> capital = {true, false, true, false, false, false, true};
    ShownList shown({text.toStdString()});
    shown.list.SetUpperCharColor(clRed);
    const QImage picture = shown.Grab();
    const QRect entry = shown.EntryRect(0);
    const auto columns = CharacterColumns(shown.list, entry, text);
    ASSERT_EQ(columns.size(), capital.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Ink ink = InkIn(picture, columns[i].first, columns[i].second, entry);
        EXPECT_GT(capital[i] ? ink.red : ink.blue, 0) << "character " << i;
        EXPECT_EQ(capital[i] ? ink.blue : ink.red, 0) << "character " << i;
    }
    // The text starts at the top: nothing is drawn in the entry's lowest row
    // when the entry is taller than the font.
    shown.list.SetItemHeight(shown.list.fontMetrics().height() + 10);
    // The entry is now ten pixels taller than the font, so text aligned to the top leaves the
    // lowest row untouched; the assertion stops at the first column there that is not background.
    const QImage tall = shown.Grab();
    const QRect tallEntry = shown.EntryRect(0);
    for (int x = tallEntry.left(); x <= tallEntry.right(); ++x)
        ASSERT_EQ(tall.pixelColor(x, tallEntry.bottom()), Background) << x;
}

// Only A to Z and the Cyrillic range U+0410 to U+042F count as capitals. Their neighbours '@' and
// '[' do not, and neither do lower-case letters, digits, Ё (U+0401), U+040F or accented Latin
// capitals such as É and À.
TEST(ControlsGradientListBox, IsUpperChar)
{
    for (char32_t c : {U'A', U'M', U'Z', U'\u0410', U'\u0416', U'\u042F'})
        EXPECT_TRUE(IsUpperChar(c)) << static_cast<unsigned>(c);
    for (char32_t c : {U'@', U'[', U'a', U'z', U'0', U'\u0401', U'\u040F', U'\u0430', U'\u044F', U'\u00C9', U'\u00C0'})
        EXPECT_FALSE(IsUpperChar(c)) << static_cast<unsigned>(c);
}

// A white RGB32 image, so any pixel a gradient leaves untouched reads back as white.
QImage Canvas(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

TEST(ControlsGradientListBox, DrawGradientSegments)
{
    const QColor c0(0, 0, 0), c1(100, 200, 50), c2(250, 0, 100);
    // Three colours over 10 rows: segment 0 is rows 0..5, segment 1 rows 5..9.
    QImage image = Canvas({4, 12});
    {
        QPainter painter(&image);
        const QColor colours[] = {c0, c1, c2};
        // The rectangle covers rows 1 to 10: ten rows split into two segments of five. Row 1 is
        // c0, row 6 begins c1 and row 10, the last, is c2, while rows 0 and 11 outside the
        // rectangle stay white.
        DrawGradient(painter, QRect(0, 1, 4, 10), false, colours);
    }
    EXPECT_EQ(image.pixelColor(2, 0), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(2, 1), c0);
    EXPECT_EQ(image.pixelColor(2, 1 + 5), c1);
    EXPECT_EQ(image.pixelColor(2, 1 + 9), c2);
    EXPECT_EQ(image.pixelColor(2, 11), QColor(Qt::white));
    // A vertical gradient paints each row in a single colour, so both ends of row 4 match.
    EXPECT_EQ(image.pixelColor(0, 1 + 3), image.pixelColor(3, 1 + 3)); // whole rows

    // Horizontal: columns from the first colour to the last.
    image = Canvas({7, 2});
    {
        QPainter painter(&image);
        const QColor colours[] = {c0, c2};
        // Columns 1 to 5 run from c0 at the left to c2 at the rightmost column, and column 6, past
        // the rectangle, stays white.
        DrawGradient(painter, QRect(1, 0, 5, 2), true, colours);
    }
    EXPECT_EQ(image.pixelColor(1, 1), c0);
    EXPECT_EQ(image.pixelColor(5, 1), c2);
    EXPECT_EQ(image.pixelColor(6, 1), QColor(Qt::white));
}

TEST(ControlsGradientListBox, DrawGradientShortExtents)
{
    // Red-only colours from 10 to 50 make every expected row distinct.
    const QColor c[] = {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}, {50, 0, 0}};
    struct Case {
        int extent;
        std::size_t colours;
        std::vector<QColor> rows;
    };
    // Each case has fewer rows than the gradient has segments; rows lists the colour of each
    // painted row, starting at canvas row 2. Extent 0 paints nothing, and its empty list is never
    // indexed because the range check before it fails.
    const std::vector<Case> cases = {
        {1, 2, {c[0]}},             // a single row: the segment's first colour
        {2, 5, {c[3], c[4]}},       // segments of no length, then the last over both rows
        {3, 5, {c[0], c[1], c[2]}}, // segments rounded past the end stay inside
        {0, 2, {}},
    };
    for (const Case &k : cases) {
        QImage image = Canvas({3, 8});
        {
            QPainter painter(&image);
            // std::span passes only the first k.colours entries of the array.
            DrawGradient(painter, QRect(0, 2, 3, k.extent), false, std::span(c, k.colours));
        }
        for (int y = 0; y < 8; ++y) {
            // Canvas row y maps to gradient row y − 2, and rows outside 0 to extent − 1 must stay
            // white.
            const int row = y - 2;
            const QColor expected = row >= 0 && row < k.extent ? k.rows[static_cast<std::size_t>(row)]
                                                               : QColor(Qt::white);
            EXPECT_EQ(image.pixelColor(1, y), expected) << "extent " << k.extent << " row " << row;
        }
    }
}

TEST(ControlsGradientListBox, DrawGradientNeedsTwoColours)
{
    // A single colour and an empty list both throw EMathError before anything is painted, so the
    // image still equals its earlier copy.
    QImage image = Canvas({4, 4});
    const QImage before = image;
    QPainter painter(&image);
    const QColor one[] = {Qt::red};
    try {
        DrawGradient(painter, QRect(0, 0, 4, 4), false, one);
        FAIL() << "no error";
    } catch (const EMathError &error) {
        EXPECT_STREQ(error.what(), "Es mussen mindestens zwei Farben angegeben werden.");
    }
    EXPECT_THROW(DrawGradient(painter, QRect(0, 0, 4, 4), true, {}), EMathError);
    // The painter is ended before the comparison, so the image is no longer being painted on when
    // it is read.
    painter.end();
    EXPECT_EQ(image, before);
}

// Sends one key press straight to the list with a chosen timestamp; the type-ahead pause is judged
// from these timestamps, so the test does not really wait.
void Type(TGradientListBox &list, Qt::Key key, const QString &text, quint64 time)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    press.setTimestamp(time);
    QApplication::sendEvent(&list, &press);
}

// Type-ahead compares the typed prefix with entries regardless of case and selects the first
// match. From 1300 to 1799 is 499 ms, so 'A' extends the prefix to 'bea'; from 1799 to 2299 is 500
// ms, so 'P' starts over.
TEST(ControlsGradientListBox, TypeAhead)
{
    ShownList shown({"Apple", "apricot", "Banana", "berry", "Cherry", "Жук"});
    TGradientListBox &list = shown.list;
    Type(list, Qt::Key_B, "b", 1000);
    EXPECT_EQ(list.ItemIndex(), 2);
    Type(list, Qt::Key_E, "e", 1100); // "be"
    EXPECT_EQ(list.ItemIndex(), 3);
    Type(list, Qt::Key_X, "x", 1200); // "bex": no entry, no click
    EXPECT_EQ(list.ItemIndex(), 3);
    Type(list, Qt::Key_Backspace, "\b", 1300); // back to "be"
    EXPECT_EQ(list.ItemIndex(), 3);
    Type(list, Qt::Key_A, "A", 1799); // "bea": no entry
    Type(list, Qt::Key_P, "P", 2299); // a pause of 500 ms starts again: "p"
    EXPECT_EQ(list.ItemIndex(), 3);
    Type(list, Qt::Key_A, "a", 2300); // "pa": none either
    Type(list, Qt::Key_A, "a", 2800); // "a": the first entry, in any case
    EXPECT_EQ(list.ItemIndex(), 0);
    Type(list, Qt::Key_P, "p", 2900); // "ap": the same entry, reported again
    Type(list, Qt::Key_R, "r", 3000); // "apr"
    EXPECT_EQ(list.ItemIndex(), 1);
    // Key_unknown with the text 'ж' shows that matching uses the event's text, and the lower-case
    // letter finds 'Жук'.
    Type(list, Qt::Key_unknown, QString::fromUtf8("ж"), 4000); // Cyrillic, any case
    EXPECT_EQ(list.ItemIndex(), 5);
    // Backspacing to an empty prefix selects the first entry and reports a click; a prefix with no
    // match reports none.
    Type(list, Qt::Key_Backspace, "\b", 4100); // empty prefix: the first entry
    EXPECT_EQ(list.ItemIndex(), 0);
    EXPECT_EQ(shown.clicks, (std::vector<int>{2, 3, 3, 0, 0, 1, 5, 0}));

    list.SetAutoComplete(false);
    // With AutoComplete off, typing moves nothing and the selection stays at entry 0.
    Type(list, Qt::Key_C, "c", 9000);
    EXPECT_EQ(list.ItemIndex(), 0);
}

TEST(ControlsGradientListBox, MouseSelectionAndClicks)
{
    ShownList shown({"zero", "one", "two", "three"});
    TGradientListBox &list = shown.list;
    QWidget *viewport = list.viewport();
    std::vector<TMouseButton> downs;
    list.OnMouseDown = [&](QObject *, TMouseButton button, TShiftState, int, int) { downs.push_back(button); };
    int doubleClicks = 0;
    list.OnDblClick = [&](QObject *) { ++doubleClicks; };

    // Each left press on an entry reports a click, even when the entry is already selected or
    // Control is held. A right press and a press below the last entry select nothing and report no
    // click, yet both still reach OnMouseDown.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, shown.EntryCentre(2));
    EXPECT_EQ(list.ItemIndex(), 2);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, shown.EntryCentre(2));                  // again: again a click
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, shown.EntryCentre(2)); // stays selected
    EXPECT_EQ(list.ItemIndex(), 2);
    QTest::mouseClick(viewport, Qt::RightButton, {}, shown.EntryCentre(3)); // the right button selects nothing
    EXPECT_EQ(list.ItemIndex(), 2);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(10, viewport->height() - 2)); // below the entries
    EXPECT_EQ(list.ItemIndex(), 2);
    EXPECT_EQ(shown.clicks, (std::vector<int>{2, 2, 2}));

    // A double click: press, release, the double click itself, release.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, shown.EntryCentre(1));
    // The seven downs are the five presses above, the click on entry 1 and one more from the
    // double click.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, shown.EntryCentre(1));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, shown.EntryCentre(1));
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(downs, (std::vector<TMouseButton>{mbLeft, mbLeft, mbLeft, mbRight, mbLeft, mbLeft, mbLeft}));
}

TEST(ControlsGradientListBox, KeyboardSelection)
{
    std::vector<std::string> entries;
    // Forty entries in a list 150 pixels high need the vertical scroll bar, so End and PageDown
    // exercise scrolling.
    for (int i = 0; i < 40; ++i)
        entries.push_back("entry " + std::to_string(i));
    ShownList shown(entries);
    TGradientListBox &list = shown.list;
    list.SetItemIndex(5);
    // Setting ItemIndex from code reports no click. Each key that moves the selection reports one,
    // and Down at the last entry neither moves nor reports.
    EXPECT_TRUE(shown.clicks.empty()); // selecting from code is no click
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.ItemIndex(), 6);
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(list.ItemIndex(), 5);
    QTest::keyClick(&list, Qt::Key_End);
    EXPECT_EQ(list.ItemIndex(), 39);
    EXPECT_TRUE(list.verticalScrollBar()->isVisible());
    EXPECT_TRUE(list.viewport()->rect().contains(shown.EntryRect(39))); // scrolled into view
    QTest::keyClick(&list, Qt::Key_Down);                               // nothing below: no change, no click
    QTest::keyClick(&list, Qt::Key_Home);
    EXPECT_EQ(list.ItemIndex(), 0);
    QTest::keyClick(&list, Qt::Key_PageDown);
    // The index PageDown reaches depends on how many entries fit, so the test asks only for more
    // than one step.
    const int paged = list.ItemIndex();
    EXPECT_GT(paged, 1);
    EXPECT_EQ(shown.clicks, (std::vector<int>{6, 5, 39, 0, paged}));

    // A key consumed in OnKeyDown moves nothing.
    list.OnKeyDown = [](QObject *, int &key, TShiftState) {
        // OnKeyDown receives the key by reference, and setting it to 0 consumes the key, so the
        // Down press that follows changes nothing.
        if (key == Qt::Key_Down)
            key = 0;
    };
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.ItemIndex(), paged);
}

TEST(ControlsGradientListBox, EntriesAreUtf8)
{
    TGradientListBox list;
    list.AddItem("Жук");
    list.AddItem("b");
    list.InsertItem(0, "a");
    // Indices out of range are ignored or answered with nothing: deleting entry 7 has no effect,
    // Item(5) returns an empty string and SetItemIndex(99) clears the selection to −1.
    list.DeleteItem(7); // no such entry
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Item(0), "a");
    EXPECT_EQ(list.Item(1), "Жук");
    EXPECT_EQ(list.Item(5), "");
    list.SetItemIndex(2);
    // Deleting an entry above the selection moves the selected index down with it, from 2 to 1.
    list.DeleteItem(0);
    EXPECT_EQ(list.ItemIndex(), 1);
    list.SetItemIndex(99);
    EXPECT_EQ(list.ItemIndex(), -1);
    list.ClearItems();
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
} // namespace olvex::controls

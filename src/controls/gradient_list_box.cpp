/*
 * Draws a list box's entries itself. The Delegate sends each entry's painting to PaintItem, which
 * sets the painter's clip, font, brush and pen for the entry's state, exposes the painter as
 * Canvas() and calls DrawItem. DrawItem runs OnDrawItem, paints the background (plain, a gradient
 * from DrawGradient, or a fill with a frame) and then draws the text one character at a time. The
 * key and mouse overrides pass events to QListWidget, report a change of the selected index as
 * Click, and raise the control events. Typed characters go to TypeAhead, which takes the place of
 * the view's built-in keyboard search.
 */
#include "controls/gradient_list_box.h"

#include <QAbstractItemDelegate>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <chrono>

#include "controls/rounding.h"
#include "platform/handler_guard.h"

namespace olvex::controls {

using platform::RunGuarded;

namespace {

// Characters typed closer together than this extend the type-ahead prefix.
constexpr quint64 TypeAheadPause = 500; // ms

// Milliseconds on the steady clock, which never goes back. Type-ahead uses it when a key event
// carries no timestamp.
quint64 MonotonicMilliseconds()
{
    using namespace std::chrono;
    return static_cast<quint64>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// A 1-pixel frame just inside `rect`.
void FrameRect(QPainter &canvas, const QRect &rect, const QColor &colour)
{
    // QRect's bottom() and right() are the last row and column inside the rectangle (top + height
    // - 1), so all four lines stay within it. For example, a 10x4 rect at (0,0) gets rows 0 and 3
    // and columns 0 and 9.
    canvas.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), colour);
    canvas.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), colour);
    canvas.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), colour);
    canvas.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), colour);
}

// Linear interpolation of one colour channel, truncated toward zero. For example, from 255 to 0 at
// fraction 0.5 gives -127.5 + 255 = 127.5, which becomes 127.
int Channel(int from, int to, double fraction)
{
    return static_cast<int>((to - from) * fraction + from); // truncated
}

} // namespace

bool IsUpperChar(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'\u0410' && c <= U'\u042F'); }

void DrawGradient(QPainter &Canvas, const QRect &Rect, bool Horizontal, std::span<const QColor> Colours)
{
    // With n colours there are n - 1 segments, each running from one colour to the next.
    const int segments = static_cast<int>(Colours.size()) - 1;
    if (segments < 1)
        throw EMathError("Es mussen mindestens zwei Farben angegeben werden.");
    const int extent = Horizontal ? Rect.width() : Rect.height();
    const int segment = static_cast<int>(RoundedQuotient(extent, segments));
    for (int i = 0; i < segments; ++i) {
        const QColor &from = Colours[static_cast<std::size_t>(i)];
        const QColor &to = Colours[static_cast<std::size_t>(i) + 1];
        // A segment ends on the first line of the next one, in the next
        // colour; the last ends on the last line.
        const int last = i == segments - 1 ? extent - i * segment - 1 : segment;
        for (int r = 0; r <= last; ++r) {
            const int pos = i * segment + r;
            if (pos >= extent) // short extents round the segments past the end
                break;
            // A segment of a single line has no fraction: its first colour.
            const double fraction = last == 0 ? 0.0 : static_cast<double>(r) / last;
            // QColor(r, g, b) is opaque, so the gradient ignores the alpha of the given colours.
            const QColor colour(Channel(from.red(), to.red(), fraction), Channel(from.green(), to.green(), fraction),
                                Channel(from.blue(), to.blue(), fraction));
            if (Horizontal)
                Canvas.fillRect(QRect(Rect.left() + pos, Rect.top(), 1, Rect.height()), colour);
            else
                Canvas.fillRect(QRect(Rect.left(), Rect.top() + pos, Rect.width(), 1), colour);
        }
    }
}

// Hands every entry to the list box's own drawing, at its fixed height.
class TGradientListBox::Delegate : public QAbstractItemDelegate {
public:
    // The box is the delegate's QObject parent, which deletes it with the box.
    explicit Delegate(TGradientListBox *box) : QAbstractItemDelegate(box), box_(box) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        TOwnerDrawState state;
        // Only the selected and focused view states reach the drawing code. All other style state
        // is dropped.
        state.setFlag(odSelected, option.state.testFlag(QStyle::State_Selected));
        state.setFlag(odFocused, option.state.testFlag(QStyle::State_HasFocus));
        box_->PaintItem(*painter, option.rect, index.row(), state);
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // Only the height matters here. It is read from itemHeight_ at each layout, so
        // SetItemHeight takes effect once the items are laid out again.
        return QSize(1, box_->itemHeight_);
    }

private:
    TGradientListBox *box_;
};

TGradientListBox::TGradientListBox(QWidget *parent)
    : QListWidget(parent), TControlEvents(this, false), itemHeight_(fontMetrics().height())
{
    setItemDelegate(new Delegate(this));
    // This matches the delegate, whose size hint is the same for every index.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

TGradientListBox::~TGradientListBox() = default;

// ---------------------------------------------------------------- properties

void TGradientListBox::Repaint() { viewport()->update(); }

void TGradientListBox::SetUseGradient(bool useGradient)
{
    useGradient_ = useGradient;
    Repaint();
}

void TGradientListBox::SetItemBorderColor(TColor colour)
{
    itemBorderColor_ = colour;
    Repaint();
}

void TGradientListBox::SetItemSelectedColor(TColor colour)
{
    itemSelectedColor_ = colour;
    Repaint();
}

void TGradientListBox::SetUpperCharColor(TColor colour)
{
    upperCharColor_ = colour;
    Repaint();
}

void TGradientListBox::SetItemHeight(int height)
{
    if (height < 1)
        return;
    itemHeight_ = height;
    // This makes the view ask the delegate for sizes again. Without it, rows would keep their old
    // height.
    doItemsLayout();
    Repaint();
}

// ------------------------------------------------------------------- entries

std::string TGradientListBox::Item(int index) const
{
    const QListWidgetItem *entry = item(index);
    return entry ? entry->text().toStdString() : std::string();
}

void TGradientListBox::AddItem(const std::string &text) { addItem(QString::fromStdString(text)); }

void TGradientListBox::InsertItem(int index, const std::string &text)
{
    insertItem(index, QString::fromStdString(text));
}

void TGradientListBox::DeleteItem(int index) { delete takeItem(index); }

int TGradientListBox::ItemIndex() const
{
    const QListWidgetItem *current = currentItem();
    // The current item can exist without being selected, for example after clearSelection, so both
    // conditions are checked.
    return current && current->isSelected() ? currentRow() : -1;
}

void TGradientListBox::SetItemIndex(int index)
{
    if (index < 0 || index >= count()) {
        clearSelection();
        // Clearing the current index as well makes ItemIndex return -1.
        setCurrentIndex(QModelIndex());
        return;
    }
    // ClearAndSelect leaves exactly this entry selected.
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item(index));
}

// ------------------------------------------------------------------- drawing

void TGradientListBox::PaintItem(QPainter &painter, const QRect &rect, int index, TOwnerDrawState state)
{
    // The painter's state is saved around the whole entry and restored even when the guarded body
    // ends early. canvas_ is non-null only between these two points.
    painter.save();
    canvas_ = &painter;
    RunGuarded([&] {
        // Intersecting with the entry's rect keeps the handler's drawing and the text out of the
        // neighbouring rows.
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.setFont(font());
        const bool selected = state.testFlag(odSelected);
        painter.setBrush(palette().color(QPalette::Active, selected ? QPalette::Highlight : QPalette::Base));
        painter.setPen(palette().color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text));
        DrawItem(index, rect, state);
        // The focus frame is drawn after DrawItem, so it lies on top of the background and text.
        if (state.testFlag(odFocused)) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = rect;
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    });
    canvas_ = nullptr;
    painter.restore();
}

void TGradientListBox::DrawItem(int Index, const QRect &Rect, TOwnerDrawState State)
{
    QPainter &canvas = *canvas_;
    // The standard drawing of an entry (its background and plain text) is
    // covered entirely by what follows, so only a handler's drawing is run.
    if (OnDrawItem)
        OnDrawItem(this, Index, Rect, State);
    const QColor fontColour = canvas.pen().color();
    const QColor background = canvas.brush().color();

    if (!State.testFlag(odSelected)) {
        canvas.fillRect(Rect, background);
    } else if (useGradient_) {
        const QColor colours[] = {ColorToQColor(itemSelectedColor_, palette()),
                                  ColorToQColor(itemBorderColor_, palette())};
        DrawGradient(canvas, Rect, false, colours);
    } else {
        canvas.fillRect(Rect, ColorToQColor(itemSelectedColor_, palette()));
        FrameRect(canvas, Rect, ColorToQColor(itemBorderColor_, palette()));
    }

    // One character at a time from the top left, so that each capital can
    // take its own colour.
    const QFontMetrics metrics(canvas.font());
    const QColor upperColour = ColorToQColor(upperCharColor_, palette());
    // The text starts 2 pixels in from the left, on the baseline one ascent below the top.
    QPoint at(Rect.left() + 2, Rect.top() + metrics.ascent());
    // toUcs4 joins surrogate pairs, so a character outside the Basic Multilingual Plane is drawn
    // as one glyph.
    for (const char32_t c : item(Index)->text().toUcs4()) {
        const QString glyph = QString::fromUcs4(&c, 1);
        canvas.setPen(IsUpperChar(c) ? upperColour : fontColour);
        canvas.drawText(at, glyph);
        // Each glyph moves the pen by its own advance, so neighbouring characters are never shaped
        // together.
        at.rx() += metrics.horizontalAdvance(glyph);
    }
}

// ------------------------------------------------------------------ keyboard

void TGradientListBox::keyPressEvent(QKeyEvent *event)
{
    RunGuarded([&] {
        // A zero from RaiseKeyDown keeps the key from the list's own navigation and accepts the
        // event. Any other value lets the base class move the selection.
        if (RaiseKeyDown(*event) != 0) {
            const int before = ItemIndex();
            QListWidget::keyPressEvent(event);
            // Only a change of the selected entry is reported as a click.
            if (ItemIndex() != before)
                Click();
        } else {
            event->accept();
        }
        const char32_t typed = RaiseKeyPress(*event);
        if (typed != 0 && autoComplete_)
            TypeAhead(typed, event->timestamp() != 0 ? event->timestamp() : MonotonicMilliseconds());
    });
}

void TGradientListBox::keyReleaseEvent(QKeyEvent *event)
{
    RunGuarded([&] { RaiseKeyUp(*event); });
    // The base handler runs outside the guard, after the key-up event.
    QListWidget::keyReleaseEvent(event);
}

void TGradientListBox::TypeAhead(char32_t key, quint64 time)
{
    // A first character, or a gap of 500 ms or more, starts a new prefix. For example, keys at
    // 1000 and 1300 build "ab", and one at 1900 starts over. If the time goes backwards, the
    // unsigned difference wraps to a large value and also restarts the prefix.
    if (!lastTyped_ || time - *lastTyped_ >= TypeAheadPause)
        prefix_.clear();
    lastTyped_ = time;
    if (key == U'\b') {
        if (!prefix_.isEmpty())
            prefix_.chop(prefix_.size() >= 2 && prefix_.back().isLowSurrogate() ? 2 : 1);
    } else {
        prefix_ += QString::fromUcs4(&key, 1);
    }
    if (prefix_.isEmpty()) {
        // An emptied prefix selects the first entry. With no entries, SetItemIndex(0) clears the
        // selection instead.
        SetItemIndex(0);
        Click();
        return;
    }
    // Entries are scanned in order and the first match wins. With no match, the selection stays
    // and the prefix keeps growing.
    for (int i = 0; i < count(); ++i) {
        if (item(i)->text().startsWith(prefix_, Qt::CaseInsensitive)) {
            SetItemIndex(i);
            Click();
            return;
        }
    }
}

// Left empty so that QAbstractItemView's own search does not also move the selection.
void TGradientListBox::keyboardSearch(const QString &)
{
    // Type-ahead is TypeAhead's, with its own pause and Backspace.
}

// --------------------------------------------------------------------- mouse

QItemSelectionModel::SelectionFlags TGradientListBox::selectionCommand(const QModelIndex &index,
                                                                       const QEvent *event) const
{
    // A single-selection list keeps its selection when clicked with Ctrl.
    const auto command = QListWidget::selectionCommand(index, event);
    // NoUpdate leaves the selection as it was, instead of letting the click deselect the entry.
    if (selectionMode() == QAbstractItemView::SingleSelection && command.testFlag(QItemSelectionModel::Deselect))
        return QItemSelectionModel::NoUpdate;
    return command;
}

void TGradientListBox::mousePressEvent(QMouseEvent *event)
{
    RunGuarded([&] {
        // Only the left button selects, and only on an entry: a press below
        // the entries keeps the selection. A press on an entry is reported
        // as a click even when the entry was selected already.
        if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid()) {
            QListWidget::mousePressEvent(event);
            Click();
        }
        // Raised for every button and position, after any selection change.
        RaiseMousePress(*event, false);
    });
}

void TGradientListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    RunGuarded([&] {
        // The base handler is never called, so a double click changes no selection beyond what its
        // first press did.
        if (event->button() == Qt::LeftButton)
            DblClick();
        RaiseMousePress(*event, true);
    });
}

void TGradientListBox::mouseMoveEvent(QMouseEvent *event)
{
    RunGuarded([&] {
        // Dragging the selection along the entries; off them it stays.
        if (indexAt(event->position().toPoint()).isValid()) {
            const int before = ItemIndex();
            QListWidget::mouseMoveEvent(event);
            if (ItemIndex() != before)
                Click();
        }
        RaiseMouseMove(*event);
    });
}

void TGradientListBox::mouseReleaseEvent(QMouseEvent *event)
{
    RunGuarded([&] {
        QListWidget::mouseReleaseEvent(event);
        // The flag tells whether the release lies inside the viewport.
        RaiseMouseRelease(*event, viewport()->rect().contains(event->position().toPoint()));
    });
}

void TGradientListBox::focusInEvent(QFocusEvent *event)
{
    // The base class takes focus first, so DoEnter runs when the view already has focus.
    QListWidget::focusInEvent(event);
    RunGuarded([&] { DoEnter(); });
}

void TGradientListBox::focusOutEvent(QFocusEvent *event)
{
    QListWidget::focusOutEvent(event);
    // Likewise, DoExit runs after the view has lost focus.
    RunGuarded([&] { DoExit(); });
}

} // namespace olvex::controls

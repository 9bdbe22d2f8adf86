// TGradientListBox: a list box that draws its own entries: the selected entry
// on a two-colour vertical gradient (or a filled box with a coloured frame),
// and each entry's text one character at a time, capitals in a colour of their
// own. Everything else is the standard list box: mouse and keyboard
// selection, a selection change by the user reported as a click, the scroll
// bar, and type-ahead.
//
// Also here: DrawGradient, the general gradient routine, and IsUpperChar.
#pragma once

#include <QFlags>
#include <QListWidget>
#include <QString>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "controls/color.h"
#include "controls/control_events.h"

class QPainter;

namespace olvex::controls {

// An arithmetic error raised by the drawing routines.
class EMathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True for the capital letters that draw in UpperCharColor: the Latin A to Z
// and the Cyrillic А to Я (U+0410 to U+042F). Ё and all else are not.
bool IsUpperChar(char32_t c);

// Fills `Rect` with a linear gradient through `Colours`, left to right when
// `Horizontal`, else top to bottom, one 1-pixel line per step; the colours
// share the extent in equal segments. Raises EMathError ("Es mussen
// mindestens zwei Farben angegeben werden.") for fewer than two colours,
// drawing nothing. Nothing is drawn outside `Rect`.
void DrawGradient(QPainter &Canvas, const QRect &Rect, bool Horizontal, std::span<const QColor> Colours);

enum TOwnerDrawFlag : unsigned { odSelected = 0x1, odFocused = 0x2 };
using TOwnerDrawState = QFlags<TOwnerDrawFlag>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TOwnerDrawState)

using TDrawItemEvent = std::function<void(QObject *Control, int Index, const QRect &Rect, TOwnerDrawState State)>;

class TGradientListBox : public QListWidget, public TControlEvents {
public:
    explicit TGradientListBox(QWidget *parent = nullptr);
    ~TGradientListBox() override;

    // Writing any of the four repaints the whole list.
    bool UseGradient() const { return useGradient_; }
    void SetUseGradient(bool useGradient);
    // The second gradient colour, or the frame of the selected entry.
    TColor ItemBorderColor() const { return itemBorderColor_; }
    void SetItemBorderColor(TColor colour);
    // The first gradient colour, or the fill of the selected entry.
    TColor ItemSelectedColor() const { return itemSelectedColor_; }
    void SetItemSelectedColor(TColor colour);
    TColor UpperCharColor() const { return upperCharColor_; }
    void SetUpperCharColor(TColor colour);

    // The height of every entry; a value below 1 is ignored. The font's line
    // height until set.
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height);

    // Type-ahead: characters typed less than 500 ms apart build a prefix, and
    // the first entry beginning with it (in any case) is selected.
    bool AutoComplete() const { return autoComplete_; }
    void SetAutoComplete(bool autoComplete) { autoComplete_ = autoComplete; }

    // The entries, UTF-8.
    int Count() const { return count(); }
    std::string Item(int index) const;
    void AddItem(const std::string &text);
    void InsertItem(int index, const std::string &text);
    void DeleteItem(int index);
    void ClearItems() { clear(); }

    // The selected entry, -1 for none. Setting an index outside the entries
    // clears the selection; setting one scrolls it into view. Neither is a
    // click.
    int ItemIndex() const;
    void SetItemIndex(int index);

    // The painter of the entry being drawn, null otherwise: OnDrawItem draws
    // with it.
    QPainter *Canvas() const { return canvas_; }

    TDrawItemEvent OnDrawItem;

protected:
    // Draws entry `Index` into `Rect` on Canvas(), whose font, brush (the
    // background) and pen (the text colour) are set for the entry's state.
    virtual void DrawItem(int Index, const QRect &Rect, TOwnerDrawState State);

    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyboardSearch(const QString &search) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index, const QEvent *event) const override;

private:
    class Delegate;

    void PaintItem(QPainter &painter, const QRect &rect, int index, TOwnerDrawState state);
    void TypeAhead(char32_t key, quint64 time);
    void Repaint();

    bool useGradient_ = false;
    TColor itemBorderColor_ = 0x004080FF;
    TColor itemSelectedColor_ = 0x00C1D6FF;
    TColor upperCharColor_ = clMaroon;
    int itemHeight_;
    bool autoComplete_ = true;
    QString prefix_;                   // the type-ahead prefix so far
    std::optional<quint64> lastTyped_; // when its last character came, ms
    QPainter *canvas_ = nullptr;
};

} // namespace olvex::controls

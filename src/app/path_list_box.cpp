/*
 * Keeps each path as raw bytes in the item's data under PathRole, and shows a readable version
 * only as the item's text. Path and Paths read the bytes back by row, and ItemIndex treats an
 * entry as chosen only when it is both current and selected.
 */
#include "app/path_list_box.h"

namespace olvex::app {

namespace {

constexpr int PathRole = Qt::UserRole;

} // namespace

TPathListBox::TPathListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every entry is one line of text: the list need not measure each of
    // thousands of paths to lay them out.
    setUniformItemSizes(true);
}

std::string TPathListBox::Path(int index) const
{
    const QListWidgetItem *entry = item(index);
    // An index with no item yields an empty string.
    return entry ? entry->data(PathRole).toByteArray().toStdString() : std::string();
}

void TPathListBox::AddPath(const std::string &path)
{
    // The text is decoded as UTF-8 for display only and may not match the bytes stored below.
    auto *entry = new QListWidgetItem(QString::fromStdString(path));
    entry->setData(PathRole, QByteArray::fromStdString(path));
    addItem(entry);
}

// An index out of range makes takeItem return null, and deleting null does nothing.
void TPathListBox::DeletePath(int index) { delete takeItem(index); }

std::vector<std::string> TPathListBox::Paths() const
{
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(count()));
    for (int i = 0; i < count(); ++i)
        paths.push_back(Path(i));
    return paths;
}

void TPathListBox::SetPaths(const std::vector<std::string> &paths)
{
    clear();
    for (const std::string &path : paths)
        AddPath(path);
}

int TPathListBox::ItemIndex() const
{
    const QListWidgetItem *current = currentItem();
    // A current row can exist with nothing selected, so both conditions are required.
    return current && current->isSelected() ? currentRow() : -1;
}

void TPathListBox::SetItemIndex(int index)
{
    if (index < 0 || index >= count()) {
        clearSelection();
        // The current index is reset as well, so ItemIndex keeps returning -1.
        setCurrentIndex(QModelIndex());
        return;
    }
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

} // namespace olvex::app

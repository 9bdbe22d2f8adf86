/*
 * Shows a single-selection tree of folders, topped by the desktop folder or, failing that, the
 * home folder. The constructor only records that top folder's path in local 8-bit encoding.
 * ReadFolders builds the file-system model on the first showEvent, SelectedPath or IndexOf call,
 * and later calls return at once. The view's root is the top folder's parent, and HideAllButTheTop
 * hides every sibling there, both at set-up and whenever the model inserts rows under that root.
 * Paths cross between std::string and QString through QFile's encodeName and decodeName.
 */
#include "app/folder_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMouseEvent>
#include <QStandardPaths>

#include "app/local_paths.h"

namespace olvex::app {

namespace {

QString TopFolder()
{
    // An empty location or one that is not an existing folder falls back to the home folder;
    // canonicalPath resolves symbolic links and "." or ".." parts.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        return QDir(desktop).canonicalPath();
    return QDir::home().canonicalPath();
}

} // namespace

TFolderTree::TFolderTree(QWidget *parent) : QTreeView(parent)
{
    root_ = QFile::encodeName(TopFolder()).toStdString();
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(19);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TFolderTree::ReadFolders()
{
    // Runs once: a model already set means the folders are read.
    if (folders_ != nullptr)
        return;
    const QString top = QFile::decodeName(root_.c_str());
    folders_ = new QFileSystemModel(this);
    folders_->setOption(QFileSystemModel::DontWatchForChanges);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    setModel(folders_);
    // The tree starts at the top folder's parent and shows the top folder
    // alone there: its siblings are hidden as the parent is read.
    const QModelIndex topIndex = folders_->index(top);
    // The model reads the parent, so the top folder appears as one of that parent's rows.
    folders_->setRootPath(QFileInfo(top).path());
    setRootIndex(topIndex.parent());
    // The model can add rows under the root after set-up, so later siblings are hidden as they
    // arrive.
    connect(folders_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &parent, int first, int last) {
        if (parent == rootIndex())
            HideAllButTheTop(first, last);
    });
    // With no rows yet, last is -1 and nothing is hidden here.
    HideAllButTheTop(0, folders_->rowCount(rootIndex()) - 1);
    // Only the name column stays.
    for (int column = 1; column < folders_->columnCount(); ++column)
        hideColumn(column);
    expand(topIndex);
    setCurrentIndex(topIndex);
}

void TFolderTree::HideAllButTheTop(int first, int last)
{
    const QString top = QFile::decodeName(root_.c_str());
    for (int row = first; row <= last; ++row)
        setRowHidden(row, rootIndex(), folders_->filePath(folders_->index(row, 0, rootIndex())) != top);
}

std::string TFolderTree::SelectedPath()
{
    ReadFolders();
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return {};
    return LocalPathOf(folders_->filePath(selected.first()));
}

QModelIndex TFolderTree::IndexOf(const std::string &path)
{
    ReadFolders();
    return folders_->index(QFile::decodeName(path.c_str()));
}

void TFolderTree::showEvent(QShowEvent *event)
{
    ReadFolders();
    QTreeView::showEvent(event);
}

void TFolderTree::mousePressEvent(QMouseEvent *event)
{
    // A right click selects as a left click does.
    if (event->button() == Qt::RightButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            setCurrentIndex(index);
        // Accepted and returned, so the base class never sees the right press.
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

} // namespace olvex::app

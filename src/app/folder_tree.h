// The folder-scan window's tree of folders: the user's desktop folder at the
// top, folders only, each with its icon, one selected at a time. It reads
// each folder when it is first expanded and does not follow later changes
// on disk.
//
// Thread: the GUI thread.
#pragma once

#include <QTreeView>
#include <string>

class QFileSystemModel;

namespace olvex::app {

class TFolderTree : public QTreeView {
    Q_OBJECT

public:
    explicit TFolderTree(QWidget *parent = nullptr);

    // The folder at the top: the desktop folder, or the home folder where
    // the desktop has no folder of its own.
    const std::string &Root() const { return root_; }
    // The selected folder's full path; empty when nothing is selected.
    std::string SelectedPath() const;
    // The tree's index of `path` (invalid for a path outside the tree).
    QModelIndex IndexOf(const std::string &path) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void HideAllButTheTop(int first, int last);

    std::string root_;
    QFileSystemModel *folders_;
};

} // namespace olvex::app

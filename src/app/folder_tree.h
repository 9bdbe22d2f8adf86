// The folder-scan window's tree of folders: the user's desktop folder at the
// top, folders only, each with its icon, one selected at a time. It reads
// each folder when it is first expanded and does not follow later changes
// on disk. The folders are first read when the tree is first shown or asked
// for a folder: a session that never scans a folder never pays for them.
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
    // The selected folder's full path; empty when nothing is selected. The
    // top folder is selected until the user selects another.
    std::string SelectedPath();
    // The tree's index of `path` (invalid for a path outside the tree).
    QModelIndex IndexOf(const std::string &path);

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Sets up the folders and selects the top folder, on the first call.
    void ReadFolders();
    void HideAllButTheTop(int first, int last);

    std::string root_;
    QFileSystemModel *folders_ = nullptr;
};

} // namespace olvex::app

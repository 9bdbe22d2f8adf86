// TPathListBox: the hidden list box `L` that holds the full path of each
// playlist entry, index for index with the display list. A path is kept
// byte for byte (file names need not be valid UTF-8); the entry's text
// shows it for reading only.
#pragma once

#include <QListWidget>
#include <string>
#include <vector>

namespace olvex::app {

class TPathListBox : public QListWidget {
public:
    explicit TPathListBox(QWidget *parent = nullptr);

    int Count() const { return count(); }
    std::string Path(int index) const;
    void AddPath(const std::string &path);
    void DeletePath(int index);
    void ClearPaths() { clear(); }

    std::vector<std::string> Paths() const;
    // Replaces every entry; no entry is selected afterwards.
    void SetPaths(const std::vector<std::string> &paths);

    // The selected entry, -1 for none; an index outside the entries clears
    // the selection.
    int ItemIndex() const;
    void SetItemIndex(int index);
};

} // namespace olvex::app

// ScanWindow: the folder-scan window, a small tool window created hidden
// right after the player window. Its button scans the folder chosen in its
// tree into the playlist. It is not modal, and closing it only hides it.
//
// Thread: the GUI thread.
#pragma once

#include <QWidget>
#include <string>

class QPushButton;

namespace olvex::app {

class PlayerCommands;
class TFolderTree;

class ScanWindow : public QWidget {
    Q_OBJECT
    // Other programs know the window by this class.
    Q_CLASSINFO("WindowClass", "TForm2")

public:
    explicit ScanWindow(PlayerCommands &commands);

    // Scans the folder `selected` (with a trailing "/") into the playlist and
    // hides the window.
    void ScanSelectedFolder(const std::string &selected);

    TFolderTree *folderTree;
    QPushButton *scanButton;

private:
    PlayerCommands &commands_;
};

} // namespace olvex::app

// TForm2: the folder-scan window, a small tool window created hidden right
// after the player window. Its create event restores the saved playlist
// into the player window; its button scans the folder chosen in its tree
// into the playlist. It is not modal, and closing it only hides it.
//
// Thread: the GUI thread.
#pragma once

#include <QWidget>
#include <string>

class QPushButton;

namespace olvex::app {

class TFolderTree;
class TForm1;

class TForm2 : public QWidget {
    Q_OBJECT

public:
    explicit TForm2(TForm1 &form1);

    // The create event: the playlist restore. When a saved playlist exists it
    // replaces both lists, selects the saved entry and, when the player was
    // playing at the last end, runs the play command. The program runs it
    // inside the handler boundary: a list file that cannot be read stops it
    // where it is.
    void FormCreate();

    // The scan of the folder `selected` (the folder tree's selection): the
    // path goes through the player window's hidden memo, gets a trailing
    // "/", is scanned into the playlist, and the window hides.
    void ScanSelectedFolder(const std::string &selected);
    // The button: scans the tree's selected folder.
    void Button1Click();

    TFolderTree *r;
    QPushButton *Button1;

private:
    TForm1 &form1_;
};

} // namespace olvex::app

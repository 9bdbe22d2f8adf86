// MainWindow's playlist events: files dropped or chosen in the dialog, keys
// in the list, and the search box.
#include <QFile>
#include <QFileDialog>

#include "app/file_names.h"
#include "app/local_paths.h"
#include "app/main_window.h"

namespace olvex::app {

namespace {

const QString SearchPlaceholder = QStringLiteral(".......");

} // namespace

void MainWindow::AddChosenFiles()
{
    // Whatever the user chose is added, without an extension test.
    std::vector<std::string> paths;
    for (const QString &file : addFilesDialog()->selectedFiles())
        paths.push_back(LocalPathOf(file));
    commands.AddFiles(paths);
}

void MainWindow::AddDroppedFiles(const std::vector<std::string> &paths)
{
    // Unlike the command line and the scan, a drop takes ".mp3" in any case.
    std::vector<std::string> songs;
    for (const std::string &path : paths) {
        if (IsSongFileName(path))
            songs.push_back(path);
    }
    commands.AddFiles(songs);
}

void MainWindow::OnPlaylistKeyDown(int key)
{
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && playlist->Selected() >= 0)
        commands.Play();
    if (playlist->Count() == 0)
        trackTitleLabel->SetCaption(QStringLiteral("Playlist pustoi, add files!!!"));
}

void MainWindow::OnSearchBoxMouseDown(controls::TMouseButton button)
{
    if (button == controls::mbLeft && searchBox->text() == SearchPlaceholder)
        searchBox->clear();
}

void MainWindow::SearchPlaylist(const QString &text)
{
    if (text.isEmpty())
        return;
    for (int i = 0; i < playlist->Count(); ++i) {
        if (playlistView->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
            playlist->Select(i);
            return;
        }
    }
}

} // namespace olvex::app

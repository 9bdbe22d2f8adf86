/*
 * Lays out the scan window at a fixed size and position and routes its button to the player
 * commands. A click reads the tree's selected path and passes it to ScanSelectedFolder inside the
 * handler guard.
 */
#include "app/scan_window.h"

#include <QPushButton>

#include "app/folder_tree.h"
#include "app/player_commands.h"
#include "platform/handler_guard.h"

namespace olvex::app {

ScanWindow::ScanWindow(PlayerCommands &commands) : commands_(commands)
{
    setWindowTitle(QStringLiteral("select folder"));
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(218, 280);
    move(802, 283);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    folderTree = new TFolderTree(this);
    folderTree->setGeometry(8, 8, 201, 233);
    scanButton = new QPushButton(QStringLiteral("Scan folder....."), this);
    scanButton->setGeometry(32, 248, 161, 25);
    connect(scanButton, &QPushButton::clicked, this,
            [this] { platform::RunGuarded([this] { ScanSelectedFolder(folderTree->SelectedPath()); }); });
}

void ScanWindow::ScanSelectedFolder(const std::string &selected)
{
    // The slash goes on before the scan, and the window hides only once ScanFolder has returned.
    commands_.ScanFolder(selected + '/');
    hide();
}

} // namespace olvex::app

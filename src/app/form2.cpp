/*
 * Builds the folder-scan tool window, a fixed 218 by 280 window holding a folder tree and a scan
 * button, which works directly on the player window's members. FormCreate fills the player's
 * display list from 1.txt and its path list from 2.txt when list.ini names a saved playlist.
 * ScanSelectedFolder hands the chosen folder to the player's ScanFolder.
 */
#include "app/form2.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "app/folder_tree.h"
#include "app/form1.h"
#include "app/state_files.h"
#include "platform/handler_guard.h"
#include "platform/ini_file.h"
#include "platform/list_file.h"

namespace olvex::app {

TForm2::TForm2(TForm1 &form1) : form1_(form1)
{
    setWindowTitle(QStringLiteral("select folder"));
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(218, 280);
    move(802, 283);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    r = new TFolderTree(this);
    r->setGeometry(8, 8, 201, 233);
    Button1 = new QPushButton(QStringLiteral("Scan folder....."), this);
    Button1->setGeometry(32, 248, 161, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { platform::RunGuarded([this] { Button1Click(); }); });
}

void TForm2::FormCreate()
{
    const platform::IniFile listIni(OptionsFile("list.ini"));
    // An empty taglist value counts as no saved playlist, and both lists are left as they are.
    if (listIni.ReadString("pllist", "taglist", "").empty())
        return;
    const std::vector<std::string> names = platform::LoadListFile(OptionsFile("1.txt"));
    form1_.list->ClearItems();
    for (const std::string &name : names)
        form1_.list->AddItem(name);
    form1_.L->SetPaths(platform::LoadListFile(OptionsFile("2.txt")));
    form1_.list->SetItemIndex(listIni.ReadInteger("pllist", "pos", -1));
    // The path list copies the display list's index so both select the same entry; a missing pos
    // gives -1, no selection.
    form1_.L->SetItemIndex(form1_.list->ItemIndex());
    if (listIni.ReadInteger("player", "bassPos", 0) != 0)
        form1_.pl->click();
}

void TForm2::ScanSelectedFolder(const std::string &selected)
{
    form1_.memo1->setPlainText(QString::fromStdString(selected));
    form1_.ScanFolder(form1_.memo1->toPlainText().toStdString() + '/');
    hide();
}

void TForm2::Button1Click() { ScanSelectedFolder(r->SelectedPath()); }

} // namespace olvex::app

// TForm1's playlist: adding by dialog, drop and folder scan, deleting and
// clearing, keeping the path list's selection with the display list's, and
// the search box. Every change adds to or removes from both lists at the
// same place.
#include "app/form1.h"

#include <QCursor>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>

#include "app/file_names.h"
#include "app/folder_scan.h"
#include "app/wait_scope.h"

namespace olvex::app {

namespace {

const QString SearchPlaceholder = QStringLiteral(".......");

std::string AsciiLower(std::string text)
{
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

} // namespace

bool TForm1::AppendEntry(const std::string &path)
{
    if (!StorablePath(path))
        return false;
    list->AddItem(DisplayName(path));
    L->AddPath(path);
    return true;
}

void TForm1::PopupAtCursor(controls::TPopupMenu &menu)
{
    // Modal, as the menu stays open until the user is done with it: the
    // start-up play request opens it before the window is shown, and an
    // open menu would close when the window appears.
    const WaitScope waiting(waitingForUser_);
    menu.exec(QCursor::pos());
}

void TForm1::Addfiles1Click() { addF()->exec(); }

void TForm1::addFCanClose(bool &CanClose)
{
    // Whatever the user chose is added, without an extension test.
    for (const QString &file : addF()->selectedFiles())
        AppendEntry(QFile::encodeName(file).toStdString());
    CanClose = true;
}

void TForm1::WMDROPFILES(const std::vector<std::string> &paths)
{
    // Unlike the command line and the scan, a drop takes ".mp3" in any case.
    for (const std::string &path : paths) {
        if (AsciiLower(FileExtension(path)) == ".mp3")
            AppendEntry(path);
    }
}

void TForm1::ScanFolder(const std::string &path)
{
    ScanFolderTree(path, [this](const std::string &file) { AppendEntry(file); });
}

void TForm1::Scanfolder1Click()
{
    if (ScanWindow)
        ScanWindow->show();
}

void TForm1::Delselected1Click()
{
    L->SetItemIndex(list->ItemIndex());
    if (const int index = L->ItemIndex(); index >= 0)
        L->DeletePath(index);
    if (const int index = list->ItemIndex(); index >= 0)
        list->DeleteItem(index);
    L->SetItemIndex(-1);
    list->SetItemIndex(-1);
}

void TForm1::Clearall1Click()
{
    list->ClearItems();
    L->ClearPaths();
}

void TForm1::Image1Click() { op->click(); }

void TForm1::opClick() { PopupAtCursor(*pad); }

void TForm1::Image7Click() { PopupAtCursor(*pad); }

void TForm1::Image8Click() { PopupAtCursor(*del); }

void TForm1::listClick() { L->SetItemIndex(list->ItemIndex()); }

void TForm1::listKeyDown(int &Key)
{
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && list->ItemIndex() >= 0)
        plClick();
    if (list->Count() == 0)
        inf->SetCaption(QStringLiteral("Playlist pustoi, add files!!!"));
}

void TForm1::Edit1MouseDown(controls::TMouseButton Button)
{
    if (Button == controls::mbLeft && Edit1->text() == SearchPlaceholder)
        Edit1->clear();
}

void TForm1::Edit1KeyPress(char32_t &)
{
    // The key has not reached the box yet: the search uses the text before it.
    const QString text = Edit1->text();
    if (!text.isEmpty()) {
        for (int i = 0; i < list->Count(); ++i) {
            if (list->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
                list->SetItemIndex(i);
                break;
            }
        }
    }
    L->SetItemIndex(list->ItemIndex());
}

} // namespace olvex::app

// The playlist: adding by dialog, drop and folder scan with their extension
// rules, deleting and clearing, the path list following the display list's
// selection, the search box and the add and delete menus.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <filesystem>

#include "app_support.h"

namespace fs = std::filesystem;

namespace olvex::app::testing {
namespace {

using PlaylistTest = PlayerTest;

// Takes the vector by value and sorts that copy, so the scan test can compare what was found
// without depending on the order the tree is walked.
std::vector<std::string> Sorted(std::vector<std::string> items)
{
    std::sort(items.begin(), items.end());
    return items;
}

// Drops `paths` (as file URLs) and `others` (as given) onto the window;
// whether the window took the drag.
bool Drop(TForm1 &form, const std::vector<std::string> &paths, const QList<QUrl> &others = {})
{
    // Local paths go in as file URLs, and any other URLs are appended after them unchanged, so one
    // drop can mix both kinds.
    QList<QUrl> urls;
    for (const std::string &path : paths)
        urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
    urls.append(others);
    // The MIME data lives on the stack, which is enough here because sendEvent delivers both
    // events before this function returns.
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at(250, 300);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    // If the window refuses the drag enter, no drop is sent, and the caller's assertion reports
    // the refusal.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    return true;
}

TEST_F(PlaylistTest, DropTakesMp3FilesInAnyCase)
{
    TForm1 &form = Start();
    const std::string x = songs_.Path("x.Mp3");
    const std::string song = songs_.Path("dir/SONG.MP3");
    const std::string text = songs_.Path("c.txt");
    // `x` is dropped twice. The text file and the remote URL are mixed in with the songs.
    ASSERT_TRUE(Drop(form, {x, song, text, x}, {QUrl("https://example.org/remote.mp3")}));
    // Both duplicates of `x` stay, in drop order. The `.txt` file and the https URL are left out,
    // and each name is the file name without its folder or extension.
    EXPECT_EQ(Names(), (std::vector<std::string>{"x", "SONG", "x"}));
    EXPECT_EQ(Paths(), (std::vector<std::string>{x, song, x}));
}

TEST_F(PlaylistTest, PathsTheListFilesCannotKeepAreRefused)
{
    // Of the two start-up files, only the one without a newline in its name reaches the list.
    TForm1 &form = Start({songs_.Path("ok.mp3"), songs_.Path("two\nlines.mp3")});
    EXPECT_EQ(Names(), std::vector<std::string>{"ok"});
    songs_.Song("tree/carriage\rreturn.mp3");
    songs_.Song("tree/fine.mp3");
    form.ScanFolder(songs_.Path("tree"));
    // The drag is still accepted, but its one file, whose name holds a line break, adds nothing.
    ASSERT_TRUE(Drop(form, {songs_.Path("line\nbreak.mp3")}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"ok", "fine"}));
    // Refused paths add to neither list, so the two lists keep the same count.
    EXPECT_EQ(form.L->Count(), form.list->Count());
}

TEST_F(PlaylistTest, ScanAddsExactlyMp3FilesOfTheWholeTree)
{
    TForm1 &form = Start();
    const std::string root = songs_.Path("music");
    songs_.Song("music/a.mp3");
    songs_.Song("music/B.MP3");
    songs_.Song("music/x.Mp3");
    songs_.Song("music/notes.txt");
    songs_.Song("music/c/d.mp3");
    // A folder whose name ends in `.mp3` is walked into, not taken as a file.
    songs_.Song("music/Live.mp3/e.mp3");
    songs_.Song("music/.hidden/h.mp3");
    songs_.Song("elsewhere/f.mp3");
    // Links back up the tree are not followed; a link out of it is.
    fs::create_directory_symlink(root, songs_.Path("music/loop"));
    fs::create_directory_symlink("..", songs_.Path("music/c/up"));
    fs::create_directory_symlink(songs_.Path("elsewhere"), songs_.Path("music/out"));

    form.ScanFolder(root);
    // Unlike a drop, the scan leaves out `B.MP3` and `x.Mp3`. Each file is found once even though
    // `loop` and `up` point back into the tree.
    EXPECT_EQ(Sorted(Names()), (std::vector<std::string>{"a", "d", "e", "f", "h"}));
    EXPECT_EQ(Sorted(Paths()),
              (std::vector<std::string>{root + "/.hidden/h.mp3", root + "/Live.mp3/e.mp3", root + "/a.mp3",
                                        root + "/c/d.mp3", root + "/out/f.mp3"}));

    // The scan window passes its folder through the hidden memo and a
    // trailing separator, then hides.
    form.Clearall1Click();
    TForm2 &scan = session_->Form2();
    form.Scanfolder1->trigger();
    EXPECT_TRUE(scan.isVisible());
    scan.ScanSelectedFolder(root + "/Live.mp3");
    EXPECT_FALSE(scan.isVisible());
    EXPECT_EQ(form.memo1->toPlainText().toStdString(), root + "/Live.mp3");
    EXPECT_EQ(Paths(), (std::vector<std::string>{root + "/Live.mp3/e.mp3"}));

    // A folder that does not exist adds nothing and leaves the one entry from the previous step in
    // place.
    form.ScanFolder(songs_.Path("missing"));
    EXPECT_EQ(form.list->Count(), 1);
}

TEST_F(PlaylistTest, DeleteAndClearKeepBothListsInStep)
{
    // `/m/b.mp3` appears twice, at positions 1 and 3, to show which copy a delete removes.
    TForm1 &form = Start({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/b.mp3"});
    // With no selection the call returns without touching either list.
    form.Delselected1Click(); // nothing selected: nothing changes
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c", "b"}));

    ClickEntry(form, 1);
    EXPECT_EQ(form.L->ItemIndex(), 1);
    form.Delselected1->trigger();
    // Only the selected entry at position 1 goes; the later duplicate of `b` stays.
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/m/a.mp3", "/m/c.mp3", "/m/b.mp3"}));
    EXPECT_EQ(form.list->ItemIndex(), -1);
    EXPECT_EQ(form.L->ItemIndex(), -1);

    form.Clearall1->trigger();
    EXPECT_EQ(form.list->Count(), 0);
    EXPECT_EQ(form.L->Count(), 0);
}

TEST_F(PlaylistTest, SelectionByKeyboardFollowsInThePathList)
{
    TForm1 &form = Start({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"});
    ClickEntry(form, 0);
    QTest::keyClick(form.list, Qt::Key_Down);
    EXPECT_EQ(form.list->ItemIndex(), 1);
    EXPECT_EQ(form.L->ItemIndex(), 1);
    // Typing `c` jumps to the entry starting with "c" at position 2, and the second list follows.
    QTest::keyClick(form.list, Qt::Key_C); // type-ahead
    EXPECT_EQ(form.list->ItemIndex(), 2);
    EXPECT_EQ(form.L->ItemIndex(), 2);
}

TEST_F(PlaylistTest, SearchBoxFindsTheFirstEntryByPrefixBeforeTheKeyArrives)
{
    TForm1 &form = Start({"/m/Alpha.mp3", "/m/beta.mp3", "/m/Bravo.mp3", "/m/Beta two.mp3"});
    TEdit *box = form.Edit1;
    QTest::mouseClick(box, Qt::RightButton);
    // A right click puts the dotted placeholder into the box, and the next left click clears it.
    EXPECT_EQ(box->text(), ".......");
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(box->text(), "");

    QTest::keyClick(box, Qt::Key_B, Qt::NoModifier);
    EXPECT_EQ(box->text(), "b");
    // The search runs on the box's text before the typed key is added. On the first key that text
    // is empty, so nothing is selected.
    EXPECT_EQ(form.list->ItemIndex(), -1); // searched for the empty text
    QTest::keyClick(box, Qt::Key_E, Qt::NoModifier);
    // The search for "b" selects the first entry starting with it, beta at position 1, ahead of
    // Bravo at 2 and Beta two at 3.
    EXPECT_EQ(form.list->ItemIndex(), 1); // "b": beta, not Bravo further down
    EXPECT_EQ(form.L->ItemIndex(), 1);
    // The searches for "be", "bet" and "beta" each land on beta again.
    QTest::keyClicks(box, "tax");
    EXPECT_EQ(form.list->ItemIndex(), 1);
    // This key searches the text "betax", which starts no entry, so the selection stays at 1.
    QTest::keyClick(box, Qt::Key_Backspace); // "betax" matches nothing: unchanged
    EXPECT_EQ(box->text(), "beta");
    EXPECT_EQ(form.list->ItemIndex(), 1);

    // `setText` types no key, so no search runs until the Escape key below.
    box->setText("BR");
    QTest::keyClick(box, Qt::Key_Escape);
    // "BR" selects Bravo, so the prefix match ignores case.
    EXPECT_EQ(form.list->ItemIndex(), 2);
    EXPECT_EQ(form.L->ItemIndex(), 2);

    // A click into a box that holds a search keeps it.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(box->text(), "BR");
}

TEST_F(PlaylistTest, KeyInAnEmptyListAsksForFiles)
{
    TForm1 &form = Start();
    // Any key in the list while the playlist is empty sets this prompt.
    QTest::keyClick(form.list, Qt::Key_A);
    EXPECT_EQ(form.inf->Caption(), "Playlist pustoi, add files!!!");
}

TEST_F(PlaylistTest, PicturesOpenTheMenusAtThePointer)
{
    TForm1 &form = Start();
    struct Case {
        TImage *picture;
        controls::TPopupMenu *menu;
    };
    // Image1 and Image7 both open `pad`, while Image8 opens `del`.
    for (const Case &c : {Case{form.Image1, form.pad}, Case{form.Image7, form.pad}, Case{form.Image8, form.del}}) {
        const MenuWatch watch(c.menu);
        // The menu must appear at the cursor position set here, not at the place inside the
        // picture where the click lands.
        QCursor::setPos(200, 150);
        QTest::mouseClick(c.picture, Qt::LeftButton);
        EXPECT_EQ(watch.Shows(), 1);
        EXPECT_EQ(watch.Position(), QPoint(200, 150));
    }
    // A press released outside the picture is no click.
    const MenuWatch watch(form.pad);
    QTest::mousePress(form.Image1, Qt::LeftButton);
    QTest::mouseRelease(form.Image1, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(watch.Shows(), 0);
}

TEST_F(PlaylistTest, DialogAddsTheChosenFilesInItsOrder)
{
    const std::string first = songs_.Song("first.mp3");
    const std::string second = songs_.Song("second.mp3");
    TForm1 &form = Start({first});
    // `trigger()` below blocks in the file dialog. This zero-delay timer runs inside that wait,
    // picks the files and closes the dialog.
    QTimer::singleShot(0, form.addF(), [&] {
        form.addF()->setDirectory(QString::fromStdString(songs_.Path()));
        // Naming `second` before `first` checks that the files are added in the dialog's order,
        // after the `first` that was already listed.
        form.addF()->selectFile(QStringLiteral("\"second.mp3\" \"first.mp3\""));
        static_cast<QDialog *>(form.addF())->accept();
    });
    form.Addfiles1->trigger();
    EXPECT_EQ(Names(), (std::vector<std::string>{"first", "second", "first"}));
    EXPECT_EQ(Paths(), (std::vector<std::string>{first, second, first}));

    // Cancelling adds nothing.
    QTimer::singleShot(0, form.addF(), [&] { form.addF()->reject(); });
    form.Addfiles1->trigger();
    EXPECT_EQ(form.list->Count(), 3);
}

} // namespace
} // namespace olvex::app::testing

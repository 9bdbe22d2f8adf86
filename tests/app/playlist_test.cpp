// The playlist: adding by dialog, drop and folder scan with their extension
// rules, deleting and clearing, the search box and the add and delete menus.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <filesystem>

#include "app/local_paths.h"
#include "app_support.h"

namespace fs = std::filesystem;

namespace olvex::app::testing {
namespace {

using PlaylistTest = PlayerTest;

std::vector<std::string> Sorted(std::vector<std::string> items)
{
    std::sort(items.begin(), items.end());
    return items;
}

// Drops `paths` (as file URLs) and `others` (as given) onto the window;
// whether the window took the drag.
bool Drop(MainWindow &form, const std::vector<std::string> &paths, const QList<QUrl> &others = {})
{
    QList<QUrl> urls;
    for (const std::string &path : paths)
        urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
    urls.append(others);
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at(250, 300);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    return true;
}

TEST_F(PlaylistTest, DropTakesMp3FilesInAnyCase)
{
    MainWindow &form = Start();
    const std::string x = songs_.Path("x.Mp3");
    const std::string song = songs_.Path("dir/SONG.MP3");
    const std::string text = songs_.Path("c.txt");
    ASSERT_TRUE(Drop(form, {x, song, text, x}, {QUrl("https://example.org/remote.mp3")}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"x", "SONG", "x"}));
    EXPECT_EQ(Paths(), (std::vector<std::string>{x, song, x}));
}

TEST_F(PlaylistTest, PathsTheListFilesCannotKeepAreRefused)
{
    MainWindow &form = StartWith({songs_.Path("ok.mp3"), songs_.Path("two\nlines.mp3")});
    EXPECT_EQ(Names(), std::vector<std::string>{"ok"});
    songs_.Song("tree/carriage\rreturn.mp3");
    songs_.Song("tree/fine.mp3");
    form.commands.ScanFolder(songs_.Path("tree"));
    ASSERT_TRUE(Drop(form, {songs_.Path("line\nbreak.mp3")}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"ok", "fine"}));
}

TEST_F(PlaylistTest, ScanAddsExactlyMp3FilesOfTheWholeTree)
{
    MainWindow &form = Start();
    const std::string root = songs_.Path("music");
    songs_.Song("music/a.mp3");
    songs_.Song("music/B.MP3");
    songs_.Song("music/x.Mp3");
    songs_.Song("music/notes.txt");
    songs_.Song("music/c/d.mp3");
    songs_.Song("music/Live.mp3/e.mp3");
    songs_.Song("music/.hidden/h.mp3");
    songs_.Song("elsewhere/f.mp3");
    // Links back up the tree are not followed; a link out of it is.
    fs::create_directory_symlink(root, songs_.Path("music/loop"));
    fs::create_directory_symlink("..", songs_.Path("music/c/up"));
    fs::create_directory_symlink(songs_.Path("elsewhere"), songs_.Path("music/out"));

    form.commands.ScanFolder(root);
    EXPECT_EQ(Sorted(Names()), (std::vector<std::string>{"a", "d", "e", "f", "h"}));
    EXPECT_EQ(Sorted(Paths()),
              (std::vector<std::string>{root + "/.hidden/h.mp3", root + "/Live.mp3/e.mp3", root + "/a.mp3",
                                        root + "/c/d.mp3", root + "/out/f.mp3"}));

    // The scan window scans its folder, then hides.
    form.commands.ClearList();
    ScanWindow &scan = session_->Scan();
    form.scanFolderAction->trigger();
    EXPECT_TRUE(scan.isVisible());
    scan.ScanSelectedFolder(root + "/Live.mp3");
    EXPECT_FALSE(scan.isVisible());
    EXPECT_EQ(Paths(), (std::vector<std::string>{root + "/Live.mp3/e.mp3"}));

    form.commands.ScanFolder(songs_.Path("missing"));
    EXPECT_EQ(form.playlistView->Count(), 1);
}

TEST_F(PlaylistTest, DeleteAndClear)
{
    MainWindow &form = StartWith({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/b.mp3"});
    form.commands.RemoveSelected(); // nothing selected: nothing changes
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c", "b"}));

    ClickEntry(form, 1);
    form.clearSelectedAction->trigger();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/m/a.mp3", "/m/c.mp3", "/m/b.mp3"}));
    EXPECT_EQ(form.playlistView->ItemIndex(), -1);

    form.clearAllAction->trigger();
    EXPECT_EQ(form.playlist->Count(), 0);
    EXPECT_EQ(form.playlistView->Count(), 0);
}

TEST_F(PlaylistTest, NamesThatAreNotUtf8KeepTheirBytes)
{
    const std::string folder = songs_.Path("latin");
    const std::string song = songs_.Song("latin/caf\xE9.mp3"); // "café" in Windows-1252
    // Qt's text of the name has lost the byte; the folder still knows it.
    EXPECT_EQ(LocalPathOf(QFile::decodeName(QByteArray::fromStdString(song))), song);

    MainWindow &form = Start();
    // A file manager's URL carries the name's bytes percent-encoded.
    ASSERT_TRUE(Drop(form, {},
                     {QUrl::fromEncoded(QByteArray("file://") +
                                        QByteArray::fromStdString(folder).toPercentEncoding("/") + "/caf%E9.mp3")}));
    form.commands.ScanFolder(folder);
    ASSERT_EQ(Paths(), (std::vector<std::string>{song, song}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"caf\xC3\xA9", "caf\xC3\xA9"}));
    EXPECT_EQ(form.playlistView->item(0)->text(), QString::fromUtf8("café"));
    ClickEntry(form, 1);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    EXPECT_EQ(form.player->CurrentFile(), song);
    EXPECT_TRUE(BoxTexts().empty());
    std::filesystem::remove(song); // which QTemporaryDir cannot name
}

TEST_F(PlaylistTest, EntriesWithoutAPathKeepTheirPlace)
{
    // List files of different lengths: the third name has no path.
    program_.WriteOptions("List.ini", "[pllist]\r\ntaglist=a\r\n");
    program_.WriteOptions("1.txt", "one\r\ntwo\r\nthree\r\n");
    program_.WriteOptions("2.txt", "/m/one.mp3\r\n/m/two.mp3\r\n");
    MainWindow &form = Start();
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/m/one.mp3", "/m/two.mp3"}));
    const std::string added = songs_.Song("added.mp3");
    form.commands.AddFiles({added});
    EXPECT_EQ(Names(), (std::vector<std::string>{"one", "two", "three", "added"}));
    // Saved, the added file stays with its own name.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/m/one.mp3", "/m/two.mp3", "", added}));
    ClickEntry(form, 3);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    EXPECT_EQ(form.player->CurrentFile(), added);
}

TEST_F(PlaylistTest, SelectionByKeyboardIsThePlaylistsSelection)
{
    MainWindow &form = StartWith({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"});
    ClickEntry(form, 0);
    QTest::keyClick(form.playlistView, Qt::Key_Down);
    EXPECT_EQ(form.playlist->Selected(), 1);
    QTest::keyClick(form.playlistView, Qt::Key_C); // type-ahead
    EXPECT_EQ(form.playlist->Selected(), 2);
}

TEST_F(PlaylistTest, SearchBoxFindsTheFirstEntryByPrefixAsTyped)
{
    MainWindow &form = StartWith(
        {"/m/Alpha.mp3", "/m/beta.mp3", "/m/Bravo.mp3", "/m/Beta two.mp3", "/m/vbr_noxing.mp3", "/m/vbr_xing.mp3"});
    TEdit *box = form.searchBox;
    QTest::mouseClick(box, Qt::RightButton);
    EXPECT_EQ(box->text(), ".......");
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(box->text(), "");

    // Each key searches the text as it stands once the key is in.
    struct Step {
        Qt::Key key;
        const char *text;
        int selected;
    };
    for (const Step &step : std::initializer_list<Step>{{Qt::Key_B, "b", 1}, // beta, not Bravo further down
                                                        {Qt::Key_R, "br", 2},
                                                        {Qt::Key_X, "brx", 2}, // no match: unchanged
                                                        {Qt::Key_Backspace, "br", 2},
                                                        {Qt::Key_Backspace, "b", 1},
                                                        {Qt::Key_Backspace, "", 1}}) {
        QTest::keyClick(box, step.key);
        EXPECT_EQ(box->text(), step.text);
        EXPECT_EQ(form.playlist->Selected(), step.selected) << step.text;
    }
    QTest::keyClicks(box, "vbr_x");
    EXPECT_EQ(form.playlist->Selected(), 5);

    // A click into a box that holds a search keeps it.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(box->text(), "vbr_x");
}

TEST_F(PlaylistTest, KeyInAnEmptyListAsksForFiles)
{
    MainWindow &form = Start();
    QTest::keyClick(form.playlistView, Qt::Key_A);
    EXPECT_EQ(form.trackTitleLabel->Caption(), "Playlist pustoi, add files!!!");
}

TEST_F(PlaylistTest, PicturesOpenTheMenusAtThePointer)
{
    MainWindow &form = Start();
    struct Case {
        TImage *picture;
        controls::TPopupMenu *menu;
    };
    for (const Case &c : {Case{form.addButton, form.addMenu}, Case{form.playlistAddButton, form.addMenu},
                          Case{form.playlistDeleteButton, form.deleteMenu}}) {
        const MenuWatch watch(c.menu);
        QCursor::setPos(200, 150);
        QTest::mouseClick(c.picture, Qt::LeftButton);
        EXPECT_EQ(watch.Shows(), 1);
        EXPECT_EQ(watch.Position(), QPoint(200, 150));
    }
    // A press released outside the picture is no click.
    const MenuWatch watch(form.addMenu);
    QTest::mousePress(form.addButton, Qt::LeftButton);
    QTest::mouseRelease(form.addButton, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(watch.Shows(), 0);
}

TEST_F(PlaylistTest, DialogAddsTheChosenFilesInItsOrder)
{
    const std::string first = songs_.Song("first.mp3");
    const std::string second = songs_.Song("second.mp3");
    MainWindow &form = StartWith({first});
    QTimer::singleShot(0, form.addFilesDialog(), [&] {
        form.addFilesDialog()->setDirectory(QString::fromStdString(songs_.Path()));
        form.addFilesDialog()->selectFile(QStringLiteral("\"second.mp3\" \"first.mp3\""));
        static_cast<QDialog *>(form.addFilesDialog())->accept();
    });
    form.addFilesAction->trigger();
    EXPECT_EQ(Names(), (std::vector<std::string>{"first", "second", "first"}));
    EXPECT_EQ(Paths(), (std::vector<std::string>{first, second, first}));

    // Cancelling adds nothing.
    QTimer::singleShot(0, form.addFilesDialog(), [&] { form.addFilesDialog()->reject(); });
    form.addFilesAction->trigger();
    EXPECT_EQ(form.playlistView->Count(), 3);
}

} // namespace
} // namespace olvex::app::testing

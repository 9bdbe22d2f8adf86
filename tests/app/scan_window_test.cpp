// The folder-scan window: its tree of folders from the desktop folder down,
// the scan of the chosen folder, and how it is shown and hidden.
#include <QAbstractItemModel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/folder_tree.h"
#include "app_support.h"

namespace olvex::app::testing {
namespace {

// A desktop folder of the test's own, named in the user's folder settings
// (which the tests keep in a configuration folder of their own).
class ScanWindowTest : public PlayerTest {
protected:
    void SetUp() override
    {
        desktop_ = songs_.Path("Desktop");
        songs_.Song("Desktop/top.mp3");
        songs_.Song("Desktop/Music/a.mp3");
        songs_.Song("Desktop/Music/Sub/b.mp3");
        WriteFile(desktop_ + "/notes.txt", "not a song");
        songs_.Song("Elsewhere/beside.mp3"); // beside the desktop: not in the tree
        settings_ = std::string(std::getenv("XDG_CONFIG_HOME")) + "/user-dirs.dirs";
        WriteFile(settings_, "XDG_DESKTOP_DIR=\"" + desktop_ + "\"\n");
    }
    void TearDown() override { std::filesystem::remove(settings_); }

    // The tree's rows below `parent`, once the folder has been read.
    static QStringList Rows(TFolderTree &tree, const QModelIndex &parent, int expected)
    {
        tree.expand(parent);
        PumpUntil([&] { return tree.model()->rowCount(parent) >= expected; });
        QStringList rows;
        for (int row = 0; row < tree.model()->rowCount(parent); ++row)
            rows << tree.model()->index(row, 0, parent).data().toString();
        rows.sort();
        return rows;
    }

    std::string desktop_;
    std::string settings_;
};

TEST_F(ScanWindowTest, TheTreeShowsTheDesktopsFoldersWithTheDesktopSelected)
{
    Start();
    TFolderTree &tree = *session_->Form2().r;
    EXPECT_EQ(tree.geometry(), QRect(8, 8, 201, 233));
    EXPECT_EQ(tree.Root(), desktop_);
    EXPECT_EQ(tree.SelectedPath(), desktop_);
    // The desktop is the tree's one top item; below it folders only.
    const QModelIndex top = tree.IndexOf(desktop_);
    ASSERT_EQ(top.parent(), tree.rootIndex());
    PumpUntil([&] { return tree.model()->rowCount(tree.rootIndex()) >= 2; }); // Desktop and Elsewhere
    for (int row = 0; row < tree.model()->rowCount(tree.rootIndex()); ++row)
        EXPECT_EQ(tree.isRowHidden(row, tree.rootIndex()), row != top.row()) << row;
    EXPECT_EQ(top.data().toString(), "Desktop");
    EXPECT_FALSE(top.data(Qt::DecorationRole).isNull()); // a folder icon
    EXPECT_EQ(Rows(tree, top, 1), QStringList{"Music"});
    const QModelIndex music = tree.IndexOf(desktop_ + "/Music");
    EXPECT_EQ(music.data().toString(), "Music");
    EXPECT_EQ(music.parent(), top);
    EXPECT_EQ(Rows(tree, music, 1), QStringList{"Sub"});
}

TEST_F(ScanWindowTest, TheButtonScansTheSelectedFolderAndHidesTheWindow)
{
    TForm1 &form = Start();
    TForm2 &scan = session_->Form2();
    form.Scanfolder1->trigger();
    EXPECT_TRUE(scan.isVisible());
    EXPECT_FALSE(scan.isModal());

    // Without a choice the desktop is scanned.
    QTest::mouseClick(scan.Button1, Qt::LeftButton);
    EXPECT_FALSE(scan.isVisible());
    std::vector<std::string> paths = Paths();
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(
        paths,
        (std::vector<std::string>{desktop_ + "/Music/Sub/b.mp3", desktop_ + "/Music/a.mp3", desktop_ + "/top.mp3"}));

    // A right click selects; the tree keeps its state between showings.
    form.Clearall1->trigger();
    form.Scanfolder1->trigger();
    TFolderTree &tree = *scan.r;
    Rows(tree, tree.IndexOf(desktop_), 1);
    const QModelIndex music = tree.IndexOf(desktop_ + "/Music");
    ASSERT_TRUE(music.isValid());
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, tree.visualRect(music).center());
    EXPECT_EQ(tree.SelectedPath(), desktop_ + "/Music");
    QTest::mouseClick(scan.Button1, Qt::LeftButton);
    paths = Paths();
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{desktop_ + "/Music/Sub/b.mp3", desktop_ + "/Music/a.mp3"}));

    // Closing only hides it.
    form.Scanfolder1->trigger();
    EXPECT_TRUE(scan.close());
    EXPECT_FALSE(scan.isVisible());
    EXPECT_EQ(tree.SelectedPath(), desktop_ + "/Music");
}

} // namespace
} // namespace olvex::app::testing

// The plug-in configuration dialog on the offscreen platform, driven by
// clicks as a user would: its list of the Plugins folder, the grid of loaded
// plug-ins and the boxes of every refusal.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <filesystem>

#include "host_support.h"
#include "platform/message_box.h"
#include "plugins/plugin_config_form.h"

using namespace olvex;
using namespace olvex::plugins;

namespace {

// folder_ and player_ come from HostTest. SetUp installs nine copies of the tone plug-in and shows
// a fresh dialog. TearDown destroys the dialog before the host, the reverse of SetUp's order.
class ConfigFormTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        // Nine files, one more than the eight slots, so every slot can be filled with one file
        // still left to load.
        for (const char *name : {"a.so", "b.so", "c.so", "d.so", "e.so", "f.so", "g.so", "h.so", "i.so"})
            folder_.Install("tone", name);
        form_ = std::make_unique<TPluginConfigForm>();
        // Showing the dialog fills its list from the Plugins folder, which the reopen step in the
        // first test relies on.
        form_->show();
    }
    void TearDown() override
    {
        form_.reset();
        HostTest::TearDown();
    }

    template <typename T> T *Child(const char *name)
    {
        T *child = form_->findChild<T *>(name);
        // A missing widget is reported as a failure naming it, and nullptr is returned.
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QTableWidget *Grid() { return Child<QTableWidget>("PluginGrid"); }
    // The click lands on the button's centre, so it goes through the button's normal clicked path,
    // as a user's click would.
    void Click(const char *button) { QTest::mouseClick(Child<QPushButton>(button), Qt::LeftButton); }

    void Load(const QString &name)
    {
        auto *list = Child<QListWidget>("PluginList");
        const auto items = list->findItems(name, Qt::MatchExactly);
        // An ASSERT in a void helper only returns from the helper, so the calling test keeps
        // running after this failure.
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        list->setCurrentItem(items.front());
        Click("btnLoad");
    }
    void SelectRow(int row)
    {
        // Clicks the centre of the row's first cell in viewport coordinates, which is how a user
        // selects a row.
        const QRect cell = Grid()->visualItemRect(Grid()->item(row, 0));
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Column 0 of rows 1..8 (the grid's DLL names), empty cells included.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        // Row 0 is the header, so slot rows run from 1 to MaxPlugins, and Rows()[0] is grid row 1.
        for (int row = 1; row <= MaxPlugins; ++row)
            rows.push_back(Grid()->item(row, 0)->text().toStdString());
        return rows;
    }
    // Every box the dialog raises must be a plain OK box captioned Confirm, so only the texts are
    // returned.
    std::vector<std::string> Texts(const platform::MessageBoxRecorder &boxes)
    {
        std::vector<std::string> texts;
        for (const auto &box : boxes.Boxes()) {
            EXPECT_EQ(box.caption, "Confirm");
            EXPECT_EQ(box.flags, platform::MB_OK);
            texts.push_back(box.text);
        }
        return texts;
    }

    std::unique_ptr<TPluginConfigForm> form_;
};

TEST_F(ConfigFormTest, ShowsItsTextsAndThePluginsFolder)
{
    EXPECT_EQ(form_->windowTitle(), "Plug-in Configuration");
    EXPECT_EQ(form_->size(), QSize(582, 338));
    EXPECT_EQ(Child<QLabel>("Label5")->text(), "Maximum 8 plug-ins can be loaded");
    EXPECT_EQ(Child<QLabel>("Label3")->geometry().topLeft(), QPoint(302, 116));
    EXPECT_EQ(Child<QCheckBox>("PluginFirst")->text(), "Plugin First");
    EXPECT_FALSE(Child<QCheckBox>("PluginFirst")->isChecked());
    EXPECT_EQ(Child<QPushButton>("btnClose")->geometry(), QRect(480, 24, 75, 25));
    // One header row above the eight plug-in rows.
    EXPECT_EQ(Grid()->rowCount(), 9);
    EXPECT_EQ(Grid()->columnCount(), 3);
    EXPECT_EQ(Grid()->columnWidth(1), 173);
    auto *list = Child<QListWidget>("PluginList");
    ASSERT_EQ(list->count(), 9);
    EXPECT_EQ(list->item(0)->text(), "a.so");

    // A plug-in dropped into the folder shows the next time the dialog opens.
    folder_.Install("tone", "j.so");
    // Hiding and showing again rereads the folder, so the new j.so makes ten entries.
    form_->hide();
    form_->show();
    EXPECT_EQ(list->count(), 10);
}

TEST_F(ConfigFormTest, UnloadingAnEarlierRowRebuildsTheGridInSlotOrder)
{
    Load("a.so");
    Load("b.so");
    EXPECT_EQ(Rows()[0], "a.so");
    EXPECT_EQ(Grid()->item(1, 1)->text(), "Tone generator tone");
    EXPECT_EQ(Grid()->item(1, 2)->text(), "TON");
    EXPECT_EQ(Rows()[1], "b.so");

    SelectRow(1);
    Click("btnUnload");
    // Unloading grid row 1 moves b.so up into it and clears the row below. RowsInUse counts only
    // the filled rows.
    EXPECT_EQ(Rows()[0], "b.so");
    EXPECT_EQ(Rows()[1], "");
    EXPECT_EQ(form_->RowsInUse(), 1);

    Load("c.so"); // into slot 0, onto the next row
    // The slot and the row differ here. The freed slot 0 is reused, while the name is added after
    // the rows in use.
    EXPECT_EQ(IndexOfPlugin("c.so"), 0);
    EXPECT_EQ(Rows()[0], "b.so");
    EXPECT_EQ(Rows()[1], "c.so");

    // The last row is just emptied.
    SelectRow(2);
    Click("btnUnload");
    EXPECT_EQ(Rows()[0], "b.so");
    EXPECT_EQ(Rows()[1], "");
    EXPECT_EQ(Grid()->item(2, 1)->text(), "");
    EXPECT_EQ(form_->RowsInUse(), 1);
    // Unloading frees the slot, so the name is no longer found and -1 is returned.
    EXPECT_EQ(IndexOfPlugin("c.so"), -1);
}

TEST_F(ConfigFormTest, ANinthLoadFindsNoSpaceAndLeavesTheGrid)
{
    platform::MessageBoxRecorder boxes;
    for (const char *name : {"a.so", "b.so", "c.so", "d.so", "e.so", "f.so", "g.so", "h.so"})
        Load(name);
    const auto full = Rows();
    EXPECT_EQ(full.back(), "h.so");
    // No box was raised during the eight successful loads.
    EXPECT_TRUE(boxes.Boxes().empty());

    Load("i.so");
    EXPECT_EQ(Texts(boxes), std::vector<std::string>{"Load denied : No space to load"});
    EXPECT_EQ(Rows(), full);
    EXPECT_EQ(form_->RowsInUse(), 8);

    // Clear drops the recorded boxes, so the next check covers only the following load.
    boxes.Clear();
    // a.so is both loaded already and without space. The duplicate refusal is the one reported.
    Load("a.so");
    EXPECT_EQ(Texts(boxes), std::vector<std::string>{"Load denied : Already loaded before"});
}

TEST_F(ConfigFormTest, EveryButtonSaysWhatIsMissing)
{
    platform::MessageBoxRecorder boxes;
    Click("btnLoad"); // nothing selected in the list
    Click("btnUnload");
    Click("btnAbout");
    Click("btnConfigure");
    // With nothing loaded, the other three buttons say that nothing is loaded, rather than asking
    // for a selection.
    EXPECT_EQ(Texts(boxes),
              (std::vector<std::string>{"Select plug-in to load first", "No plug-ins are loaded",
                                        "No plug-ins to query are loaded", "No plug-ins to configure are loaded"}));

    boxes.Clear();
    Load("a.so");
    Load("b.so");
    SelectRow(5); // an empty row
    Click("btnUnload");
    Click("btnAbout");
    Click("btnConfigure");
    // With plug-ins loaded but an empty row selected, each button asks for a selection instead.
    EXPECT_EQ(Texts(boxes),
              (std::vector<std::string>{"Select plug-in to unload first", "Select plug-in to query first",
                                        "Select plug-in to configure first"}));
    EXPECT_EQ(form_->RowsInUse(), 2);

    // The plug-in in use cannot go.
    boxes.Clear();
    // SelectPlugin makes b.so the plug-in in use, and returns 0 here.
    ASSERT_EQ(SelectPlugin(IndexOfPlugin("b.so")), 0);
    SelectRow(2);
    Click("btnUnload");
    EXPECT_EQ(Texts(boxes), std::vector<std::string>{"Cannot unload : Plug-in is in use"});
    // The refused unload leaves b.so in grid row 2.
    EXPECT_EQ(Rows()[1], "b.so");
}

TEST_F(ConfigFormTest, AnEmptyFolderHasNothingToLoad)
{
    for (const char *name : {"a.so", "b.so", "c.so", "d.so", "e.so", "f.so", "g.so", "h.so", "i.so"})
        std::filesystem::remove(folder_.PluginsPath() + "/" + name);
    // Called directly because the dialog stays shown, so no show event would reread the emptied
    // folder.
    form_->FillPluginList();
    platform::MessageBoxRecorder boxes;
    Click("btnLoad");
    EXPECT_EQ(Texts(boxes), std::vector<std::string>{"No plug-in to load"});
}

TEST_F(ConfigFormTest, AboutAndConfigureReachTheSelectedPlugin)
{
    Load("a.so");
    Load("b.so");
    SelectRow(2);
    Click("btnAbout");
    Click("btnConfigure");
    Click("btnConfigure");
    // Each installed copy keeps its own call counts, so a.so shows none while b.so got one About
    // and two Config calls.
    const TToneCalls &b = ToneCalls(folder_, "b.so");
    EXPECT_EQ(b.About, 1);
    EXPECT_EQ(b.Config, 2);
    // Configure receives the dialog's native handle as its parent, and that handle is nonzero.
    EXPECT_EQ(b.LastParent, form_->Handle());
    EXPECT_NE(form_->Handle(), 0u);
    EXPECT_EQ(ToneCalls(folder_, "a.so").About, 0);
}

TEST_F(ConfigFormTest, PluginFirstTellsThePlayer)
{
    auto *box = Child<QCheckBox>("PluginFirst");
    // The first click checks the box and the second unchecks it.
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    // The notifications are posted messages, so they reach the player only once messages are
    // pumped.
    platform::PumpMessages();
    const auto posted = player_.Messages(WM_SETPLUGINFIRST);
    ASSERT_EQ(posted.size(), 2u);
    // WParam stays 0, and LParam carries the new state: 1 for checked, 0 for unchecked.
    EXPECT_EQ(posted[0].WParam, 0u);
    EXPECT_EQ(posted[0].LParam, 1);
    EXPECT_EQ(posted[1].LParam, 0);
}

TEST_F(ConfigFormTest, CloseClosesTheDialog)
{
    Click("btnClose");
    EXPECT_FALSE(form_->isVisible());
}

} // namespace

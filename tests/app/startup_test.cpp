// Start-up and shutdown: the saved settings and their defaults, the command
// line's files, the playlist restore and the start-up play request, the
// single-instance test with a second process, the exit step, the
// destroy-time save and the files they write.
#include <QCoreApplication>
#include <QCursor>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "app_support.h"
#include "platform/application.h"
#include "platform/ini_file.h"
#include "platform/registry.h"
#include "platform/window_directory.h"

namespace olvex::app::testing {
namespace {

using StartupTest = PlayerTest;
using engine::pmPlaying;

TEST_F(StartupTest, FirstStartUsesTheDefaults)
{
    TForm1 &form = Start();
    EXPECT_EQ(form.pos(), QPoint(444, 286));
    EXPECT_EQ(form.vol->Value(), 15);
    EXPECT_EQ(form.B->StreamVolume(), 15);
    EXPECT_EQ(form.list->Count(), 0);
    EXPECT_EQ(form.L->Count(), 0);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(StartupTest, StoredPositionAndVolume)
{
    struct Case {
        const char *mode;
        int slider, player;
    };
    // The slider starts at 0 and reports only a change: a stored 0 or less
    // leaves the player at the volume 20 set before the file is read.
    for (const Case &c : std::initializer_list<Case>{
             {"0", 0, 20}, {"-7", 0, 20}, {"40", 40, 40}, {"100", 100, 100}, {"250", 100, 100}, {"x", 15, 15}}) {
        program_.WriteOptions(
            "Ini.ini", std::string("[position]\r\nx=200\r\ny=100\r\n[Player]\r\nMode=") + c.mode + "\r\npos=5000\r\n");
        TForm1 &form = Start();
        EXPECT_EQ(form.pos(), QPoint(200, 100)) << c.mode;
        EXPECT_EQ(form.vol->Value(), c.slider) << c.mode;
        EXPECT_EQ(form.B->StreamVolume(), c.player) << c.mode;
        End();
    }
}

TEST_F(StartupTest, CommandLineAddsExactlyTheMp3Files)
{
    const std::vector<std::string> parameters = {songs_.Path("a.mp3"), songs_.Path("b.MP3"), songs_.Path("c.txt"),
                                                 "d.mp3"};
    Start(parameters);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(Paths(), (std::vector<std::string>{parameters[0], "d.mp3"}));
    EXPECT_EQ(Form().list->ItemIndex(), -1);
}

TEST_F(StartupTest, RestoreReplacesTheCommandLineFiles)
{
    program_.WriteOptions("list.INI", "[pllist]\r\ntaglist=a\r\npos=1\r\n");
    program_.WriteOptions("1.txt", "one\r\ntwo\nthree\r");
    program_.WriteOptions("2.txt", "/m/one.mp3\r\n/m/two.mp3\r\n/m/three.mp3\r\n");
    Start({songs_.Path("cmd.mp3")});
    EXPECT_EQ(Names(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/m/one.mp3", "/m/two.mp3", "/m/three.mp3"}));
    EXPECT_EQ(Form().list->ItemIndex(), 1);
    EXPECT_EQ(Form().L->ItemIndex(), 1);
    EXPECT_NE(Form().B->PlayerMode(), pmPlaying);
}

TEST_F(StartupTest, PlayRequestWithTheSelectionBeyondTheListOpensTheAddMenu)
{
    program_.WriteOptions("List.ini", "[pllist]\r\ntaglist=a\r\npos=2\r\n[player]\r\nbassPos=1\r\n");
    program_.WriteOptions("1.txt", "one\r\ntwo\r\n");
    program_.WriteOptions("2.txt", "/m/one.mp3\r\n/m/two.mp3\r\n");
    QCursor::setPos(120, 140);
    // The menu opens while the window is being created.
    std::unique_ptr<MenuWatch> watch;
    session_ = std::make_unique<PlayerSession>(std::vector<std::string>{},
                                               [&](TForm1 &form) { watch = std::make_unique<MenuWatch>(form.pad); });
    EXPECT_EQ(Form().list->ItemIndex(), -1);
    EXPECT_EQ(watch->Shows(), 1);
    EXPECT_EQ(watch->Position(), QPoint(120, 140));
    EXPECT_FALSE(Form().rt->Enabled());
}

TEST_F(StartupTest, UnreadableListFilesStopTheRestoreWhereTheyFail)
{
    const std::string cmd = songs_.Path("cmd.mp3");
    program_.WriteOptions("List.ini", "[pllist]\r\ntaglist=a\r\n");
    Start({cmd}); // no 1.txt
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_NE(BoxTexts()[0].find(program_.Options("1.txt")), std::string::npos) << BoxTexts()[0];
    EXPECT_EQ(boxes_.Boxes()[0].caption, "Olvex Payer");
    EXPECT_EQ(Names(), std::vector<std::string>{"cmd"});
    EXPECT_EQ(Paths(), std::vector<std::string>{cmd});
    End();

    boxes_.Clear();
    program_.WriteOptions("1.txt", "one\r\n");
    Start({cmd}); // no 2.txt
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_NE(BoxTexts()[0].find("2.txt"), std::string::npos);
    EXPECT_EQ(Names(), std::vector<std::string>{"one"});
    EXPECT_EQ(Paths(), std::vector<std::string>{cmd});
}

// The process's environment, pointing the second process at this test's
// program folder and the tests' runtime and configuration folders.
QProcess *SecondInstance(QObject *parent, const QStringList &arguments)
{
    auto *player = new QProcess(parent);
    player->setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    player->setProcessChannelMode(QProcess::ForwardedChannels);
    player->start(QStringLiteral(OLVEX_PLAYER), arguments);
    return player;
}

TEST_F(StartupTest, SecondInstanceEndsAfterItsDestroyTimeSave)
{
    program_.WriteOptions("Ini.ini", "[Position]\r\nX=100\r\nY=120\r\n[player]\r\npos=5000\r\nmode=40\r\n");
    program_.WriteOptions("List.ini", "[pllist]\r\ntaglist=a\r\npos=0\r\n[player]\r\nbassPos=1\r\n");
    program_.WriteOptions("1.txt", "one\r\n");
    program_.WriteOptions("2.txt", "/m/one.mp3\r\n");
    QObject owner;
    QProcess *player = SecondInstance(&owner, {QString::fromStdString(songs_.Path("x.mp3"))});
    ASSERT_TRUE(player->waitForFinished(120'000));
    EXPECT_EQ(player->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player->exitCode(), 0);

    const platform::IniFile ini(program_.Options("Ini.ini"));
    EXPECT_EQ(ini.ReadInteger("Position", "X", -1), 100);
    EXPECT_EQ(ini.ReadInteger("Position", "Y", -1), 120);
    EXPECT_EQ(ini.ReadInteger("player", "pos", -1), 0);
    EXPECT_EQ(ini.ReadInteger("player", "mode", -1), 40);
    const platform::IniFile listIni(program_.Options("List.ini"));
    EXPECT_EQ(listIni.ReadString("player", "bassPos", ""), "0");
    EXPECT_EQ(listIni.ReadString("pllist", "taglist", ""), "a");
    EXPECT_EQ(listIni.ReadString("pllist", "filelist", ""), "b");
    // The exit step did not run: the list files are as they were.
    EXPECT_EQ(ReadFile(program_.Options("1.txt")), "one\r\n");
}

TEST_F(StartupTest, TitleDifferingOnlyInCaseIsAnotherProgram)
{
    platform::Application().SetTitle("olvex payer");
    QObject owner;
    QProcess *player = SecondInstance(&owner, {});
    // The new instance passes its single-instance test: it goes on to create
    // its folder-scan window.
    const bool running = PumpUntil([] { return platform::FindWindow("TForm2", "select folder") != 0; });
    platform::Application().SetTitle("Olvex Payer");
    ASSERT_TRUE(running);
    ASSERT_EQ(player->state(), QProcess::Running);

    // The end of the session ends it the orderly way, with its destroy-time save.
    player->terminate();
    ASSERT_TRUE(player->waitForFinished(120'000));
    EXPECT_EQ(player->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player->exitCode(), 0);
    EXPECT_EQ(platform::IniFile(program_.Options("Ini.ini")).ReadInteger("Position", "X", -1), 444);
    EXPECT_EQ(platform::IniFile(program_.Options("List.ini")).ReadString("pllist", "taglist", ""), "a");
    EXPECT_FALSE(std::filesystem::exists(program_.Options("1.txt"))); // no exit step
}

// Clicks the exit picture and runs the application's message loop, as the
// program does, until the exit step asks the application to end; the loop's
// result (0 for that quit). It must be the application's loop: a quit taken
// by any other loop stays in force afterwards, and every later loop of the
// process (a menu's, a dialog's) would end as soon as it started.
int ExitThroughTheExitPicture(TForm1 &form)
{
    QTimer hangGuard;
    hangGuard.setSingleShot(true);
    QObject::connect(&hangGuard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    hangGuard.start(60'000);
    QTest::mouseClick(form.Image10, Qt::LeftButton);
    EXPECT_TRUE(form.tr->Enabled());
    return QCoreApplication::exec();
}

TEST_F(StartupTest, ExitWhilePlayingThenTheNextStartRestoresAndPlays)
{
    const std::string a = songs_.Song("a.mp3", "long200.mp3");
    const std::string b = songs_.Song("b.mp3", "long200.mp3");
    TForm1 &form = Start({a, b});
    ClickEntry(form, 1);
    QTest::mouseClick(form.Image2, Qt::LeftButton);
    ASSERT_EQ(form.B->PlayerMode(), pmPlaying);
    form.B->SetPosition(150'000);
    EXPECT_EQ(ExitThroughTheExitPicture(form), 0);
    EXPECT_FALSE(form.tr->Enabled());
    End();

    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(ReadFile(program_.Options("1.txt")), "a\r\nb\r\n");
    EXPECT_EQ(ReadFile(program_.Options("2.txt")), a + "\r\n" + b + "\r\n");
    EXPECT_EQ(ReadFile(program_.Options("List.ini")),
              "[pllist]\r\npos=1\r\ntaglist=a\r\nfilelist=b\r\n[player]\r\nbassPos=1\r\n");
    const platform::IniFile ini(program_.Options("Ini.ini"));
    EXPECT_EQ(ini.ReadInteger("Position", "X", -1), 444);
    EXPECT_EQ(ini.ReadInteger("Position", "Y", -1), 286);
    const std::int32_t saved = ini.ReadInteger("player", "pos", -1);
    EXPECT_GE(saved, 150'000);
    EXPECT_EQ(ini.ReadInteger("player", "mode", -1), 15);
    EXPECT_EQ(platform::IniFile(platform::Registry::StorePath())
                  .ReadString("HKEY_LOCAL_MACHINE\\software\\OlvexPlayer", "OlvexPlayer", ""),
              "OpeN");

    TForm1 &again = Start();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(again.list->ItemIndex(), 1);
    EXPECT_EQ(again.L->ItemIndex(), 1);
    EXPECT_EQ(again.B->PlayerMode(), pmPlaying);
    EXPECT_EQ(again.B->CurrentFile(), b);
    EXPECT_LT(again.B->GetPosition(), static_cast<std::uint32_t>(saved)); // from the beginning
    EXPECT_TRUE(again.rt->Enabled());
    EXPECT_EQ(again.inf->Caption(), "  .:b:.  ");
}

TEST_F(StartupTest, EmptyListsSaveEmptyFiles)
{
    TForm1 &form = Start();
    EXPECT_EQ(ExitThroughTheExitPicture(form), 0);
    End();
    EXPECT_EQ(ReadFile(program_.Options("1.txt")), "");
    EXPECT_EQ(ReadFile(program_.Options("2.txt")), "");
    EXPECT_EQ(ReadFile(program_.Options("List.ini")),
              "[pllist]\r\npos=-1\r\ntaglist=a\r\nfilelist=b\r\n[player]\r\nbassPos=0\r\n");
    // The next start restores the empty playlist and the command line's
    // files give way to it.
    Start({"x.mp3"});
    EXPECT_EQ(Form().list->Count(), 0);
}

TEST_F(StartupTest, FailedExitStepIsShownAndTheProgramStillEnds)
{
    WriteFile(program_.Path("options"), "a file where the folder should be");
    TForm1 &form = Start({"/m/a.mp3"});
    EXPECT_EQ(ExitThroughTheExitPicture(form), 0);
    EXPECT_FALSE(form.tr->Enabled());
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_NE(BoxTexts()[0].find("1.txt"), std::string::npos) << BoxTexts()[0];
    boxes_.Clear();
    End();
    // The destroy-time save fails the same way.
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_NE(BoxTexts()[0].find("Ini.ini"), std::string::npos) << BoxTexts()[0];
}

} // namespace
} // namespace olvex::app::testing

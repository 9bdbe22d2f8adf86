// Start-up and shutdown: the saved settings and their defaults, the command
// line's files, the playlist restore and the start-up play request, the
// single-instance test with a second process, the exit step, the
// destroy-time save and the files they write.
#include <QCoreApplication>
#include <QCursor>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    MainWindow &form = Start();
    EXPECT_EQ(form.pos(), QPoint(444, 286));
    EXPECT_EQ(form.volumeSlider->Value(), 15);
    EXPECT_EQ(form.player->StreamVolume(), 15);
    EXPECT_EQ(form.playlistView->Count(), 0);
    EXPECT_EQ(form.playlist->Count(), 0);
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
        MainWindow &form = Start();
        EXPECT_EQ(form.pos(), QPoint(200, 100)) << c.mode;
        EXPECT_EQ(form.volumeSlider->Value(), c.slider) << c.mode;
        EXPECT_EQ(form.player->StreamVolume(), c.player) << c.mode;
        End();
    }
}

TEST_F(StartupTest, CommandLineFilesAreOpened)
{
    const std::string a = songs_.Song("a.mp3", "long200.mp3");
    const std::string b = songs_.Song("b.MP3");
    WriteFile(songs_.Path("c.txt"), "text");
    Start({a, b, songs_.Path("c.txt"), songs_.Path("missing.mp3")});
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Paths(), (std::vector<std::string>{a, b}));
    EXPECT_EQ(Form().playlist->Selected(), 0);
    EXPECT_EQ(Form().player->PlayerMode(), pmPlaying);
    EXPECT_EQ(Form().player->CurrentFile(), a);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0],
              "These files cannot be added to the playlist:\n" + songs_.Path("c.txt") + "\n" +
                  songs_.Path("missing.mp3"));
}

TEST_F(StartupTest, OpenWithComesAfterTheRestoredListAndPlays)
{
    program_.WriteOptions("list.INI", "[pllist]\r\ntaglist=a\r\npos=1\r\n[player]\r\nbassPos=1\r\n");
    program_.WriteOptions("1.txt", "one\r\ntwo\nthree\r");
    program_.WriteOptions("2.txt", "/m/one.mp3\r\n/m/two.mp3\r\n/m/three.mp3\r\n");
    const std::string opened = songs_.Song("opened.mp3", "long200.mp3");
    Start({opened});
    EXPECT_EQ(Names(), (std::vector<std::string>{"one", "two", "three", "opened"}));
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/m/one.mp3", "/m/two.mp3", "/m/three.mp3", opened}));
    EXPECT_EQ(Form().playlist->Selected(), 3);
    EXPECT_EQ(Form().player->CurrentFile(), opened);
    EXPECT_EQ(Form().player->PlayerMode(), pmPlaying);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(StartupTest, AfterARunThatDidNotEndInOrderThePlayRequestWaits)
{
    const std::string song = songs_.Song("song.mp3", "long200.mp3");
    program_.WriteOptions("List.ini", "[pllist]\r\ntaglist=a\r\npos=0\r\n[player]\r\nbassPos=1\r\n");
    program_.WriteOptions("1.txt", "song\r\n");
    program_.WriteOptions("2.txt", song + "\r\n");
    program_.WriteOptions("running", ""); // left by a run that was killed
    MainWindow &form = Start();
    EXPECT_EQ(form.playlist->Selected(), 0);
    EXPECT_EQ(form.player->PlayerMode(), engine::pmIdle);
    EXPECT_EQ(form.statusLabel->Caption(), "Playback was not resumed");
    End(); // an orderly end, here while the track plays
    program_.WriteOptions("List.ini", "[pllist]\r\ntaglist=a\r\npos=0\r\n[player]\r\nbassPos=1\r\n");

    MainWindow &again = Start();
    EXPECT_EQ(again.player->CurrentFile(), song);
    EXPECT_EQ(again.player->PlayerMode(), pmPlaying);
}

TEST_F(StartupTest, StateFilesThatAreNotRegularFilesAreRefusedWithoutWaiting)
{
    std::filesystem::create_directories(program_.Path("options"));
    ASSERT_EQ(::mkfifo(program_.Options("Ini.ini").c_str(), 0600), 0);
    std::filesystem::create_directory(program_.Options("List.ini"));
    MainWindow &form = Start();
    EXPECT_EQ(form.pos(), QPoint(444, 286)); // the defaults
    ASSERT_EQ(BoxTexts().size(), 2u);
    for (const std::string &text : BoxTexts())
        EXPECT_NE(text.find("is not a regular file"), std::string::npos) << text;
    boxes_.Clear();
    End();
    // The list files are saved all the same; the two settings files are
    // reported and left as they are.
    EXPECT_EQ(ReadFile(program_.Options("1.txt")), "");
    EXPECT_EQ(BoxTexts().size(), 2u);
    EXPECT_TRUE(std::filesystem::is_fifo(program_.Options("Ini.ini")));

    // A FIFO in place of a list file stops the restore with a box naming it.
    std::filesystem::remove(program_.Options("Ini.ini"));
    std::filesystem::remove(program_.Options("List.ini"));
    program_.WriteOptions("List.ini", "[pllist]\r\ntaglist=a\r\n");
    std::filesystem::remove(program_.Options("1.txt"));
    ASSERT_EQ(::mkfifo(program_.Options("1.txt").c_str(), 0600), 0);
    boxes_.Clear();
    Start();
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], "Cannot open file \"" + program_.Options("1.txt") + "\". Not a regular file");
}

TEST_F(StartupTest, AFailedRegistryWriteKeepsNoListFromBeingSaved)
{
    const std::string song = songs_.Song("song.mp3");
    // A folder where the registry store's file should be.
    const std::string store = platform::Registry::StorePath();
    std::filesystem::remove(store);
    std::filesystem::create_directories(store);
    StartWith({song});
    End();
    std::filesystem::remove(store);
    EXPECT_EQ(ReadFile(program_.Options("2.txt")), song + "\r\n");
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_NE(BoxTexts()[0].find("OlvexPlayer"), std::string::npos) << BoxTexts()[0];
}

TEST_F(StartupTest, SavedSelectionAndPlayRequestNeverKeepTheWindowFromShowing)
{
    const std::string one = songs_.Song("one.mp3", "long200.mp3");
    const std::string two = songs_.Song("two.mp3", "long200.mp3");
    program_.WriteOptions("1.txt", "one\r\ntwo\r\n");
    program_.WriteOptions("2.txt", one + "\r\n" + two + "\r\n");
    struct Case {
        int saved;
        bool playRequest;
        int selected;
        std::string playing;
    };
    for (const Case &c : std::initializer_list<Case>{
             {-1, true, -1, ""}, {2, true, -1, ""}, {1, true, 1, two}, {-1, false, -1, ""}, {1, false, 1, ""}}) {
        program_.WriteOptions("List.ini",
                              "[pllist]\r\ntaglist=a\r\npos=" + std::to_string(c.saved) +
                                  "\r\n[player]\r\nbassPos=" + (c.playRequest ? "1" : "0") + "\r\n");
        std::unique_ptr<MenuWatch> watch;
        session_ = std::make_unique<PlayerSession>(
            std::vector<std::string>{}, [&](MainWindow &form) { watch = std::make_unique<MenuWatch>(form.addMenu); });
        const std::string what = "selection " + std::to_string(c.saved) + (c.playRequest ? ", play" : "");
        EXPECT_TRUE(Form().isVisible()) << what;
        EXPECT_EQ(watch->Shows(), 0) << what;
        EXPECT_EQ(Form().playlist->Selected(), c.selected) << what;
        EXPECT_EQ(Form().player->PlayerMode() == pmPlaying, !c.playing.empty()) << what;
        if (!c.playing.empty()) {
            EXPECT_EQ(Form().player->CurrentFile(), c.playing) << what;
        }
        End();
    }
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(StartupTest, UnreadableListFilesLeaveThePlaylistAsItWas)
{
    const std::string cmd = songs_.Song("cmd.mp3");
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
    std::filesystem::remove(program_.Options("2.txt")); // saved at the end
    Start({cmd});                                       // no 2.txt
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_NE(BoxTexts()[0].find("2.txt"), std::string::npos);
    EXPECT_EQ(Names(), std::vector<std::string>{"cmd"});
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

TEST_F(StartupTest, ASecondInstanceSavesNothing)
{
    const std::string ini = "[Position]\r\nX=100\r\nY=120\r\n[player]\r\npos=5000\r\nmode=40\r\n";
    const std::string list = "[pllist]\r\ntaglist=a\r\npos=0\r\n[player]\r\nbassPos=1\r\n";
    program_.WriteOptions("Ini.ini", ini);
    program_.WriteOptions("List.ini", list);
    program_.WriteOptions("1.txt", "one\r\n");
    program_.WriteOptions("2.txt", "/m/one.mp3\r\n");
    QObject owner;
    QProcess *player = SecondInstance(&owner, {QString::fromStdString(songs_.Song("x.mp3"))});
    ASSERT_TRUE(player->waitForFinished(120'000));
    EXPECT_EQ(player->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player->exitCode(), 0);
    EXPECT_EQ(ReadFile(program_.Options("Ini.ini")), ini);
    EXPECT_EQ(ReadFile(program_.Options("List.ini")), list);
    EXPECT_EQ(ReadFile(program_.Options("1.txt")), "one\r\n");
    EXPECT_FALSE(std::filesystem::exists(program_.Options("running")));
}

// The real program started while the test process goes by a title that
// differs only in case: the program passes its single-instance test (the
// comparison counts case) and goes on to create its folder-scan window.
// Null when that window does not show.
QProcess *PlayerBesideTheTests(QObject *parent)
{
    platform::Application().SetTitle("olvex payer");
    QProcess *player = SecondInstance(parent, {});
    const bool up = PumpUntil([] { return platform::FindWindow("TForm2", "select folder") != 0; });
    platform::Application().SetTitle("Olvex Payer");
    return up ? player : nullptr;
}

// Runs the program with `arguments` given byte for byte (QProcess would take
// them as text); its exit status as waitpid gives it.
int RunPlayer(const std::vector<std::string> &arguments)
{
    std::vector<char *> argv = {const_cast<char *>(OLVEX_PLAYER)};
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, OLVEX_PLAYER, nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST_F(StartupTest, ASecondStartHandsItsFilesToTheRunningPlayer)
{
    QObject owner;
    QProcess *running = PlayerBesideTheTests(&owner);
    ASSERT_NE(running, nullptr);

    const std::vector<std::string> files = {songs_.Song("with space.mp3", "long200.mp3"),
                                            songs_.Song("caf\xC3\xA9.mp3"), songs_.Song("caf\xE9.mp3")};
    EXPECT_EQ(RunPlayer(files), 0);
    EXPECT_EQ(RunPlayer({}), 0); // no files: the running window only comes up

    running->terminate();
    ASSERT_TRUE(running->waitForFinished(120'000));
    EXPECT_EQ(running->exitCode(), 0);
    EXPECT_EQ(ReadFile(program_.Options("2.txt")), files[0] + "\r\n" + files[1] + "\r\n" + files[2] + "\r\n");
    // The name that is not UTF-8 shows (and is kept) as Windows-1252 text.
    EXPECT_EQ(ReadFile(program_.Options("1.txt")), "with space\r\ncaf\xC3\xA9\r\ncaf\xC3\xA9\r\n");
    const platform::IniFile listIni(program_.Options("List.ini"));
    EXPECT_EQ(listIni.ReadInteger("pllist", "pos", -1), 0);
    EXPECT_EQ(listIni.ReadString("player", "bassPos", ""), "1");
    EXPECT_EQ(listIni.ReadString("player", "file", ""), files[0]);
    std::filesystem::remove(files[2]); // which QTemporaryDir cannot name
}

TEST_F(StartupTest, TitleDifferingOnlyInCaseIsAnotherProgram)
{
    QObject owner;
    QProcess *player = PlayerBesideTheTests(&owner);
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->state(), QProcess::Running);

    // The end of the session ends it the orderly way, saving everything.
    player->terminate();
    ASSERT_TRUE(player->waitForFinished(120'000));
    EXPECT_EQ(player->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player->exitCode(), 0);
    EXPECT_EQ(platform::IniFile(program_.Options("Ini.ini")).ReadInteger("Position", "X", -1), 444);
    EXPECT_EQ(platform::IniFile(program_.Options("List.ini")).ReadString("pllist", "taglist", ""), "a");
    EXPECT_EQ(ReadFile(program_.Options("1.txt")), "");
    EXPECT_FALSE(std::filesystem::exists(program_.Options("running")));
}

TEST_F(StartupTest, ASignalEndsThePlayerEvenWhenItsSaveFails)
{
    QObject owner;
    QProcess *player = PlayerBesideTheTests(&owner);
    ASSERT_NE(player, nullptr);
    // The options folder goes away under the running player.
    std::filesystem::remove_all(program_.Path("options"));
    WriteFile(program_.Path("options"), "a file where the folder should be");
    player->terminate();
    // No box waits for a click that will never come.
    ASSERT_TRUE(player->waitForFinished(60'000));
    EXPECT_EQ(player->exitCode(), 0);
}

// Clicks the exit picture and runs the application's message loop, as the
// program does, until the exit step asks the application to end; the loop's
// result (0 for that quit). It must be the application's loop: a quit taken
// by any other loop stays in force afterwards, and every later loop of the
// process (a menu's, a dialog's) would end as soon as it started.
int ExitThroughTheExitPicture(MainWindow &form)
{
    QTimer hangGuard;
    hangGuard.setSingleShot(true);
    QObject::connect(&hangGuard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    hangGuard.start(60'000);
    QTest::mouseClick(form.exitButton, Qt::LeftButton);
    EXPECT_TRUE(form.exitTimer->Enabled());
    return QCoreApplication::exec();
}

TEST_F(StartupTest, ExitWhilePlayingThenTheNextStartRestoresAndPlays)
{
    const std::string a = songs_.Song("a.mp3", "long200.mp3");
    const std::string b = songs_.Song("b.mp3", "long200.mp3");
    MainWindow &form = StartWith({a, b});
    ClickEntry(form, 1);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    ASSERT_EQ(form.player->PlayerMode(), pmPlaying);
    form.player->SetPosition(150'000);
    EXPECT_EQ(ExitThroughTheExitPicture(form), 0);
    EXPECT_FALSE(form.exitTimer->Enabled());
    End();

    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(ReadFile(program_.Options("1.txt")), "a\r\nb\r\n");
    EXPECT_EQ(ReadFile(program_.Options("2.txt")), a + "\r\n" + b + "\r\n");
    EXPECT_EQ(ReadFile(program_.Options("List.ini")),
              "[pllist]\r\npos=1\r\ntaglist=a\r\nfilelist=b\r\n[player]\r\nbassPos=1\r\nfile=" + b + "\r\n");
    const platform::IniFile ini(program_.Options("Ini.ini"));
    EXPECT_EQ(ini.ReadInteger("Position", "X", -1), 444);
    EXPECT_EQ(ini.ReadInteger("Position", "Y", -1), 286);
    const std::int32_t saved = ini.ReadInteger("player", "pos", -1);
    EXPECT_GE(saved, 150'000);
    EXPECT_EQ(ini.ReadInteger("player", "mode", -1), 15);
    EXPECT_EQ(platform::IniFile(platform::Registry::StorePath())
                  .ReadString("HKEY_LOCAL_MACHINE\\software\\OlvexPlayer", "OlvexPlayer", ""),
              "OpeN");

    MainWindow &again = Start();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(again.playlistView->ItemIndex(), 1);
    EXPECT_EQ(again.player->PlayerMode(), pmPlaying);
    EXPECT_EQ(again.player->CurrentFile(), b);
    EXPECT_GE(again.player->GetPosition(), static_cast<std::uint32_t>(saved)); // where it was
    EXPECT_TRUE(again.displayTimer->Enabled());
    EXPECT_EQ(again.trackTitleLabel->Caption(), "  .:b:.  ");
    End();

    // Another entry selected at the exit plays from its beginning.
    platform::IniFile(program_.Options("List.ini")).WriteInteger("pllist", "pos", 0);
    MainWindow &other = Start();
    EXPECT_EQ(other.player->CurrentFile(), a);
    EXPECT_LT(other.player->GetPosition(), static_cast<std::uint32_t>(saved));
}

TEST_F(StartupTest, EmptyListsSaveEmptyFiles)
{
    MainWindow &form = Start();
    EXPECT_EQ(ExitThroughTheExitPicture(form), 0);
    End();
    EXPECT_EQ(ReadFile(program_.Options("1.txt")), "");
    EXPECT_EQ(ReadFile(program_.Options("2.txt")), "");
    EXPECT_EQ(ReadFile(program_.Options("List.ini")),
              "[pllist]\r\npos=-1\r\ntaglist=a\r\nfilelist=b\r\n[player]\r\nbassPos=0\r\nfile=\r\n");
    // The next start restores the empty playlist and the command line's
    // files give way to it.
    Start({"x.mp3"});
    EXPECT_EQ(Form().playlistView->Count(), 0);
}

TEST_F(StartupTest, FailedSavesAreEachShownOnceAndTheProgramStillEnds)
{
    WriteFile(program_.Path("options"), "a file where the folder should be");
    MainWindow &form = StartWith({"/m/a.mp3"});
    EXPECT_EQ(ExitThroughTheExitPicture(form), 0);
    EXPECT_FALSE(form.exitTimer->Enabled());
    std::vector<std::string> failed;
    for (const std::string &text : BoxTexts()) {
        for (const char *file : {"1.txt", "2.txt", "List.ini", "Ini.ini"}) {
            if (text.find(file) != std::string::npos)
                failed.push_back(file);
        }
    }
    EXPECT_EQ(failed, (std::vector<std::string>{"1.txt", "2.txt", "List.ini", "Ini.ini"}));
    boxes_.Clear();
    End(); // saved once: nothing is tried (or shown) again
    EXPECT_TRUE(BoxTexts().empty());
}

} // namespace
} // namespace olvex::app::testing

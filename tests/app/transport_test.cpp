// Transport: the play command, pause and resume, stop, next and previous
// with and without random play, the end-of-track advance, the title and the
// time labels, seeking with the position slider and the volume.
#include <QTest>

#include "app_support.h"
#include "controls/slider_thumb.h"

namespace olvex::app::testing {
namespace {

using engine::pmPaused;
using engine::pmPlaying;
using engine::pmStopped;

class TransportTest : public PlayerTest {
protected:
    // Five entries whose files do not exist: every open of one shows the
    // player's error box, so the boxes count the opens.
    MainWindow &StartWithMissingFiles(int count = 5)
    {
        for (int i = 0; i < count; ++i)
            missing_.push_back("/nonexistent/e" + std::to_string(i) + ".mp3");
        return Start(missing_);
    }

    // The files the boxes so far name, in order.
    std::vector<std::string> OpenedMissingFiles() const
    {
        std::vector<std::string> opened;
        for (const std::string &text : BoxTexts()) {
            for (const std::string &path : missing_) {
                if (text.find(path) != std::string::npos)
                    opened.push_back(path);
            }
        }
        return opened;
    }

    std::vector<std::string> missing_;
};

TEST_F(TransportTest, NextAndPreviousMoveOneEntryAndOpenItOnce)
{
    MainWindow &form = StartWithMissingFiles();
    struct Case {
        int from;
        TImage *picture;
        int to;
    };
    for (const Case &c : std::initializer_list<Case>{{0, form.nextButton, 1},
                                                     {2, form.nextButton, 3},
                                                     {3, form.nextButton, 4},
                                                     {4, form.nextButton, 0},
                                                     {4, form.previousButton, 3},
                                                     {1, form.previousButton, 0},
                                                     {0, form.previousButton, 4}}) {
        const char *name = c.picture == form.nextButton ? "next" : "previous";
        ClickEntry(form, c.from);
        boxes_.Clear();
        QTest::mouseClick(c.picture, Qt::LeftButton);
        EXPECT_EQ(form.playlistView->ItemIndex(), c.to) << name << " from " << c.from;
        EXPECT_EQ(OpenedMissingFiles(), std::vector<std::string>{missing_[static_cast<std::size_t>(c.to)]})
            << name << " from " << c.from;
        EXPECT_EQ(form.trackTitleLabel->Caption(), QString("  .:e%1:.  ").arg(c.to));
    }
    // Only the play command starts the slider and the end-of-track advance.
    EXPECT_FALSE(form.positionTimer->Enabled());
    EXPECT_FALSE(form.endOfTrackTimer->Enabled());
}

TEST_F(TransportTest, NextAndPreviousOnASingleEntryOpenItAgain)
{
    MainWindow &form = Start({songs_.Song("only.mp3", "long200.mp3")});
    ClickEntry(form, 0);
    QTest::mouseClick(form.nextButton, Qt::LeftButton);
    ASSERT_EQ(form.player->PlayerMode(), pmPlaying);
    form.player->SetPosition(120'000);
    QTest::mouseClick(form.previousButton, Qt::LeftButton);
    EXPECT_EQ(form.playlistView->ItemIndex(), 0);
    EXPECT_EQ(form.player->PlayerMode(), pmPlaying);
    EXPECT_LT(form.player->GetPosition(), 120'000u); // started again from the beginning
}

TEST_F(TransportTest, RandomPlayDrawsAnyEntryFromTheFixedSequence)
{
    MainWindow &form = StartWithMissingFiles();
    QTest::mouseClick(form.randomButton, Qt::LeftButton);
    EXPECT_TRUE(form.commands.RandomPlay());
    EXPECT_EQ(form.statusLabel->Caption(), "Playing random");
    ClickEntry(form, 2);
    // The generator starts at 0 in every run: Random(5) gives 0, 0, 4, 1, 1, 3.
    std::vector<int> chosen;
    for (TImage *picture : {form.nextButton, form.nextButton, form.nextButton, form.nextButton, form.previousButton,
                            form.previousButton}) {
        QTest::mouseClick(picture, Qt::LeftButton);
        chosen.push_back(form.playlistView->ItemIndex());
    }
    EXPECT_EQ(chosen, (std::vector<int>{0, 0, 4, 1, 1, 3}));
    EXPECT_EQ(OpenedMissingFiles().size(), 6u);

    QTest::mouseClick(form.randomButton, Qt::LeftButton);
    EXPECT_FALSE(form.commands.RandomPlay());
    EXPECT_EQ(form.statusLabel->Caption(), "Playing....");
}

TEST_F(TransportTest, PlayPauseResumeRestartAndStop)
{
    const std::string song = songs_.Song("Song.mp3", "long200.mp3");
    MainWindow &form = Start({song});
    ClickEntry(form, 0);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    ASSERT_EQ(form.player->PlayerMode(), pmPlaying);
    EXPECT_EQ(form.player->CurrentFile(), song);
    EXPECT_TRUE(form.positionTimer->Enabled());
    EXPECT_TRUE(form.endOfTrackTimer->Enabled());

    // The play command while playing restarts the entry.
    form.player->SetPosition(150'000);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    EXPECT_EQ(form.player->PlayerMode(), pmPlaying);
    EXPECT_LT(form.player->GetPosition(), 150'000u);

    QTest::mouseClick(form.pauseButton, Qt::LeftButton);
    EXPECT_EQ(form.player->PlayerMode(), pmPaused);
    form.player->SetPosition(100'000);
    // While paused the time labels are empty and the title does not move.
    WaitOut(20);
    EXPECT_EQ(form.positionLabel->Caption(), "");
    EXPECT_EQ(form.lengthLabel->Caption(), "");
    const QString title = form.trackTitleLabel->Caption();
    form.ShowStatusAndScrollTitle();
    EXPECT_EQ(form.trackTitleLabel->Caption(), title);
    EXPECT_EQ(form.statusLabel->Caption(), "");

    QTest::mouseClick(form.pauseButton, Qt::LeftButton); // pause while paused resumes
    EXPECT_EQ(form.player->PlayerMode(), pmPlaying);
    QTest::mouseClick(form.pauseButton, Qt::LeftButton);
    QTest::mouseClick(form.playButton, Qt::LeftButton); // play while paused resumes, without a restart
    EXPECT_EQ(form.player->PlayerMode(), pmPlaying);
    EXPECT_GE(form.player->GetPosition(), 100'000u);

    // Next with nothing selected is the play command: while paused it resumes.
    QTest::mouseClick(form.pauseButton, Qt::LeftButton);
    form.playlistView->SetItemIndex(-1);
    QTest::mouseClick(form.nextButton, Qt::LeftButton);
    EXPECT_EQ(form.player->PlayerMode(), pmPlaying);

    QTest::mouseClick(form.stopButton, Qt::LeftButton);
    EXPECT_EQ(form.player->PlayerMode(), pmStopped);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(TransportTest, NothingSelectedOpensTheAddMenu)
{
    MainWindow &form = Start({"/m/a.mp3"});
    for (TImage *picture : {form.playButton, form.previousButton, form.nextButton}) {
        const MenuWatch watch(form.addMenu);
        QCursor::setPos(60, 70);
        QTest::mouseClick(picture, Qt::LeftButton);
        EXPECT_EQ(watch.Shows(), 1);
        EXPECT_EQ(watch.Position(), QPoint(60, 70));
    }
    EXPECT_FALSE(form.endOfTrackTimer->Enabled());
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(TransportTest, EnterAndDoubleClickPlay)
{
    const std::string a = songs_.Song("a.mp3", "long200.mp3");
    const std::string b = songs_.Song("b.mp3", "long200.mp3");
    MainWindow &form = Start({a, b});
    ClickEntry(form, 1);
    QTest::keyClick(form.playlistView, Qt::Key_Return);
    EXPECT_EQ(form.player->CurrentFile(), b);
    EXPECT_EQ(form.player->PlayerMode(), pmPlaying);

    // Enter in the search box plays the selection, then searches with the
    // text typed before it.
    QTest::mouseClick(form.searchBox, Qt::LeftButton);
    QTest::keyClicks(form.searchBox, "a");
    form.player->SetPosition(100'000);
    QTest::keyClick(form.searchBox, Qt::Key_Enter);
    EXPECT_EQ(form.player->CurrentFile(), b);
    EXPECT_LT(form.player->GetPosition(), 100'000u);
    EXPECT_EQ(form.playlistView->ItemIndex(), 0);
    QTest::keyClick(form.searchBox, Qt::Key_Return);
    EXPECT_EQ(form.player->CurrentFile(), a);

    // A double click: the first press selects, the second plays.
    ClickEntry(form, 1);
    const QPoint second = form.playlistView->visualItemRect(form.playlistView->item(1)).center();
    QTest::mouseDClick(form.playlistView->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(form.player->CurrentFile(), b);
}

TEST_F(TransportTest, TitleScrollsAndTheStatusFollowsThePlayer)
{
    MainWindow &form = Start({songs_.Song("Song.mp3", "long200.mp3")});
    ClickEntry(form, 0);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    ASSERT_EQ(form.player->PlayerMode(), pmPlaying);
    const QString title = "  .:Song:.  ";
    EXPECT_EQ(form.trackTitleLabel->Caption(), title);
    form.ShowStatusAndScrollTitle();
    EXPECT_EQ(form.trackTitleLabel->Caption(), "   .:Song:. ");
    EXPECT_EQ(form.statusLabel->Caption(), "Playing....");
    for (int tick = 2; tick <= 12; ++tick) {
        form.ShowStatusAndScrollTitle();
        EXPECT_EQ(form.trackTitleLabel->Caption() == title, tick == 12) << tick;
    }
    form.commands.SetRandomPlay(true);
    form.ShowStatusAndScrollTitle();
    EXPECT_EQ(form.statusLabel->Caption(), "Playing Random");
}

TEST_F(TransportTest, LengthLabelShowsMinutesWithinTheHour)
{
    MainWindow &form = Start({songs_.Song("hour.mp3", "hour.mp3")});
    ClickEntry(form, 0);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    ASSERT_EQ(form.player->PlayerMode(), pmPlaying);
    ASSERT_TRUE(PumpUntil([&] { return !form.lengthLabel->Caption().isEmpty(); }));
    EXPECT_EQ(form.lengthLabel->Caption(), "01:05");
    EXPECT_TRUE(form.positionLabel->Caption().startsWith("00:"));
}

TEST_F(TransportTest, DraggingTheThumbSeeks)
{
    MainWindow &form = Start({songs_.Song("long.mp3", "long200.mp3")});
    ClickEntry(form, 0);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    ASSERT_EQ(form.player->GetPlayLength(), 200'000u);
    QTest::mouseClick(form.pauseButton, Qt::LeftButton); // paused: the position stays where the seek puts it

    controls::TSliderThumb *thumb = form.positionSlider->Thumb();
    const QPoint grip(thumb->width() / 2, thumb->height() / 2);
    const int travel = form.positionSlider->RulerLength() / 2;
    QTest::mousePress(thumb, Qt::LeftButton, {}, grip);
    EXPECT_TRUE(form.Tracking());
    QTest::mouseMove(thumb, grip + QPoint(travel - thumb->x(), 0));
    QTest::mouseRelease(thumb, Qt::LeftButton, {}, grip);
    EXPECT_FALSE(form.Tracking());
    ASSERT_EQ(form.positionSlider->Value(), 50);
    EXPECT_NEAR(form.player->GetPosition(), 100'000.0, 50.0);

    // The slider follows the player again.
    QTest::mouseClick(form.pauseButton, Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return form.positionSlider->Value() > 50; }));
}

TEST_F(TransportTest, PressOnTheTrackWhileStoppedStartsFromZero)
{
    MainWindow &form = Start({songs_.Song("long.mp3", "long200.mp3")});
    ClickEntry(form, 0);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    form.player->SetPosition(150'000);
    ASSERT_TRUE(PumpUntil([&] { return form.positionSlider->Value() >= 75; }));
    QTest::mouseClick(form.stopButton, Qt::LeftButton);
    ASSERT_EQ(form.player->PlayerMode(), pmStopped);
    // A press right of the thumb: reset to 0, then one page up from there.
    QTest::mousePress(form.positionSlider, Qt::LeftButton, {}, QPoint(form.positionSlider->width() - 2, 4));
    QTest::mouseRelease(form.positionSlider, Qt::LeftButton, {}, QPoint(form.positionSlider->width() - 2, 4));
    EXPECT_EQ(form.positionSlider->Value(), 10);
    WaitOut(50);
    EXPECT_EQ(form.positionSlider->Value(), 10); // the slider does not follow a stopped player
}

TEST_F(TransportTest, VolumeSliderSetsThePlayersVolume)
{
    MainWindow &form = Start();
    form.volumeSlider->SetValue(55);
    EXPECT_EQ(form.player->StreamVolume(), 55);
    QTest::keyClick(form.volumeSlider, Qt::Key_Right);
    EXPECT_EQ(form.player->StreamVolume(), form.volumeSlider->Value());
}

TEST_F(TransportTest, EndOfTrackAdvanceReachesTheLastEntryAndWraps)
{
    const std::vector<std::string> songs = {songs_.Song("s0.mp3"), songs_.Song("s1.mp3"), songs_.Song("s2.mp3")};
    MainWindow &form = Start(songs);
    ClickEntry(form, 0);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    std::vector<std::string> played = {form.player->CurrentFile()};
    ASSERT_TRUE(PumpUntil([&] {
        if (form.player->CurrentFile() != played.back())
            played.push_back(form.player->CurrentFile());
        return played.size() == 4;
    }));
    EXPECT_EQ(played, (std::vector<std::string>{songs[0], songs[1], songs[2], songs[0]}));
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(TransportTest, UnplayableRunShowsOneBoxAtATime)
{
    std::vector<std::string> entries = {songs_.Song("good.mp3")};
    for (int i = 0; i < 3; ++i)
        entries.push_back("/nonexistent/bad" + std::to_string(i) + ".mp3");
    MainWindow &form = Start(entries);
    int open = 0, mostOpen = 0;
    boxes_.WhileOpen([&](const platform::MessageBoxRequest &) {
        mostOpen = std::max(mostOpen, ++open);
        WaitOut(1500); // the advance ticks meanwhile
        --open;
    });
    ClickEntry(form, 0);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return form.playlistView->ItemIndex() == 0 && boxes_.Boxes().size() == 3; }));
    EXPECT_EQ(mostOpen, 1);
    EXPECT_NE(BoxTexts()[0].find("bad0"), std::string::npos);
    EXPECT_NE(BoxTexts()[2].find("bad2"), std::string::npos);
}

TEST_F(TransportTest, WithoutASelectionThereIsNothingToAdvanceTo)
{
    MainWindow &form = Start({songs_.Song("s.mp3"), songs_.Song("t.mp3")});
    ClickEntry(form, 0);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    // The entry playing is deleted; another is left, none is selected.
    form.clearSelectedAction->trigger();
    ASSERT_TRUE(PumpUntil([&] { return form.player->PlayerMode() == pmStopped; }));
    const MenuWatch watch(form.addMenu);
    WaitOut(2500);
    EXPECT_EQ(watch.Shows(), 0);
    // An empty list neither.
    form.clearAllAction->trigger();
    WaitOut(2500);
    EXPECT_EQ(watch.Shows(), 0);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(TransportTest, EntryWithoutAPathIsReportedAndNothingOpens)
{
    program_.WriteOptions("List.ini", "[pllist]\r\ntaglist=a\r\npos=-1\r\n");
    program_.WriteOptions("1.txt", "one\r\ntwo\r\nthree\r\n");
    program_.WriteOptions("2.txt", songs_.Song("one.mp3") + "\r\n" + songs_.Song("two.mp3") + "\r\n");
    MainWindow &form = Start();
    ClickEntry(form, 2);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], "The playlist holds no file for the entry \"three\".");
    EXPECT_EQ(form.player->PlayerMode(), engine::pmIdle);
    EXPECT_FALSE(form.endOfTrackTimer->Enabled());

    // Next from the entry before it lands there and opens nothing either.
    ClickEntry(form, 1);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    boxes_.Clear();
    QTest::mouseClick(form.nextButton, Qt::LeftButton);
    EXPECT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(form.player->CurrentFile(), form.playlist->Entry(1).path);
}

} // namespace
} // namespace olvex::app::testing

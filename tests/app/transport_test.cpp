// Transport: the play command, pause and resume, stop, next and previous
// with and without random play, the end-of-track advance, the title and the
// time labels, seeking with the position slider and the volume.
#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <filesystem>
#include <functional>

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
        return StartWith(missing_);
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

// The cases cover a step inside the list and the wrap at both ends: next from the last entry (4)
// lands on 0, and previous from the first (0) lands on 4.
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
        // The name is used only to label a failing case.
        const char *name = c.picture == form.nextButton ? "next" : "previous";
        ClickEntry(form, c.from);
        // Clearing here drops the boxes of earlier cases, so the check below sees only the opens
        // caused by this click.
        boxes_.Clear();
        QTest::mouseClick(c.picture, Qt::LeftButton);
        EXPECT_EQ(form.playlistView->ItemIndex(), c.to) << name << " from " << c.from;
        // Exactly one box naming the target file shows that the move opened only that entry, and
        // opened it once.
        EXPECT_EQ(OpenedMissingFiles(), std::vector<std::string>{missing_[static_cast<std::size_t>(c.to)]})
            << name << " from " << c.from;
        // DisplayName turns "/nonexistent/e3.mp3" into "e3", which is why a failed open leaves
        // titles like "Cannot play e3".
        EXPECT_EQ(form.trackTitleLabel->Caption(), QString("Cannot play e%1").arg(c.to)); // nothing plays
    }
    // Only the play command starts the slider and the end-of-track advance.
    EXPECT_FALSE(form.commands.AdvanceIsDue());
}

// With one entry, next and previous both wrap to index 0, and each one restarts that entry.
TEST_F(TransportTest, NextAndPreviousOnASingleEntryOpenItAgain)
{
    MainWindow &form = StartWith({songs_.Song("only.mp3", "long200.mp3")});
    ClickEntry(form, 0);
    QTest::mouseClick(form.nextButton, Qt::LeftButton);
    ASSERT_EQ(form.player->PlayerMode(), pmPlaying);
    // Moving to 120 s first means a restart shows as a position below that mark.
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
    // The starting entry does not steer the draws: in random play, next and previous take the
    // generator's value, not a step from here.
    ClickEntry(form, 2);
    // The generator starts at 0 in every run: Random(5) gives 0, 0, 4, 1, 1, 3.
    std::vector<int> chosen;
    for (TImage *picture : {form.nextButton, form.nextButton, form.nextButton, form.nextButton, form.previousButton,
                            form.previousButton}) {
        QTest::mouseClick(picture, Qt::LeftButton);
        chosen.push_back(form.playlistView->ItemIndex());
    }
    // Next and previous draw from the same sequence, and an entry may be drawn twice in a row (0,
    // 0 and 1, 1).
    EXPECT_EQ(chosen, (std::vector<int>{0, 0, 4, 1, 1, 3}));
    // Six boxes for six clicks: a draw that repeats the current entry still opens it again.
    EXPECT_EQ(OpenedMissingFiles().size(), 6u);

    QTest::mouseClick(form.randomButton, Qt::LeftButton);
    EXPECT_FALSE(form.commands.RandomPlay());
    EXPECT_EQ(form.statusLabel->Caption(), "Playing....");
}

TEST_F(TransportTest, PlayPauseResumeRestartAndStop)
{
    const std::string song = songs_.Song("Song.mp3", "long200.mp3");
    MainWindow &form = StartWith({song});
    ClickEntry(form, 0);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    ASSERT_EQ(form.player->PlayerMode(), pmPlaying);
    EXPECT_EQ(form.player->CurrentFile(), song);
    EXPECT_TRUE(form.displayTimer->Enabled());

    // The play command while playing restarts the entry.
    form.player->SetPosition(150'000);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    EXPECT_EQ(form.player->PlayerMode(), pmPlaying);
    // A position below 150 s shows the entry started again from its beginning.
    EXPECT_LT(form.player->GetPosition(), 150'000u);

    QTest::mouseClick(form.pauseButton, Qt::LeftButton);
    EXPECT_EQ(form.player->PlayerMode(), pmPaused);
    // Setting the position while paused lets the check after resuming tell a resume (at least 100
    // s) from a restart (near 0).
    form.player->SetPosition(100'000);
    // While paused the time labels are empty and the title does not move.
    WaitOut(20);
    EXPECT_EQ(form.positionLabel->Caption(), "");
    EXPECT_EQ(form.lengthLabel->Caption(), "");
    const QString title = form.trackTitleLabel->Caption();
    // Calling ShowStatusAndScrollTitle directly acts as one display tick, without waiting for the
    // timer.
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
    // An index of -1 leaves nothing selected, which makes next act as the play command.
    form.playlistView->SetItemIndex(-1);
    QTest::mouseClick(form.nextButton, Qt::LeftButton);
    EXPECT_EQ(form.player->PlayerMode(), pmPlaying);

    QTest::mouseClick(form.stopButton, Qt::LeftButton);
    EXPECT_EQ(form.player->PlayerMode(), pmStopped);
    // No box: the one real file opened each time it was asked for.
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(TransportTest, TheDisplaysRestWhileNothingPlays)
{
    MainWindow &form = StartWith({songs_.Song("Song.mp3", "long200.mp3")});
    EXPECT_FALSE(form.displayTimer->Enabled());
    ClickEntry(form, 0);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    EXPECT_TRUE(form.displayTimer->Enabled());
    // Waiting for the first filled label means the empty label checked later must have been
    // cleared by the tick after pause or stop.
    ASSERT_TRUE(PumpUntil([&] { return !form.positionLabel->Caption().isEmpty(); }));
    // Each pass ends with play, so the stop pass starts from playing, just as the pause pass does.
    for (TImage *rest : {form.pauseButton, form.stopButton}) {
        QTest::mouseClick(rest, Qt::LeftButton);
        // One more tick empties the labels; then no timer wakes the player.
        ASSERT_TRUE(PumpUntil([&] { return !form.displayTimer->Enabled(); }));
        EXPECT_EQ(form.positionLabel->Caption(), "");
        EXPECT_EQ(form.statusLabel->Caption(), "");
        QTest::mouseClick(form.playButton, Qt::LeftButton);
        EXPECT_TRUE(form.displayTimer->Enabled());
    }
}

TEST_F(TransportTest, NothingSelectedOpensTheAddMenu)
{
    MainWindow &form = StartWith({"/m/a.mp3"});
    for (TImage *picture : {form.playButton, form.previousButton, form.nextButton}) {
        // The watch is made inside the loop, so Shows counts only this button's click.
        const MenuWatch watch(form.addMenu);
        // The menu is expected at the cursor's global position, so the cursor is placed at a known
        // point first.
        QCursor::setPos(60, 70);
        QTest::mouseClick(picture, Qt::LeftButton);
        EXPECT_EQ(watch.Shows(), 1);
        EXPECT_EQ(watch.Position(), QPoint(60, 70));
    }
    // No advance armed and no box: with nothing selected, none of the three buttons opened a file.
    EXPECT_FALSE(form.commands.AdvanceIsDue());
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(TransportTest, EnterAndDoubleClickPlay)
{
    const std::string a = songs_.Song("a.mp3", "long200.mp3");
    const std::string b = songs_.Song("b.mp3", "long200.mp3");
    MainWindow &form = StartWith({a, b});
    ClickEntry(form, 1);
    QTest::keyClick(form.playlistView, Qt::Key_Return);
    EXPECT_EQ(form.player->CurrentFile(), b);
    EXPECT_EQ(form.player->PlayerMode(), pmPlaying);

    // Enter in the search box plays the entry the search found.
    QTest::mouseClick(form.searchBox, Qt::LeftButton);
    // Typing "a" makes the search select entry 0 (a.mp3); the test covers Key_Enter in the search
    // box and Key_Return in the list.
    QTest::keyClicks(form.searchBox, "a");
    EXPECT_EQ(form.playlist->Selected(), 0);
    QTest::keyClick(form.searchBox, Qt::Key_Enter);
    EXPECT_EQ(form.player->CurrentFile(), a);

    // A double click: the first press selects, the second plays.
    ClickEntry(form, 1);
    // The rectangle is in viewport coordinates, which is why the double click is sent to the
    // viewport and not to the view.
    const QPoint second = form.playlistView->visualItemRect(form.playlistView->item(1)).center();
    QTest::mouseDClick(form.playlistView->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(form.player->CurrentFile(), b);
}

TEST_F(TransportTest, TitleScrollsAndTheStatusFollowsThePlayer)
{
    MainWindow &form = StartWith({songs_.Song("Song.mp3", "long200.mp3")});
    ClickEntry(form, 0);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    ASSERT_EQ(form.player->PlayerMode(), pmPlaying);
    // The title is 12 characters wide (2 spaces, ".:", "Song", ":.", 2 spaces), so 12 ticks bring
    // it back to the start.
    const QString title = "  .:Song:.  ";
    EXPECT_EQ(form.trackTitleLabel->Caption(), title);
    form.ShowStatusAndScrollTitle();
    EXPECT_EQ(form.trackTitleLabel->Caption(), "   .:Song:. ");
    EXPECT_EQ(form.statusLabel->Caption(), "Playing....");
    for (int tick = 2; tick <= 12; ++tick) {
        form.ShowStatusAndScrollTitle();
        EXPECT_EQ(form.trackTitleLabel->Caption() == title, tick == 12) << tick;
    }
    // Random play is switched on directly, not with the button, so only the tick's own status text
    // is checked.
    form.commands.SetRandomPlay(true);
    form.ShowStatusAndScrollTitle();
    EXPECT_EQ(form.statusLabel->Caption(), "Playing Random");
}

TEST_F(TransportTest, LengthLabelShowsMinutesWithinTheHour)
{
    MainWindow &form = StartWith({songs_.Song("hour.mp3", "hour.mp3")});
    ClickEntry(form, 0);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    ASSERT_EQ(form.player->PlayerMode(), pmPlaying);
    ASSERT_TRUE(PumpUntil([&] { return !form.lengthLabel->Caption().isEmpty(); }));
    // The length label keeps only the minutes within the hour and the seconds, so an hour.mp3
    // longer than an hour still shows "01:05".
    EXPECT_EQ(form.lengthLabel->Caption(), "01:05");
    // Right after the start, the position is still in its first minute.
    EXPECT_TRUE(form.positionLabel->Caption().startsWith("00:"));
}

TEST_F(TransportTest, DraggingTheThumbSeeks)
{
    MainWindow &form = StartWith({songs_.Song("long.mp3", "long200.mp3")});
    ClickEntry(form, 0);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    ASSERT_EQ(form.player->GetPlayLength(), 200'000u);
    QTest::mouseClick(form.pauseButton, Qt::LeftButton); // paused: the position stays where the seek puts it

    controls::TSliderThumb *thumb = form.positionSlider->Thumb();
    const QPoint grip(thumb->width() / 2, thumb->height() / 2);
    // Half the ruler's length is where the thumb's left edge sits at the value halfway up the
    // range.
    const int travel = form.positionSlider->RulerLength() / 2;
    QTest::mousePress(thumb, Qt::LeftButton, {}, grip);
    EXPECT_TRUE(form.Tracking());
    // The move is given in the thumb's own coordinates, so shifting by travel minus thumb->x()
    // puts the thumb's left edge at travel.
    QTest::mouseMove(thumb, grip + QPoint(travel - thumb->x(), 0));
    QTest::mouseRelease(thumb, Qt::LeftButton, {}, grip);
    EXPECT_FALSE(form.Tracking());
    // The slider runs from 0 to 100 over the 200 000 ms length, so 50 stands for 100 000 ms.
    ASSERT_EQ(form.positionSlider->Value(), 50);
    EXPECT_NEAR(form.player->GetPosition(), 100'000.0, 50.0);

    // The slider follows the player again.
    QTest::mouseClick(form.pauseButton, Qt::LeftButton);
    // A value above 50 after the resume shows that the slider follows the player again, not the
    // last drag.
    ASSERT_TRUE(PumpUntil([&] { return form.positionSlider->Value() > 50; }));
}

TEST_F(TransportTest, RulerClicksKeysAndTheWheelSeek)
{
    MainWindow &form = StartWith({songs_.Song("long.mp3", "long200.mp3")});
    ClickEntry(form, 0);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    QTest::mouseClick(form.pauseButton, Qt::LeftButton); // the position stays where a seek puts it
    controls::TSlider *slider = form.positionSlider;
    // Half the thumb width plus half the ruler is the x where the thumb's centre sits at the value
    // 50.
    const int middle = slider->Thumb()->width() / 2 + slider->RulerLength() / 2;
    const auto wheel = [&](int angle) {
        // The angle delta uses Qt's 120 units per notch; the slider moves 5 s for each notch.
        QWheelEvent event(QPointF(middle, 4), slider->mapToGlobal(QPointF(middle, 4)), {}, {0, angle}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider, &event);
    };
    struct Case {
        const char *what;
        std::function<void()> act;
        double position; // ms
    };
    // The cases run in order, and each one starts from the position the case before it left: the
    // arrow keys and wheel notches move 5 s, the page keys 30 s, and Home, End and clicks outside
    // the ruler clamp to 0 or 200 000 ms.
    for (const Case &c : std::initializer_list<Case>{
             {"click on the ruler's middle",
              [&] {
                  QTest::mouseClick(slider, Qt::LeftButton, {}, {middle, 4});
              },
              100'000},
             {"right", [&] { QTest::keyClick(slider, Qt::Key_Right); }, 105'000},
             {"up", [&] { QTest::keyClick(slider, Qt::Key_Up); }, 110'000},
             {"left", [&] { QTest::keyClick(slider, Qt::Key_Left); }, 105'000},
             {"page up", [&] { QTest::keyClick(slider, Qt::Key_PageUp); }, 135'000},
             {"page down", [&] { QTest::keyClick(slider, Qt::Key_PageDown); }, 105'000},
             {"wheel up a notch", [&] { wheel(120); }, 110'000},
             {"wheel down two notches", [&] { wheel(-240); }, 100'000},
             {"home", [&] { QTest::keyClick(slider, Qt::Key_Home); }, 0},
             {"left at the start", [&] { QTest::keyClick(slider, Qt::Key_Left); }, 0},
             {"click left of the ruler",
              [&] {
                  QTest::mouseClick(slider, Qt::LeftButton, {}, {0, 4});
              },
              0},
             {"end", [&] { QTest::keyClick(slider, Qt::Key_End); }, 200'000},
         }) {
        c.act();
        EXPECT_NEAR(form.player->GetPosition(), c.position, 50.0) << c.what;
        // The value is the position over 2 000 ms, truncated: 105 000 ms gives 52.5, which becomes
        // 52.
        EXPECT_EQ(slider->Value(), static_cast<int>(c.position / 2'000)) << c.what; // the thumb shows it at once
    }
}

TEST_F(TransportTest, VolumeSliderSetsThePlayersVolume)
{
    MainWindow &form = Start();
    form.volumeSlider->SetValue(55);
    // The slider value goes to the stream volume one for one.
    EXPECT_EQ(form.player->StreamVolume(), 55);
    QTest::keyClick(form.volumeSlider, Qt::Key_Right);
    // A key step goes through the same path as SetValue, so both values still match afterwards.
    EXPECT_EQ(form.player->StreamVolume(), form.volumeSlider->Value());
}

TEST_F(TransportTest, EndOfTrackAdvanceReachesTheLastEntryAndWraps)
{
    // Song without a second name gives the short song that the delete test describes as one second
    // long, so the advance comes quickly.
    const std::vector<std::string> songs = {songs_.Song("s0.mp3"), songs_.Song("s1.mp3"), songs_.Song("s2.mp3")};
    MainWindow &form = StartWith(songs);
    ClickEntry(form, 0);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    std::vector<std::string> played = {form.player->CurrentFile()};
    // The lambda records each change of the current file, and stops after four: s0, s1, s2, then
    // the wrap back to s0.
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
    MainWindow &form = StartWith(entries);
    // open counts the boxes showing at the same moment; mostOpen keeps its peak.
    int open = 0, mostOpen = 0;
    // The callback runs while each box is open, so the wait inside it keeps the box open for 1.5
    // s.
    boxes_.WhileOpen([&](const platform::MessageBoxRequest &) {
        mostOpen = std::max(mostOpen, ++open);
        WaitOut(1500); // the advance ticks meanwhile
        --open;
    });
    ClickEntry(form, 0);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    // After good.mp3 ends, each bad entry gives a box, and the advance then wraps back to entry 0.
    ASSERT_TRUE(PumpUntil([&] { return form.playlistView->ItemIndex() == 0 && boxes_.Boxes().size() == 3; }));
    // A peak of 1 shows that the advance, ticking while a box was open, did not open another box
    // on top of it.
    EXPECT_EQ(mostOpen, 1);
    EXPECT_NE(BoxTexts()[0].find("bad0"), std::string::npos);
    EXPECT_NE(BoxTexts()[2].find("bad2"), std::string::npos);
}

TEST_F(TransportTest, TheAdvanceGoesOnFromThePlayingEntryThroughDeletes)
{
    // Four one-second songs; the second plays, an entry goes, the song ends.
    struct Case {
        const char *what;
        int deleted; // -1: the whole list is cleared
        const char *next;
    };
    // Whether the entry deleted is above, at or below the playing s1, the advance goes on to s2;
    // after a full clear nothing follows.
    for (const Case &c : std::initializer_list<Case>{
             {"above", 0, "s2"}, {"the playing one", 1, "s2"}, {"below", 3, "s2"}, {"the whole list", -1, nullptr}}) {
        std::vector<std::string> songs;
        for (const char *name : {"s0", "s1", "s2", "s3"})
            songs.push_back(songs_.Song(std::string(name) + ".mp3"));
        std::filesystem::remove_all(program_.Path("options")); // no list of the case before
        MainWindow &form = StartWith(songs);
        // The add menu must never show: the advance with nothing selected does not fall back to
        // the play command.
        const MenuWatch watch(form.addMenu);
        ClickEntry(form, 1);
        QTest::mouseClick(form.playButton, Qt::LeftButton);
        ASSERT_EQ(form.player->CurrentFile(), songs[1]) << c.what;
        if (c.deleted < 0) {
            form.clearAllAction->trigger();
        } else {
            ClickEntry(form, c.deleted);
            form.clearSelectedAction->trigger(); // nothing is selected afterwards
        }
        if (c.next != nullptr) {
            ASSERT_TRUE(PumpUntil([&] { return form.player->CurrentFile() != songs[1]; })) << c.what;
            // songs_.Path names the file that was expected to play next, whatever its index after
            // the delete.
            EXPECT_EQ(form.player->CurrentFile(), songs_.Path(std::string(c.next) + ".mp3")) << c.what;
        } else {
            // The wait outlasts the one-second song, so an advance would have happened by now.
            WaitOut(2500);
            EXPECT_EQ(form.player->CurrentFile(), songs[1]) << c.what;
        }
        EXPECT_EQ(watch.Shows(), 0) << c.what;
        // End closes the window, so each case starts from a fresh form.
        End();
    }
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(TransportTest, TheAdvanceFiresOnceForEachTrackThatEnds)
{
    const std::string song = songs_.Song("s.mp3");
    MainWindow &form = StartWith({song, songs_.Song("t.mp3", "long200.mp3")});
    ClickEntry(form, 0);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    QTest::mouseClick(form.stopButton, Qt::LeftButton);
    // A stopped player parked at its end counts as one end of the track, and it triggers the
    // advance to t.mp3.
    form.player->SetPosition(form.player->GetPlayLength()); // stopped at its end
    ASSERT_TRUE(PumpUntil([&] { return form.player->CurrentFile() != song; }));
    QTest::mouseClick(form.stopButton, Qt::LeftButton);
    // The user selects the ended song again: that is no second end.
    ClickEntry(form, 0);
    // The wait is long enough for an advance to fire if selecting the ended entry again were
    // counted as a second end.
    WaitOut(2500);
    EXPECT_EQ(form.player->PlayerMode(), pmStopped);
    EXPECT_NE(form.player->CurrentFile(), song);
}

TEST_F(TransportTest, AListOfUnplayableFilesStopsAfterOneRound)
{
    // Three missing entries, started from index 1: the round opens 1, 2 and then wraps to 0.
    TransportTest::StartWithMissingFiles(3);
    ClickEntry(Form(), 1);
    QTest::mouseClick(Form().playButton, Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return Form().statusLabel->Caption() == "No file of the playlist can be played"; }));
    // The extra wait shows that nothing more opens once the status reports the failed round.
    WaitOut(2500);
    EXPECT_EQ(OpenedMissingFiles(), (std::vector<std::string>{missing_[1], missing_[2], missing_[0]}));
    // The title is left at the last failed open, which is e0.
    EXPECT_EQ(Form().trackTitleLabel->Caption(), "Cannot play e0");
}

TEST_F(TransportTest, AFailedOpenNeverLeavesTheTitleOfAnotherFile)
{
    const std::string song = songs_.Song("Song.mp3", "long200.mp3");
    MainWindow &form = StartWith({song, "/nonexistent/gone.mp3"});
    ClickEntry(form, 0);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    const QString title = form.trackTitleLabel->Caption();
    // The next entry cannot be examined: the song goes on under its title.
    QTest::mouseClick(form.nextButton, Qt::LeftButton);
    // The single box is for gone.mp3, the file that could not be examined.
    EXPECT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(form.player->PlayerMode(), pmPlaying);
    EXPECT_EQ(form.player->CurrentFile(), song);
    EXPECT_EQ(form.trackTitleLabel->Caption(), title);
}

TEST_F(TransportTest, EntryWithoutAPathIsReportedAndNothingOpens)
{
    // 1.txt gives three entry names, but 2.txt holds only two paths, so entry 2 ("three") has no
    // file.
    program_.WriteOptions("List.ini", "[pllist]\r\ntaglist=a\r\npos=-1\r\n");
    program_.WriteOptions("1.txt", "one\r\ntwo\r\nthree\r\n");
    program_.WriteOptions("2.txt", songs_.Song("one.mp3") + "\r\n" + songs_.Song("two.mp3") + "\r\n");
    MainWindow &form = Start();
    ClickEntry(form, 2);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], "The playlist holds no file for the entry \"three\".");
    // pmIdle, not pmStopped: nothing was opened at all.
    EXPECT_EQ(form.player->PlayerMode(), engine::pmIdle);

    // Next from the entry before it lands there and opens nothing either.
    ClickEntry(form, 1);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    // The boxes are cleared after entry 1 opens, so the count below holds only the box caused by
    // next.
    boxes_.Clear();
    QTest::mouseClick(form.nextButton, Qt::LeftButton);
    EXPECT_EQ(BoxTexts().size(), 1u);
    // Landing on the pathless entry leaves the player on entry 1's file.
    EXPECT_EQ(form.player->CurrentFile(), form.playlist->Entry(1).path);
}

} // namespace
} // namespace olvex::app::testing

// The media controls as the window sees them: requests from the bus act
// through the command surface, so the window shows what the same click
// shows; a remote never opens a menu that waits for the user. The service is
// driven directly here; mpris_test.sh drives the real program over a bus.
#include <QDBusConnection>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

#include "app/display_texts.h"
#include "app/mpris_service.h"
#include "app_support.h"

namespace olvex::app::testing {
namespace {

using engine::pmPaused;
using engine::pmPlaying;

class MprisTest : public PlayerTest {
protected:
    MprisService &Service(MainWindow &form)
    {
        // A connection that does not exist: the service stays off the bus.
        service_ = std::make_unique<MprisService>(form, QDBusConnection(QStringLiteral("no bus")));
        return *service_;
    }

    void TearDown() override { service_.reset(); }

    std::unique_ptr<MprisService> service_;
};

TEST_F(MprisTest, OpenUriAddsSelectsAndPlaysTheFileByteForByte)
{
    // A name that is not UTF-8 (Latin-1 "é") with a space.
    const std::string song = songs_.Song("caf\xE9 song.mp3", "long200.mp3");
    const std::string other = songs_.Song("other.mp3", "long200.mp3");
    MainWindow &form = StartWith({other});
    MprisService &mpris = Service(form);
    EXPECT_FALSE(mpris.Registered());

    const QString uri = QStringLiteral("file://") + QString::fromStdString(songs_.Path()) + "/caf%E9%20song.mp3";
    mpris.OpenUri(uri);
    ASSERT_EQ(form.playlist->Count(), 2);
    EXPECT_EQ(form.playlist->Entry(1).path, song);
    EXPECT_EQ(form.playlist->Selected(), 1);
    EXPECT_EQ(form.player->PlayerMode(), pmPlaying);
    EXPECT_EQ(form.player->CurrentFile(), song);
    EXPECT_EQ(form.trackTitleLabel->Caption(), TitleText("caf\xC3\xA9 song"));
    EXPECT_EQ(mpris.Metadata().value("xesam:url").toString(), uri);
    EXPECT_TRUE(form.displayTimer->Enabled()); // as after the play picture

    // While paused, the file opened plays from its start.
    mpris.Pause();
    ASSERT_EQ(form.player->PlayerMode(), pmPaused);
    mpris.OpenUri(QStringLiteral("file://localhost") + QString::fromStdString(other));
    EXPECT_EQ(form.player->PlayerMode(), pmPlaying);
    EXPECT_EQ(form.playlist->Selected(), 2);
    EXPECT_EQ(mpris.Metadata().value("xesam:title").toString(), "other");

    // Another scheme, another machine's file, or no URI: nothing happens.
    for (const char *refused : {"http://example.org/a.mp3", "file://elsewhere/tmp/a.mp3", "a.mp3", "file://"}) {
        mpris.OpenUri(QString::fromUtf8(refused));
        EXPECT_EQ(form.playlist->Count(), 3) << refused;
    }
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(MprisTest, WithoutASelectionNoMenuOpensAndNothingCanBePlayed)
{
    MainWindow &form = StartWith({songs_.Song("a.mp3", "long200.mp3")});
    MprisService &mpris = Service(form);
    const MenuWatch watch(form.addMenu);
    EXPECT_FALSE(mpris.CanPlay());
    EXPECT_FALSE(mpris.CanGoNext());
    EXPECT_FALSE(mpris.CanGoPrevious());
    mpris.Play();
    mpris.PlayPause();
    mpris.Next();
    mpris.Previous();
    EXPECT_EQ(watch.Shows(), 0);
    EXPECT_EQ(form.player->PlayerMode(), engine::pmIdle);
    EXPECT_EQ(mpris.PlaybackStatus(), "Stopped");
    EXPECT_TRUE(mpris.Metadata().isEmpty());

    ClickEntry(form, 0);
    EXPECT_TRUE(mpris.CanPlay());
    mpris.PlayPause();
    EXPECT_EQ(mpris.PlaybackStatus(), "Playing");
    EXPECT_EQ(watch.Shows(), 0);
}

TEST_F(MprisTest, ShuffleAndVolumeShowAsTheirControlsDo)
{
    MainWindow &form = Start();
    MprisService &mpris = Service(form);
    mpris.SetShuffle(true);
    EXPECT_TRUE(form.commands.RandomPlay());
    EXPECT_EQ(form.statusLabel->Caption(), "Playing random"); // as the random picture shows it
    mpris.SetShuffle(false);
    EXPECT_EQ(form.statusLabel->Caption(), "Playing....");

    struct Case {
        double asked;
        int slider;
    };
    for (const Case &c : {Case{0.5, 50}, Case{0.333, 33}, Case{1.7, 100}, Case{-1, 0}, Case{0.07, 7}}) {
        mpris.SetVolume(c.asked);
        EXPECT_EQ(form.volumeSlider->Value(), c.slider) << c.asked;
        EXPECT_EQ(form.player->StreamVolume(), c.slider) << c.asked;
        EXPECT_DOUBLE_EQ(mpris.Volume(), c.slider / 100.0) << c.asked;
    }
    mpris.SetVolume(std::nan(""));
    EXPECT_EQ(form.volumeSlider->Value(), 7);
}

TEST_F(MprisTest, SeeksFromTheSliderAndTheBusAreAnnounced)
{
    MainWindow &form = StartWith({songs_.Song("a.mp3", "long200.mp3"), songs_.Song("b.mp3", "long200.mp3")});
    MprisService &mpris = Service(form);
    QSignalSpy seeked(&mpris, &MprisService::Seeked);
    ClickEntry(form, 0);
    QTest::mouseClick(form.playButton, Qt::LeftButton);
    QTest::mouseClick(form.pauseButton, Qt::LeftButton); // the position stays where a seek puts it
    ASSERT_EQ(mpris.Metadata().value("mpris:length").toLongLong(), 200'000'000);

    // The position slider's thumb dragged to its middle.
    form.positionSlider->OnStartTracking(form.positionSlider);
    form.positionSlider->SetValue(50);
    form.positionSlider->OnStopTracking(form.positionSlider);
    ASSERT_EQ(seeked.count(), 1);
    EXPECT_EQ(seeked.at(0).at(0).toLongLong(), 100'000'000);
    EXPECT_EQ(mpris.Position(), 100'000'000);

    struct Case {
        qlonglong offset;
        qlonglong position;
    };
    for (const Case &c : {Case{-30'000'000, 70'000'000}, Case{-90'000'000, 0}, Case{199'000'000, 199'000'000}}) {
        seeked.clear();
        mpris.Seek(c.offset);
        EXPECT_EQ(mpris.Position(), c.position) << c.offset;
        ASSERT_EQ(seeked.count(), 1) << c.offset;
        EXPECT_EQ(seeked.at(0).at(0).toLongLong(), c.position) << c.offset;
    }

    // SetPosition needs the current track's id and a place within it.
    const QDBusObjectPath track = mpris.Metadata().value("mpris:trackid").value<QDBusObjectPath>();
    seeked.clear();
    mpris.SetPosition(QDBusObjectPath("/org/olvex/track/0"), 5'000'000);
    mpris.SetPosition(track, 200'000'001);
    mpris.SetPosition(track, -1);
    EXPECT_EQ(seeked.count(), 0);
    mpris.SetPosition(track, 5'000'000);
    EXPECT_EQ(mpris.Position(), 5'000'000);

    // Past the end is the next entry, a new track.
    mpris.Seek(300'000'000);
    EXPECT_EQ(form.playlist->Selected(), 1);
    EXPECT_EQ(mpris.PlaybackStatus(), "Playing");
    EXPECT_NE(mpris.Metadata().value("mpris:trackid").value<QDBusObjectPath>(), track);
}

} // namespace
} // namespace olvex::app::testing

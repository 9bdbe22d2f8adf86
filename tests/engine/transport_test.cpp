// Playing real MP3, Ogg Vorbis and WAV files through the state table on the
// sped-up null output.
#include <gtest/gtest.h>

#include "engine/audio_player.h"
#include "engine_support.h"
#include "platform/message_box.h"

using namespace olvex::engine;

TEST(Transport, FilesPlayThroughTheStateTable)
{
    for (const char *name : {"tagged.mp3", "tagged.ogg", "sweep.wav"}) {
        SCOPED_TRACE(name);
        olvex::platform::MessageBoxRecorder boxes;
        ProgramFolder folder;
        TAudioPlayer player(folder.Path());
        int ends = 0;
        player.OnPlayEnd = [&](TAudioPlayer &sender) {
            EXPECT_EQ(&sender, &player);
            ++ends;
        };

        ASSERT_TRUE(player.Open(Fixture(name)));
        EXPECT_EQ(player.PlayerMode(), pmReady);
        EXPECT_EQ(player.ChannelKind(), ckStream);
        EXPECT_EQ(player.CurrentFile(), Fixture(name));
        // Three seconds, decoded exactly (the MP3 without its encoder delay and padding).
        const std::uint32_t length = player.GetPlayLength();
        EXPECT_EQ(length, 3000u);
        EXPECT_EQ(player.GetPosition(), 0u);

        player.Play();
        EXPECT_EQ(player.PlayerMode(), pmPlaying);
        player.SetPaused(true);
        EXPECT_EQ(player.PlayerMode(), pmPaused);
        player.Stop(); // a paused channel is not stopped
        EXPECT_EQ(player.PlayerMode(), pmPaused);

        player.SetPosition(1500);
        EXPECT_EQ(player.GetPosition(), 1500u);
        player.SetPosition(player.StreamInfo().Duration + 1); // beyond the record's duration: ignored
        EXPECT_EQ(player.GetPosition(), 1500u);
        PumpFor(30);
        EXPECT_EQ(player.GetPosition(), 1500u); // paused

        player.Play(); // resumes
        EXPECT_EQ(player.PlayerMode(), pmPlaying);
        player.Pause();
        player.SetPaused(false);
        EXPECT_EQ(player.PlayerMode(), pmPlaying);
        ASSERT_TRUE(PumpUntil([&] { return player.GetPosition() > 1500; }));
        player.Stop();
        EXPECT_EQ(player.PlayerMode(), pmStopped);
        const std::uint32_t stoppedAt = player.GetPosition();
        EXPECT_GT(stoppedAt, 1500u);

        player.Restart(); // on from where it stopped
        EXPECT_EQ(player.PlayerMode(), pmPlaying);
        EXPECT_GE(player.GetPosition(), stoppedAt);

        ASSERT_TRUE(PumpUntil([&] { return ends > 0; }));
        EXPECT_EQ(player.PlayerMode(), pmStopped);
        EXPECT_EQ(player.GetPosition(), length); // what the host's end-of-track check relies on
        PumpFor(50);
        EXPECT_EQ(ends, 1);

        player.Play(); // again from the start, with the sync of the first Play
        EXPECT_EQ(player.PlayerMode(), pmPlaying);
        EXPECT_LT(player.GetPosition(), length);
        ASSERT_TRUE(PumpUntil([&] { return ends > 1; }));
        PumpFor(50);
        EXPECT_EQ(ends, 2);
        EXPECT_TRUE(boxes.Boxes().empty());
    }
}

TEST(Transport, SetPositionBeforeAnyFileAndBeyondTheDuration)
{
    ProgramFolder folder;
    TAudioPlayer player(folder.Path());
    player.SetPosition(1); // no channel, Duration 0
    EXPECT_EQ(player.GetPosition(), 0u);

    ASSERT_TRUE(player.Open(Fixture("sweep.wav")));
    ASSERT_EQ(player.StreamInfo().Duration, 3000u);
    player.SetPosition(3001);
    EXPECT_EQ(player.GetPosition(), 0u);
    player.SetPosition(3000);
    EXPECT_EQ(player.GetPosition(), 3000u);
}

TEST(Transport, DestroyingAPlayingPlayerStopsAndFreesTheLibrary)
{
    ProgramFolder folder;
    DWORD channel = 0;
    {
        TAudioPlayer player(folder.Path());
        ASSERT_TRUE(player.Open(Fixture("sweep.wav")));
        player.Play();
        channel = player.ChannelHandle();
        ASSERT_EQ(TestBass().BASS_ChannelIsActive(channel), DWORD{BASS_ACTIVE_PLAYING});
    }
    EXPECT_EQ(TestBass().BASS_ChannelIsActive(channel), DWORD{BASS_ACTIVE_STOPPED});
    EXPECT_FALSE(TestBass().BASS_Start()); // not initialised any more
}

TEST(Transport, ModuleMusicPlaysWithoutAPosition)
{
    olvex::platform::MessageBoxRecorder boxes;
    ProgramFolder folder;
    TempFolder files;
    TAudioPlayer player(folder.Path());
    int ends = 0;
    player.OnPlayEnd = [&](TAudioPlayer &) { ++ends; };
    const std::string path = files.Write("module.wav", ModuleDressedAsWav());

    ASSERT_TRUE(player.Open(path)) << (boxes.Boxes().empty() ? "" : boxes.Boxes()[0].text);
    EXPECT_EQ(player.ChannelKind(), ckMusic);
    EXPECT_EQ(player.GetPlayLength(), 7680u);
    player.SetVolume(30); // the music volume only
    EXPECT_EQ(player.MusicVolume(), 30);
    DWORD music = 0;
    DWORD stream = 0;
    TestBass().BASS_GetGlobalVolumes(&music, nullptr, &stream);
    EXPECT_EQ(music, 30u);
    EXPECT_EQ(stream, DWORD(player.StreamVolume()));

    player.Play();
    EXPECT_EQ(player.PlayerMode(), pmPlaying);
    EXPECT_EQ(player.GetPosition(), 0u); // module music reports no position
    ASSERT_TRUE(PumpUntil([&] { return ends > 0; }));
    EXPECT_EQ(player.PlayerMode(), pmStopped);
    player.Play(); // again, through Restart
    EXPECT_EQ(player.PlayerMode(), pmPlaying);
    EXPECT_TRUE(boxes.Boxes().empty());
}

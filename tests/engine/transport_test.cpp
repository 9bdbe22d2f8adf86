// Playing real MP3, Ogg Vorbis and WAV files through the state table on the
// sped-up null output.
#include <atomic>
#include <chrono>
#include <thread>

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

TEST(Transport, SeeksAreTakenUpToTheDurationOrTheChannelLength)
{
    // The fake library logs every seek it is asked for.
    olvex::platform::MessageBoxRecorder boxes;
    TAudioPlayer player(FakeFolder("directsound7"));
    FakeLog log;
    player.SetPosition(0); // no channel
    player.SetPosition(1);
    EXPECT_EQ(log.Count("BASS_ChannelSetPosition"), 0);

    // The fake channel has no length: the record's Duration is the limit.
    ASSERT_TRUE(player.Open(Fixture("sweep.wav")));
    ASSERT_EQ(player.StreamInfo().Duration, 3000u);
    player.SetPosition(3001);
    EXPECT_EQ(log.Count("BASS_ChannelSetPosition"), 0);
    player.SetPosition(3000);
    EXPECT_EQ(log.Lines().back(), "BASS_ChannelSetPosition " + std::to_string(3 * 44100 * 4));
}

TEST(Transport, AVbrMp3WithoutAVbrHeaderSeeksToItsWholeLength)
{
    // Its first frames are far denser than the rest: the analyser's estimate
    // from the first frame falls well short of what the decoder measures.
    ProgramFolder folder;
    TAudioPlayer player(folder.Path());
    ASSERT_TRUE(player.Open(Fixture("noheader.mp3")));
    const std::uint32_t length = player.GetPlayLength();
    EXPECT_NEAR(length, 10000, 100);
    const std::uint32_t target = length - 500;
    ASSERT_LT(player.StreamInfo().Duration, target);

    player.SetPosition(target);
    EXPECT_NEAR(player.GetPosition(), target, 1);
    player.SetPosition(length + 1); // beyond both: ignored
    EXPECT_NEAR(player.GetPosition(), target, 1);
}

TEST(Transport, DestroyingAPlayingPlayerStopsItsChannelBeforeFreeingTheLibrary)
{
    olvex::platform::MessageBoxRecorder boxes;
    FakeLog log;
    {
        TAudioPlayer player(FakeFolder("directsound7"));
        ASSERT_TRUE(player.Open(Fixture("sweep.wav")));
        player.Play();
        ASSERT_EQ(player.PlayerMode(), pmPlaying);
    }
    const std::vector<std::string> lines = log.Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "BASS_ChannelStop 7");
    EXPECT_EQ(lines.back(), "BASS_Free 0");
}

namespace {

void RaiseFlag(HSYNC, DWORD, DWORD, void *user) { static_cast<std::atomic<bool> *>(user)->store(true); }

} // namespace

TEST(Transport, TheEndOfAChannelOpenedBeforeTheCurrentOneIsIgnored)
{
    // The host may open and play the next file before the end message of
    // the previous one is handled: that message must not stop the new track.
    ProgramFolder folder;
    TAudioPlayer player(folder.Path());
    int ends = 0;
    player.OnPlayEnd = [&](TAudioPlayer &) { ++ends; };
    ASSERT_TRUE(player.Open(Fixture("mono.mp3")));
    player.Play();
    const DWORD first = player.ChannelHandle();
    // The library calls a channel's syncs one after the other in the order
    // they were set: once this one has run, the player's end message waits
    // in the queue. The test does not dispatch messages while it waits.
    std::atomic<bool> ended{false};
    ASSERT_NE(TestBass().BASS_ChannelSetSync(first, BASS_SYNC_END, 0, &RaiseFlag, &ended), 0u);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ended && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(ended);

    ASSERT_TRUE(player.Open(Fixture("tagged.mp3")));
    player.Play();
    ASSERT_NE(player.ChannelHandle(), first);
    olvex::platform::PumpMessages(); // the first channel's end message
    EXPECT_EQ(player.PlayerMode(), pmPlaying);
    EXPECT_EQ(ends, 0);
    player.Pause(); // the transport still answers
    EXPECT_EQ(player.PlayerMode(), pmPaused);

    // The current channel's own end still counts.
    player.Resume();
    ASSERT_TRUE(PumpUntil([&] { return ends > 0; }));
    EXPECT_EQ(player.PlayerMode(), pmStopped);
    EXPECT_EQ(ends, 1);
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

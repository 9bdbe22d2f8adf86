// Opening files: the route chosen, and each failure with its box and the
// state it leaves.
#include <gtest/gtest.h>

#include "engine/audio_player.h"
#include "engine_support.h"
#include "fileinfo/byte_source.h"
#include "platform/message_box.h"

using namespace olvex::engine;
using olvex::platform::MB_ICONERROR;
using olvex::platform::MB_OK;
using olvex::platform::MessageBoxRecorder;

namespace {

// Makes BASS_ErrorGetCode of this thread report BASS_ERROR_HANDLE (5).
void SetErrorCodeTo5() { TestBass().BASS_ChannelPause(0xFFFFFF); }

// BASS_ChannelGetFlags answers -1 for a handle that names no channel, so this is true once the
// player has freed the channel in the test's own library instance.
bool Released(DWORD channel) { return TestBass().BASS_ChannelGetFlags(channel) == static_cast<DWORD>(-1); }

} // namespace

// Members are built in declaration order and destroyed in reverse, so player_ comes last: it is
// built after the box recorder and its folders, and it is destroyed before them.
class Open : public ::testing::Test {
protected:
    MessageBoxRecorder boxes_;
    ProgramFolder folder_;
    TempFolder files_;
    TAudioPlayer player_{folder_.Path()};
};

// Neither path passes examination: one holds only the four bytes 'M.K.', the other does not exist.
// Open must then refuse it without touching the sweep that is already playing.
TEST_F(Open, AFileNobodyAcceptsLeavesEverythingAsItWas)
{
    ASSERT_TRUE(player_.Open(Fixture("sweep.wav")));
    player_.Play();
    const DWORD playing = player_.ChannelHandle();
    for (const std::string &path : {files_.Write("song.mod", {'M', '.', 'K', '.'}), files_.Path("song.mp3")}) {
        SCOPED_TRACE(path);
        // Cleared each round, so the size check below counts only the box that this path raised.
        boxes_.Clear();
        // The expected text ends in "(error code: 5)", the code set here, so the box reports the
        // library's last error as it stands when Open refuses.
        SetErrorCodeTo5();
        EXPECT_FALSE(player_.Open(path));
        const auto shown = boxes_.Boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "Invalid stream file(" + path + ") !\r\n(error code: 5)");
        EXPECT_EQ(shown[0].caption, "Error");
        EXPECT_EQ(shown[0].flags, MB_OK | MB_ICONERROR);
        // Mode, handle, file and the channel's own state all still describe the earlier sweep.
        EXPECT_EQ(player_.PlayerMode(), pmPlaying);
        EXPECT_EQ(player_.ChannelHandle(), playing);
        EXPECT_EQ(player_.CurrentFile(), Fixture("sweep.wav"));
        EXPECT_EQ(TestBass().BASS_ChannelIsActive(playing), DWORD{BASS_ACTIVE_PLAYING});
    }
}

TEST_F(Open, AFileNoRouteOpensReleasesTheOldChannel)
{
    ASSERT_TRUE(player_.Open(Fixture("sweep.wav")));
    player_.Play();
    const DWORD old = player_.ChannelHandle();
    // A valid WAV header with a format tag nobody decodes: the analyser
    // accepts it, every route refuses it.
    const std::string path = files_.Write("odd.wav", ConstantWav(44100, {100, 100}, 44100, 0x1234));

    // Unlike the refusal above, this file passes examination, so the old channel is freed before
    // every route refuses the new one.
    EXPECT_FALSE(player_.Open(path));
    const auto shown = boxes_.Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Can't play the file\r\n(error code: 41)"); // from the last route
    EXPECT_EQ(shown[0].caption, "Error");
    EXPECT_TRUE(Released(old));
    EXPECT_EQ(player_.ChannelKind(), ckNone);
    EXPECT_EQ(player_.ChannelHandle(), 0u);
    EXPECT_EQ(player_.PlayerMode(), pmPlaying); // although nothing sounds
    EXPECT_EQ(player_.CurrentFile(), Fixture("sweep.wav"));
    // With no channel left, the position reads 0 even though the mode still says pmPlaying.
    EXPECT_EQ(player_.GetPosition(), 0u);
    // The modes go on without a channel; the library calls fail harmlessly.
    player_.Pause();
    EXPECT_EQ(player_.PlayerMode(), pmPaused);
    player_.Play(); // no channel: nothing
    EXPECT_EQ(player_.PlayerMode(), pmPaused);
    player_.Resume();
    player_.Stop();
    EXPECT_EQ(player_.PlayerMode(), pmStopped);
    player_.Play();
    EXPECT_EQ(player_.PlayerMode(), pmStopped);
}

// Reopening the file that is playing is not a no-op: a fresh channel replaces the old one, the old
// one is freed, and the mode drops back to pmReady.
TEST_F(Open, TheSameFileTwiceMakesANewChannel)
{
    ASSERT_TRUE(player_.Open(Fixture("tagged.mp3")));
    player_.Play();
    const DWORD first = player_.ChannelHandle();
    ASSERT_TRUE(player_.Open(Fixture("tagged.mp3")));
    EXPECT_EQ(player_.PlayerMode(), pmReady);
    EXPECT_NE(player_.ChannelHandle(), first);
    EXPECT_TRUE(Released(first));
    EXPECT_EQ(player_.StreamInfo().Title, "A title longer than thirty cha");
    EXPECT_EQ(player_.CurrentSupport(), skBASS);
    EXPECT_TRUE(boxes_.Boxes().empty());
}

// A missing Ogg file leaves Open through the exception rather than through a box, and the channel
// opened before stays alive and ready.
TEST_F(Open, AnOggFileThatCannotBeOpenedRaisesToTheCaller)
{
    ASSERT_TRUE(player_.Open(Fixture("sweep.wav")));
    const DWORD channel = player_.ChannelHandle();
    EXPECT_THROW(player_.Open(files_.Path("gone.ogg")), EFOpenError);
    EXPECT_EQ(player_.ChannelHandle(), channel);
    EXPECT_FALSE(Released(channel));
    EXPECT_EQ(player_.PlayerMode(), pmReady);
}

TEST_F(Open, WmaFilesPlayThroughTheAddOn)
{
    int ends = 0;
    player_.OnPlayEnd = [&](TAudioPlayer &) { ++ends; };
    ASSERT_TRUE(player_.Open(Fixture("sweep.wma")));
    EXPECT_EQ(player_.ChannelKind(), ckWMAStream);
    // The WMA length is only near 3000 ms, within 100.
    EXPECT_NEAR(player_.GetPlayLength(), 3000, 100);
    player_.Play();
    EXPECT_EQ(player_.PlayerMode(), pmPlaying);
    ASSERT_TRUE(PumpUntil([&] { return ends > 0; }));
    EXPECT_EQ(player_.PlayerMode(), pmStopped);
    // After the end callback, the position equals the play length.
    EXPECT_EQ(player_.GetPosition(), player_.GetPlayLength());
}

TEST(OpenEightBit, TheChannelIsReleasedAndForgotten)
{
    MessageBoxRecorder boxes;
    // The eight_bit fake folder still lets the player come up, so the failure below comes from the
    // open itself.
    TAudioPlayer player(FakeFolder("eight_bit"));
    ASSERT_TRUE(player.PlayerReady());
    // The log is made after the player, so its expected lines begin with the open's own calls.
    FakeLog log;
    EXPECT_FALSE(player.Open(Fixture("sweep.wav")));
    const auto shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Sound card does not support 16-bit sources.\r\n(error code: 5)");
    EXPECT_EQ(shown[0].caption, "Error");
    EXPECT_EQ(player.ChannelKind(), ckNone);
    EXPECT_EQ(player.ChannelHandle(), 0u);
    // A failed first open keeps nothing: the mode stays pmIdle and no file is remembered.
    EXPECT_EQ(player.PlayerMode(), pmIdle);
    EXPECT_TRUE(player.CurrentFile().empty());
    // The channel the fake returned (7) is freed both as music and as a stream.
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"BASS_StreamCreateFile 7", "BASS_MusicFree 7", "BASS_StreamFree 7"}));
}

// The player's plug-in route end to end: TAudioPlayer over the real audio
// library (capture output, eight times real time) with plug-ins loaded by
// the host from a Plugins folder: the shipped FLAC plug-in, and tone
// plug-ins for files both routes play and for plug-ins that misbehave.
#include <dlfcn.h>

#include <QCheckBox>
#include <QTest>

#include <algorithm>
#include <cinttypes>

#include "engine/audio_player.h"
#include "host_support.h"
#include "peer_process.h"
#include "platform/message_box.h"
#include "plugins/plugin_config_form.h"

using namespace olvex;
using namespace olvex::engine;
using namespace olvex::plugins;

namespace {

class RouteTest : public testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("OLVEX_AUDIO_OUTPUT", ("capture:" + capture_.path().toStdString() + "/capture.wav").c_str(), 1);
        ::setenv("OLVEX_AUDIO_SPEED", "8", 1);
        player_ = std::make_unique<TAudioPlayer>(RealProgramDir());
        ASSERT_TRUE(player_->PlayerReady());
        player_->OnPlayEnd = [this](TAudioPlayer &) { ++playEnds_; };
        player_->OnPluginStartPlay = [this](TAudioPlayer &, std::uint16_t channels, std::uint32_t rate) {
            starts_.push_back({channels, rate});
        };
    }
    void TearDown() override
    {
        player_.reset();
        ::setenv("OLVEX_AUDIO_OUTPUT", "null", 1);
        ::unsetenv("OLVEX_AUDIO_SPEED");
    }

    void Load(const std::string &variant)
    {
        if (variant == "in_flac")
            folder_.InstallShipped("in_flac.so");
        else
            folder_.Install(variant);
        ASSERT_EQ(LoadPlugin(variant + ".so"), prDone) << variant;
    }
    TToneCalls &Tone(const std::string &variant) { return ToneCalls(folder_, variant + ".so"); }

    // Ends the player (the capture is complete then) and reads what played.
    std::vector<std::int16_t> FinishCapture()
    {
        player_.reset();
        return ReadWavSamples(capture_.path().toStdString() + "/capture.wav");
    }

    struct TStart {
        std::uint16_t channels;
        std::uint32_t rate;
        bool operator==(const TStart &) const = default;
    };

    QTemporaryDir capture_;
    TProgramFolder folder_;
    std::unique_ptr<TAudioPlayer> player_;
    int playEnds_ = 0;
    std::vector<TStart> starts_;
};

TEST_F(RouteTest, AFlacFilePlaysPausesSeeksAndEndsThroughThePlugin)
{
    Load("in_flac");
    const std::string file = Fixture("sweep44.flac");
    ASSERT_TRUE(player_->Open(file));
    EXPECT_EQ(player_->ChannelKind(), ckPlugin);
    EXPECT_EQ(player_->CurrentSupport(), skPlugin);
    EXPECT_EQ(player_->PluginIndex(), 0);
    EXPECT_EQ(ActivePlugin(), 0);
    EXPECT_EQ(player_->StreamInfo().Title, "Rising Sweep");
    EXPECT_EQ(player_->StreamInfo().Duration, 3000u);
    EXPECT_EQ(player_->PlayerMode(), pmReady);
    EXPECT_EQ(player_->GetPosition(), 0u); // opened, not played
    EXPECT_EQ(player_->GetPlayLength(), 3000u);

    player_->Play();
    ASSERT_EQ(player_->PlayerMode(), pmPlaying);
    EXPECT_FALSE(player_->PluginBusy());
    EXPECT_GT(player_->GetPosition(), 200u);
    ASSERT_TRUE(PumpUntil([this] { return player_->PluginOutputStarted(); }));
    // The channel is the emulator's stream now.
    EXPECT_NE(TestBass().BASS_ChannelIsActive(player_->ChannelHandle()), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
    EXPECT_EQ(player_->StreamInfo().SampleRate, 44100);
    EXPECT_EQ(player_->StreamInfo().Channels, 2);

    player_->Pause();
    EXPECT_EQ(player_->PlayerMode(), pmPaused);
    EXPECT_EQ(TestBass().BASS_ChannelIsActive(player_->ChannelHandle()), static_cast<DWORD>(BASS_ACTIVE_PAUSED));
    player_->Play(); // resumes
    EXPECT_EQ(player_->PlayerMode(), pmPlaying);
    ASSERT_TRUE(PumpUntil([this] { return player_->GetPosition() > 600; }));

    player_->SetPosition(2000);
    EXPECT_FALSE(player_->PluginBusy());
    EXPECT_GE(player_->GetPosition(), 2000u);

    ASSERT_TRUE(PumpUntil([this] { return playEnds_ > 0; }));
    EXPECT_EQ(playEnds_, 1);
    EXPECT_EQ(player_->PlayerMode(), pmStopped);
    EXPECT_EQ(player_->ChannelHandle(), 0u);
    EXPECT_EQ(starts_, (std::vector<TStart>{{2, 44100}, {2, 44100}})); // the start, and after the seek

    // Everything from the start to the seek, then everything from 2 s on.
    const auto reference = WithoutSilentFrames(DecodeFlac(file));
    const TSkip skip = FindSkip(WithoutSilentFrames(FinishCapture()), reference);
    ASSERT_TRUE(skip.Valid);
    EXPECT_GT(skip.Head, 2u * 600 * 44);
    EXPECT_NEAR(static_cast<double>(skip.Resume), 2.0 * 88200, 8.0);
}

TEST_F(RouteTest, AFileBothRoutesPlayGoesToThePluginOnlyWhenPluginFirst)
{
    Load("tone_wav");
    const std::string file = Fixture("sweep44.wav");

    TStreamInfo info;
    TSupportKind support = skNone;
    std::int32_t index = -1;
    ASSERT_TRUE(player_->GetStreamInfo(file, info, support, index));
    EXPECT_EQ(support, skBoth);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(info.Duration, 3000u); // the analyser's values, not the plug-in's
    EXPECT_EQ(info.Title, "");

    ASSERT_TRUE(player_->Open(file));
    EXPECT_EQ(player_->ChannelKind(), ckStream);
    EXPECT_EQ(player_->CurrentSupport(), skBoth);

    player_->SetPluginFirst(true);
    ASSERT_TRUE(player_->Open(file));
    EXPECT_EQ(player_->ChannelKind(), ckPlugin);
    EXPECT_EQ(player_->StreamInfo().Duration, 3000u);
    EXPECT_EQ(player_->StreamInfo().Title, "");
    player_->Play();
    EXPECT_EQ(player_->PlayerMode(), pmPlaying);
    EXPECT_EQ(Tone("tone_wav").Play, 1);
    EXPECT_STREQ(Tone("tone_wav").LastFile, file.c_str());

    // Opening the next file releases the plug-in channel first.
    player_->SetPluginFirst(false);
    ASSERT_TRUE(player_->Open(file));
    EXPECT_EQ(Tone("tone_wav").Stop, 1);
    EXPECT_EQ(player_->ChannelKind(), ckStream);

    // An end the plug-in reported late concerns the library's stream no more.
    player_->Play();
    ASSERT_EQ(player_->PlayerMode(), pmPlaying);
    ASSERT_TRUE(platform::PostMessage(GetEmulatorWindow(), WM_PLUGINEOF, 0, 0));
    PumpUntil([] { return false; }, 0.1);
    EXPECT_EQ(player_->PlayerMode(), pmPlaying);
    EXPECT_EQ(playEnds_, 0);
}

TEST_F(RouteTest, WhoComesFirstIsSetThroughThePlayersWindow)
{
    Load("tone_wav");
    player_->ShowPluginConfig();
    TPluginConfigForm *form = player_->PluginConfigForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());

    auto *box = form->findChild<QCheckBox *>("PluginFirst");
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    ASSERT_TRUE(PumpUntil([this] { return player_->PluginFirst(); }));
    ASSERT_TRUE(player_->Open(Fixture("sweep44.wav")));
    EXPECT_EQ(player_->ChannelKind(), ckPlugin);

    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    ASSERT_TRUE(PumpUntil([this] { return !player_->PluginFirst(); }));
    ASSERT_TRUE(player_->Open(Fixture("sweep44.wav")));
    EXPECT_EQ(player_->ChannelKind(), ckStream);
}

TEST_F(RouteTest, AFileOnlyAPluginPlaysTakesItsTitleAndLength)
{
    Load("tone_zero"); // slot 0 declines everything
    Load("tone");
    TStreamInfo info;
    TSupportKind support = skNone;
    std::int32_t index = -1;
    ASSERT_TRUE(player_->GetStreamInfo("/music/song.ton", info, support, index));
    EXPECT_EQ(support, skPlugin);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(info.Title, "Tone song.ton");
    EXPECT_EQ(info.Duration, 2000u);
    EXPECT_EQ(info.FileName, "/music/song.ton");

    // Declined by the only candidate: false, and the slot asked stays named.
    ASSERT_EQ(UnloadPlugin("tone.so"), prDone);
    EXPECT_FALSE(player_->GetStreamInfo("/music/song.ton", info, support, index));
    EXPECT_EQ(support, skNone);
    EXPECT_EQ(index, 0);
    platform::MessageBoxRecorder boxes;
    EXPECT_FALSE(player_->Open("/music/song.ton"));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text.rfind("Invalid stream file(/music/song.ton) !", 0), 0u);
}

TEST_F(RouteTest, VolumeReachesThePluginOnItsScale)
{
    Load("tone");
    ASSERT_TRUE(player_->Open("/music/a.ton"));
    player_->SetVolume(100);
    EXPECT_EQ(Tone("tone").LastVolume, 255);
    player_->SetVolume(50);
    EXPECT_EQ(Tone("tone").LastVolume, 128);
    player_->SetVolume(-1); // keeps it
    EXPECT_EQ(Tone("tone").SetVolume, 2);

    // The start sequence sets the last volume again.
    player_->Play();
    EXPECT_EQ(Tone("tone").SetVolume, 3);
    EXPECT_EQ(Tone("tone").LastVolume, 128);
    DWORD stream = 0;
    ASSERT_TRUE(TestBass().BASS_GetGlobalVolumes(nullptr, nullptr, &stream));
    EXPECT_EQ(stream, 50u);
}

TEST_F(RouteTest, AToneEndsWithStopAndPlayEndAndPlaysAgainFromStopped)
{
    Load("tone");
    ASSERT_TRUE(player_->Open("/music/a.ton"));
    player_->Play();
    ASSERT_EQ(player_->PlayerMode(), pmPlaying);
    ASSERT_TRUE(PumpUntil([this] { return playEnds_ == 1; }));
    EXPECT_EQ(player_->PlayerMode(), pmStopped);
    EXPECT_EQ(Tone("tone").Stop, 1);
    // Played to its end, it stands at its length, as a stream does.
    EXPECT_EQ(player_->GetPosition(), 2000u);
    EXPECT_EQ(player_->GetPlayLength(), 2000u);

    player_->Play(); // from pmStopped: the start sequence again, no seek first
    EXPECT_EQ(player_->PlayerMode(), pmPlaying);
    EXPECT_EQ(Tone("tone").Play, 2);
    EXPECT_EQ(Tone("tone").SetOutputTime, 0);
    EXPECT_LT(player_->GetPosition(), 2000u);
    player_->Stop(); // stopped before its end: no length to stand at
    EXPECT_EQ(player_->PlayerMode(), pmStopped);
    EXPECT_EQ(player_->ChannelHandle(), 0u);
    EXPECT_EQ(Tone("tone").Stop, 2);
    EXPECT_LT(player_->GetPosition(), 2000u);
}

TEST_F(RouteTest, APluginThatDoesNotSoundWithinTheWaitIsStoppedAndLeavesThePlayerReady)
{
    platform::MessageBoxRecorder boxes;
    // tone_late would start sounding a second after the wait: nothing may
    // sound while the player reports it ready.
    for (const char *variant : {"tone_never_write", "tone_overfill", "tone_late"}) {
        SCOPED_TRACE(variant);
        Load(variant);
        ASSERT_TRUE(player_->Open(std::string("/music/a.ton")));
        ASSERT_EQ(player_->PluginIndex(), IndexOfPlugin(std::string(variant) + ".so"));
        player_->Play(); // waits out the start sequence
        EXPECT_EQ(player_->PlayerMode(), pmReady);
        EXPECT_FALSE(player_->PluginBusy());
        EXPECT_EQ(player_->GetPosition(), 0u);
        EXPECT_EQ(Tone(variant).Stop, 1); // its thread has ended
        EXPECT_EQ(player_->ChannelHandle(), 0u);
        // Another file releases the plug-in; then it may go.
        ASSERT_TRUE(player_->Open(Fixture("sweep44.wav")));
        ASSERT_EQ(SelectPlugin(-1), 0);
        ASSERT_EQ(UnloadPlugin(std::string(variant) + ".so"), prDone);
    }
    // The oversized block was refused with a box.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Write error : No Space");
}

TEST_F(RouteTest, APluginThatNeverReportsItsEndCanStillBeStopped)
{
    Load("tone_no_eof");
    ASSERT_TRUE(player_->Open("/music/a.ton"));
    player_->Play();
    ASSERT_EQ(player_->PlayerMode(), pmPlaying);
    // It wrote its 2 s and went quiet: the output time stands near there.
    ASSERT_TRUE(PumpUntil([this] { return player_->GetPosition() >= 1990; }));
    EXPECT_EQ(player_->PlayerMode(), pmPlaying);
    EXPECT_EQ(playEnds_, 0);
    player_->Stop();
    EXPECT_EQ(player_->PlayerMode(), pmStopped);
    EXPECT_EQ(playEnds_, 0);
}

TEST_F(RouteTest, PlayAndSeekWaitWhileThePluginStarts)
{
    Load("tone");
    ASSERT_TRUE(player_->Open("/music/a.ton"));
    // A user's commands arriving while the start sequence waits.
    bool tried = false;
    const platform::HWND impatient = platform::CreateMessageWindow(
        [&](platform::UINT message, platform::WPARAM, platform::LPARAM) {
            if (message != platform::WM_USER)
                return platform::LRESULT{0};
            tried = player_->PluginBusy();
            player_->Play();
            player_->SetPosition(500);
            return platform::LRESULT{0};
        });
    ASSERT_TRUE(platform::PostMessage(impatient, platform::WM_USER, 0, 0));
    player_->Play();
    EXPECT_TRUE(tried);
    EXPECT_EQ(Tone("tone").Play, 1);
    EXPECT_EQ(Tone("tone").SetOutputTime, 0);
    EXPECT_EQ(player_->PlayerMode(), pmPlaying);
    platform::DestroyWindow(impatient);
}

TEST_F(RouteTest, APluginTracksEndLetsTheEndOfTrackAdvanceMoveOn)
{
    Load("tone");
    const std::vector<std::string> entries{"/music/a.ton", Fixture("sweep44.wav")};
    std::size_t current = 0;
    ASSERT_TRUE(player_->Open(entries[0]));
    player_->Play();
    ASSERT_EQ(player_->PlayerMode(), pmPlaying);
    // The player window's end-of-track advance: the next entry once the
    // position equals the length, whatever the mode.
    const platform::HWND advance = platform::CreateMessageWindow(
        [&](platform::UINT message, platform::WPARAM, platform::LPARAM) {
            if (message == platform::WM_TIMER && current + 1 < entries.size() &&
                player_->GetPosition() == player_->GetPlayLength()) {
                EXPECT_TRUE(player_->Open(entries[++current]));
                player_->Play();
            }
            return platform::LRESULT{0};
        });
    ASSERT_TRUE(platform::SetTimer(advance, 1, 10));
    ASSERT_TRUE(PumpUntil([&] { return current == 1; }));
    EXPECT_EQ(player_->ChannelKind(), ckStream);
    EXPECT_EQ(player_->PlayerMode(), pmPlaying);
    EXPECT_EQ(TestBass().BASS_ChannelIsActive(player_->ChannelHandle()), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
    platform::DestroyWindow(advance);
}

TEST_F(RouteTest, AnOpenDispatchedInsideAWaitLeavesTheNewChannelAlone)
{
    Load("tone_long"); // plays for a minute and never reports its end by itself
    const std::string next = Fixture("sweep44.wav");
    // The user opens and plays the next file while the player waits.
    int opens = 0;
    const platform::HWND user = platform::CreateMessageWindow(
        [&](platform::UINT message, platform::WPARAM, platform::LPARAM) {
            if (message == platform::WM_USER) {
                opens += player_->Open(next) ? 1 : 0;
                player_->Play();
            }
            return platform::LRESULT{0};
        });

    // Inside the start sequence's wait (Play is refused there: it is busy).
    ASSERT_TRUE(player_->Open("/music/a.ton"));
    ASSERT_TRUE(platform::PostMessage(user, platform::WM_USER, 0, 0));
    player_->Play();
    ASSERT_EQ(opens, 1);
    EXPECT_EQ(player_->ChannelKind(), ckStream);
    EXPECT_EQ(player_->PlayerMode(), pmReady);
    EXPECT_NE(player_->ChannelHandle(), 0u);
    EXPECT_EQ(Tone("tone_long").Stop, 1);
    player_->Play();
    EXPECT_EQ(player_->PlayerMode(), pmPlaying);

    // Inside the drain of a plug-in track's end (the player's window hears
    // of it as the emulator relays it).
    ASSERT_TRUE(player_->Open("/music/a.ton"));
    player_->Play();
    ASSERT_EQ(player_->PlayerMode(), pmPlaying);
    ASSERT_TRUE(PumpUntil([this] { return player_->PluginOutputStarted(); }));
    ASSERT_TRUE(platform::PostMessage(PlayerWindow(), WM_PLUGINEOF, 0, 0));
    ASSERT_TRUE(platform::PostMessage(user, platform::WM_USER, 0, 0));
    platform::PumpMessages();
    ASSERT_EQ(opens, 2);
    EXPECT_EQ(Tone("tone_long").Stop, 2);
    EXPECT_EQ(player_->ChannelKind(), ckStream);
    EXPECT_EQ(player_->PlayerMode(), pmPlaying);
    EXPECT_EQ(TestBass().BASS_ChannelIsActive(player_->ChannelHandle()), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
    EXPECT_EQ(playEnds_, 0) << "the end concerned a channel that is gone";
    platform::DestroyWindow(user);
}

TEST_F(RouteTest, APluginWithoutQuitIsStoppedAndUnloadedWhenThePlayerGoes)
{
    Load("tone_no_quit");
    ASSERT_EQ(GetPlugin(0)->Quit, nullptr);
    ASSERT_TRUE(player_->Open("/music/a.ton"));
    player_->Play();
    ASSERT_EQ(player_->PlayerMode(), pmPlaying);
    player_.reset(); // its Stop joins its thread; then it is unloaded
    EXPECT_EQ(GetPlugin(0), nullptr);
    const std::string path = folder_.PluginsPath() + "/tone_no_quit.so";
    EXPECT_EQ(::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

// Start and clear messages with parameters the emulator never gave: from
// another process they are refused at the door; from this process (a
// plug-in's thread may post anything) they change nothing.
TEST_F(RouteTest, StrayStartAndClearMessagesChangeNothing)
{
    Load("tone_long"); // plays on for as long as the posts take
    ASSERT_TRUE(player_->Open("/music/a.ton"));
    player_->Play();
    ASSERT_EQ(player_->PlayerMode(), pmPlaying);
    ASSERT_TRUE(PumpUntil([this] { return starts_.size() == 1; }));

    struct Case {
        const char *name;
        platform::HWND window;
        platform::UINT message;
        platform::LPARAM lParam;
    };
    const platform::LPARAM address = reinterpret_cast<platform::LPARAM>(&starts_);
    const Case cases[] = {
        {"start to the player", PlayerWindow(), WM_PLUGINSTARTPLAY, address},
        {"start to the player", PlayerWindow(), WM_PLUGINSTARTPLAY, 0},
        {"start to the player", PlayerWindow(), WM_PLUGINSTARTPLAY, -1},
        {"start to the emulator", GetEmulatorWindow(), WM_PLUGINSTARTPLAY, address},
        {"clear to the emulator", GetEmulatorWindow(), WM_CLEARACTIVEPLUGIN, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        char window[20];
        std::snprintf(window, sizeof window, "%" PRIx64, static_cast<std::uint64_t>(c.window));
        PeerProcess other({"post", window, std::to_string(c.message), "0", std::to_string(c.lParam)});
        EXPECT_EQ(other.ReadLine(), "posted 0");
        ASSERT_TRUE(platform::PostMessage(c.window, c.message, 0, c.lParam));
        platform::PumpMessages();
    }
    EXPECT_EQ(starts_.size(), 1u);
    EXPECT_EQ(player_->PlayerMode(), pmPlaying);
    EXPECT_EQ(ActivePlugin(), 0);
    EXPECT_EQ(UnloadPlugin("tone_long.so"), prInUse);

    // Once the player has moved on to another route, the plug-in may go.
    ASSERT_TRUE(player_->Open(Fixture("sweep44.wav")));
    ASSERT_TRUE(platform::PostMessage(GetEmulatorWindow(), WM_CLEARACTIVEPLUGIN, 0, 0));
    platform::PumpMessages();
    EXPECT_EQ(ActivePlugin(), -1);
    EXPECT_EQ(UnloadPlugin("tone_long.so"), prDone);
}

TEST_F(RouteTest, APausedPluginIsStoppedWhenThePlayerGoes)
{
    Load("in_flac");
    ASSERT_TRUE(player_->Open(Fixture("sweep44.flac")));
    player_->Play();
    player_->Pause();
    ASSERT_EQ(player_->PlayerMode(), pmPaused);
    player_.reset(); // joins the plug-in's thread before unloading it
    EXPECT_EQ(GetPlugin(0), nullptr);
}

} // namespace

// Construction and destruction of the player against the real library and
// against fakes for every start-up failure; volume and error reporting.
#include <gtest/gtest.h>

#include "engine/audio_player.h"
#include "engine_support.h"
#include "platform/application.h"
#include "platform/message_box.h"

using namespace olvex::engine;
using namespace olvex::platform;

namespace {

// One start-up scenario: the folder the player loads from and what it must report afterwards,
// including the one message box expected, if any.
struct StartUpCase {
    const char *name;
    std::string folder; // empty: a program folder with the real library
    bool ready;
    // The version text the player reports; empty in every case where it is not ready.
    const char *bassDllVer;
    bool dx8EffectReady;
    const char *boxText; // nullptr: no box
    const char *boxCaption;
    UINT boxFlags;
};

const std::vector<StartUpCase> &StartUpCases()
{
    // Built on the first call only, so the FakeFolder paths are computed once.
    static const std::vector<StartUpCase> cases = {
        {"real library", "", true, "1.8", true, nullptr, nullptr, 0},
        {"no library", FakeFolder("none"), false, "", false, nullptr, nullptr, 0},
        {"a function missing", FakeFolder("incomplete"), false, "", false, nullptr, nullptr, 0},
        {"version 1.7", FakeFolder("version17"), false, "", false,
         "BASS version is not 1.8 or higher\r\n(error code: 4294967295)", "Error", MB_OK | MB_ICONERROR},
        {"version 2.0", FakeFolder("version20"), true, "2.0", true, nullptr, nullptr, 0},
        {"BASS_Init fails", FakeFolder("init_fails"), false, "", false, "Can't initialize device\r\n(error code: 3)",
         "Error", MB_OK | MB_ICONERROR},
        {"BASS_Start fails", FakeFolder("start_fails"), false, "", false, nullptr, nullptr, 0},
        {"DirectSound 7", FakeFolder("directsound7"), true, "1.8", false,
         "DirectX Ver 8 are not installed.\r\nSound effects except flanger are disabled.", "Warning",
         MB_OK | MB_ICONWARNING},
    };
    return cases;
}

} // namespace

TEST(Lifecycle, StartUpOutcomes)
{
    for (const StartUpCase &c : StartUpCases()) {
        SCOPED_TRACE(c.name);
        MessageBoxRecorder boxes;
        // A ProgramFolder is made on every pass, even for fake folders, so all cases share one
        // loop body.
        ProgramFolder real;
        TAudioPlayer player(c.folder.empty() ? real.Path() : c.folder);
        EXPECT_EQ(player.PlayerReady(), c.ready);
        EXPECT_EQ(player.BASSDLLVer(), c.bassDllVer);
        EXPECT_EQ(player.DX8EffectReady(), c.dx8EffectReady);
        // These hold whatever the start-up outcome: the version string, the plugin-order flag,
        // idle mode and no channel.
        EXPECT_EQ(player.Version(), "1.2");
        EXPECT_FALSE(player.PluginFirst());
        EXPECT_EQ(player.PlayerMode(), pmIdle);
        EXPECT_EQ(player.ChannelKind(), ckNone);
        const auto shown = boxes.Boxes();
        if (c.boxText == nullptr) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, c.boxText);
            EXPECT_EQ(shown[0].caption, c.boxCaption);
            EXPECT_EQ(shown[0].flags, c.boxFlags);
            // The box is owned by the application's window.
            EXPECT_EQ(shown[0].owner, Application().Handle());
        }
        // Without a channel every transport operation does nothing.
        player.Play();
        player.Stop();
        player.SetPosition(0);
        EXPECT_EQ(player.PlayerMode(), pmIdle);
        EXPECT_EQ(player.GetPosition(), 0u);
        EXPECT_EQ(player.GetPlayLength(), 0u);
    }
}

TEST(Lifecycle, StartUpCallsAndDestructionFreesTheLibrary)
{
    // The log is set before the player exists, so its start-up calls are recorded, and the
    // player's destruction at the end of the inner scope adds BASS_Free.
    FakeLog log;
    {
        MessageBoxRecorder boxes;
        TAudioPlayer player(FakeFolder("start_fails"));
        // Even when the start fails the device was first initialised at 44100 Hz, and nothing else
        // is logged during construction.
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{"BASS_Init 44100", "BASS_Start 0"}));
    }
    // Only the last line is checked, so calls between start and free are not constrained.
    EXPECT_EQ(log.Lines().back(), "BASS_Free 0");
}

TEST(Lifecycle, NotReadyPlayerRefusesToOpen)
{
    MessageBoxRecorder boxes;
    TAudioPlayer player(FakeFolder("none"));
    EXPECT_FALSE(player.Open(Fixture("sweep.wav")));
    const auto shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Player is not ready !");
    EXPECT_EQ(shown[0].caption, "Confirm");
    EXPECT_EQ(shown[0].flags, MB_OK);
    EXPECT_EQ(player.PlayerMode(), pmIdle);
    TStreamInfo info;
    TSupportKind support = skBoth;
    std::int32_t pluginIndex = 0;
    EXPECT_FALSE(player.GetStreamInfo(Fixture("sweep.wav"), info, support, pluginIndex));
    EXPECT_EQ(support, skNone);
    EXPECT_EQ(pluginIndex, -1);
}

TEST(Lifecycle, SetVolumeClampsAndSetsTheStreamVolume)
{
    ProgramFolder folder;
    TAudioPlayer player(folder.Path());
    ASSERT_TRUE(player.PlayerReady());
    const struct {
        std::int32_t given;
        std::int32_t kept;
        DWORD global;
    } cases[] = {{150, 100, 100}, {42, 42, 42}, {-1, -1, 42}, {-5, 0, 0}, {0, 0, 0}, {100, 100, 100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        player.SetVolume(c.given);
        EXPECT_EQ(player.StreamVolume(), c.kept);
        // 999 is a sentinel: if the call wrote nothing the comparison fails.
        DWORD stream = 999;
        // Reads through the test's own binding, the same library object the player loaded.
        TestBass().BASS_GetGlobalVolumes(nullptr, nullptr, &stream);
        EXPECT_EQ(stream, c.global);
    }
}

TEST(Lifecycle, SetVolumeWithoutLibraryOnlyKeepsTheValue)
{
    TAudioPlayer player(FakeFolder("none"));
    // Without a library the value is still clamped: 250 becomes 100.
    player.SetVolume(250);
    EXPECT_EQ(player.StreamVolume(), 100);
}

TEST(Lifecycle, ShowErrorAppendsTheLastErrorCode)
{
    MessageBoxRecorder boxes;
    ProgramFolder folder;
    TAudioPlayer player(folder.Path());
    TestBass().BASS_ChannelPause(123456); // fails with BASS_ERROR_HANDLE on this thread
    player.ShowError("Something");
    const auto shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 1u);
    // ShowError appends the thread's last error code after CR LF.
    EXPECT_EQ(shown[0].text, "Something\r\n(error code: 5)");
    EXPECT_EQ(shown[0].caption, "Error");
    EXPECT_EQ(shown[0].flags, MB_OK | MB_ICONERROR);
}

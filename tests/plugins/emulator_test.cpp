// The output emulator over the real audio library: its buffer arithmetic,
// when the stream starts, the format flags, volume and pan, flushing, the
// stream callback at the end of a file, and its boxes. The test thread plays
// the plug-in's part (and the GUI thread's, when it pumps messages).
#include <array>
#include <cstring>
#include <numeric>
#include <vector>

#include "host_support.h"
#include "platform/application.h"
#include "platform/message_box.h"

using namespace olvex;
using namespace olvex::plugins;

namespace {

class EmulatorTest : public HostTest {
protected:
    Out_Module &Out() { return *OutputEmulator::Module(); }

    // Writes `bytes` bytes of a counting pattern; returns Write's result.
    int WriteBytes(std::size_t bytes)
    {
        std::vector<char> block(bytes);
        for (char &b : block)
            b = static_cast<char>(pattern_++);
        return Out().Write(block.data(), static_cast<int>(block.size()));
    }

    // Dispatches the emulator's pending messages; true when it told the
    // player that the stream started.
    bool StartRelayed()
    {
        platform::PumpMessages();
        return !player_.Messages(WM_PLUGINSTARTPLAY).empty();
    }

    DWORD State() { return TestBass().BASS_ChannelIsActive(stream_); }

    // Opens 44.1 kHz 16-bit stereo, fills 400 ms and lets the stream start.
    void StartPlaying()
    {
        ASSERT_EQ(Out().Open(44100, 2, 16, -1, -1), 0);
        ASSERT_EQ(WriteBytes(80000), 0);
        ASSERT_TRUE(PumpUntil([this] { return !player_.Messages(WM_PLUGINSTARTPLAY).empty(); }));
        stream_ = AnnouncedStream();
        ASSERT_NE(State(), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
    }

    // A stream that played, was paused and then flushed by a seek: it stays
    // stopped with an empty buffer until unpaused, so the test is the only
    // reader of what it writes next.
    void StopWithoutPendingStart()
    {
        StartPlaying();
        ASSERT_EQ(Out().Pause(1), 0);
        SetSeekWhilePaused();
        Out().Flush(0);
        ASSERT_EQ(State(), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
        ASSERT_EQ(Out().CanWrite(), 88199);
        player_.Clear();
    }

    unsigned char pattern_ = 0;
    HSTREAM stream_ = 0; // the stream StartPlaying started
};

TEST(StartThreshold, IsTheBytesOf200Milliseconds)
{
    EXPECT_EQ(OutputEmulator::StartThreshold(16, 44100, 2), 35280);
    EXPECT_EQ(OutputEmulator::StartThreshold(24, 96000, 2), 115200);
    EXPECT_EQ(OutputEmulator::StartThreshold(8, 22050, 1), 4410);
    EXPECT_EQ(OutputEmulator::StartThreshold(16, 96000, 2), 76800);
}

TEST_F(EmulatorTest, OpenAnnouncesTheStreamAndItStartsOnce400MillisecondsAreBuffered)
{
    ASSERT_EQ(Out().Open(44100, 2, 16, 0, 0), 0);
    platform::PumpMessages();
    ASSERT_EQ(player_.Messages(WM_PLUGINCHANNEL).size(), 1u);
    const HSTREAM stream = AnnouncedStream();
    EXPECT_NE(stream, 0u);

    EXPECT_EQ(WriteBytes(70000), 0);
    EXPECT_FALSE(StartRelayed());
    EXPECT_EQ(WriteBytes(559), 0); // 70,559 buffered
    EXPECT_FALSE(StartRelayed());
    EXPECT_EQ(TestBass().BASS_ChannelIsActive(stream), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
    EXPECT_EQ(WriteBytes(1), 0); // 70,560 = twice the threshold
    ASSERT_TRUE(StartRelayed());

    const TMessage start = player_.Messages(WM_PLUGINSTARTPLAY).front();
    EXPECT_EQ(start.WParam, 0u);
    const auto *format = reinterpret_cast<const TOutputFormat *>(start.LParam);
    EXPECT_EQ(format->BitsPerSample, 16);
    EXPECT_EQ(format->SampleRate, 44100u);
    EXPECT_EQ(format->Channels, 2);
    EXPECT_NE(TestBass().BASS_ChannelIsActive(stream), static_cast<DWORD>(BASS_ACTIVE_STOPPED));

    // Started once: later blocks post nothing more.
    EXPECT_EQ(WriteBytes(100), 0);
    platform::PumpMessages();
    EXPECT_EQ(player_.Messages(WM_PLUGINSTARTPLAY).size(), 1u);
    Out().Close();
}

TEST_F(EmulatorTest, AFormatWhose400MillisecondsExceedTheBufferStartsWhenItIsNearlyFull)
{
    ASSERT_EQ(Out().Open(96000, 2, 16, -1, -1), 0);
    EXPECT_EQ(WriteBytes(80004), 0); // 8,196 bytes free
    EXPECT_FALSE(StartRelayed());
    EXPECT_EQ(WriteBytes(4), 0); // 8,192 free
    EXPECT_TRUE(StartRelayed());
    Out().Close();
}

TEST_F(EmulatorTest, AWriteOfTheFreeSpaceIsRefusedAndOneOfCanWriteIsTaken)
{
    platform::MessageBoxRecorder boxes;
    ASSERT_EQ(Out().Open(44100, 2, 16, -1, -1), 0);
    EXPECT_EQ(Out().CanWrite(), 88199);
    EXPECT_EQ(WriteBytes(88200), 1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Write error : No Space");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
    EXPECT_EQ(boxes.Boxes()[0].flags, platform::MB_OKCANCEL);
    EXPECT_EQ(Out().GetWrittenTime(), 0);
    EXPECT_EQ(Out().CanWrite(), 88199);

    EXPECT_EQ(WriteBytes(88199), 0);
    EXPECT_EQ(Out().CanWrite(), 0);
    EXPECT_EQ(Out().GetWrittenTime(), 500); // 88,199 bytes of 176,400 a second
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    Out().Close();
}

TEST_F(EmulatorTest, TheStreamTakesTheFormatsFlags)
{
    struct Case {
        int rate, channels, bits;
        DWORD flags;
    };
    for (const Case c : {Case{22050, 1, 8, 3}, Case{44100, 2, 16, 0}, Case{8000, 1, 16, 2}, Case{48000, 2, 8, 1}}) {
        ASSERT_EQ(Out().Open(c.rate, c.channels, c.bits, -1, -1), 0);
        platform::PumpMessages();
        EXPECT_EQ(TestBass().BASS_ChannelGetFlags(AnnouncedStream()), c.flags) << c.rate;
        Out().Close();
    }
}

TEST_F(EmulatorTest, RefusedOpens)
{
    ASSERT_EQ(Out().Open(44100, 2, 16, -1, -1), 0);
    ASSERT_EQ(WriteBytes(1000), 0);
    // Refused by the audio library (rate), or by the emulator (samples the
    // stream cannot take): the stream is gone and the buffer emptied.
    for (const auto format : {std::array{50, 2, 16}, std::array{44100, 2, 24}, std::array{44100, 6, 16}}) {
        EXPECT_EQ(Out().Open(format[0], format[1], format[2], -1, -1), -1);
        EXPECT_EQ(Out().CanWrite(), 88199);
        EXPECT_EQ(WriteBytes(1000), 0);
    }
    // Before Init (after Quit): nothing changes.
    FreePlugins();
    EXPECT_EQ(Out().Open(44100, 2, 16, -1, -1), -1);
    EXPECT_EQ(Out().CanWrite(), 88199 - 1000);
}

TEST_F(EmulatorTest, VolumeAndPanAreRoundedHalvesToEven)
{
    struct Case {
        int in, out;
    };
    for (const Case c : {Case{255, 100}, Case{128, 50}, Case{0, 0}, Case{-1, 0}, Case{-2, 99}, Case{-666, 99}}) {
        Out().SetVolume(c.in);
        DWORD music = 0, sample = 0, stream = 0;
        ASSERT_TRUE(TestBass().BASS_GetGlobalVolumes(&music, &sample, &stream));
        EXPECT_EQ(music, static_cast<DWORD>(c.out)) << c.in;
        EXPECT_EQ(sample, static_cast<DWORD>(c.out)) << c.in;
        EXPECT_EQ(stream, static_cast<DWORD>(c.out)) << c.in;
    }
    TestBass().BASS_SetGlobalVolumes(100, 100, 100);

    ASSERT_EQ(Out().Open(44100, 2, 16, -1, -1), 0);
    platform::PumpMessages();
    for (const Case c : {Case{128, 100}, Case{-128, -100}, Case{16, 12}, Case{48, 38}, Case{0, 0}}) {
        Out().SetPan(c.in);
        int pan = 999;
        DWORD freq = 0, volume = 0;
        ASSERT_TRUE(TestBass().BASS_ChannelGetAttributes(AnnouncedStream(), &freq, &volume, &pan));
        EXPECT_EQ(pan, c.out) << c.in;
        EXPECT_EQ(freq, 44100u);
        EXPECT_EQ(volume, 100u);
    }
    Out().Close();
}

TEST_F(EmulatorTest, FlushOfAPausedStreamWaitsForASeek)
{
    StartPlaying();
    EXPECT_EQ(Out().Pause(1), 0);
    EXPECT_EQ(State(), static_cast<DWORD>(BASS_ACTIVE_PAUSED));
    EXPECT_EQ(Out().IsPlaying(), 0);
    EXPECT_EQ(Out().Pause(1), 1); // paused before: nothing happens
    const int written = Out().GetWrittenTime();

    Out().Flush(5000);
    EXPECT_EQ(State(), static_cast<DWORD>(BASS_ACTIVE_PAUSED));
    EXPECT_EQ(Out().GetWrittenTime(), written);

    SetSeekWhilePaused();
    Out().Flush(5000);
    EXPECT_EQ(State(), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
    EXPECT_EQ(Out().CanWrite(), 88199);
    EXPECT_EQ(Out().GetWrittenTime(), 5000);
    EXPECT_EQ(Out().GetOutputTime(), 5000);

    // It stays stopped until the plug-in unpauses it.
    player_.Clear();
    EXPECT_EQ(WriteBytes(80000), 0);
    EXPECT_FALSE(StartRelayed());
    EXPECT_EQ(Out().Pause(0), 0);
    EXPECT_NE(State(), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
    EXPECT_TRUE(PumpUntil([this] { return Out().GetOutputTime() > 5000; }));
    Out().Close();
}

TEST_F(EmulatorTest, AfterAFlushTheOutputTimeCountsFromTheSeekTarget)
{
    StartPlaying();
    ASSERT_TRUE(PumpUntil([this] { return Out().GetOutputTime() > 0; }));
    EXPECT_EQ(Out().IsPlaying() + (State() == BASS_ACTIVE_STALLED), 1);
    player_.Clear();

    Out().Flush(30000);
    EXPECT_EQ(State(), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
    EXPECT_EQ(Out().GetOutputTime(), 30000);
    EXPECT_EQ(Out().GetWrittenTime(), 30000);

    // A flushed stream that was playing starts again with the next 400 ms.
    EXPECT_EQ(WriteBytes(80000), 0);
    EXPECT_TRUE(PumpUntil([this] { return !player_.Messages(WM_PLUGINSTARTPLAY).empty(); }));
    EXPECT_TRUE(PumpUntil([this] { return Out().GetOutputTime() > 30000; }));
    // It counts on from the target, never past what was written after it.
    EXPECT_EQ(Out().GetWrittenTime(), 30454); // 80,000 bytes are 453.5 ms
    EXPECT_LE(Out().GetOutputTime(), Out().GetWrittenTime());
    Out().Close();
}

TEST_F(EmulatorTest, AtTheEndOfTheFileTheCallbackHandsOutTheRestThenNothing)
{
    StopWithoutPendingStart();
    pattern_ = 0;
    ASSERT_EQ(WriteBytes(1000), 0);
    ASSERT_TRUE(platform::PostMessage(GetEmulatorWindow(), WM_PLUGINEOF, 0, 0));
    platform::PumpMessages();
    EXPECT_EQ(player_.Messages(WM_PLUGINEOF).size(), 1u); // relayed
    EXPECT_EQ(State(), static_cast<DWORD>(BASS_ACTIVE_STOPPED));

    std::vector<unsigned char> out(4096);
    EXPECT_EQ(OutputEmulator::EmulatorStreamProc(stream_, out.data(), 4096, nullptr), 1000u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(out[static_cast<std::size_t>(i)], static_cast<unsigned char>(i)) << i;
    EXPECT_EQ(OutputEmulator::EmulatorStreamProc(stream_, out.data(), 4096, nullptr), 0u);
    Out().Close();
}

TEST_F(EmulatorTest, AFileTooShortToStartOnStartsAtItsEnd)
{
    ASSERT_EQ(Out().Open(44100, 2, 16, -1, -1), 0);
    ASSERT_EQ(WriteBytes(1000), 0);
    ASSERT_TRUE(platform::PostMessage(GetEmulatorWindow(), WM_PLUGINEOF, 0, 0));
    platform::PumpMessages();
    ASSERT_EQ(player_.Messages(WM_PLUGINSTARTPLAY).size(), 1u);
    ASSERT_EQ(player_.Messages(WM_PLUGINEOF).size(), 1u);
    // The player hears of the start first.
    EXPECT_LT(player_.IndexOf(WM_PLUGINSTARTPLAY), player_.IndexOf(WM_PLUGINEOF));
    // The mixer takes the rest, and the stream ends stalled, not waiting.
    EXPECT_TRUE(PumpUntil([this] { return Out().CanWrite() == 88199; }));
    const HSTREAM stream = AnnouncedStream();
    EXPECT_TRUE(PumpUntil([stream] { return TestBass().BASS_ChannelIsActive(stream) == BASS_ACTIVE_STALLED; }));
    Out().Close();
}

TEST_F(EmulatorTest, BlocksWrapAroundTheEndOfTheBufferIntact)
{
    StopWithoutPendingStart();
    // The callback no longer waits for data the test does not write.
    ASSERT_TRUE(platform::PostMessage(GetEmulatorWindow(), WM_PLUGINEOF, 0, 0));
    platform::PumpMessages();
    pattern_ = 0;
    std::vector<unsigned char> out(88200);
    unsigned char expected = 0;
    auto readAndCheck = [&](DWORD length) {
        const DWORD n = OutputEmulator::EmulatorStreamProc(stream_, out.data(), length, nullptr);
        DWORD intact = 0;
        while (intact < n && out[intact] == expected) {
            ++intact;
            ++expected;
        }
        EXPECT_EQ(intact, n);
        return n;
    };
    for (int round = 0; round < 5; ++round) {
        ASSERT_EQ(WriteBytes(60000), 0);
        EXPECT_EQ(readAndCheck(50000), 50000u);
        EXPECT_EQ(readAndCheck(20000), 10000u);
        EXPECT_EQ(Out().CanWrite(), 88199);
    }
    EXPECT_EQ(State(), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
    Out().Close();
}

TEST_F(EmulatorTest, ConfigAndAboutTellWhatTheEmulatorIs)
{
    platform::MessageBoxRecorder boxes;
    Out().Config(0);
    Out().About(0);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text, "No configuration is needed.");
    EXPECT_EQ(boxes.Boxes()[1].text, "This is a Winamp output plug-in emulator using BASS");
    for (const auto &box : boxes.Boxes()) {
        EXPECT_EQ(box.caption, "Confirm");
        EXPECT_EQ(box.flags, platform::MB_OK);
    }
    EXPECT_EQ(Out().version, 16);
    EXPECT_STREQ(Out().description, "BASS Winamp output plug-in emulator");
    EXPECT_EQ(Out().id, 65537);
    EXPECT_EQ(Out().hMainWindow, platform::Application().Handle());
}

TEST_F(EmulatorTest, TheHiddenWindowAgreesToEndTheSession)
{
    EXPECT_EQ(platform::SendMessage(GetEmulatorWindow(), platform::WM_QUERYENDSESSION, 0, 0), 1);
    EXPECT_EQ(platform::SendMessage(GetEmulatorWindow(), platform::WM_USER + 50, 0, 0), 0);
}

} // namespace

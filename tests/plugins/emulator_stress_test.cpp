// A million blocks through the emulator: a plug-in thread writes them, the
// audio library's mixer thread reads them through the stream callback, and
// the GUI thread pauses, resumes and seeks meanwhile. What the mixer hands
// on (seen by a DSP on the stream) must keep every byte in order: a seek may
// drop what was buffered, but nothing may be reordered, doubled or torn.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "host_support.h"

using namespace olvex;
using namespace olvex::plugins;

namespace {

constexpr int Blocks = 1'000'000;
constexpr int FramesPerBlock = 4; // 16 bytes of 16-bit stereo
constexpr std::uint32_t EpochFrames = 1u << 24;

// Frame n carries n: its low half in the left sample, its high half in the
// right. A seek starts the next epoch at a multiple of EpochFrames.
void PutFrame(char *out, std::uint32_t n)
{
    const std::uint16_t halves[2] = {static_cast<std::uint16_t>(n & 0xffff), static_cast<std::uint16_t>(n >> 16)};
    std::memcpy(out, halves, sizeof halves);
}

struct TOrderCheck {
    std::int64_t previous = -1; // mixer thread only
    std::atomic<std::int64_t> last{-1};
    std::atomic<std::int64_t> frames{0};
    std::atomic<int> faults{0};
    std::atomic<std::int64_t> firstFault{-1};
    std::atomic<std::int64_t> faultValue{-1};

    void Frame(std::uint32_t n)
    {
        const bool next = n == previous + 1;
        const bool newEpoch = n % EpochFrames == 0 && n > previous;
        if (!next && !newEpoch && faults++ == 0) {
            firstFault = previous;
            faultValue = n;
        }
        previous = n;
    }
};

void CheckOrder(HDSP, DWORD, void *buffer, DWORD length, void *user)
{
    auto *check = static_cast<TOrderCheck *>(user);
    const auto *samples = static_cast<const std::uint16_t *>(buffer);
    for (DWORD i = 0; i < length / 4; ++i)
        check->Frame(samples[i * 2] | static_cast<std::uint32_t>(samples[i * 2 + 1]) << 16);
    check->frames += length / 4;
    check->last = check->previous;
}

class EmulatorStressTest : public HostTest {
protected:
    void SetUp() override
    {
        ::setenv("OLVEX_AUDIO_SPEED", "max", 1);
        HostTest::SetUp();
    }
    void TearDown() override
    {
        HostTest::TearDown();
        ::unsetenv("OLVEX_AUDIO_SPEED");
    }
};

TEST_F(EmulatorStressTest, AMillionBlocksKeepTheirOrderThroughSeeksAndPauses)
{
    Out_Module &out = *OutputEmulator::Module();
    ASSERT_EQ(out.Open(44100, 2, 16, -1, -1), 0);
    platform::PumpMessages();
    TOrderCheck check;
    ASSERT_NE(TestBass().BASS_ChannelSetDSP(AnnouncedStream(), CheckOrder, &check), 0u);

    std::atomic<int> written{0};
    std::atomic<int> refused{0};
    std::atomic<bool> seekRequested{false};
    std::atomic<std::int64_t> lastFrame{-1};
    std::atomic<bool> writerDone{false};
    std::thread plugin([&] {
        std::uint32_t frame = 0;
        std::uint32_t epoch = 0;
        char block[FramesPerBlock * 4];
        for (int blocks = 0; blocks < Blocks;) {
            if (seekRequested.exchange(false)) {
                ++epoch;
                out.Flush(static_cast<int>(epoch) * 1000);
                frame = epoch * EpochFrames;
            }
            if (out.CanWrite() < static_cast<int>(sizeof block)) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            for (int i = 0; i < FramesPerBlock; ++i)
                PutFrame(block + i * 4, frame + static_cast<std::uint32_t>(i));
            if (out.Write(block, sizeof block) != 0) {
                ++refused;
                continue;
            }
            frame += FramesPerBlock;
            written = ++blocks;
        }
        lastFrame = frame - 1;
        writerDone = true;
        platform::PostMessage(GetEmulatorWindow(), WM_PLUGINEOF, 0, 0);
    });

    // The GUI thread: runs the hidden window and, every 40,000 blocks, seeks
    // and pauses for a moment, as a user would.
    int seeks = 0;
    int pauses = 0;
    int nextEvent = 20'000;
    const bool finished = PumpUntil(
        [&] {
            if (written >= nextEvent && nextEvent < Blocks - 40'000) {
                if (nextEvent / 20'000 % 2 == 0) {
                    SetSeekWhilePaused();
                    seekRequested = true;
                    ++seeks;
                } else if (const DWORD state = TestBass().BASS_ChannelIsActive(AnnouncedStream());
                           state == BASS_ACTIVE_PLAYING || state == BASS_ACTIVE_STALLED) {
                    out.Pause(1);
                    PumpUntil([] { return false; }, 0.005);
                    out.Pause(0);
                    ++pauses;
                }
                nextEvent += 20'000;
            }
            return writerDone && check.last == lastFrame;
        },
        600);
    plugin.join();
    out.Close();

    EXPECT_TRUE(finished) << "the mixer saw frames up to " << check.last << " of " << lastFrame;
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(written, Blocks);
    EXPECT_EQ(check.faults, 0) << "first fault: frame " << check.faultValue << " after frame " << check.firstFault;
    EXPECT_GE(seeks, 20);
    EXPECT_GE(pauses, 5);
    // Most of what was written was heard: a seek drops at most a buffer.
    EXPECT_GT(check.frames, std::int64_t{Blocks} * FramesPerBlock - (seeks + 1) * 88200 / 4);
}

} // namespace

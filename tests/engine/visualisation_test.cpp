// Band levels with falling peaks, the timer that stops itself, and the
// shared block towards the visualisation program.
#include <signal.h>

#include <cstring>

#include <gtest/gtest.h>

#include "engine/audio_player.h"
#include "engine/visualisation.h"
#include "engine_support.h"
#include "peer_process.h"
#include "platform/named_objects.h"
#include "platform/registered_messages.h"

using namespace olvex::engine;

namespace {

std::array<float, SpectrumBins> Silence() { return {}; }

} // namespace

TEST(BandLevels, BandsWeightsAndFallingPeaks)
{
    TBandOut levels{};
    auto spectrum = Silence();
    spectrum[0] = 1.0f;   // never used
    spectrum[6] = 0.1f;   // last bin of band 3
    spectrum[9] = 0.5f;   // band 4 covers bins 7..12
    spectrum[180] = 1.0f; // band 24, the heaviest
    UpdateBandLevels(spectrum.data(), levels);
    EXPECT_EQ(levels[0], 0);
    EXPECT_EQ(levels[3], 12); // round(1.45 * 0.1 * 80) = round(11.6)
    EXPECT_EQ(levels[4], 64); // round(1.6 * 0.5 * 80)
    EXPECT_EQ(levels[5], 0);
    EXPECT_EQ(levels[24], 368);

    // Silence: every level falls by 2 per tick, a level of 1 to 0.
    levels = {};
    levels[0] = 1;
    levels[1] = 10;
    const auto silence = Silence();
    UpdateBandLevels(silence.data(), levels);
    EXPECT_EQ(levels[0], 0);
    EXPECT_EQ(levels[1], 8);
    UpdateBandLevels(silence.data(), levels);
    EXPECT_EQ(levels[1], 6);

    // A value a little below the level holds it up as it falls.
    levels = {};
    levels[4] = 65;
    UpdateBandLevels(spectrum.data(), levels); // value 64 > 65 - 2
    EXPECT_EQ(levels[4], 64);
}

namespace {

// Reads the player's shared block as the visualisation program would.
std::vector<std::uint8_t> ReadSharedBlock()
{
    bool existed = false;
    auto mapping = olvex::platform::FileMapping::Create(SharedBlockName, SharedBlockSize, existed);
    EXPECT_TRUE(existed);
    if (!mapping)
        return {};
    auto *view = static_cast<const std::uint8_t *>(mapping->MapView(true, SharedBlockSize));
    std::vector<std::uint8_t> block(view, view + SharedBlockSize);
    olvex::platform::UnmapViewOfFile(const_cast<std::uint8_t *>(view));
    return block;
}

std::uint32_t Uint32At(const std::vector<std::uint8_t> &block, std::size_t at)
{
    return block[at] | block[at + 1] << 8 | block[at + 2] << 16 | std::uint32_t{block[at + 3]} << 24;
}

} // namespace

class Visualisation : public ::testing::Test {
protected:
    ProgramFolder folder_;
    TempFolder files_;
    TAudioPlayer player_{folder_.Path()};
    int updates_ = 0;

    void SetUp() override
    {
        player_.OnNewFFTData = [this](TAudioPlayer &sender, const TBandOut &bands) {
            EXPECT_EQ(&sender, &player_);
            EXPECT_EQ(bands, player_.BandOut());
            ++updates_;
        };
    }

    // Plays `file` until a few levels arrived, then pauses and lets the next
    // tick find the channel paused.
    void PlayAFewTicksAndPause(const std::string &file)
    {
        ASSERT_TRUE(player_.Open(file));
        updates_ = 0;
        player_.Play();
        ASSERT_TRUE(player_.VisualisationTimerRunning());
        ASSERT_TRUE(PumpUntil([&] { return updates_ >= 3; }));
        player_.Pause();
        ASSERT_TRUE(PumpUntil([&] { return !player_.VisualisationTimerRunning(); }));
    }
};

TEST_F(Visualisation, TimerStopsItselfWhenTheChannelPauses)
{
    PlayAFewTicksAndPause(Fixture("sweep.wav"));
    const TBandOut frozen = player_.BandOut();
    EXPECT_NE(frozen, TBandOut{});
    PumpFor(30);
    const int updates = updates_;
    PumpFor(150);
    EXPECT_EQ(updates_, updates);
    EXPECT_EQ(player_.BandOut(), frozen);

    player_.Resume();
    EXPECT_TRUE(player_.VisualisationTimerRunning());
    ASSERT_TRUE(PumpUntil([&] { return updates_ > updates; }));
}

TEST_F(Visualisation, SharedBlockStaysZeroWhileTheSwitchIsOff)
{
    EXPECT_FALSE(player_.VisualisationOutput());
    PlayAFewTicksAndPause(Fixture("sweep.wav"));
    EXPECT_EQ(ReadSharedBlock(), std::vector<std::uint8_t>(SharedBlockSize, 0));
}

TEST_F(Visualisation, SharedBlockOfAStereoAndAMonoChannel)
{
    player_.SetVisualisationOutput(true);
    const struct {
        const char *name;
        std::uint32_t rate;
        std::vector<std::int16_t> values;
        std::uint8_t waveByte; // high byte of the first channel's sample
    } cases[] = {
        {"stereo", 44100, {0x1234, 0x5678}, 0x12},
        {"mono", 22050, {0x4321}, 0x43},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = files_.Write(std::string(c.name) + ".wav", ConstantWav(c.rate, c.values, c.rate * 4));
        ASSERT_TRUE(player_.Open(path));
        player_.Play();
        // A tick writes the samples decoded ahead of what is heard; on a busy
        // machine a tick can find none yet, so the test waits for one that did
        // (ticks run on this thread: none comes between the check and the pause).
        ASSERT_TRUE(PumpUntil([&] {
            const std::vector<std::uint8_t> written = ReadSharedBlock();
            return written.size() == SharedBlockSize && written[1160] == c.waveByte;
        }));
        player_.Pause();
        ASSERT_TRUE(PumpUntil([&] { return !player_.VisualisationTimerRunning(); }));
        const std::vector<std::uint8_t> block = ReadSharedBlock();
        ASSERT_EQ(block.size(), SharedBlockSize);
        EXPECT_EQ(Uint32At(block, 0), c.rate);
        EXPECT_EQ(Uint32At(block, 4), 2u);
        // The spectrum twice; a constant signal has all of it in bin 0.
        EXPECT_TRUE(std::equal(block.begin() + 8, block.begin() + 584, block.begin() + 584));
        EXPECT_GT(block[8], 0);
        for (std::size_t j = 8; j < 576; ++j)
            EXPECT_EQ(block[8 + j], 0) << j;
        // The waveform: 2304 (stereo) or 1152 (mono) bytes read give 288
        // bytes in each part; the rest stays 0.
        for (std::size_t j = 0; j < 576; ++j) {
            const std::uint8_t expected = j < 288 ? c.waveByte : 0;
            ASSERT_EQ(block[1160 + j], expected) << j;
            ASSERT_EQ(block[1736 + j], expected) << j;
        }
    }
}

TEST_F(Visualisation, AStoppedVisualisationProgramDoesNotHoldUpThePlayersThread)
{
    PeerProcess reader({"window", "TApplication", VisualisationProgramTitle});
    ASSERT_EQ(reader.ReadLine().value_or("").rfind("ready", 0), 0u);
    player_.SetVisualisationOutput(true);
    // A minute and a half: far longer than the ticks counted below take.
    ASSERT_TRUE(player_.Open(files_.Write("long.wav", ConstantWav(22050, {0x1234}, 22050 * 90))));
    player_.Play();
    ASSERT_TRUE(PumpUntil([&] { return updates_ >= 3; }));
    const std::string notification = "message " +
        std::to_string(olvex::platform::RegisterWindowMessage("WM_SendingData")) + " 10 2312";
    ASSERT_EQ(reader.ReadLine(), notification);

    // Stopped, it takes no notification; every tick still notifies it.
    ASSERT_EQ(::kill(reader.Pid(), SIGSTOP), 0);
    updates_ = 0;
    ASSERT_TRUE(PumpUntil([&] { return updates_ >= 100 || !player_.VisualisationTimerRunning(); }));
    EXPECT_GE(updates_, 100) << "ticks handled while the stream played";
    EXPECT_TRUE(player_.VisualisationTimerRunning());

    ASSERT_EQ(::kill(reader.Pid(), SIGCONT), 0);
    EXPECT_EQ(reader.ReadLine(), notification) << "it is notified again once it runs";
}

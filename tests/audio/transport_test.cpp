// Transport: play, pause, resume, stop, end, replay, and the end sync, on
// the capture output's clock (sped up) for a 44.1 kHz and a resampled file.
#include <gtest/gtest.h>

#include <thread>

#include "audio_support.h"

namespace {

using namespace std::chrono_literals;

DWORD active(HSTREAM stream) { return bass().BASS_ChannelIsActive(stream); }
QWORD position(HSTREAM stream) { return bass().BASS_ChannelGetPosition(stream); }

class Transport : public testing::TestWithParam<const char *> {};

TEST_P(Transport, FollowsTheStateTable)
{
    const auto &b = bass();
    CaptureSession session("4");
    const HSTREAM stream = b.BASS_StreamCreateFile(FALSE, fixture(GetParam()).c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u);
    const QWORD length = b.BASS_StreamGetLength(stream);
    std::atomic<int> ends{0};
    ASSERT_NE(b.BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, &count_sync, &ends), 0u);

    EXPECT_FALSE(b.BASS_ChannelPause(stream)); // not playing yet
    EXPECT_EQ(b.BASS_ErrorGetCode(), BASS_ERROR_NOPLAY);
    ASSERT_TRUE(b.BASS_StreamPlay(stream, FALSE, 0));
    EXPECT_EQ(active(stream), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
    ASSERT_TRUE(wait_until([&] { return position(stream) > length / 10; }));

    ASSERT_TRUE(b.BASS_ChannelPause(stream));
    EXPECT_EQ(active(stream), static_cast<DWORD>(BASS_ACTIVE_PAUSED));
    // What was queued before the pause plays out; then the position holds.
    QWORD paused_at = 0;
    ASSERT_TRUE(wait_until([&] {
        paused_at = position(stream);
        std::this_thread::sleep_for(50ms);
        return position(stream) == paused_at;
    }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(position(stream), paused_at);
    EXPECT_FALSE(b.BASS_ChannelPause(stream));
    EXPECT_EQ(b.BASS_ErrorGetCode(), BASS_ERROR_ALREADY);

    ASSERT_TRUE(b.BASS_ChannelResume(stream));
    EXPECT_EQ(active(stream), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
    EXPECT_FALSE(b.BASS_ChannelResume(stream));
    EXPECT_EQ(b.BASS_ErrorGetCode(), BASS_ERROR_NOTPAUSED);
    ASSERT_TRUE(wait_until([&] { return position(stream) > paused_at; }));

    ASSERT_TRUE(b.BASS_ChannelStop(stream));
    EXPECT_EQ(active(stream), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
    const QWORD stopped_at = position(stream);
    EXPECT_GT(stopped_at, paused_at);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(position(stream), stopped_at);

    // Playing again after a stop continues where it stopped.
    ASSERT_TRUE(b.BASS_StreamPlay(stream, FALSE, 0));
    EXPECT_GE(position(stream), stopped_at);
    ASSERT_TRUE(wait_until([&] { return ends.load() == 1; }));
    EXPECT_EQ(active(stream), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
    EXPECT_EQ(position(stream), length);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(ends.load(), 1); // once per end

    // After its end a stream plays again from the start, and ends again.
    ASSERT_TRUE(b.BASS_StreamPlay(stream, FALSE, 0));
    EXPECT_LT(position(stream), length / 2);
    ASSERT_TRUE(wait_until([&] { return ends.load() == 2; }));

    // A flush restarts a playing stream from its first sample.
    ASSERT_TRUE(b.BASS_ChannelSetPosition(stream, length / 2 / 4 * 4));
    ASSERT_TRUE(b.BASS_StreamPlay(stream, FALSE, 0));
    ASSERT_TRUE(b.BASS_StreamPlay(stream, TRUE, 0));
    EXPECT_LT(position(stream), length / 2);
    ASSERT_TRUE(b.BASS_StreamFree(stream));
    EXPECT_EQ(active(stream), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
}

INSTANTIATE_TEST_SUITE_P(Files, Transport, testing::Values("sweep44.mp3", "sweep22m.ogg"), [](const auto &info) {
    std::string name = info.param;
    return name.substr(0, name.find('.')) + "_" + name.substr(name.find('.') + 1);
});

// Seeking while paused moves what is heard after the resume.
TEST(TransportSeek, WhilePausedTakesEffectOnResume)
{
    const auto &b = bass();
    CaptureSession session("4");
    const HSTREAM stream = b.BASS_StreamCreateFile(FALSE, fixture("sweep44.wav").c_str(), 0, 0, 0);
    ASSERT_TRUE(b.BASS_StreamPlay(stream, FALSE, 0));
    ASSERT_TRUE(b.BASS_ChannelPause(stream));
    const QWORD target = b.BASS_ChannelSeconds2Bytes(stream, 2.0f);
    ASSERT_TRUE(b.BASS_ChannelSetPosition(stream, target));
    EXPECT_EQ(position(stream), target);
    EXPECT_EQ(active(stream), static_cast<DWORD>(BASS_ACTIVE_PAUSED));
    ASSERT_TRUE(b.BASS_ChannelResume(stream));
    ASSERT_TRUE(wait_until([&] { return active(stream) == BASS_ACTIVE_STOPPED; }));
    EXPECT_EQ(position(stream), b.BASS_StreamGetLength(stream));
}

} // namespace

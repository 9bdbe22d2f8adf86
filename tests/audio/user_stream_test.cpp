// Streams fed by a callback: stalls, restarts with flush, 8-bit and mono data.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "audio_support.h"

namespace {

// A callback source the test fills: bytes are handed out as they are added.
struct Feed {
    std::mutex mutex;
    std::vector<uint8_t> bytes;
    size_t read = 0;
    std::atomic<int> calls{0};

    void add(const std::vector<uint8_t> &more)
    {
        std::lock_guard lock(mutex);
        bytes.insert(bytes.end(), more.begin(), more.end());
    }

    static DWORD proc(HSTREAM, void *buffer, DWORD length, void *user)
    {
        auto *feed = static_cast<Feed *>(user);
        ++feed->calls;
        std::lock_guard lock(feed->mutex);
        const size_t n = std::min<size_t>(length, feed->bytes.size() - feed->read);
        std::copy_n(feed->bytes.begin() + static_cast<ptrdiff_t>(feed->read), n, static_cast<uint8_t *>(buffer));
        feed->read += n;
        return static_cast<DWORD>(n);
    }
};

// 16-bit stereo frames of a constant value.
std::vector<uint8_t> frames16(size_t count, int16_t value)
{
    std::vector<uint8_t> out(count * 4);
    for (size_t i = 0; i < count * 2; ++i) {
        out[i * 2] = static_cast<uint8_t>(value);
        out[i * 2 + 1] = static_cast<uint8_t>(value >> 8);
    }
    return out;
}

TEST(UserStream, StallsWithoutDataAndRecoversWhenDataComes)
{
    const auto &b = bass();
    CaptureSession session("8");
    Feed feed;
    const HSTREAM stream = b.BASS_StreamCreate(44100, 0, &Feed::proc, &feed);
    ASSERT_NE(stream, 0u);
    EXPECT_EQ(b.BASS_ChannelGetFlags(stream), 0u);
    EXPECT_EQ(b.BASS_StreamGetLength(stream), static_cast<QWORD>(-1));
    EXPECT_EQ(b.BASS_ErrorGetCode(), BASS_ERROR_NOTFILE);
    ASSERT_TRUE(b.BASS_StreamPlay(stream, FALSE, 0));
    ASSERT_TRUE(wait_until([&] { return b.BASS_ChannelIsActive(stream) == BASS_ACTIVE_STALLED; }));
    EXPECT_EQ(b.BASS_ChannelGetPosition(stream), 0u);

    feed.add(frames16(44100, 1000)); // one second
    ASSERT_TRUE(wait_until([&] { return b.BASS_ChannelIsActive(stream) == BASS_ACTIVE_PLAYING; }));
    // It plays out what it was given, then stalls again with the position there.
    ASSERT_TRUE(wait_until([&] { return b.BASS_ChannelGetPosition(stream) == 44100u * 4; }));
    EXPECT_EQ(b.BASS_ChannelIsActive(stream), static_cast<DWORD>(BASS_ACTIVE_STALLED));
    ASSERT_TRUE(b.BASS_StreamFree(stream));

    const Pcm captured = session.finish();
    const size_t heard = static_cast<size_t>(
        std::count(captured.samples.begin(), captured.samples.end(), int16_t{1000}));
    EXPECT_EQ(heard, 44100u * 2);
}

TEST(UserStream, FlushDiscardsWhatWasBufferedAndCountsFromZero)
{
    const auto &b = bass();
    CaptureSession session("8");
    Feed feed;
    feed.add(frames16(44100 * 4, 500));
    const HSTREAM stream = b.BASS_StreamCreate(44100, 0, &Feed::proc, &feed);
    ASSERT_TRUE(b.BASS_StreamPlay(stream, FALSE, 0));
    ASSERT_TRUE(wait_until([&] { return b.BASS_ChannelGetPosition(stream) > 44100u * 4; }));

    ASSERT_TRUE(b.BASS_StreamPlay(stream, TRUE, 0));
    const QWORD after_flush = b.BASS_ChannelGetPosition(stream);
    EXPECT_LT(after_flush, 44100u * 4);
    const int calls = feed.calls.load();
    ASSERT_TRUE(wait_until([&] { return feed.calls.load() > calls; })); // asked anew

    // A stop also starts the count again.
    ASSERT_TRUE(wait_until([&] { return b.BASS_ChannelGetPosition(stream) > 4410u * 4; }));
    ASSERT_TRUE(b.BASS_ChannelStop(stream));
    EXPECT_EQ(b.BASS_ChannelGetPosition(stream), 0u);
    EXPECT_EQ(b.BASS_ChannelIsActive(stream), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
}

// 8-bit unsigned mono data plays as 16-bit on both sides, resampled from
// 22,050 Hz; positions count the stream's own bytes.
TEST(UserStream, EightBitMonoDataIsConvertedAndCountedInItsOwnBytes)
{
    const auto &b = bass();
    CaptureSession session("8");
    Feed feed;
    feed.add(std::vector<uint8_t>(22050, 128 + 64)); // one second at +0.5
    const HSTREAM stream = b.BASS_StreamCreate(22050, BASS_SAMPLE_8BITS | BASS_SAMPLE_MONO, &Feed::proc, &feed);
    ASSERT_NE(stream, 0u);
    EXPECT_EQ(b.BASS_ChannelGetFlags(stream), DWORD{BASS_SAMPLE_8BITS | BASS_SAMPLE_MONO});
    EXPECT_EQ(b.BASS_ChannelSeconds2Bytes(stream, 1.0f), 22050u);
    ASSERT_TRUE(b.BASS_StreamPlay(stream, FALSE, 0));
    ASSERT_TRUE(wait_until([&] { return b.BASS_ChannelGetPosition(stream) == 22050u; }));
    b.BASS_StreamFree(stream);

    const Pcm captured = session.finish();
    // The middle of the second: 64 × 256 = 16384 on both sides (the resampler's
    // ripple aside).
    size_t steady = 0;
    for (size_t i = 0; i < captured.frames(); ++i) {
        const int left = captured.samples[i * 2], right = captured.samples[i * 2 + 1];
        if (std::abs(left - 16384) <= 64 && left == right)
            ++steady;
    }
    EXPECT_GT(steady, 40000u);
}

} // namespace

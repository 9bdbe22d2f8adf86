// File streams: decoded PCM, lengths, positions and seeking for MP3, Ogg
// Vorbis and WAV, at the mix rate and resampled from 22,050 Hz mono.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "audio_support.h"

namespace {

// Frames from `from` on are silent.
bool silent_from(const Pcm &pcm, size_t from)
{
    return std::all_of(pcm.samples.begin() + static_cast<ptrdiff_t>(from * pcm.channels), pcm.samples.end(),
                       [](int16_t s) { return s == 0; });
}

// The captured audio is exactly the decoded audio (one channel at full
// volume, no resampling), then the silence that completes the last block.
struct ExactCase {
    const char *file;
    bool mp3;
};

TEST(FileStream, CapturedPcmEqualsTheDecodedPcm)
{
    for (const ExactCase &c : {ExactCase{"sweep44.mp3", true}, ExactCase{"sweep44.wav", false}}) {
        SCOPED_TRACE(c.file);
        const Pcm reference = c.mp3 ? decode_mp3(fixture(c.file)) : read_sound_file(fixture(c.file));
        ASSERT_EQ(reference.channels, 2);
        CaptureSession session;
        std::atomic<int> ends{0};
        play_to_end(fixture(c.file), ends);
        const Pcm captured = session.finish();
        ASSERT_GE(captured.samples.size(), reference.samples.size());
        EXPECT_TRUE(std::equal(reference.samples.begin(), reference.samples.end(), captured.samples.begin()));
        EXPECT_TRUE(silent_from(captured, reference.frames()));
        EXPECT_LT(captured.frames() - reference.frames(), 1024u);
    }
}

struct FileCase {
    const char *file;
    int rate;
    int channels;
    int64_t frames; // exact length; 0: as many as libmpg123 decodes
};

const FileCase file_cases[] = {
    {"sweep44.mp3", 44100, 2, 3 * 44100},  {"sweep44.ogg", 44100, 2, 3 * 44100},
    {"sweep44.wav", 44100, 2, 3 * 44100},  {"sweep44_vbr_noheader.mp3", 44100, 2, 0},
    {"sweep44.mp2", 44100, 2, 0},          {"sweep22m.mp3", 22050, 1, 3 * 22050},
    {"sweep22m.ogg", 22050, 1, 3 * 22050}, {"sweep22m.wav", 22050, 1, 3 * 22050},
};

TEST(FileStream, LengthFlagsAndConversionsFollowTheFileFormat)
{
    const auto &b = bass();
    CaptureSession session;
    for (const FileCase &c : file_cases) {
        SCOPED_TRACE(c.file);
        const int64_t frames = c.frames ? c.frames : static_cast<int64_t>(decode_mp3(fixture(c.file)).frames());
        const HSTREAM stream = b.BASS_StreamCreateFile(FALSE, fixture(c.file).c_str(), 0, 0, 0);
        ASSERT_NE(stream, 0u) << b.BASS_ErrorGetCode();
        const QWORD frame_bytes = 2u * c.channels;
        EXPECT_EQ(b.BASS_StreamGetLength(stream), static_cast<QWORD>(frames) * frame_bytes);
        EXPECT_EQ(b.BASS_ChannelGetFlags(stream), c.channels == 1 ? DWORD{BASS_SAMPLE_MONO} : 0u);
        DWORD freq = 0, volume = 0;
        int pan = 7;
        ASSERT_TRUE(b.BASS_ChannelGetAttributes(stream, &freq, &volume, &pan));
        EXPECT_EQ(freq, static_cast<DWORD>(c.rate));
        EXPECT_EQ(volume, 100u);
        EXPECT_EQ(pan, 0);
        EXPECT_FLOAT_EQ(b.BASS_ChannelBytes2Seconds(stream, frame_bytes * c.rate * 3 / 2), 1.5f);
        EXPECT_EQ(b.BASS_ChannelSeconds2Bytes(stream, 0.7f), frame_bytes * c.rate * 7 / 10);
        EXPECT_EQ(b.BASS_ChannelGetPosition(stream), 0u);
        EXPECT_EQ(b.BASS_ChannelIsActive(stream), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
        b.BASS_StreamFree(stream);
    }
}

// Lag (in frames, within ±max_lag) at which `part` best matches `whole`
// from frame `offset` on; the first frames are skipped (resampler warm-up).
int best_lag(const Pcm &whole, const Pcm &part, size_t offset, int max_lag)
{
    constexpr size_t skip = 256, window = 8192;
    double best = std::numeric_limits<double>::max();
    int best_lag = max_lag + 1;
    for (int lag = -max_lag; lag <= max_lag; ++lag) {
        double error = 0;
        for (size_t i = skip; i < skip + window; ++i) {
            const double a = whole.samples[(offset + i + lag) * 2];
            const double b = part.samples[i * 2];
            error += (a - b) * (a - b);
        }
        if (error < best) {
            best = error;
            best_lag = lag;
        }
    }
    return best_lag;
}

// Seeking before playing: the position reads the target at once, and what is
// heard starts at exactly that sample of the uninterrupted play.
TEST(FileStream, SeekLandsOnTheRequestedSample)
{
    const auto &b = bass();
    for (const FileCase &c : file_cases) {
        SCOPED_TRACE(c.file);
        Pcm whole;
        {
            CaptureSession session;
            std::atomic<int> ends{0};
            play_to_end(fixture(c.file), ends);
            whole = session.finish();
        }
        const int64_t target = c.rate * 12 / 10 + 17; // 1.2 s and a few samples
        const QWORD target_bytes = static_cast<QWORD>(target) * 2 * c.channels;
        CaptureSession session;
        const HSTREAM stream = b.BASS_StreamCreateFile(FALSE, fixture(c.file).c_str(), 0, 0, 0);
        ASSERT_NE(stream, 0u);
        ASSERT_TRUE(b.BASS_ChannelSetPosition(stream, target_bytes));
        EXPECT_EQ(b.BASS_ChannelGetPosition(stream), target_bytes);
        std::atomic<int> ends{0};
        b.BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, &count_sync, &ends);
        ASSERT_TRUE(b.BASS_StreamPlay(stream, FALSE, 0));
        ASSERT_TRUE(wait_until([&] { return ends.load() == 1; }));
        EXPECT_EQ(b.BASS_ChannelGetPosition(stream), b.BASS_StreamGetLength(stream));
        EXPECT_FALSE(b.BASS_ChannelSetPosition(stream, b.BASS_StreamGetLength(stream) + 4 * 4410));
        EXPECT_EQ(b.BASS_ErrorGetCode(), BASS_ERROR_POSITION);
        const Pcm part = session.finish();

        const size_t offset = static_cast<size_t>(target) * 44100 / c.rate;
        if (c.rate == 44100) {
            ASSERT_GE(whole.samples.size(), offset * 2 + part.samples.size() - 2048 * 2);
            EXPECT_TRUE(std::equal(part.samples.begin(), part.samples.end() - 2048 * 2,
                                   whole.samples.begin() + static_cast<ptrdiff_t>(offset * 2)));
        } else {
            EXPECT_EQ(best_lag(whole, part, offset, 8), 0);
        }
    }
}

// Damaged files (cut short, or with a stretch of garbage) open and play to
// an end like any other, without reading past what is there.
TEST(FileStream, DamagedFilesPlayToTheirEnd)
{
    const auto &b = bass();
    CaptureSession session;
    const struct {
        const char *file;
        bool garbage; // false: cut in half
    } cases[] = {{"sweep44.mp3", false},
                 {"sweep44.mp3", true},
                 {"sweep44.ogg", false},
                 {"sweep44.ogg", true},
                 {"sweep22m.wav", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << (c.garbage ? " with garbage" : " cut"));
        std::ifstream in(fixture(c.file), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        if (c.garbage) {
            for (size_t i = bytes.size() / 3; i < bytes.size() / 3 + 3000; ++i)
                bytes[i] = static_cast<char>(i * 7919 >> 3);
        } else {
            bytes.resize(bytes.size() / 2);
        }
        const auto path = session.folder() / (std::string("damaged_") + c.file);
        std::ofstream(path, std::ios::binary) << bytes;
        const HSTREAM stream = b.BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
        ASSERT_NE(stream, 0u) << b.BASS_ErrorGetCode();
        std::atomic<int> ends{0};
        b.BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, &count_sync, &ends);
        ASSERT_TRUE(b.BASS_StreamPlay(stream, FALSE, 0));
        ASSERT_TRUE(wait_until([&] { return ends.load() == 1; }));
        EXPECT_EQ(b.BASS_ChannelGetPosition(stream), b.BASS_StreamGetLength(stream));
        b.BASS_StreamFree(stream);
    }
}

} // namespace

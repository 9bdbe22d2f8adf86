// The WMA add-on: WMA files made by ffmpeg at build time, opened through
// libbasswma.so as streams of libbass.so.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "audio_support.h"

namespace {

struct WmaCase {
    const char *file;
    DWORD rate;
    bool mono;
};

const WmaCase wma_cases[] = {{"tones44.wma", 44100, false}, {"tones22m.wma", 22050, true}};

// Plays the WMA file from `seconds` to its end (the add-on's end sync) and
// returns what was heard, at 44.1 kHz stereo.
Pcm play_from(const WmaCase &c, float seconds, QWORD *length = nullptr)
{
    const auto &b = bass();
    CaptureSession session;
    const HSTREAM stream = basswma().BASS_WMA_StreamCreateFile(FALSE, fixture(c.file).c_str(), 0, 0, 0);
    if (!stream)
        throw std::runtime_error("no stream: " + std::to_string(b.BASS_ErrorGetCode()));
    if (length)
        *length = b.BASS_StreamGetLength(stream);
    const QWORD start = b.BASS_ChannelSeconds2Bytes(stream, seconds);
    if (!b.BASS_ChannelSetPosition(stream, start))
        throw std::runtime_error("no seek");
    if (b.BASS_ChannelGetPosition(stream) != start)
        throw std::runtime_error("position moved");
    std::atomic<int> ends{0};
    if (!basswma().BASS_WMA_ChannelSetSync(stream, BASS_SYNC_END, 0, &count_sync, &ends))
        throw std::runtime_error("no sync");
    b.BASS_StreamPlay(stream, FALSE, 0);
    if (!wait_until([&] { return ends.load() > 0; }))
        throw std::runtime_error("no end");
    if (b.BASS_ChannelGetPosition(stream) != b.BASS_StreamGetLength(stream))
        throw std::runtime_error("the end is not at the length");
    if (ends.load() != 1)
        throw std::runtime_error("more than one end");
    return session.finish();
}

TEST(WmaStream, OpensAsAStreamOfTheMainLibrary)
{
    const auto &b = bass();
    for (const WmaCase &c : wma_cases) {
        SCOPED_TRACE(c.file);
        CaptureSession session;
        const HSTREAM stream = basswma().BASS_WMA_StreamCreateFile(FALSE, fixture(c.file).c_str(), 0, 0, 0);
        ASSERT_NE(stream, 0u) << b.BASS_ErrorGetCode();
        EXPECT_EQ(b.BASS_ChannelGetFlags(stream), c.mono ? DWORD{BASS_SAMPLE_MONO} : 0u);
        DWORD rate = 0;
        b.BASS_ChannelGetAttributes(stream, &rate, nullptr, nullptr);
        EXPECT_EQ(rate, c.rate);
        // The file's declared duration: its 3 s and a part of a codec block.
        const float seconds = b.BASS_ChannelBytes2Seconds(stream, b.BASS_StreamGetLength(stream));
        EXPECT_GE(seconds, 2.95f);
        EXPECT_LE(seconds, 3.1f);
        EXPECT_EQ(b.BASS_ChannelIsActive(stream), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
        EXPECT_EQ(b.BASS_ChannelGetPosition(stream), 0u);
        // Effects and DSPs apply to it like to any stream.
        EXPECT_NE(b.BASS_ChannelSetFX(stream, BASS_FX_ECHO), 0u);
        EXPECT_TRUE(b.BASS_StreamFree(stream));
    }
}

TEST(WmaStream, SeeksToTheExactFrameAndEndsWithTheAddOnsSync)
{
    for (const WmaCase &c : wma_cases) {
        SCOPED_TRACE(c.file);
        QWORD length = 0;
        const Pcm whole = play_from(c, 0.0f, &length);
        const size_t frames = length / (c.mono ? 2 : 4) * 44100 / c.rate;
        ASSERT_GE(whole.frames(), frames);
        // Sound from the start: the 440 Hz tone.
        EXPECT_GT(*std::max_element(whole.samples.begin(), whole.samples.begin() + 8820), 8000);
        for (const float seconds : {1.5f, 0.37f, 2.9f}) {
            SCOPED_TRACE(seconds);
            const Pcm part = play_from(c, seconds);
            const auto skipped = static_cast<size_t>(std::lround(seconds * c.rate)) * 44100 / c.rate;
            ASSERT_GE(part.frames(), frames - skipped);
            // What follows the seek is what plays there from the start, sample
            // for sample; a stream resampled to the mix rate after the resampler
            // has settled again.
            int worst = 0;
            const size_t settled = c.rate == 44100 ? 0 : 1024;
            const size_t compared = std::min<size_t>(8820, frames - skipped);
            for (size_t i = settled * 2; i < compared * 2; ++i)
                worst = std::max(worst, std::abs(part.samples[i] - whole.samples[skipped * 2 + i]));
            EXPECT_LE(worst, 1);
        }
    }
}

TEST(WmaStream, RefusesWhatIsNotWmaAndPlaysACutFileToItsEnd)
{
    const auto &b = bass();
    EXPECT_EQ(basswma().BASS_WMA_StreamCreateFile(FALSE, fixture("tones44.wma").c_str(), 0, 0, 0), 0u);
    EXPECT_EQ(b.BASS_ErrorGetCode(), BASS_ERROR_INIT);

    CaptureSession session;
    std::ifstream in(fixture("tones44.wma"), std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    auto write = [&](const char *name, size_t size) {
        const std::string path = (session.folder() / name).string();
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
        return path;
    };
    const std::string header_only = write("header.wma", 1000);
    const std::string half = write("half.wma", bytes.size() / 2);
    const struct {
        const char *name;
        std::string path;
        BOOL mem;
        int error;
    } cases[] = {
        {"missing", (session.folder() / "none.wma").string(), FALSE, BASS_ERROR_FILEOPEN},
        {"mp3", fixture("sweep44.mp3"), FALSE, BASS_ERROR_FILEFORM},
        {"wav", fixture("sweep44.wav"), FALSE, BASS_ERROR_FILEFORM},
        {"header only", header_only, FALSE, BASS_ERROR_FILEFORM},
        {"from memory", fixture("tones44.wma"), TRUE, BASS_ERROR_ILLPARAM},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(basswma().BASS_WMA_StreamCreateFile(c.mem, c.path.c_str(), 0, 0, 0), 0u);
        EXPECT_EQ(b.BASS_ErrorGetCode(), c.error);
    }
    // The main library leaves WMA to the add-on.
    EXPECT_EQ(b.BASS_StreamCreateFile(FALSE, fixture("tones44.wma").c_str(), 0, 0, 0), 0u);
    EXPECT_EQ(b.BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);

    // A file cut in the middle plays what is there, seeks in it, and ends.
    const HSTREAM stream = basswma().BASS_WMA_StreamCreateFile(FALSE, half.c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u);
    const float seconds = b.BASS_ChannelBytes2Seconds(stream, b.BASS_StreamGetLength(stream));
    EXPECT_GT(seconds, 1.0f);
    EXPECT_LT(seconds, 3.1f);
    std::atomic<int> ends{0};
    basswma().BASS_WMA_ChannelSetSync(stream, BASS_SYNC_END, 0, &count_sync, &ends);
    EXPECT_TRUE(b.BASS_ChannelSetPosition(stream, b.BASS_ChannelSeconds2Bytes(stream, 0.8f)));
    b.BASS_StreamPlay(stream, FALSE, 0);
    ASSERT_TRUE(wait_until([&] { return ends.load() == 1; }));
    EXPECT_EQ(b.BASS_ChannelGetPosition(stream), b.BASS_StreamGetLength(stream));
}

} // namespace

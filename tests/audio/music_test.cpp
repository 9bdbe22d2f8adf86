// Module music: a ProTracker module built byte by byte, played through the
// capture output.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

#include "audio_support.h"

namespace {

void put16(std::vector<uint8_t> &bytes, size_t at, unsigned value)
{ // big-endian
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value);
}

// A four-channel "M.K." module: one 32-byte looped sine sample played at
// period 428 (about 259 Hz), speed 3 (0.06 s a row), a pattern break after
// row 31, and the pattern twice in the order list: 2 x 32 x 0.06 = 3.84 s.
std::vector<uint8_t> tiny_module()
{
    std::vector<uint8_t> bytes(1084 + 1024 + 32, 0);
    const char title[] = "olvex test";
    std::copy(title, title + sizeof title - 1, bytes.begin());
    const size_t sample = 20; // the first sample header
    const char name[] = "sine";
    std::copy(name, name + sizeof name - 1, bytes.begin() + sample);
    put16(bytes, sample + 22, 16); // length in words
    bytes[sample + 25] = 64;       // volume
    put16(bytes, sample + 26, 0);  // loop start
    put16(bytes, sample + 28, 16); // loop length: the whole sample
    for (size_t s = 1; s < 31; ++s)
        put16(bytes, 20 + s * 30 + 28, 1); // unused: no loop
    bytes[950] = 2;                        // orders
    bytes[951] = 127;
    bytes[952] = 0; // pattern 0, twice
    bytes[953] = 0;
    const char tag[] = "M.K.";
    std::copy(tag, tag + 4, bytes.begin() + 1080);
    auto cell = [&](size_t row, size_t channel) { return bytes.begin() + 1084 + row * 16 + channel * 4; };
    const uint8_t note[] = {0x01, 0xAC, 0x1F, 0x03}; // sample 1, period 428, speed 3
    std::copy(note, note + 4, cell(0, 0));
    const uint8_t pattern_break[] = {0x00, 0x00, 0x0D, 0x00};
    std::copy(pattern_break, pattern_break + 4, cell(31, 1));
    for (size_t i = 0; i < 32; ++i)
        bytes[1084 + 1024 + i] = static_cast<uint8_t>(
            static_cast<int8_t>(std::lround(100 * std::sin(2 * std::numbers::pi * i / 32))));
    return bytes;
}

std::string write_file(const std::filesystem::path &folder, const std::string &name, const std::vector<uint8_t> &bytes)
{
    const std::string path = (folder / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

TEST(Music, PlaysToItsEndAndReportsItsLength)
{
    const auto &b = bass();
    CaptureSession session;
    const std::string path = write_file(session.folder(), "tiny.mod", tiny_module());
    const HMUSIC music = b.BASS_MusicLoad(FALSE, path.c_str(), 0, 0, BASS_MUSIC_CALCLEN);
    ASSERT_NE(music, 0u) << b.BASS_ErrorGetCode();
    EXPECT_EQ(b.BASS_ChannelGetFlags(music), 0u); // 16-bit stereo
    const DWORD frames = 3.84 * 44100;
    EXPECT_EQ(b.BASS_MusicGetLength(music, TRUE), frames * 4);
    EXPECT_EQ(b.BASS_MusicGetLength(music, FALSE), 2u); // orders
    EXPECT_EQ(b.BASS_StreamGetLength(music), QWORD{frames} * 4);
    EXPECT_NEAR(b.BASS_ChannelBytes2Seconds(music, b.BASS_MusicGetLength(music, TRUE)), 3.84, 1e-4);

    std::atomic<int> ends{0};
    ASSERT_NE(b.BASS_ChannelSetSync(music, BASS_SYNC_END, 0, &count_sync, &ends), 0u);
    ASSERT_TRUE(b.BASS_MusicPlay(music));
    ASSERT_TRUE(wait_until([&] { return ends.load() == 1; }));
    EXPECT_EQ(b.BASS_ChannelIsActive(music), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
    EXPECT_EQ(b.BASS_ChannelGetPosition(music), QWORD{frames} * 4);
    // Played again, it starts from its start: all of it is heard once more.
    ASSERT_TRUE(b.BASS_MusicPlay(music));
    ASSERT_TRUE(wait_until([&] { return ends.load() == 2; }));
    ASSERT_TRUE(b.BASS_MusicFree(music));
    EXPECT_FALSE(b.BASS_MusicFree(music));
    EXPECT_EQ(b.BASS_ErrorGetCode(), BASS_ERROR_HANDLE);

    const Pcm heard = session.finish();
    ASSERT_GE(heard.frames(), 2 * frames);
    // The sample's tone sounds through the whole length, both times: about
    // 259 Hz.
    for (double start : {0.2, 1.9, 3.5, 3.84 + 0.2, 3.84 + 3.5}) {
        SCOPED_TRACE(start);
        int crossings = 0;
        const auto first = static_cast<size_t>(start * 44100);
        for (size_t i = first; i < first + 13230; ++i)
            crossings += (heard.samples[i * 2] < 0) != (heard.samples[(i + 1) * 2] < 0);
        EXPECT_NEAR(crossings / 2 / 0.3, 259, 13);
    }
}

TEST(Music, RefusesWhatItCannotLoad)
{
    const auto &b = bass();
    EXPECT_EQ(b.BASS_MusicLoad(FALSE, "/nonexistent.mod", 0, 0, 0), 0u);
    EXPECT_EQ(b.BASS_ErrorGetCode(), BASS_ERROR_INIT);

    CaptureSession session;
    const std::string module = write_file(session.folder(), "tiny.mod", tiny_module());
    std::vector<uint8_t> cut = tiny_module();
    cut.resize(600);
    const struct {
        const char *name;
        std::string path;
        BOOL mem;
        int error;
    } cases[] = {
        {"missing", (session.folder() / "none.mod").string(), FALSE, BASS_ERROR_FILEOPEN},
        {"text", write_file(session.folder(), "text.mod", {'h', 'e', 'l', 'l', 'o'}), FALSE, BASS_ERROR_FILEFORM},
        {"cut short", write_file(session.folder(), "cut.mod", cut), FALSE, BASS_ERROR_FILEFORM},
        {"from memory", module, TRUE, BASS_ERROR_ILLPARAM},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(b.BASS_MusicLoad(c.mem, c.path.c_str(), 0, 0, BASS_MUSIC_CALCLEN), 0u);
        EXPECT_EQ(b.BASS_ErrorGetCode(), c.error);
    }

    // Without BASS_MUSIC_CALCLEN the playing length is not available.
    const HMUSIC music = b.BASS_MusicLoad(FALSE, module.c_str(), 0, 0, 0);
    ASSERT_NE(music, 0u);
    EXPECT_EQ(b.BASS_MusicGetLength(music, TRUE), static_cast<DWORD>(-1));
    EXPECT_EQ(b.BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);
    EXPECT_EQ(b.BASS_MusicGetLength(music, FALSE), 2u);

    // The music functions take module music only.
    const HSTREAM stream = b.BASS_StreamCreateFile(FALSE, fixture("sweep44.wav").c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u);
    EXPECT_FALSE(b.BASS_MusicPlay(stream));
    EXPECT_EQ(b.BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    EXPECT_FALSE(b.BASS_MusicFree(stream));
    EXPECT_EQ(b.BASS_MusicGetLength(stream, FALSE), static_cast<DWORD>(-1));
    EXPECT_EQ(b.BASS_ChannelIsActive(stream), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
    EXPECT_TRUE(b.BASS_StreamFree(stream));
}

} // namespace

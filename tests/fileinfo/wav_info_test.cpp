/*
 * Checks TWavInfo against RIFF/WAVE headers built in memory by the fixture builders and written to
 * a temporary folder. Each case goes through Read, which writes the bytes to a fresh TempDir and
 * keeps ReadFromFile's result beside the reader. The cases pin down where the format fields are
 * taken from the canonical 44-byte header, how the RIFF size becomes the file size and play time,
 * which channel counts and signatures make a header invalid, and that a header one byte short, or
 * a missing file, fails the read itself.
 */
#include "builders.h"
#include "fileinfo/wav_info.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// Keeps the return value and the reader apart, so a test can tell a failed read from a read that
// succeeded but found the header not valid.
struct Reading {
    bool result = false;
    TWavInfo info;
};

// The temporary folder goes out of scope on return, so tests look only at what ReadFromFile stored
// in the reader, never at the file.
Reading Read(const Bytes &file)
{
    TempDir dir;
    Reading r;
    r.result = r.info.ReadFromFile(dir.Write("a.wav", file));
    return r;
}

} // namespace

TEST(WavInfo, CanonicalHeaderGivesFormatAndPlayTime)
{
    // RIFF size 176436 is 36 header bytes after the size field plus 176400 data bytes; the file
    // size is that plus 8, 176444, and 176400 bytes at 44100 × 2 channels × 2 bytes = 176400
    // bytes/s give exactly 1.0 s.
    const Reading r = Read(RiffHeader(2, 44100, 16, 176436));
    ASSERT_TRUE(r.result);
    EXPECT_TRUE(r.info.Valid());
    EXPECT_EQ(r.info.ChannelCount(), 2);
    EXPECT_EQ(r.info.SampleRate(), 44100);
    EXPECT_EQ(r.info.BitsPerSample(), 16);
    EXPECT_EQ(r.info.FileSize(), 176444);
    EXPECT_DOUBLE_EQ(r.info.Duration(), 1.0);
}

// The reading succeeds in every case; invalid headers leave sample rate, file size and play time
// at zero.
TEST(WavInfo, FieldsAreTakenWhereTheCanonicalLayoutHasThem)
{
    struct Case {
        const char *name;
        Bytes file;
        bool valid;
        uint32_t sampleRate;
        int64_t fileSize;
        double duration;
    };
    // Used only as the tail for the "RIFX" case, which swaps in another signature over a header
    // that is otherwise sound.
    const Bytes stereo = RiffHeader(2, 44100, 16, 1000);
    const Case cases[] = {
        {"not PCM", RiffHeader(1, 8000, 8, 8036, 3), true, 8000, 8044, 1.0},
        {"96 kHz", RiffHeader(2, 96000, 16, 36 + 96000 * 4), true, 96000, 44 + 96000 * 4, 1.0},
        {"192 kHz", RiffHeader(1, 192000, 24, 36 + 192000 * 3), true, 192000, 44 + 192000 * 3, 1.0},
        {"sample rate 0", RiffHeader(2, 0, 16, 1000), true, 0, 1008, 0.0},
        {"sample size 0", RiffHeader(2, 44100, 0, 1000), true, 44100, 1008, 0.0},
        // Sizes a writer that could not seek back leaves, and sizes smaller
        // than the header: the file's own size stands in.
        {"RIFF size 0", RiffHeader(1, 8000, 8, 0) + Zeros(8000), true, 8000, 8044, 1.0},
        {"RIFF size 0xFFFFFFFF", RiffHeader(1, 8000, 8, 0xFFFFFFFF) + Zeros(4000), true, 8000, 4044, 0.5},
        {"RIFF size 35", RiffHeader(1, 8000, 8, 35) + Zeros(8000), true, 8000, 8044, 1.0},
        {"RIFF size 36", RiffHeader(1, 8000, 8, 36) + Zeros(8000), true, 8000, 44, 0.0},
        {"RIFF size larger than the file", RiffHeader(1, 8000, 8, 36 + 16000), true, 8000, 16044, 2.0},
        {"6 channels", RiffHeader(6, 44100, 16, 1000), false, 0, 0, 0.0},
        {"0 channels", RiffHeader(0, 44100, 16, 1000), false, 0, 0, 0.0},
        {"RIFX", Text("RIFX") + Bytes(stereo.begin() + 4, stereo.end()), false, 0, 0, 0.0},
    };
    // For "RIFF size 36" the 8000 bytes that follow do not count: that size is taken as it stands,
    // giving 44 bytes and 0 s. For "RIFF size larger than the file" the header is all there is,
    // yet 36 + 16000 gives 16044 bytes and 2.0 s.
    for (const Case &c : cases) {
        const Reading r = Read(c.file);
        EXPECT_TRUE(r.result) << c.name;
        EXPECT_EQ(r.info.Valid(), c.valid) << c.name;
        EXPECT_EQ(r.info.SampleRate(), c.sampleRate) << c.name;
        EXPECT_EQ(r.info.FileSize(), c.fileSize) << c.name;
        EXPECT_DOUBLE_EQ(r.info.Duration(), c.duration) << c.name;
    }
}

TEST(WavInfo, ExtraChunksCountAsAudio)
{
    // A "LIST" chunk before the data: its bytes are in the RIFF size and so in the play time.
    const Reading r = Read(RiffHeader(1, 8000, 8, 36 + 8000 + 1000) + Zeros(9000));
    // 36 + 8000 + 1000 leaves 9000 bytes past the header; at 8000 one-byte mono samples per second
    // that is 1.125 s.
    EXPECT_DOUBLE_EQ(r.info.Duration(), 9000.0 / 8000);
}

// 43 bytes are one short of the header: the read fails and Valid is false. A path that does not
// exist also fails.
TEST(WavInfo, NeedsAll44HeaderBytes)
{
    const Bytes header = RiffHeader(2, 44100, 16, 176436);
    TempDir dir;
    TWavInfo info;
    EXPECT_FALSE(info.ReadFromFile(dir.Write("short", Bytes(header.begin(), header.end() - 1))));
    EXPECT_FALSE(info.Valid());
    EXPECT_FALSE(info.ReadFromFile(dir.Path("missing")));
}

/*
 * Checks the MPEG audio reader on files built in memory. It covers where the reader finds and
 * confirms the first frame, how it derives frame length, bit rate and play time, how it reads Xing
 * and VBRI headers and an encoder tag near the end, and what it keeps when a file is short, has no
 * audio or is missing. Analyse writes each file to a temporary directory, reads it into the
 * caller's object and returns both the read result and Valid(). The two are kept apart because
 * they can differ: a read can succeed with no frame found, or fail yet leave a valid frame. Some
 * tests read several files into the same object.
 */
#include "builders.h"
#include "fileinfo/mpeg_audio_info.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// MPEG-1 Layer III, 128 kbit/s, 44.1 kHz: 417 bytes a frame unpadded.
const MpegHeader Cbr128{.mode = 1};
// 144 × 128,000 / 44,100 = 417.96, taken down to 417 bytes when the padding bit is clear.
constexpr size_t Cbr128Length = 417;

struct Analysis {
    bool result = false;
    bool valid = false;
};

Analysis Analyse(TMpegAudioInfo &info, const Bytes &file)
{
    TempDir dir;
    Analysis a;
    a.result = info.ReadFromFile(dir.Write("a.mp3", file));
    a.valid = info.Valid();
    return a;
}

} // namespace

TEST(MpegAudioInfo, ConstantBitRateStreamBetweenTwoTags)
{
    const Bytes id3v2 = Id3v2Tag(3, Id3v2TextFrame(3, "TIT2", 0, Text("Two")) + Zeros(100));
    // 20 frames × 417 = 8,340 bytes of audio, which at 128 kbit/s is 8,340 × 8 / 128,000 = 0.52125
    // s, the play time expected below; FileSize counts the tags as well.
    const Bytes audio = MpegFrames(Cbr128, Cbr128Length, 20);
    const Bytes file = id3v2 + audio + Id3v1({.title = "One", .genre = 17});
    TMpegAudioInfo info;
    const Analysis a = Analyse(info, file);
    EXPECT_TRUE(a.result);
    EXPECT_TRUE(a.valid);
    const FrameHeader &frame = info.Frame();
    EXPECT_TRUE(frame.Found);
    EXPECT_EQ(frame.Position, 0); // right after the ID3v2 tag
    EXPECT_EQ(frame.Size, Cbr128Length);
    EXPECT_EQ(frame.VersionCode, 3);
    EXPECT_EQ(frame.LayerCode, 1);
    EXPECT_EQ(frame.HeaderBytes, (std::array<uint8_t, 4>{0xFF, 0xFB, 0x90, 0x40}));
    EXPECT_TRUE(frame.ZeroAfterHeader);
    EXPECT_FALSE(info.VBR().Found);
    EXPECT_EQ(info.FileSize(), int32_t(file.size()));
    EXPECT_EQ(info.BitRate(), 128);
    EXPECT_EQ(info.SampleRate(), 44100);
    EXPECT_EQ(info.ChannelModeName(), "Joint Stereo");
    // The audio is what lies between the tags.
    EXPECT_DOUBLE_EQ(info.Duration(), double(audio.size()) / 128 / 1000 * 8);
    EXPECT_EQ(info.ID3v2().Title(), "Two");
    EXPECT_EQ(info.ID3v1().Title(), "One");
}

// Each case breaks one header field. The read itself still succeeds, but no frame is found, so the
// file is not valid.
TEST(MpegAudioInfo, RejectedHeaderFieldsAreNeverAFrame)
{
    struct Case {
        const char *name;
        MpegHeader header;
    };
    const Case cases[] = {
        {"free format", {.bitRateIndex = 0}},
        {"bit-rate index 15", {.bitRateIndex = 15}},
        {"sample-rate index 3", {.sampleRateIndex = 3}},
        {"reserved version", {.version = 1}},
        {"reserved layer", {.layer = 0}},
        {"emphasis 2", {.emphasis = 2}},
    };
    for (const Case &c : cases) {
        TMpegAudioInfo info;
        const Analysis a = Analyse(info, MpegFrames(c.header, Cbr128Length, 20));
        EXPECT_TRUE(a.result) << c.name;
        EXPECT_FALSE(info.Frame().Found) << c.name;
        EXPECT_FALSE(a.valid) << c.name;
    }
}

TEST(MpegAudioInfo, AHeaderWithoutAConfirmingHeaderIsSkipped)
{
    TMpegAudioInfo info;
    // The lone header's partner would stand 417 bytes on, inside the real frames rather than at a
    // header, so it is not confirmed; the first confirmed frame is the one after these 4 + 6
    // bytes.
    Analyse(info, MpegFrameHeader(Cbr128) + Repeat(0x12, 6) + MpegFrames(Cbr128, Cbr128Length, 20));
    EXPECT_TRUE(info.Frame().Found);
    EXPECT_EQ(info.Frame().Position, 10);
}

TEST(MpegAudioInfo, FrameLengthFollowsVersionAndLayer)
{
    struct Case {
        const char *name;
        MpegHeader header;
        size_t length;
        uint16_t bitRate, sampleRate;
    };
    const Case cases[] = {
        // Layer I uses factor 48 in every version.
        {"MPEG-2 Layer I", {.version = 2, .layer = 3, .bitRateIndex = 1}, 69, 32, 22050},
        {"MPEG-2.5 Layer I", {.version = 0, .layer = 3, .bitRateIndex = 1}, 139, 32, 11025},
        {"MPEG-1 Layer I padded", {.layer = 3, .bitRateIndex = 12, .padding = true}, 417 + 4, 384, 44100},
        {"MPEG-1 Layer II", {.layer = 2, .bitRateIndex = 9, .sampleRateIndex = 1}, 480, 160, 48000},
        {"MPEG-2 Layer III", {.version = 2, .bitRateIndex = 8, .sampleRateIndex = 1}, 192, 64, 24000},
        {"MPEG-2.5 Layer III padded",
         {.version = 0, .bitRateIndex = 2, .sampleRateIndex = 2, .padding = true},
         144 + 1,
         16,
         8000},
    };
    for (const Case &c : cases) {
        TMpegAudioInfo info;
        const Analysis a = Analyse(info, MpegFrames(c.header, c.length, 40));
        EXPECT_TRUE(info.Frame().Found) << c.name;
        EXPECT_EQ(info.Frame().Size, c.length) << c.name;
        EXPECT_EQ(info.BitRate(), c.bitRate) << c.name;
        EXPECT_EQ(info.SampleRate(), c.sampleRate) << c.name;
        EXPECT_TRUE(a.valid) << c.name;
    }
}

TEST(MpegAudioInfo, VbrHeadersStandAtTheirDistanceFromTheFrame)
{
    struct Case {
        const char *name;
        MpegHeader header;
        size_t length, distance;
        Bytes vbr;
        const char *id;
    };
    const Bytes xing = XingHeader(1000, 417000, 57, "LAME3.99");
    const Bytes vbri = VbriHeader(1000, 417000, 57);
    // The header is only found at its distance from the frame start, which depends on version and
    // mode: 36 bytes for MPEG-1 stereo, 21 for MPEG-1 mono and MPEG-2 stereo, 13 for MPEG-2 mono.
    // The VBRI case uses 36.
    const Case cases[] = {
        {"MPEG-1 stereo", {.mode = 0}, 417, 36, xing, "Xing"},
        {"MPEG-1 mono", {.mode = 3}, 417, 21, xing, "Xing"},
        {"MPEG-2 stereo", {.version = 2, .bitRateIndex = 8, .sampleRateIndex = 1, .mode = 2}, 192, 21, xing, "Xing"},
        {"MPEG-2 mono", {.version = 2, .bitRateIndex = 8, .sampleRateIndex = 1, .mode = 3}, 192, 13, xing, "Xing"},
        {"VBRI", {.mode = 1}, 417, 36, vbri, "VBRI"},
    };
    for (const Case &c : cases) {
        TMpegAudioInfo info;
        const Bytes file = MpegFrameWith(c.header, c.length, c.distance, c.vbr) + MpegFrames(c.header, c.length, 20);
        Analyse(info, file);
        const VBRData &vbr = info.VBR();
        EXPECT_TRUE(vbr.Found) << c.name;
        EXPECT_EQ(vbr.HeaderID, c.id) << c.name;
        EXPECT_EQ(vbr.FrameCount, 1000) << c.name;
        EXPECT_EQ(vbr.ByteCount, 417000) << c.name;
        EXPECT_EQ(vbr.Quality, 57) << c.name;
        // Only the Xing header here carries an encoder name; for VBRI it stays empty.
        EXPECT_EQ(vbr.EncoderID, std::string(c.id) == "Xing" ? "LAME3.99" : "") << c.name;
    }

    // Bit rate and play time come from the header's counts.
    TMpegAudioInfo info;
    // The Xing counts give 417,000 / 1,000 = 417 bytes a frame, which is 127.7 kbit/s at 44.1 kHz
    // and 1,152 samples a frame. They also give 1,000 × 1,152 / 44,100 = 26.12 s, far more than
    // the 21 frames actually present.
    Analyse(info, MpegFrameWith(Cbr128, 417, 36, xing) + MpegFrames(Cbr128, 417, 20));
    EXPECT_EQ(info.BitRate(), 128); // 417 bytes a frame: 127.7 kbit/s
    EXPECT_DOUBLE_EQ(info.Duration(), 144.0 * 1000 * 8 / 44100);
    EXPECT_TRUE(info.Valid());
    EXPECT_EQ(info.EncoderTag(), ""); // no scan of the end with a VBR header
}

TEST(MpegAudioInfo, VbrCountsDecideValidity)
{
    struct Case {
        const char *name;
        uint32_t frames, bytes;
        bool valid;
        uint16_t bitRate;
    };
    // Bit rate is bytes ÷ frames × 8 × 44,100 ÷ 1,152 ÷ 1,000. So 2,000 bytes a frame gives 612.5
    // and 20 gives 6.125, both outside 8–448 kbit/s. The 3 frames of the third case last 3 × 1,152
    // / 44,100 ≈ 0.078 s.
    const Case cases[] = {
        {"over 448 kbit/s", 10, 20000, false, 612}, // 612.5, rounded to even
        {"under 8 kbit/s", 100, 2000, false, 6},
        {"under 0.1 s", 3, 1251, false, 128},
        // 2,000,000 frames of 1152 samples: 14.5 hours, more samples than 31 bits hold.
        {"long stream", 2000000, 834000000, true, 128},
        // A frame count of 0 leaves both to the frame's own values.
        {"no frame count", 0, 0, true, 128},
    };
    for (const Case &c : cases) {
        TMpegAudioInfo info;
        const Bytes file = MpegFrameWith(Cbr128, 417, 36, XingHeader(c.frames, c.bytes)) + MpegFrames(Cbr128, 417, 20);
        Analyse(info, file);
        EXPECT_EQ(info.Valid(), c.valid) << c.name;
        EXPECT_EQ(info.BitRate(), c.bitRate) << c.name;
        EXPECT_GT(info.Duration(), 0) << c.name;
    }
}

TEST(MpegAudioInfo, SearchesAgainFromTheMiddle)
{
    // Nothing in the first block; the frames start 4000 bytes in, and the
    // middle of the file falls 85 bytes into a frame.
    TMpegAudioInfo info;
    Analyse(info, Zeros(4000) + MpegFrames(Cbr128, Cbr128Length, 20));
    EXPECT_TRUE(info.Frame().Found);
    // The file is 12,340 bytes, so its middle is 6,170, which is 5 × 417 + 85 bytes into the
    // frames. The next frame starts 332 bytes after the middle, and Position counts from there.
    EXPECT_EQ(info.Frame().Position, int32_t(Cbr128Length - 85)); // within the second block
}

TEST(MpegAudioInfo, ConfirmingHeaderPastTheBlockIsUnconfirmed)
{
    // MPEG-2.5 Layer II at 160 kbit/s and 8 kHz: 2880 bytes a frame, so the
    // header confirming a frame 1000 bytes in would stand past the block.
    const MpegHeader longFrames{.version = 0, .layer = 2, .bitRateIndex = 14, .sampleRateIndex = 2};
    TMpegAudioInfo info;
    // The read succeeds but finds nothing. When the file starts with the frames, the partner at
    // 2,880 lies inside, so the block reaches past 2,880 bytes but not to 3,880.
    const Analysis a = Analyse(info, Zeros(1000) + MpegFrames(longFrames, 2880, 3));
    EXPECT_TRUE(a.result);
    EXPECT_FALSE(info.Frame().Found);

    // At the block's start the confirming header is inside it.
    Analyse(info, MpegFrames(longFrames, 2880, 3));
    EXPECT_TRUE(info.Frame().Found);
}

TEST(MpegAudioInfo, EncoderTagNearestTheEndWins)
{
    struct Case {
        const char *name;
        Bytes tail;
        bool id3v1;
        std::string tag;
    };
    // The tag is cut to eight characters, so "LAME3.99r" yields "LAME3.99". In the last case 5 ×
    // 417 + 20 = 2,105 bytes follow the tag, more than the 2,085 the scan covers.
    const Case cases[] = {
        {"LAME", Text("LAME3.99r") + Zeros(100), false, "LAME3.99"},
        {"LAME before an ID3v1 tag", Text("LAME3.98") + Zeros(20), true, "LAME3.98"},
        {"GOGO after LAME", Text("LAME3.99") + Zeros(50) + Text("GOGO") + Zeros(50), false, "GOGO"},
        {"LAME after GOGO", Text("GOGO") + Zeros(50) + Text("LAME3.97") + Zeros(50), false, "LAME3.97"},
        // The scan looks at most five frame lengths back from the end.
        {"too far back", Text("LAME3.99") + Zeros(5 * 417 + 20), false, ""},
    };
    for (const Case &c : cases) {
        TMpegAudioInfo info;
        const Bytes file = MpegFrames(Cbr128, Cbr128Length, 20) + c.tail + (c.id3v1 ? Id3v1({.title = "T"}) : Bytes{});
        const Analysis a = Analyse(info, file);
        EXPECT_TRUE(a.result) << c.name;
        EXPECT_EQ(info.EncoderTag(), c.tag) << c.name;
        EXPECT_EQ(info.ID3v1().Exists(), c.id3v1) << c.name;
    }
}

TEST(MpegAudioInfo, TagsWithoutAudioAreNotReported)
{
    const Bytes file = Id3v2Tag(3, Id3v2TextFrame(3, "TIT2", 0, Text("Tag")) + Zeros(50)) + Repeat(0x20, 5000) +
        Id3v1({.title = "Tag"});
    TMpegAudioInfo info;
    // 5,000 spaces hold no frame. The read succeeds, but neither tag is reported and FileSize
    // stays 0.
    const Analysis a = Analyse(info, file);
    EXPECT_TRUE(a.result);
    EXPECT_FALSE(a.valid);
    EXPECT_FALSE(info.ID3v1().Exists());
    EXPECT_FALSE(info.ID3v2().Exists());
    EXPECT_EQ(info.FileSize(), 0);
}

TEST(MpegAudioInfo, ShortFilesKeepWhatWasFound)
{
    // Shorter than a block: the end cannot be read, so the result is false,
    // but the frame found before stays and the file is valid.
    TMpegAudioInfo info;
    // 8 frames are 3,336 bytes.
    const Analysis a = Analyse(info, MpegFrames(Cbr128, Cbr128Length, 8));
    EXPECT_FALSE(a.result);
    EXPECT_TRUE(a.valid);
    EXPECT_EQ(info.BitRate(), 128);

    TempDir dir;
    // A missing file gives false here instead of raising an error. After this read and the
    // four-byte file, the earlier valid result no longer holds.
    EXPECT_FALSE(info.ReadFromFile(dir.Path("missing.mp3")));
    EXPECT_FALSE(info.ReadFromFile(dir.Write("tiny.mp3", MpegFrameHeader(Cbr128))));
    EXPECT_FALSE(info.Valid());
}

// Large files: hostile ones whose counts would make a reader go over the
// same bytes again and again (the bytes each reader takes are counted, not
// timed), and files of 4 GiB and more, whose sizes need 64 bits.
#include "builders.h"
#include "fileinfo/mpeg_audio_info.h"
#include "fileinfo/ogg_vorbis_info.h"
#include "fileinfo/wav_info.h"
#include "fileinfo/wma_info.h"
#include "hostile_files.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fixtures;

TEST(LargeFiles, EachReaderReadsAtMostTwiceTheFile)
{
    // Each file is 4 MiB, so the check below allows 8 MiB taken through the counting source,
    // whatever counts the file claims.
    constexpr size_t Size = 4 * 1024 * 1024;
    TempDir dir;
    for (const HostileFile &file : HostileFiles(Size)) {
        TFileSource source(dir.Write("hostile", file.bytes));
        // The reader gets only this wrapper, so BytesRead totals every byte it takes.
        TCountingSource counted(source);
        EXPECT_EQ(ReadAs(file.reader, counted), file.found) << file.reader << ": " << file.name;
        EXPECT_LE(counted.BytesRead(), 2 * Size) << file.reader << ": " << file.name;
    }
}

TEST(LargeFiles, SizesOf4GiBAndMoreGiveTheirPlayTime)
{
    // 5 GiB is 5,368,709,120 bytes, past 2^32, so a size or offset kept in 32 bits would wrap.
    constexpr uint64_t Size = 5ull << 30;
    struct Values {
        int64_t fileSize;
        double duration;
    };
    struct Case {
        const char *name;
        Bytes head, tail;
        std::function<Values(const std::string &)> read;
        Values expected;
    };
    const Bytes oggHead = OggPage(0, VorbisIdentification(2, 44100, 128000), 1, 2) +
        OggPage(0, VorbisComments("v", {}), 1);
    // 44,100 × 400,000 = 17,640,000,000 samples; at the 44.1 kHz rate in the identification
    // header, that is exactly 400,000 s.
    const uint64_t samples = 44100ull * 400000; // more than 2^32
    const Case cases[] = {
        {"MPEG at 128 kbit/s with an ID3v1 tag",
         MpegFrames(MpegHeader{}, 417, 2),
         Id3v1({.title = "End"}),
         [](const std::string &path) {
             TMpegAudioInfo info;
             info.ReadFromFile(path);
             // The ID3v1 tag is the last 128 bytes. Those bytes are left out of the expected play
             // time at 16,000 bytes/s.
             EXPECT_EQ(info.ID3v1().Title(), "End");
             return Values{info.FileSize(), info.Duration()};
         },
         {int64_t(Size), double(Size - 128) / 16000}},
        {"Ogg Vorbis of 400,000 s",
         oggHead,
         OggPage(samples, Zeros(10), 1, 4),
         [](const std::string &path) {
             TOggVorbisInfo info;
             info.ReadFromFile(path);
             return Values{info.FileSize(), info.Duration()};
         },
         {int64_t(Size), 400000.0}},
        {"WMA at 128 kbit/s at most",
         AsfFile(),
         {},
         [](const std::string &path) {
             // With no tail, the expected play time is the whole file at 128,000 bit/s, about
             // 335,544 s.
             TWmaInfo info;
             info.ReadFromFile(path);
             return Values{info.FileSize(), info.Duration()};
         },
         {int64_t(Size), double(Size) * 8 / 128000}},
        {"WAV whose RIFF size could not hold it",
         RiffHeader(2, 44100, 16, 0xFFFFFFFF),
         {},
         [](const std::string &path) {
             // The expected play time skips the 44-byte header; 2 channels of 16 bits at 44,100 Hz
             // make 176,400 bytes/s.
             TWavInfo info;
             info.ReadFromFile(path);
             return Values{info.FileSize(), info.Duration()};
         },
         {int64_t(Size), double(Size - 44) / 176400}},
    };
    TempDir dir;
    for (const Case &c : cases) {
        const Values values = c.read(dir.WriteSparse("large", c.head, Size, c.tail));
        EXPECT_EQ(values.fileSize, c.expected.fileSize) << c.name;
        EXPECT_DOUBLE_EQ(values.duration, c.expected.duration) << c.name;
    }
}

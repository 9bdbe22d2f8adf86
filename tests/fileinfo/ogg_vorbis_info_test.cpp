/*
 * Checks the Ogg Vorbis reader: its identification and comment headers, the last page's granule as
 * the sample count, and the play time and bit rate derived from them. StereoFile fixes 2 channels,
 * 44.1 kHz and a 128 kbit/s nominal rate, so tests vary only the comments, the last granule and a
 * leading ID3v2 tag. Read writes the file to a temporary directory and returns the read result
 * together with the filled object. When no usable granule is present, play time falls back to the
 * nominal bit rate over the bytes after any ID3v2 tag. A missing file raises EFOpenError instead
 * of returning false.
 */
#include "builders.h"
#include "fileinfo/byte_source.h"
#include "fileinfo/ogg_vorbis_info.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fixtures;

namespace {

const std::string Vendor = "Xiph.Org libVorbis I 20200704";

// The default granule of 441,000 samples at 44,100 Hz is 10 s of play time.
Bytes StereoFile(const std::vector<std::string> &comments, uint64_t lastGranule = 441000, const Bytes &id3v2 = {})
{
    return OggVorbisFile(2, 44100, 128000, VorbisComments(Vendor, comments), lastGranule, 4000, id3v2);
}

struct Reading {
    bool result = false;
    TOggVorbisInfo info;
};

Reading Read(const Bytes &file)
{
    TempDir dir;
    Reading r;
    r.result = r.info.ReadFromFile(dir.Write("a.ogg", file));
    return r;
}

} // namespace

TEST(OggVorbisInfo, ReadsHeadersCommentsAndTheLastGranule)
{
    // Field names match in any case, the title loses its outer spaces, and the track keeps the
    // number before the slash.
    const Bytes file = StereoFile({"title=  My Song  ", "ARTIST=Band", "Album=Album", "TRACKNUMBER=7/12", "DATE=2020",
                                   "GENRE=Rock", "COMMENT=Nice", "ENCODER=ignored"});
    const Reading r = Read(file);
    ASSERT_TRUE(r.result);
    const TOggVorbisInfo &info = r.info;
    EXPECT_EQ(info.FileSize(), int64_t(file.size()));
    EXPECT_EQ(info.ChannelCount(), 2);
    EXPECT_EQ(info.SampleRate(), 44100);
    EXPECT_EQ(info.NominalBitRate(), 128);
    EXPECT_EQ(info.SampleCount(), 441000);
    EXPECT_EQ(info.ID3v2Size(), 0);
    EXPECT_EQ(info.Title(), "My Song");
    EXPECT_EQ(info.Artist(), "Band");
    EXPECT_EQ(info.Album(), "Album");
    EXPECT_EQ(info.Track(), 7);
    EXPECT_EQ(info.Date(), "2020");
    EXPECT_EQ(info.Genre(), "Rock");
    EXPECT_EQ(info.Comment(), "Nice");
    EXPECT_EQ(info.Vendor(), Vendor);
    EXPECT_DOUBLE_EQ(info.Duration(), 10.0);
    // Bit rate is the whole file's bytes per second divided by 125, since 125 bytes/s is 1 kbit/s,
    // then rounded.
    EXPECT_EQ(info.BitRate(), uint16_t(std::lround(file.size() / 10.0 / 125)));
    EXPECT_TRUE(info.Valid());
}

TEST(OggVorbisInfo, PerformerAndDescriptionStandInForArtistAndComment)
{
    struct Case {
        std::vector<std::string> comments;
        const char *artist, *comment;
    };
    // ARTIST and COMMENT win over PERFORMER and DESCRIPTION wherever they stand. With a repeated
    // name, the last value is kept.
    const Case cases[] = {
        {{"ARTIST=Artist", "PERFORMER=Performer", "COMMENT=Comment", "DESCRIPTION=Description"}, "Artist", "Comment"},
        {{"PERFORMER=Performer", "DESCRIPTION=Description"}, "Performer", "Description"},
        {{"ARTIST=First", "ARTIST=Last"}, "Last", ""},
    };
    for (const Case &c : cases) {
        const Reading r = Read(StereoFile(c.comments));
        EXPECT_EQ(r.info.Artist(), c.artist);
        EXPECT_EQ(r.info.Comment(), c.comment);
    }
}

TEST(OggVorbisInfo, TrackNumberKeepsItsLow8Bits)
{
    // Only the low 8 bits of the parsed number stay, so 300 = 256 + 44 gives 44. A "$" prefix
    // reads hexadecimal, text after a slash is dropped, and text that does not parse gives 0.
    const std::pair<const char *, uint16_t> cases[] = {{"7", 7},    {"7/12", 7}, {"07", 7},  {"7a", 0},
                                                       {"300", 44}, {"", 0},     {"$0A", 10}};
    for (const auto &[text, track] : cases)
        EXPECT_EQ(Read(StereoFile({std::string("TRACKNUMBER=") + text})).info.Track(), track) << text;
}

TEST(OggVorbisInfo, ValuesAreDecodedFromUtf8)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xC3\xA9 \xE2\x82\xAC"},
        // A four-byte sequence is one character.
        {"\xF0\x9F\x8E\xB5 note", "\xF0\x9F\x8E\xB5 note"},
        // A malformed or cut sequence ends the value there.
        {"ab\xC3(cd", "ab"},
        {"ab\xE2\x82", "ab"},
        {"Caf\xE9", "Caf"},
    };
    for (const auto &[value, decoded] : cases)
        EXPECT_EQ(Read(StereoFile({"TITLE=" + value})).info.Title(), decoded) << decoded;
}

TEST(OggVorbisInfo, LongCommentsAreCutAndTheNextOneIsStillRead)
{
    const Reading r = Read(StereoFile({"TITLE=" + std::string(300, 'x'), "ARTIST=Next"}));
    // The cut lands at 244 x's, and it does not lose the next comment's place.
    EXPECT_EQ(r.info.Title(), std::string(250 - 6, 'x')); // name and "=" count
    EXPECT_EQ(r.info.Artist(), "Next");
}

TEST(OggVorbisInfo, WithoutGranuleTheNominalBitRateGivesThePlayTime)
{
    // Granule 0, or -1: no packet ends on the last page.
    for (const uint64_t granule : {uint64_t(0), ~uint64_t(0)}) {
        const Bytes file = StereoFile({}, granule);
        const Reading r = Read(file);
        // SampleCount still reports the granule as it stands, -1 for all ones. The play time
        // instead comes from the file's bytes at 16,000 bytes/s.
        EXPECT_EQ(r.info.SampleCount(), int64_t(granule));
        EXPECT_DOUBLE_EQ(r.info.Duration(), double(file.size()) / 128 / 2 / 125 * 2);
    }
}

TEST(OggVorbisInfo, SampleRateAndGranuleAreTakenWhole)
{
    // 96 kHz does not fit 16 bits; 2^31 samples and more (13.5 hours at
    // 44.1 kHz) do not fit 32 signed ones.
    struct Case {
        uint32_t sampleRate;
        uint64_t granule;
    };
    // 96,000 exceeds 65,535, 0x80000000 is 2^31, and 44,100 × 100,000 = 4,410,000,000 samples go
    // past 32 bits.
    const Case cases[] = {{96000, 960000}, {192000, 192000}, {44100, 0x80000000}, {44100, 44100ull * 100000}};
    for (const Case &c : cases) {
        const Reading r = Read(OggVorbisFile(2, c.sampleRate, 128000, VorbisComments(Vendor, {}), c.granule));
        EXPECT_EQ(r.info.SampleRate(), c.sampleRate);
        EXPECT_EQ(r.info.SampleCount(), int64_t(c.granule));
        EXPECT_DOUBLE_EQ(r.info.Duration(), double(c.granule) / c.sampleRate);
    }
}

TEST(OggVorbisInfo, SkipsAnId3v2TagInFront)
{
    const Bytes id3v2 = Id3v2Tag(3, Id3v2TextFrame(3, "TIT2", 0, Text("Tag")) + Zeros(100));
    const Bytes file = StereoFile({"TITLE=Vorbis"}, 0, id3v2);
    const Reading r = Read(file);
    ASSERT_TRUE(r.result);
    EXPECT_EQ(r.info.ID3v2Size(), int32_t(id3v2.size()));
    EXPECT_EQ(r.info.Title(), "Vorbis");
    // The granule is 0 here, so play time comes from the nominal rate over the bytes after the
    // tag, which makes the bit rate exactly 128.
    EXPECT_DOUBLE_EQ(r.info.Duration(), double(file.size() - id3v2.size()) / 128 / 2 / 125 * 2);
    EXPECT_EQ(r.info.BitRate(), 128); // the tag does not count as audio
}

TEST(OggVorbisInfo, ChannelCountAndHeadersDecideValidity)
{
    const Reading three = Read(OggVorbisFile(3, 44100, 128000, VorbisComments(Vendor, {}), 441000));
    EXPECT_TRUE(three.result);
    // A read that succeeds can still be invalid: three channels are refused.
    EXPECT_FALSE(three.info.Valid());

    // A comment header that is not one leaves the tags empty.
    const Reading noComments = Read(OggVorbisFile(1, 22050, 64000, Text("not a comment packet"), 220500));
    EXPECT_TRUE(noComments.result);
    EXPECT_TRUE(noComments.info.Valid());
    EXPECT_EQ(noComments.info.Vendor(), "");

    // A RIFF start, a first packet with a different signature and an empty file each give false
    // and leave FileSize at 0.
    for (const Bytes &bad :
         {Text("RIFF") + Zeros(400), OggPage(0, Bytes{1} + Text("vorbiz") + Zeros(30)) + Zeros(400), Bytes{}}) {
        const Reading r = Read(bad);
        EXPECT_FALSE(r.result);
        EXPECT_EQ(r.info.FileSize(), 0);
        EXPECT_FALSE(r.info.Valid());
    }
}

TEST(OggVorbisInfo, AFileThatCannotBeOpenedRaisesTheOpenError)
{
    TempDir dir;
    TOggVorbisInfo info;
    const std::string missing = dir.Path("missing.ogg");
    try {
        info.ReadFromFile(missing);
        FAIL() << "no error raised";
    } catch (const EFOpenError &error) {
        // The message carries the path in quotes followed by the system's reason. FileSize stays 0
        // after the throw.
        EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + missing + "\". No such file or directory");
    }
    EXPECT_EQ(info.FileSize(), 0);
}

// Files made by lame, oggenc, ffmpeg and sox at build time, read back and
// checked against what ffprobe says of them.
#include "fileinfo/mpeg_audio_info.h"
#include "fileinfo/ogg_vorbis_info.h"
#include "fileinfo/wav_info.h"
#include "fileinfo/wma_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>

namespace {

// Joins the fixture root from OLVEX_FIXTURES with "fileinfo/" and the name. When the variable is
// not set, the message itself becomes the root, so opening fails and any printed path shows the
// cause.
std::string FixturePath(const std::string &name)
{
    const char *root = std::getenv("OLVEX_FIXTURES");
    return std::string(root ? root : "OLVEX_FIXTURES is not set") + "/fileinfo/" + name;
}

// ffprobe's "key=value" lines, keys in lower case ("tag:title").
class Probe {
public:
    // Reads "<fixture>.probe" line by line. Lines without '=' are skipped, and a value is
    // everything after the first '=', so values may contain '=' themselves.
    explicit Probe(const std::string &name)
    {
        std::ifstream in(FixturePath(name) + ".probe");
        // EXPECT rather than ASSERT, as gtest's fatal assertions cannot be used in a constructor.
        // With no file the map stays empty, and each later Text call reports its key as missing.
        EXPECT_TRUE(in.good()) << "no probe for " << name << " (run the build's fixtures first)";
        std::string line;
        while (std::getline(in, line)) {
            const size_t equals = line.find('=');
            if (equals == std::string::npos)
                continue;
            std::string key = line.substr(0, equals);
            for (char &c : key)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // A multimap places an equal key after those already present, so the lines for one key
            // keep the order ffprobe wrote them in.
            values_.emplace(key, line.substr(equals + 1));
        }
    }
    // A key can come twice, for the stream first and then for the whole file.
    std::string Text(const std::string &key, size_t index = 0) const
    {
        // lower_bound finds the first entry for the key, then the loop steps up to index entries
        // without leaving that key. Example: with two "bit_rate" lines, index 1 lands on the
        // second, while index 2 runs past them and is reported as missing. Keys are stored in
        // lower case, so callers must pass lower-case keys.
        auto it = values_.lower_bound(key);
        for (size_t i = 0; i < index && it != values_.end() && it->first == key; ++i)
            ++it;
        const bool found = it != values_.end() && it->first == key;
        EXPECT_TRUE(found) << "ffprobe did not report " << key << " #" << index;
        // A missing key records a test failure and yields an empty string, so the comparison that
        // uses it fails as well.
        return found ? it->second : "";
    }
    // atof gives 0 for the empty text of a missing key and for any text that is not a number.
    double Number(const std::string &key, size_t index = 0) const { return std::atof(Text(key, index).c_str()); }
    // ffprobe's bit rate is in bit/s: 128000 becomes 128 to compare with the readers' kbit/s.
    double StreamKbitPerSecond() const { return Number("bit_rate", 0) / 1000; }
    // The second "bit_rate" line, the whole file's.
    double FileKbitPerSecond() const { return Number("bit_rate", 1) / 1000; }

private:
    std::multimap<std::string, std::string> values_;
};

// One MPEG frame of 1152 samples, the precision of a play time counted in frames.
double FrameTime(uint16_t sampleRate, int samplesPerFrame = 1152) { return double(samplesPerFrame) / sampleRate; }

} // namespace

TEST(ToolFiles, LameConstantBitRateWithBothTags)
{
    const Probe probe("cbr.mp3");
    TMpegAudioInfo info;
    info.ReadFromFile(FixturePath("cbr.mp3"));
    ASSERT_TRUE(info.Valid());
    EXPECT_EQ(info.SampleRate(), probe.Number("sample_rate"));
    // Any channel mode but "Mono" is counted as two channels.
    EXPECT_EQ(info.ChannelModeName() == "Mono" ? 1 : 2, probe.Number("channels"));
    // A constant bit rate must match exactly once scaled to kbit/s.
    EXPECT_EQ(info.BitRate(), probe.StreamKbitPerSecond());
    // Counted from the file size, the encoder's "Info" frame included.
    EXPECT_NEAR(info.Duration(), probe.Number("duration"), 2 * FrameTime(44100));
    EXPECT_TRUE(info.ID3v1().Exists());
    EXPECT_EQ(info.ID3v1().Title(), probe.Text("tag:title")); // Latin-1 in the tag
    EXPECT_EQ(info.ID3v1().Genre(), probe.Text("tag:genre"));
    // The track is compared with a fixed 7, not with the probe.
    EXPECT_EQ(info.ID3v1().Track(), 7);
    EXPECT_EQ(info.ID3v2().Title(), probe.Text("tag:title")); // UTF-16 in the tag
    EXPECT_EQ(info.ID3v2().Artist(), probe.Text("tag:artist"));
    EXPECT_EQ(info.ID3v2().Album(), probe.Text("tag:album"));
    EXPECT_EQ(info.ID3v2().Year(), probe.Text("tag:date"));
    // Both the track text and its number are checked.
    EXPECT_EQ(info.ID3v2().TrackString(), probe.Text("tag:track"));
    EXPECT_EQ(info.ID3v2().Track(), 7);
    EXPECT_EQ(info.ID3v2().Genre(), probe.Text("tag:genre"));
}

TEST(ToolFiles, LameVariableBitRateWithXingHeader)
{
    const Probe probe("vbr.mp3");
    TMpegAudioInfo info;
    info.ReadFromFile(FixturePath("vbr.mp3"));
    ASSERT_TRUE(info.Valid());
    EXPECT_EQ(info.VBR().HeaderID, "Xing");
    // Only the first four characters are compared, so anything after "LAME" in the encoder ID is
    // ignored.
    EXPECT_EQ(info.VBR().EncoderID.substr(0, 4), "LAME");
    // The tolerance here is 1 ms, against two frames for the constant bit rate file.
    EXPECT_NEAR(info.Duration(), probe.Number("duration"), 0.001);
    // An average over the file, so it is allowed 1 kbit/s either way.
    EXPECT_NEAR(info.BitRate(), probe.StreamKbitPerSecond(), 1);
    EXPECT_FALSE(info.ID3v1().Exists());
    EXPECT_EQ(info.ID3v2().Title(), probe.Text("tag:title"));
    EXPECT_EQ(info.ID3v2().Artist(), probe.Text("tag:artist"));
}

TEST(ToolFiles, LameLowerSampleRates)
{
    struct Case {
        const char *name;
        uint8_t versionCode;
    };
    // In the MPEG audio header's two version bits, 2 marks MPEG-2 and 0 marks MPEG-2.5. A failed
    // ASSERT inside the loop ends the whole test.
    for (const Case &c : {Case{"mpeg2.mp3", 2}, Case{"mpeg25.mp3", 0}}) {
        const Probe probe(c.name);
        TMpegAudioInfo info;
        info.ReadFromFile(FixturePath(c.name));
        ASSERT_TRUE(info.Valid()) << c.name;
        EXPECT_EQ(info.Frame().VersionCode, c.versionCode) << c.name;
        EXPECT_EQ(info.SampleRate(), probe.Number("sample_rate")) << c.name;
        EXPECT_EQ(info.ChannelModeName(), "Mono") << c.name;
        // The probe must agree that the fixture is mono, so a wrongly built fixture shows here.
        EXPECT_EQ(probe.Number("channels"), 1) << c.name;
        EXPECT_EQ(info.BitRate(), probe.StreamKbitPerSecond()) << c.name;
        // At these rates a frame holds 576 samples: at 22050 Hz two frames are about 0.052 s.
        EXPECT_NEAR(info.Duration(), probe.Number("duration"), 2 * FrameTime(info.SampleRate(), 576)) << c.name;
    }
    // The file is read again for its ID3v1 fields, which are checked against fixed texts rather
    // than the probe.
    TMpegAudioInfo info;
    info.ReadFromFile(FixturePath("mpeg2.mp3"));
    EXPECT_EQ(info.ID3v1().Title(), "Mono");
    EXPECT_EQ(info.ID3v1().Artist(), "Lower Rate");
}

TEST(ToolFiles, OggencWithComments)
{
    const Probe probe("tagged.ogg");
    TOggVorbisInfo info;
    // ReadFromFile returns whether the read succeeded; Valid is checked on its own.
    ASSERT_TRUE(info.ReadFromFile(FixturePath("tagged.ogg")));
    ASSERT_TRUE(info.Valid());
    EXPECT_EQ(info.ChannelCount(), probe.Number("channels"));
    EXPECT_EQ(info.SampleRate(), probe.Number("sample_rate"));
    EXPECT_NEAR(info.Duration(), probe.Number("duration"), 0.001);
    // The nominal rate is compared exactly with the stream's rate, while the measured rate below
    // is compared with the whole file's and allowed 1 kbit/s.
    EXPECT_EQ(info.NominalBitRate(), probe.StreamKbitPerSecond());
    EXPECT_NEAR(info.BitRate(), probe.FileKbitPerSecond(), 1);
    EXPECT_EQ(info.Title(), probe.Text("tag:title"));
    EXPECT_EQ(info.Artist(), probe.Text("tag:artist"));
    EXPECT_EQ(info.Album(), probe.Text("tag:album"));
    EXPECT_EQ(info.Date(), probe.Text("tag:date"));
    EXPECT_EQ(info.Genre(), probe.Text("tag:genre"));
    EXPECT_EQ(info.Comment(), probe.Text("tag:comment"));
    // The track number is compared as its decimal text, so the probe's value must be a plain
    // number.
    EXPECT_EQ(std::to_string(info.Track()), probe.Text("tag:track"));
    // Only part of the vendor text is checked.
    EXPECT_NE(info.Vendor().find("Xiph.Org"), std::string::npos);
}

TEST(ToolFiles, FfmpegWma)
{
    const Probe probe("tagged.wma");
    TWmaInfo info;
    ASSERT_TRUE(info.ReadFromFile(FixturePath("tagged.wma")));
    ASSERT_TRUE(info.Valid());
    EXPECT_EQ(info.ChannelCount(), probe.Number("channels"));
    EXPECT_EQ(info.SampleRate(), probe.Number("sample_rate"));
    // The bit rate is compared exactly with the stream's rate.
    EXPECT_EQ(info.BitRate(), probe.StreamKbitPerSecond());
    // The whole file at the maximum bit rate: headers and packet padding
    // count as audio, so the play time comes out somewhat long.
    EXPECT_GE(info.Duration(), probe.Number("duration"));
    // Allows the play time to be up to 20% above ffprobe's.
    EXPECT_LT(info.Duration(), probe.Number("duration") * 1.2);
    EXPECT_EQ(info.Title(), probe.Text("tag:title"));
    EXPECT_EQ(info.Artist(), probe.Text("tag:artist"));
    EXPECT_EQ(info.Album(), probe.Text("tag:album"));
    EXPECT_EQ(info.Genre(), probe.Text("tag:genre"));
    // ffmpeg names "date", "comment" and "track" otherwise; these names are given as they are read.
    EXPECT_EQ(info.Year(), probe.Text("tag:wm/year"));
    EXPECT_EQ(info.Comment(), probe.Text("tag:wm/description"));
    EXPECT_EQ(std::to_string(info.Track()), probe.Text("tag:wm/track"));
}

TEST(ToolFiles, SoxWav)
{
    // Three files differing in channels and sample rate, all read with the same expectations.
    for (const char *name : {"tone.wav", "mono22.wav", "mono8.wav"}) {
        const Probe probe(name);
        TWavInfo info;
        ASSERT_TRUE(info.ReadFromFile(FixturePath(name))) << name;
        ASSERT_TRUE(info.Valid()) << name;
        EXPECT_EQ(info.ChannelCount(), probe.Number("channels")) << name;
        EXPECT_EQ(info.SampleRate(), probe.Number("sample_rate")) << name;
        // Every one of the fixtures is 16-bit.
        EXPECT_EQ(info.BitsPerSample(), 16) << name;
        EXPECT_NEAR(info.Duration(), probe.Number("duration"), 0.001) << name;
    }
}

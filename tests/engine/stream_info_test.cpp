// The file examination: the analyser chosen by extension, the values and
// tags copied, and who plays the file.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/audio_player.h"
#include "engine_support.h"
#include "fileinfo/byte_source.h"
#include "platform/message_box.h"

using namespace olvex::engine;

namespace {

// The defaults skBoth and 0 differ from what a refusal writes (skNone, -1), so the checks below
// show that GetStreamInfo overwrote them.
struct Examined {
    bool accepted = false;
    TStreamInfo info;
    TSupportKind support = skBoth;
    std::int32_t pluginIndex = 0;
};

Examined Examine(TAudioPlayer &player, const std::string &path)
{
    Examined result;
    result.accepted = player.GetStreamInfo(path, result.info, result.support, result.pluginIndex);
    return result;
}

// Narrowed to 32 bits, so it serves only the small fixtures; the 5 GiB case compares against a
// 64-bit value instead.
std::int32_t SizeOf(const std::string &path) { return static_cast<std::int32_t>(std::filesystem::file_size(path)); }

} // namespace

class StreamInfo : public ::testing::Test {
protected:
    ProgramFolder folder_;
    TempFolder files_;
    TAudioPlayer player_{folder_.Path()};
};

TEST_F(StreamInfo, Id3v1TagWinsOverId3v2)
{
    const std::string path = Fixture("tagged.mp3");
    const Examined e = Examine(player_, path);
    ASSERT_TRUE(e.accepted);
    EXPECT_EQ(e.support, skBASS);
    // -1 goes with skBASS here and also with refused files in FilesNobodyAccepts.
    EXPECT_EQ(e.pluginIndex, -1);
    EXPECT_EQ(e.info.FileName, path);
    EXPECT_EQ(e.info.FileSize, SizeOf(path));
    EXPECT_EQ(e.info.SampleRate, 44100);
    EXPECT_EQ(e.info.BitRate, 128);
    EXPECT_GE(e.info.Duration, 3000u); // whole frames, with the encoder's delay and padding
    EXPECT_LT(e.info.Duration, 3100u);
    EXPECT_EQ(e.info.Channels, 2);
    EXPECT_EQ(e.info.Title, "A title longer than thirty cha"); // the ID3v2 tag has it whole
    EXPECT_EQ(e.info.Artist, "Artist");
    EXPECT_EQ(e.info.Album, "Album");
    EXPECT_EQ(e.info.Year, "2001");
    EXPECT_EQ(e.info.Comment, "Note");
    EXPECT_EQ(e.info.Genre, "Rock");
    EXPECT_EQ(e.info.GenreID, 17);
    EXPECT_EQ(e.info.Track, 7);
}

// A genre name from the ID3v2 tag alone leaves GenreID at 0, while tagged.mp3, which also has an
// ID3v1 tag, gives 17.
TEST_F(StreamInfo, Id3v2AloneGivesNoGenreNumber)
{
    const Examined e = Examine(player_, Fixture("v2only.mp3"));
    ASSERT_TRUE(e.accepted);
    EXPECT_EQ(e.info.Title, "Only version two");
    EXPECT_EQ(e.info.Genre, "Rock");
    EXPECT_EQ(e.info.GenreID, 0);
    EXPECT_EQ(e.info.Track, 9);
}

TEST_F(StreamInfo, MonoMp3HasOneChannelAndExtensionsIgnoreCase)
{
    const Examined mono = Examine(player_, Fixture("mono.mp3"));
    ASSERT_TRUE(mono.accepted);
    EXPECT_EQ(mono.info.Channels, 1);
    EXPECT_EQ(mono.info.SampleRate, 22050);
    EXPECT_TRUE(mono.info.Title.empty()); // no tags

    // The copy is named "Song.Mp3", so the .mp3 analyser must be chosen whatever the case of the
    // extension.
    const Examined mixedCase = Examine(player_, files_.Copy(Fixture("tagged.mp3"), "Song.Mp3"));
    ASSERT_TRUE(mixedCase.accepted);
    EXPECT_EQ(mixedCase.info.Artist, "Artist");
}

TEST_F(StreamInfo, OggVorbisAndWav)
{
    const std::string ogg = Fixture("tagged.ogg");
    const Examined o = Examine(player_, ogg);
    ASSERT_TRUE(o.accepted);
    EXPECT_EQ(o.support, skBASS);
    TStreamInfo expected;
    expected.FileName = ogg;
    expected.FileSize = SizeOf(ogg);
    expected.SampleRate = 44100;
    expected.BitRate = o.info.BitRate; // the analyser's average
    expected.Duration = 3000;
    expected.Channels = 2;
    expected.Title = "Title";
    expected.Artist = "Artist";
    expected.Album = "Album";
    expected.Year = "2002";
    expected.Genre = "Jazz";
    expected.Track = 5;
    expected.Comment = "Note";
    EXPECT_EQ(o.info, expected);
    // The expected record copied the bit rate, so this is the only check on it.
    EXPECT_GT(o.info.BitRate, 0);

    const std::string wav = Fixture("sweep.wav");
    const Examined w = Examine(player_, wav);
    ASSERT_TRUE(w.accepted);
    EXPECT_EQ(w.support, skBASS);
    // A WAV has no tags, so every field that is not set here must keep the record's defaults,
    // BitRate among them.
    TStreamInfo plain;
    plain.FileName = wav;
    plain.FileSize = SizeOf(wav);
    plain.SampleRate = 44100;
    plain.Duration = 3000;
    plain.Channels = 2;
    EXPECT_EQ(w.info, plain);
}

TEST_F(StreamInfo, AWavOf5GiBKeepsItsSizeAndPlayTime)
{
    // A header whose RIFF size could not hold the file, then a hole up to 5 GiB.
    std::vector<std::uint8_t> header = ConstantWav(96000, {0, 0}, 0);
    // Bytes 4 to 7 of a RIFF header hold the RIFF size; all 0xFF makes it 0xFFFFFFFF, which the 5
    // GiB file still outgrows.
    std::fill(header.begin() + 4, header.begin() + 8, 0xFF);
    const std::string wav = files_.Write("long.wav", header);
    // 5 << 30 is 5368709120 bytes, beyond any 32-bit count.
    const std::uint64_t size = 5ull << 30;
    std::filesystem::resize_file(wav, size);
    const Examined w = Examine(player_, wav);
    ASSERT_TRUE(w.accepted);
    EXPECT_EQ(w.info.FileSize, std::int64_t(size));
    EXPECT_EQ(w.info.SampleRate, 96000);
    // The data after the 44-byte header, at 96000 Hz with two 16-bit channels (384000 bytes/s),
    // gives (5368709120 - 44) / 384000 * 1000 ≈ 13981013 ms.
    EXPECT_EQ(w.info.Duration, std::uint32_t(std::llround(double(size - 44) / (96000 * 4) * 1000)));
}

TEST_F(StreamInfo, WmaIsPlayableOnlyWithTheAddOn)
{
    const std::string wma = Fixture("sweep.wma");
    const Examined with = Examine(player_, wma);
    ASSERT_TRUE(with.accepted);
    EXPECT_EQ(with.info.Title, "Title");
    EXPECT_EQ(with.info.Channels, 2);
    EXPECT_EQ(with.info.SampleRate, 44100);
    EXPECT_EQ(with.support, skBASS);

    // The fake's folder holds an add-on that lacks a function: not loaded.
    olvex::platform::MessageBoxRecorder boxes;
    TAudioPlayer withoutAddOn(FakeFolder("directsound7"));
    const Examined without = Examine(withoutAddOn, wma);
    // Examination still accepts the file; only who plays it changes to skNone.
    EXPECT_TRUE(without.accepted);
    EXPECT_EQ(without.support, skNone);
}

TEST_F(StreamInfo, FilesNobodyAccepts)
{
    // The cases are an unknown extension, an .mp3 of noise, a WAV cut off after "RIFF", no
    // extension at all, and a missing file.
    const std::string cases[] = {
        files_.Write("song.flac", {1, 2, 3}),
        files_.Write("noise.mp3", std::vector<std::uint8_t>(4096, 0x55)),
        files_.Write("short.wav", {'R', 'I', 'F', 'F'}),
        files_.Copy(Fixture("sweep.wav"), "sweep"), // no extension
        files_.Path("missing.mp3"),
    };
    for (const std::string &path : cases) {
        SCOPED_TRACE(path);
        const Examined e = Examine(player_, path);
        EXPECT_FALSE(e.accepted);
        EXPECT_EQ(e.support, skNone);
        EXPECT_EQ(e.pluginIndex, -1);
        // A refusal must reset the whole record except the file name.
        TStreamInfo onlyName;
        onlyName.FileName = path;
        EXPECT_EQ(e.info, onlyName);
    }
    // A dot in a folder name is no extension.
    std::filesystem::create_directory(files_.Path("album.mp3"));
    EXPECT_FALSE(Examine(player_, files_.Copy(Fixture("tagged.mp3"), "album.mp3/track")).accepted);
}

// Unlike missing.mp3 above, which is just refused, a missing .ogg raises EFOpenError.
TEST_F(StreamInfo, AnOggFileThatCannotBeOpenedRaises)
{
    TStreamInfo info;
    // Left uninitialised; the throw means they are never read.
    TSupportKind support;
    std::int32_t pluginIndex;
    EXPECT_THROW(player_.GetStreamInfo(files_.Path("missing.ogg"), info, support, pluginIndex), EFOpenError);
}

/*
 * Tests the ID3v1 reader on tags built with Id3v1 and written to a temporary folder, most of them
 * after 300 bytes of 0x11. The tests cover how much of the file a read needs, how a file without a
 * tag resets what an earlier read found, how fields are trimmed and turned into UTF-8, how the two
 * bytes before the genre decide the version and track, and how genre numbers map to names.
 */
#include "builders.h"
#include "fileinfo/id3v1_tag.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// 300 bytes of 0x11 come before the tag, so the tag never starts at offset 0.
Bytes AudioThen(const Bytes &tag) { return Repeat(0x11, 300) + tag; }

} // namespace

TEST(Id3v1Tag, NeedsTheLast128Bytes)
{
    TempDir dir;
    TId3v1Tag tag;
    // 127 bytes are one short of a tag, and a missing file also fails; after both, no tag is
    // reported.
    EXPECT_FALSE(tag.ReadFromFile(dir.Write("short", Zeros(127))));
    EXPECT_FALSE(tag.ReadFromFile(dir.Path("missing")));
    EXPECT_FALSE(tag.Exists());

    // A file of exactly 128 bytes is enough.
    EXPECT_TRUE(tag.ReadFromFile(dir.Write("exact", Id3v1({.title = "Only"}))));
    EXPECT_TRUE(tag.Exists());
    EXPECT_EQ(tag.Title(), "Only");
}

TEST(Id3v1Tag, AFileWithoutTagReadsAsResetValues)
{
    TempDir dir;
    TId3v1Tag tag;
    // The same object first reads a tagged file and then one without a tag, so the expectations
    // below show values that were reset, not left over. Reading a file without a tag still returns
    // true.
    ASSERT_TRUE(tag.ReadFromFile(dir.Write("tagged", AudioThen(Id3v1({.title = "Old", .genre = 17})))));
    ASSERT_TRUE(tag.ReadFromFile(dir.Write("plain", Repeat(0x11, 400))));
    EXPECT_FALSE(tag.Exists());
    EXPECT_EQ(tag.VersionID(), 1);
    EXPECT_EQ(tag.Title(), "");
    EXPECT_EQ(tag.Track(), 0);
    EXPECT_EQ(tag.GenreID(), 255);
    EXPECT_EQ(tag.Genre(), "");
}

TEST(Id3v1Tag, FieldsLoseTrailingPaddingOnly)
{
    TempDir dir;
    TId3v1Tag tag;
    // Only trailing spaces and NULs are expected to go: the title keeps its leading spaces and
    // inner NUL, which survive because the std::string is built with an explicit length of 9.
    const Id3v1Fields fields{.title = std::string("  Lead\0in", 9) + "  ",
                             .artist = "Artist\0\0",
                             .album = "Album",
                             .year = "1999",
                             .comment = Text("Note   "),
                             .genre = 17};
    ASSERT_TRUE(tag.ReadFromFile(dir.Write("f", AudioThen(Id3v1(fields)))));
    EXPECT_EQ(tag.Title(), std::string("  Lead\0in", 9));
    EXPECT_EQ(tag.Artist(), "Artist");
    EXPECT_EQ(tag.Album(), "Album");
    EXPECT_EQ(tag.Year(), "1999");
    EXPECT_EQ(tag.Comment(), "Note");
    EXPECT_EQ(tag.Genre(), "Rock");
}

TEST(Id3v1Tag, EightBitTextComesOutAsUtf8)
{
    // 15 Greek letters of two bytes each after "A": the 30-byte field cuts the last one in half.
    std::string greek = "A";
    for (int i = 0; i < 15; ++i)
        greek += "\xCE\xB1";
    struct Case {
        std::string title;
        std::string expected;
    };
    // Text that is already valid UTF-8 passes unchanged, and half a character cut off at byte 30
    // is dropped rather than converted.
    const Case cases[] = {
        {"Caf\xE9", "Caf\xC3\xA9"},
        {"K\xC3\xB6nig", "K\xC3\xB6nig"}, // already UTF-8
        {greek, greek.substr(0, 29)},
        // A Windows tagger's apostrophe, quotes, dash and ellipsis.
        {"Don\x92t \x93Go\x94 \x96 Live\x85",
         "Don\xE2\x80\x99t \xE2\x80\x9CGo\xE2\x80\x9D \xE2\x80\x93 Live\xE2\x80\xA6"},
    };
    TempDir dir;
    for (const Case &c : cases) {
        TId3v1Tag tag;
        ASSERT_TRUE(tag.ReadFromFile(dir.Write("t", AudioThen(Id3v1({.title = c.title})))));
        EXPECT_EQ(tag.Title(), c.expected);
    }
}

TEST(Id3v1Tag, VersionFollowsTheBytesBeforeTheGenre)
{
    struct Case {
        uint8_t byte125, byte126;
        uint8_t version, track;
        const char *comment;
    };
    // Version 2 with a track needs byte 125 to be 0 or a space and byte 126 to be neither.
    // Otherwise the tag is version 1 with track 0, and in the last case the two digits remain part
    // of the comment.
    const Case cases[] = {
        {0, 7, 2, 7, "abcdefghijklmnopqrstuvwxyz01"},
        {0, 0, 1, 0, "abcdefghijklmnopqrstuvwxyz01"}, // the NULs are trimmed off the 30-byte comment
        {32, 5, 2, 5, "abcdefghijklmnopqrstuvwxyz01"},
        {32, 32, 1, 0, "abcdefghijklmnopqrstuvwxyz01"},
        {'2', '3', 1, 0, "abcdefghijklmnopqrstuvwxyz0123"},
    };
    TempDir dir;
    for (const Case &c : cases) {
        TId3v1Tag tag;
        const Bytes comment = Text("abcdefghijklmnopqrstuvwxyz01") + Bytes{c.byte125, c.byte126};
        ASSERT_TRUE(tag.ReadFromFile(dir.Write("v", AudioThen(Id3v1({.comment = comment, .genre = 0})))));
        EXPECT_EQ(tag.VersionID(), c.version) << int(c.byte125) << "/" << int(c.byte126);
        EXPECT_EQ(tag.Track(), c.track) << int(c.byte125) << "/" << int(c.byte126);
        EXPECT_EQ(tag.Comment(), c.comment) << int(c.byte125) << "/" << int(c.byte126);
    }
}

TEST(Id3v1Tag, GenreNumbersNameWinampsGenres)
{
    // Names are compared with their exact spellings. Numbers 148 and 255 give an empty name, while
    // GenreID returns the byte unchanged.
    const std::pair<uint8_t, const char *> cases[] = {
        {0, "Blues"},       {67, "Psychadelic"},  {79, "Hard Rock"}, {80, "Folk"}, {92, "Progessive Rock"},
        {123, "A capella"}, {144, "Trash Metal"}, {147, "Synthpop"}, {148, ""},    {255, ""},
    };
    TempDir dir;
    for (const auto &[id, name] : cases) {
        TId3v1Tag tag;
        ASSERT_TRUE(tag.ReadFromFile(dir.Write("g", AudioThen(Id3v1({.genre = id})))));
        EXPECT_EQ(tag.GenreID(), id);
        EXPECT_EQ(tag.Genre(), name) << int(id);
    }
}

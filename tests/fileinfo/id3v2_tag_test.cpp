/*
 * Tests the ID3v2 reader on tags of major versions 2, 3 and 4, built with Id3v2Tag and Id3v2Frame
 * and read back from a temporary file. Read writes the bytes, expects ReadFromFile to succeed and
 * returns the tag, so a failed read shows up as a test failure there. TaggedFile puts 20 padding
 * bytes inside the tag and 64 bytes after it, so the stated size fits the file. The cases cover
 * the size rule, the limits of the header and the frame scan, text encodings, identifiers per
 * version, fallback frames, and the parsing of genre, track, comment and link values.
 */
#include "builders.h"
#include "fileinfo/id3v2_tag.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// Values of the encoding byte that starts a text frame.
constexpr uint8_t Latin1 = 0, Utf16Bom = 1, Utf16BE = 2, Utf8 = 3;

const Bytes BomLE = {0xFF, 0xFE};
const Bytes BomBE = {0xFE, 0xFF};

// A tag followed by some audio, so that the tag fits in the file.
Bytes TaggedFile(uint8_t version, const Bytes &frames, uint8_t flags = 0)
{
    // The 20 zero bytes are padding after the frames, and the 64 bytes of 0xAA keep the file
    // longer than the tag.
    return Id3v2Tag(version, frames + Zeros(20), flags) + Repeat(0xAA, 64);
}

TId3v2Tag Read(const Bytes &file)
{
    // The folder is removed when Read returns, so the returned tag is checked after its file is
    // gone.
    TempDir dir;
    TId3v2Tag tag;
    EXPECT_TRUE(tag.ReadFromFile(dir.Write("tag.mp3", file)));
    return tag;
}

} // namespace

TEST(Id3v2Tag, SizeCountsHeaderAndFooterAndMustFitTheFile)
{
    const Bytes audio = Zeros(400);
    // Size bytes 00 00 02 01 are synchsafe for 2 * 128 + 1 = 257. The reported 267 adds the
    // 10-byte header, and flag 0x10 adds 10 more for a footer, giving 277.
    TId3v2Tag tag = Read(Id3v2Tag(3, {}, 0, std::array<uint8_t, 4>{0, 0, 2, 1}) + audio);
    EXPECT_TRUE(tag.Exists());
    EXPECT_EQ(tag.VersionID(), 3);
    EXPECT_EQ(tag.Size(), 267);
    EXPECT_EQ(Read(Id3v2Tag(3, {}, 0x10, std::array<uint8_t, 4>{0, 0, 2, 1}) + audio).Size(), 277);

    // Larger than the file: the tag is there, but it has no size and no frames.
    tag = Read(Id3v2Tag(3, Id3v2TextFrame(3, "TIT2", Latin1, Text("Lost")), 0, std::array<uint8_t, 4>{0, 0, 8, 0}));
    EXPECT_TRUE(tag.Exists());
    EXPECT_EQ(tag.Size(), 0);
    EXPECT_EQ(tag.Title(), "");
}

TEST(Id3v2Tag, HeaderThatCannotBeReadOrIsNoTag)
{
    TempDir dir;
    TId3v2Tag tag;
    // The literal ends at its first NUL, so this file is shorter than the 10-byte header and the
    // read fails; 100 bytes of 0xFF read successfully but hold no tag.
    EXPECT_FALSE(tag.ReadFromFile(dir.Write("short", Text("ID3\3\0\0\0\0\0"))));
    EXPECT_FALSE(tag.ReadFromFile(dir.Path("missing")));
    EXPECT_TRUE(tag.ReadFromFile(dir.Write("plain", Repeat(0xFF, 100))));
    EXPECT_FALSE(tag.Exists());
    EXPECT_EQ(tag.Size(), 0);
}

TEST(Id3v2Tag, UnknownVersionsReportOnlyTheHeader)
{
    // The frame is built by version 4 rules inside a tag that claims version 5. The header's
    // version and size are still reported, but the empty title shows no frame was read.
    const TId3v2Tag tag = Read(TaggedFile(5, Id3v2TextFrame(4, "TIT2", Latin1, Text("Title"))));
    EXPECT_TRUE(tag.Exists());
    EXPECT_EQ(tag.VersionID(), 5);
    EXPECT_GT(tag.Size(), 0);
    EXPECT_EQ(tag.Title(), "");
}

TEST(Id3v2Tag, ReadsTheTextFramesOfEachVersion)
{
    struct Case {
        uint8_t version;
        std::vector<const char *> ids; // title, artist, album, year, composer, encoder, rights, language
    };
    const Case cases[] = {
        {2, {"TT2", "TP1", "TAL", "TYE", "TCM", "TEN", "TCR", "TLA"}},
        {3, {"TIT2", "TPE1", "TALB", "TYER", "TCOM", "TENC", "TCOP", "TLAN"}},
        {4, {"TIT2", "TPE1", "TALB", "TYER", "TCOM", "TENC", "TCOP", "TLAN"}},
    };
    for (const Case &c : cases) {
        Bytes frames;
        const char *values[] = {"Title", "Artist", "Album", "1987", "Composer", "Encoder", "Rights", "eng"};
        for (size_t i = 0; i < c.ids.size(); ++i)
            frames += Id3v2TextFrame(c.version, c.ids[i], Latin1, Text(std::string(" ") + values[i] + "\0"));
        const TId3v2Tag tag = Read(TaggedFile(c.version, frames));
        EXPECT_EQ(tag.Title(), "Title") << int(c.version);
        EXPECT_EQ(tag.Artist(), "Artist");
        EXPECT_EQ(tag.Album(), "Album");
        EXPECT_EQ(tag.Year(), "1987");
        EXPECT_EQ(tag.Composer(), "Composer");
        EXPECT_EQ(tag.Encoder(), "Encoder");
        EXPECT_EQ(tag.RightsText(), "Rights");
        EXPECT_EQ(tag.Language(), "eng");
    }
}

TEST(Id3v2Tag, TextEncodingsComeOutAsUtf8)
{
    struct Case {
        uint8_t version;
        uint8_t encoding;
        Bytes text;
        std::string expected;
    };
    // Latin-1 text that is already valid UTF-8 is kept as it is. "  padded  " shows trimming on
    // both sides and text stopping at a two-byte zero.
    const Case cases[] = {
        {3, Latin1, Text("Caf\xE9"), "Caf\xC3\xA9"},
        {3, Latin1, Text("Caf\xC3\xA9"), "Caf\xC3\xA9"},
        {3, Utf16Bom, BomLE + Utf16(u"Caf\u00E9"), "Caf\xC3\xA9"},
        // The byte-order mark gives the order; characters ending in 0xFF stay.
        {3, Utf16Bom, BomBE + Utf16(u"\u00FF\u01FF", true), "\xC3\xBF\xC7\xBF"},
        {3, Utf16Bom, BomLE + Utf16(u"y\u00FF"), "y\xC3\xBF"},
        // Only a leading mark is dropped.
        {3, Utf16Bom, BomLE + Utf16(u"a\uFEFFb"),
         "a\xEF\xBB\xBF"
         "b"},
        // No mark: little-endian.
        {3, Utf16Bom, Utf16(u"plain"), "plain"},
        {3, Utf16Bom, BomLE + Utf16(u"\U0001F3B5 note"), "\xF0\x9F\x8E\xB5 note"},
        {3, Utf16Bom, BomLE + Utf16(u"  padded  ") + Bytes{0, 0} + Utf16(u"after"), "padded"},
        // UTF-16 big-endian and UTF-8 exist from version 2.4 on.
        {3, Utf16BE, Utf16(u"Big", true), ""},
        {3, Utf8, Text("Caf\xC3\xA9"), ""},
        {4, Utf16BE, Utf16(u"Caf\u00E9", true), "Caf\xC3\xA9"},
        {4, Utf8, Text("Caf\xC3\xA9"), "Caf\xC3\xA9"},
        {4, 4, Text("Four"), ""},
    };
    for (const Case &c : cases) {
        const TId3v2Tag tag = Read(TaggedFile(c.version, Id3v2TextFrame(c.version, "TIT2", c.encoding, c.text)));
        EXPECT_EQ(tag.Title(), c.expected)
            << "version " << int(c.version) << ", encoding " << int(c.encoding) << ", expected " << c.expected;
    }
}

TEST(Id3v2Tag, Version24FrameSizesAreSynchsafe)
{
    // 200 bytes are 01 48 synchsafe; read as a plain number that is 328, and
    // the artist frame after it would be missed.
    const Bytes longTitle = Text(std::string(199, 'T'));
    const Bytes frames = Id3v2TextFrame(4, "TIT2", Latin1, longTitle) +
        Id3v2TextFrame(4, "TPE1", Latin1, Text("Artist"));
    const TId3v2Tag tag = Read(TaggedFile(4, frames));
    EXPECT_EQ(tag.Title(), std::string(199, 'T'));
    EXPECT_EQ(tag.Artist(), "Artist");
}

TEST(Id3v2Tag, FrameScanStartsAfterAnExtendedHeader)
{
    // Version 2.3 counts the bytes after the size field, 2.4 the whole header.
    const Bytes extended23 = U32BE(6) + Zeros(6);
    const Bytes extended24 = Bytes{0, 0, 0, 6} + Bytes{1, 0};
    const Bytes title = Id3v2TextFrame(3, "TIT2", Latin1, Text("After"));
    EXPECT_EQ(Read(TaggedFile(3, extended23 + title, 0x40)).Title(), "After");
    EXPECT_EQ(Read(TaggedFile(4, extended24 + Id3v2TextFrame(4, "TIT2", Latin1, Text("After")), 0x40)).Title(),
              "After");
}

TEST(Id3v2Tag, LongFramesKeepTheirFirst500BytesAndTheScanGoesOn)
{
    // The 700-character title is 701 bytes with its encoding byte and is cut to 499 characters:
    // the first 500 bytes less the encoding byte. The 5000-byte APIC frame is stepped over by its
    // size.
    const Bytes frames = Id3v2TextFrame(3, "TIT2", Latin1, Text(std::string(700, 'x'))) +
        Id3v2Frame(3, "APIC", Repeat(0x42, 5000)) + Id3v2TextFrame(3, "TPE1", Latin1, Text("Artist"));
    const TId3v2Tag tag = Read(TaggedFile(3, frames));
    EXPECT_EQ(tag.Title(), std::string(499, 'x'));
    EXPECT_EQ(tag.Artist(), "Artist");
}

TEST(Id3v2Tag, SkipsCompressedFramesAndKeepsTheLastOfTwins)
{
    // The second TIT2 replaces the first. The third has 0x80 in its second flag byte, the version
    // 2.3 compression flag, and is skipped instead of replacing "Second".
    const Bytes frames = Id3v2TextFrame(3, "TIT2", Latin1, Text("First")) +
        Id3v2TextFrame(3, "TIT2", Latin1, Text("Second")) +
        Id3v2Frame(3, "TIT2", Bytes{Latin1} + Text("Packed"), 0x80) + Id3v2TextFrame(3, "tpe1", Latin1, Text("lower"));
    const TId3v2Tag tag = Read(TaggedFile(3, frames));
    EXPECT_EQ(tag.Title(), "Second");
    EXPECT_EQ(tag.Artist(), ""); // "tpe1" stops the scan: not an upper-case identifier
}

TEST(Id3v2Tag, FallbackFramesFillEmptyValues)
{
    // With only fallback frames present, they fill title, artist, album and year, and TDRC gives
    // just its first four characters. The second tag shows TIT2 and TYER taking precedence over
    // TIT1 and TDRC.
    const Bytes frames = Id3v2TextFrame(4, "TIT1", Latin1, Text("Group")) +
        Id3v2TextFrame(4, "TOPE", Latin1, Text("Original")) + Id3v2TextFrame(4, "TOAL", Latin1, Text("First Album")) +
        Id3v2TextFrame(4, "TDRC", Latin1, Text("2004-05-01"));
    const TId3v2Tag tag = Read(TaggedFile(4, frames));
    EXPECT_EQ(tag.Title(), "Group");
    EXPECT_EQ(tag.Artist(), "Original");
    EXPECT_EQ(tag.Album(), "First Album");
    EXPECT_EQ(tag.Year(), "2004");

    const Bytes both = Id3v2TextFrame(3, "TIT1", Latin1, Text("Group")) +
        Id3v2TextFrame(3, "TIT2", Latin1, Text("Title")) + Id3v2TextFrame(3, "TYER", Latin1, Text("1999")) +
        Id3v2TextFrame(3, "TDRC", Latin1, Text("2004"));
    const TId3v2Tag preferred = Read(TaggedFile(3, both));
    EXPECT_EQ(preferred.Title(), "Title");
    EXPECT_EQ(preferred.Year(), "1999");
}

TEST(Id3v2Tag, GenreDropsNumericReferences)
{
    const std::pair<const char *, const char *> cases[] = {
        {"(17)Rock", "Rock"}, {"(17)", ""}, {"Rock", "Rock"}, {"(4)(17)Rock & Roll", "Rock & Roll"}, {"(Rock", "(Rock"},
    };
    for (const auto &[text, genre] : cases)
        EXPECT_EQ(Read(TaggedFile(3, Id3v2TextFrame(3, "TCON", Latin1, Text(text)))).Genre(), genre) << text;
}

TEST(Id3v2Tag, TrackNumberIsThePartBeforeTheSlash)
{
    struct Case {
        const char *text;
        uint16_t track;
    };
    // The digits before the slash give the track. "A5" gives 0, "$10" is expected to give 16, and
    // 70000 wraps in uint16_t to 70000 - 65536 = 4464. TrackString returns the stored text
    // unchanged.
    const Case cases[] = {{"5/12", 5}, {"5", 5}, {"A5", 0}, {"$10", 16}, {"70000", 4464}, {"", 0}};
    for (const Case &c : cases) {
        const TId3v2Tag tag = Read(TaggedFile(3, Id3v2TextFrame(3, "TRCK", Latin1, Text(c.text))));
        EXPECT_EQ(tag.Track(), c.track) << c.text;
        EXPECT_EQ(tag.TrackString(), c.text);
    }
}

TEST(Id3v2Tag, CommentAndLinkSkipTheirDescriptions)
{
    struct Case {
        const char *name;
        Bytes frame;
        std::string comment, link;
    };
    // A COMM frame holds the encoding, a three-letter language and a terminated description before
    // its text. WXXX has no language, and an empty description is just its terminator.
    const Case cases[] = {
        {"latin-1 comment",
         Id3v2Frame(3, "COMM", Bytes{Latin1} + Text("eng") + Text("desc") + Bytes{0} + Text("The text")), "The text",
         ""},
        {"empty description", Id3v2Frame(3, "COMM", Bytes{Latin1} + Text("eng") + Bytes{0} + Text("Plain")), "Plain",
         ""},
        // "A" ends in a zero byte right before its zero terminator: the
        // terminator is found at a unit boundary.
        {"utf-16 comment",
         Id3v2Frame(3, "COMM",
                    Bytes{Utf16Bom} + Text("eng") + BomLE + Utf16(u"A") + Bytes{0, 0} + BomLE + Utf16(u"Caf\u00E9")),
         "Caf\xC3\xA9", ""},
        {"utf-16 empty description",
         Id3v2Frame(3, "COMM", Bytes{Utf16Bom} + Text("eng") + Bytes{0, 0} + BomLE + Utf16(u"Note")), "Note", ""},
        {"link", Id3v2Frame(3, "WXXX", Bytes{Latin1} + Text("home") + Bytes{0} + Text("http://example.org/")), "",
         "http://example.org/"},
        // The address of a link is 8-bit text whatever its description's encoding.
        {"link with utf-16 description",
         Id3v2Frame(3, "WXXX", Bytes{Utf16Bom} + BomLE + Utf16(u"home") + Bytes{0, 0} + Text("http://example.org/")),
         "", "http://example.org/"},
    };
    for (const Case &c : cases) {
        const TId3v2Tag tag = Read(TaggedFile(3, c.frame));
        EXPECT_EQ(tag.Comment(), c.comment) << c.name;
        EXPECT_EQ(tag.Link(), c.link) << c.name;
    }
}

TEST(Id3v2Tag, DamagedFrameSizesEndTheScan)
{
    const Bytes title = Id3v2TextFrame(3, "TIT2", Latin1, Text("Kept"));
    // A size with its top bit set is negative as a signed number: that frame
    // is not read, even with enough bytes after it.
    const TId3v2Tag negative = Read(TaggedFile(3, title + Id3v2Frame(3, "TPE1", Bytes{0} + Text("x"), 0, 0xFFFFFFF0)) +
                                    Repeat('A', 600));
    EXPECT_EQ(negative.Title(), "Kept");
    EXPECT_EQ(negative.Artist(), "");

    // Frames of size 0 still move the scan on by their header.
    Bytes empties;
    // Twenty 10-byte TXXX headers take up 200 bytes before the title.
    for (int i = 0; i < 20; ++i)
        empties += Id3v2Frame(3, "TXXX", {});
    EXPECT_EQ(Read(TaggedFile(3, empties + title)).Title(), "Kept");

    // A frame that runs past the end of the file is not read.
    const TId3v2Tag cut = Read(Id3v2Tag(3, title + Id3v2Frame(3, "TPE1", Bytes{0} + Text("Cut off"), 0, 40)));
    EXPECT_EQ(cut.Title(), "Kept");
    EXPECT_EQ(cut.Artist(), "");
}

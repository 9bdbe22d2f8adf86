/*
 * Checks TWmaInfo against ASF files assembled in memory by the fixture builders: a header object
 * holding file and stream properties, the plain content description and the extended one with
 * named descriptors. Read writes each file to a fresh TempDir and keeps ReadFromFile's result
 * beside the reader. The tests pin down how tags from both description objects are merged and in
 * which order, how strings are cut and turned into UTF-8, how a track text becomes a number, which
 * formats are read but not valid, and which truncated structures make the read itself fail.
 */
#include "builders.h"
#include "fileinfo/wma_info.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

struct Reading {
    bool result = false;
    TWmaInfo info;
};

Reading Read(const Bytes &file)
{
    TempDir dir;
    Reading r;
    r.result = r.info.ReadFromFile(dir.Write("a.wma", file));
    return r;
}

} // namespace

TEST(WmaInfo, ReadsFormatAndTagsFromBothDescriptionObjects)
{
    // A trailing NUL is dropped from "Title\0" and the spaces around " Author " and " 5 " are
    // trimmed. "wm/genre" still sets the genre, so descriptor names match without regard to case.
    // Sized brings the whole file to 1,000,000 bytes.
    const Bytes file = Sized(AsfFile({AsfContentDescription(u"Title\0", u" Author ", u"(c)", u"Described", u""),
                                      AsfExtendedContentDescription({
                                          AsfStringDescriptor(u"WM/AlbumTitle", u"Album"),
                                          AsfStringDescriptor(u"wm/genre", u"Genre"),
                                          AsfStringDescriptor(u"WM/Year", u"2001"),
                                          AsfStringDescriptor(u"WM/Track", u" 5 "),
                                          AsfStringDescriptor(u"WM/TrackNumber", u"9"),
                                      })}),
                             1000000);
    // The play time comes from the whole file size and the maximum bit rate in the file
    // properties: 1,000,000 × 8 / 128,000 = 62.5 s.
    const Reading r = Read(file);
    ASSERT_TRUE(r.result);
    const TWmaInfo &info = r.info;
    EXPECT_TRUE(info.Valid());
    EXPECT_EQ(info.FileSize(), 1000000);
    EXPECT_EQ(info.ChannelCount(), 2);
    EXPECT_EQ(info.SampleRate(), 44100);
    EXPECT_DOUBLE_EQ(info.Duration(), 62.5); // 1,000,000 bytes at 128,000 bit/s
    EXPECT_EQ(info.BitRate(), 128);          // 16,000 bytes/s
    EXPECT_EQ(info.Title(), "Title");
    EXPECT_EQ(info.Artist(), "Author");
    EXPECT_EQ(info.Album(), "Album");
    EXPECT_EQ(info.Genre(), "Genre");
    EXPECT_EQ(info.Year(), "2001");
    EXPECT_EQ(info.Track(), 5); // WM/TrackNumber is not WM/TRACK
    EXPECT_EQ(info.Comment(), "Described");
}

TEST(WmaInfo, LaterObjectsReplaceEarlierValues)
{
    // The extended description comes first, so the plain object read after it replaces its title.
    const Reading r = Read(AsfFile({AsfExtendedContentDescription({AsfStringDescriptor(u"WM/Title", u"Extended")}),
                                    AsfContentDescription(u"Plain", u"", u"", u"", u"")}));
    EXPECT_EQ(r.info.Title(), "Plain");
}

TEST(WmaInfo, NonStringDescriptorsAreSkippedWhole)
{
    // A descriptor of type 3 holding four bytes; skipping it whole lets the string descriptor
    // after it still be read.
    const AsfDescriptor number{u"WM/Title", 3, U32LE(42)};
    const Reading r = Read(
        AsfFile({AsfExtendedContentDescription({number, AsfStringDescriptor(u"WM/Genre", u"After")})}));
    ASSERT_TRUE(r.result);
    EXPECT_EQ(r.info.Title(), "");
    EXPECT_EQ(r.info.Genre(), "After");
}

TEST(WmaInfo, StringsKeepTheirFirst250UnitsAndReadingGoesOn)
{
    // 300 UTF-16 units of which 250 are kept. The descriptor named "WM/Title" plus an emoji is not
    // "WM/Title", so it leaves the title alone.
    const std::u16string longTitle(300, u'w');
    const Reading r = Read(
        AsfFile({AsfContentDescription(longTitle, u"Author", u"", u"", u""),
                 AsfExtendedContentDescription({AsfStringDescriptor(u"WM/Title\U0001F3B5", u"x"),
                                                AsfStringDescriptor(u"WM/AlbumTitle", u"\u00C9t\u00E9 \U0001F3B5")})}));
    // In the album each accented letter becomes two UTF-8 bytes and the surrogate pair one
    // four-byte sequence.
    EXPECT_EQ(r.info.Title(), std::string(250, 'w'));
    EXPECT_EQ(r.info.Artist(), "Author");
    EXPECT_EQ(r.info.Album(), "\xC3\x89t\xC3\xA9 \xF0\x9F\x8E\xB5");
}

TEST(WmaInfo, DescriptorsAndStringsEndWithTheirObject)
{
    // Objects whose contents claim more than the object holds: what runs
    // past the end is not read, and neither is the rest of that object.
    Bytes moreDescriptors = AsfExtendedContentDescription({AsfStringDescriptor(u"WM/AlbumTitle", u"Album")});
    // Offset 24 is the first byte after the object's 16-byte GUID and 8-byte size. With the count
    // 1 stored low byte first, writing 200 there makes it claim 200 descriptors.
    moreDescriptors[24] = 200; // the count: one descriptor is there
    Bytes valuePastTheEnd = AsfExtendedContentDescription({AsfStringDescriptor(u"WM/Genre", u"Cut")});
    valuePastTheEnd[48] = 200; // the value's length
    Bytes stringPastTheEnd = AsfContentDescription(u"Lost", u"", u"", u"", u"");
    stringPastTheEnd[24] = 200; // the title's length
    // The album from the first object is still read; the cut genre is not. The damaged title of
    // "Lost" leaves "Plain" standing, and the unknown 300-byte object at the end is stepped over.
    const Reading r = Read(
        AsfFile({moreDescriptors, valuePastTheEnd, AsfContentDescription(u"Plain", u"Author", u"", u"", u""),
                 stringPastTheEnd, AsfObject(AsfGuid(1, 2, 3, 4), Zeros(300))}));
    ASSERT_TRUE(r.result);
    EXPECT_TRUE(r.info.Valid());
    EXPECT_EQ(r.info.Album(), "Album");
    EXPECT_EQ(r.info.Genre(), "");
    EXPECT_EQ(r.info.Title(), "Plain");
    EXPECT_EQ(r.info.Artist(), "Author");
}

TEST(WmaInfo, TrackIsANumberOrZero)
{
    // The whole text must be a number: "12/14" gives 0 rather than 12. A "$" prefix is read as
    // hexadecimal, so "$F" gives 15.
    const std::pair<const char16_t *, int32_t> cases[] = {
        {u"5", 5}, {u"", 0}, {u"five", 0}, {u"12/14", 0}, {u"$F", 15}};
    for (const auto &[text, track] : cases)
        EXPECT_EQ(Read(AsfFile({AsfExtendedContentDescription({AsfStringDescriptor(u"WM/Track", text)})})).info.Track(),
                  track);
}

// Each case reads successfully but is not valid and reports a sample rate of 0.
TEST(WmaInfo, ImplausibleFormatsAreReadButNotValid)
{
    struct Case {
        const char *name;
        Bytes file;
    };
    const Case cases[] = {
        {"6 channels", AsfFile({}, 6, 44100)},
        {"192 kHz", AsfFile({}, 2, 192000)},
        {"7 kHz", AsfFile({}, 2, 7999)},
        {"no file properties", AsfHeader({AsfStreamProperties(2, 44100, 16000)})},
        {"320 kbit/s at most", AsfHeader({AsfFileProperties(320000), AsfStreamProperties(2, 44100, 16000)})},
        {"40,000 bytes/s", AsfHeader({AsfFileProperties(128000), AsfStreamProperties(2, 44100, 40000)})},
        {"not ASF", Text("RIFF") + Zeros(200)},
    };
    for (const Case &c : cases) {
        const Reading r = Read(c.file);
        EXPECT_TRUE(r.result) << c.name;
        EXPECT_FALSE(r.info.Valid()) << c.name;
        EXPECT_EQ(r.info.SampleRate(), 0) << c.name;
    }
    // The bounds found by the cases above: 319999 bit/s and 39999 bytes/s pass while 320000 and
    // 40000 fail, and 96000 Hz passes while 192000 Hz and 7999 Hz fail.
    const Reading edge = Read(AsfHeader({AsfFileProperties(319999), AsfStreamProperties(1, 96000, 39999)}));
    EXPECT_TRUE(edge.info.Valid());
    EXPECT_EQ(edge.info.ChannelCount(), 1);
}

// Unlike implausible values, structures cut short make ReadFromFile return false, and the reader
// is left not valid.
TEST(WmaInfo, FilesEndingInsideAStructureAreNotRead)
{
    const Bytes whole = AsfFile({AsfContentDescription(u"Title", u"Author", u"", u"", u"")});
    struct Case {
        const char *name;
        Bytes file;
    };
    // 10 bytes do not hold a 16-byte GUID. 26 bytes end just after the header object's GUID and
    // size. Three bytes short of the end falls inside the last string. The last case has its
    // header claim three objects where two are present.
    const Case cases[] = {
        {"shorter than a GUID", Bytes(whole.begin(), whole.begin() + 10)},
        {"inside the header object", Bytes(whole.begin(), whole.begin() + 26)},
        {"inside a string", Bytes(whole.begin(), whole.end() - 3)},
        // An object that claims less than its own GUID and size.
        {"object of size 23",
         AsfHeader({AsfFileProperties(128000), AsfObject(AsfGuid(1, 2, 3, 4), {}, 23),
                    AsfStreamProperties(2, 44100, 16000)})},
        {"object of size 0", AsfHeader({AsfObject(AsfGuid(1, 2, 3, 4), {}, 0)})},
        {"more objects than the file holds",
         AsfHeader({AsfFileProperties(128000), AsfStreamProperties(2, 44100, 16000)}, 3)},
    };
    for (const Case &c : cases) {
        const Reading r = Read(c.file);
        EXPECT_FALSE(r.result) << c.name;
        EXPECT_FALSE(r.info.Valid()) << c.name;
    }
    TempDir dir;
    TWmaInfo info;
    // A missing file also makes the read fail.
    EXPECT_FALSE(info.ReadFromFile(dir.Path("missing.wma")));
}

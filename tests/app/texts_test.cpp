// The rules behind what the playlist and the displays show: extensions and
// display names, the paths the list files can keep, time labels, the title's
// scrolling and the random play's generator.
#include <gtest/gtest.h>

#include "app/display_texts.h"
#include "app/file_names.h"
#include "app/random_generator.h"

namespace olvex::app {
namespace {

TEST(FileNames, ExtensionAndDisplayName)
{
    struct Case {
        const char *path, *extension, *name;
    };
    for (const Case &c : std::initializer_list<Case>{
             {"/music/Song.mp3", ".mp3", "Song"},
             {"/music/b.MP3", ".MP3", "b"},
             {"a.tar.mp3", ".mp3", "a.tar"},
             {"/music/Live.mp3/track", "", "track"}, // a dot in a folder is no extension
             {"/music/noext", "", "noext"},
             {"/music/.hidden", ".hidden", ""},
             {"/music/", "", ""},
             {"C:x.mp3", ".mp3", "C:x"}, // no drives: a colon is part of the name
         }) {
        EXPECT_EQ(FileExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(DisplayName(c.path), c.name) << c.path;
    }
}

TEST(FileNames, PathsTheListFilesCannotKeep)
{
    EXPECT_TRUE(StorablePath("/music/ä ö/Song (1).mp3"));
    EXPECT_FALSE(StorablePath("/music/two\nlines.mp3"));
    EXPECT_FALSE(StorablePath("/music/carriage\rreturn.mp3"));
    EXPECT_FALSE(StorablePath(std::string("/music/nul\0.mp3", 15)));
}

TEST(DisplayTexts, MinutesWithinTheHourAndSeconds)
{
    EXPECT_EQ(MinutesSeconds(0), "00:00");
    EXPECT_EQ(MinutesSeconds(999), "00:00");
    EXPECT_EQ(MinutesSeconds(65'000), "01:05");
    EXPECT_EQ(MinutesSeconds((61 * 60 + 5) * 1000), "01:05"); // hours are not shown
    EXPECT_EQ(MinutesSeconds(4'294'967'295u), "02:47");
}

TEST(DisplayTexts, TitleScrollsBackToItselfAfterOneTurn)
{
    const QString title = TitleText("Song");
    ASSERT_EQ(title, "  .:Song:.  ");
    QString scrolled = title;
    scrolled = RotatedRight(scrolled);
    EXPECT_EQ(scrolled, "   .:Song:. ");
    for (int tick = 2; tick <= 12; ++tick) {
        scrolled = RotatedRight(scrolled);
        EXPECT_EQ(scrolled == title, tick == 12) << tick;
    }
    // A character outside the basic plane moves as one.
    EXPECT_EQ(RotatedRight(QString::fromUtf8("ab\xF0\x9F\x8E\xB5")),
              QString::fromUtf8("\xF0\x9F\x8E\xB5"
                                "ab"));
}

TEST(RandomGenerator, StartsFromZeroAndGivesTheKnownSequence)
{
    TRandomGenerator random;
    std::vector<std::uint32_t> draws;
    for (int i = 0; i < 6; ++i)
        draws.push_back(random.Random(100));
    EXPECT_EQ(draws, (std::vector<std::uint32_t>{0, 3, 86, 20, 27, 67}));
    EXPECT_EQ(random.Random(0), 0u);
    EXPECT_EQ(random.Random(1), 0u);
}

} // namespace
} // namespace olvex::app

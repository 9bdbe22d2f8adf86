/*
 * Tests the line-list files. SplitListText and LoadListFile cut text into entries at CR LF, lone
 * CR or lone LF, and SaveListFile writes every entry followed by CR LF. Each load case runs both
 * on the string and through a file, so the two must agree. Each save case reads the file back to
 * check the round trip. Failures must raise FileOpenError or FileCreateError carrying the path and
 * the system's reason.
 */
#include "platform/list_file.h"

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "test_folder.h"

using namespace olvex::platform;

using Entries = std::vector<std::string>;

TEST(ListFile, LoadCutsAtEveryKindOfLineBreak)
{
    struct Case {
        std::string text;
        Entries entries;
    };
    // A final break ends the last entry rather than starting an empty one, which is why "\r\n"
    // gives one empty entry and "\r\n\r\n" gives two.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}}, // a final break adds no entry
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}}, // CR LF, lone CR, lone LF
        {"a\n\rb", {"a", "", "b"}},             // LF CR is two breaks
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}}, // empty middle lines are entries
        {"\r\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"\n", {""}},
        {"a\r\n\r\n", {"a", ""}},
        {std::string("a\r\nb\0c\r\nd", 10), {"a", "b"}}, // a NUL ends the text
        {std::string("\0a", 2), {}},
        {" a \t\r\n", {" a \t"}}, // nothing is trimmed
        {"Kino - Gruppa krovi.mp3\r\n\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE\r\n",
         {"Kino - Gruppa krovi.mp3", "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE"}},
    };
    for (const Case &c : cases) {
        TestFolder folder;
        // The std::string cases built with an explicit length keep their embedded NUL when written
        // to the file.
        folder.Write("1.txt", c.text);
        EXPECT_EQ(SplitListText(c.text), c.entries);
        EXPECT_EQ(LoadListFile(folder.Path("1.txt")), c.entries);
    }
}

TEST(ListFile, SaveWritesCrLfAfterEveryEntry)
{
    struct Case {
        Entries entries;
        std::string text;
    };
    // Saving {""} gives "\r\n", which loads back as {""}, so the round trip holds for empty
    // entries too.
    const Case cases[] = {
        {{}, ""},
        {{""}, "\r\n"},
        {{"a"}, "a\r\n"},
        {{"a", "", "b"}, "a\r\n\r\nb\r\n"},
        {{"/music/a b.mp3", "/music/c.mp3"}, "/music/a b.mp3\r\n/music/c.mp3\r\n"},
    };
    for (const Case &c : cases) {
        TestFolder folder;
        SaveListFile(folder.Path("2.txt"), c.entries);
        EXPECT_EQ(folder.Read("2.txt"), c.text);
        EXPECT_EQ(LoadListFile(folder.Path("2.txt")), c.entries) << "round trip";
    }
}

TEST(ListFile, SaveReplacesTheWholeFile)
{
    TestFolder folder;
    folder.Write("1.txt", "old 1\r\nold 2\r\nold 3\r\n");
    // Three old lines shrink to one, so nothing of the old file survives the new text.
    SaveListFile(folder.Path("1.txt"), {"new"});
    EXPECT_EQ(folder.Read("1.txt"), "new\r\n");
}

TEST(ListFile, FailuresNameTheFileAndTheSystemsReason)
{
    TestFolder folder;
    folder.Write("plain", "x");
    struct Case {
        std::string path;
        const char *reason;
    };
    // Path("") names the test folder itself, which is why opening it reports a directory.
    const Case loads[] = {
        {folder.Path("1.txt"), "No such file or directory"},
        {folder.Path("plain/1.txt"), "Not a directory"},
        {folder.Path(""), "Is a directory"},
    };
    for (const Case &c : loads) {
        try {
            LoadListFile(c.path);
            ADD_FAILURE() << c.path << ": no error";
        } catch (const FileOpenError &error) {
            EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + c.path + "\". " + c.reason);
        }
    }
    const Case saves[] = {
        {folder.Path("options/1.txt"), "No such file or directory"},
        {folder.Path("plain/1.txt"), "Not a directory"},
    };
    for (const Case &c : saves) {
        try {
            SaveListFile(c.path, {"a"});
            ADD_FAILURE() << c.path << ": no error";
        } catch (const FileCreateError &error) {
            EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + c.path + "\". " + c.reason);
        }
    }
    // The failed saves created neither files nor folders.
    EXPECT_EQ(folder.Listing(), "plain ");
}

TEST(ListFile, AFileNameDifferingOnlyInCaseIsTheSameFile)
{
    TestFolder folder;
    folder.Write("1.TXT", "a\r\n");
    EXPECT_EQ(LoadListFile(folder.Path("1.txt")), Entries{"a"});
    SaveListFile(folder.Path("1.txt"), {"b"});
    // Saving through the lower-case name rewrites 1.TXT instead of adding a second file.
    EXPECT_EQ(folder.Listing(), "1.TXT ");
    EXPECT_EQ(folder.Read("1.TXT"), "b\r\n");
}

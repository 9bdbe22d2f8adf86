/*
 * Tests IniDocument and IniFile against profile rules. Reading covers how sections, keys and
 * values are found, and how integers and defaults come out. Writing must change only the one key
 * while keeping the rest of the file, its line breaks and a BOM. The failure test checks that
 * IniFileError names the path and the system's reason, and that a failed write leaves neither a
 * changed file nor a temporary file. TestFolder gives each test its own folder to write, read and
 * list.
 */
#include "platform/ini_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "test_folder.h"

using namespace olvex::platform;

TEST(IniRead, ProfileRulesForSectionsKeysAndValues)
{
    // The text mixes CR LF, lone LF and lone CR breaks, a comment line, a line without "=", a
    // repeated section name and a repeated key, so one parse covers every case in the table below.
    const std::string text = "; saved by the player\r\n"
                             "[Position]\r\n"
                             "X=444\r\n"
                             "  y = 286  \r\n"
                             "[player]\n"
                             "pos=\n"
                             "mode=abc\n"
                             "quoted=\"a b\"\n"
                             "single='c'\n"
                             "half=\"d\n"
                             "eq=a=b\n"
                             ";mode=1\n"
                             "noequals\n"
                             "[player]\n"
                             "extra=second section of the same name is not read\n"
                             "[ spaced ]\r"
                             "k=lone CR breaks lines\r"
                             "[PLAYER2]\n"
                             "X=1\n"
                             "X=2\n";
    const IniDocument ini(text);
    struct Case {
        const char *section;
        const char *key;
        // nullopt means the key must be reported absent, unlike an empty value, which counts as
        // present.
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"Position", "X", "444"},
        {"position", "x", "444"}, // names compare without case
        {"POSITION", "Y", "286"}, // keys and values are trimmed
        {"player", "pos", ""},    // present but empty
        {"player", "mode", "abc"},
        {"player", "quoted", "a b"}, // one pair of quotes is removed
        {"player", "single", "c"},
        {"player", "half", "\"d"},
        {"player", "eq", "a=b"}, // the first "=" splits
        {"player", "noequals", std::nullopt},
        {"player", ";mode", std::nullopt},
        {"player", "extra", std::nullopt}, // the first section of a name wins
        {"spaced", "k", "lone CR breaks lines"},
        {"player2", "x", "1"}, // the first key of a name wins
        {"missing", "X", std::nullopt},
        {"Position", "missing", std::nullopt},
    };
    // The section and key are streamed on failure so that the broken case is named.
    for (const Case &c : cases)
        EXPECT_EQ(ini.Value(c.section, c.key), c.value) << c.section << "/" << c.key;
}

TEST(IniRead, IntegersAndDefaultsFromAFile)
{
    TestFolder folder;
    // X is hexadecimal, so 0x1C gives 28. Y has a leading space and reads -5. Z has trailing
    // letters and W is empty, so both fall back to their defaults.
    folder.Write("Ini.ini", "[Position]\r\nX=0x1C\r\nY= -5\r\nZ=12px\r\nW=\r\n");
    const IniFile ini(folder.Path("Ini.ini"));
    EXPECT_EQ(ini.ReadInteger("Position", "X", 444), 28);
    EXPECT_EQ(ini.ReadInteger("Position", "Y", 286), -5);
    EXPECT_EQ(ini.ReadInteger("Position", "Z", 7), 7) << "not an integer: the default";
    EXPECT_EQ(ini.ReadInteger("Position", "W", 8), 8);
    EXPECT_EQ(ini.ReadInteger("player", "mode", 15), 15);
    // ReadString returns the raw text even where ReadInteger rejected it.
    EXPECT_EQ(ini.ReadString("Position", "Z", "d"), "12px");
    EXPECT_EQ(ini.ReadString("pllist", "taglist", ""), "");

    // A file inside a folder that does not exist reads as empty: every read gives its default and
    // nothing throws.
    const IniFile missing(folder.Path("none/Ini.ini"));
    EXPECT_EQ(missing.ReadInteger("Position", "X", 444), 444);
    EXPECT_EQ(missing.ReadString("pllist", "taglist", "dflt"), "dflt");
}

TEST(IniRead, AFileNameDifferingOnlyInCaseIsTheSameFile)
{
    TestFolder folder;
    folder.Write("List.ini", "[pllist]\r\ntaglist=a\r\n");
    IniFile lower(folder.Path("list.ini"));
    EXPECT_EQ(lower.ReadString("pllist", "taglist", ""), "a");
    // The write goes into the existing List.ini, so the listing still shows one file and the new
    // key follows the last key of its section.
    lower.WriteInteger("pllist", "pos", 3);
    EXPECT_EQ(folder.Listing(), "List.ini ");
    EXPECT_EQ(folder.Read("List.ini"), "[pllist]\r\ntaglist=a\r\npos=3\r\n");
}

TEST(IniWrite, WritingKeepsTheRestOfTheFile)
{
    struct Case {
        const char *name;
        std::string before;
        const char *section;
        const char *key;
        const char *value;
        std::string after;
    };
    const Case cases[] = {
        {"new file", "", "Position", "X", "444", "[Position]\r\nX=444\r\n"},
        {"replace keeps the key's spelling and the neighbours",
         "; top\r\n[Position]\r\nx = 1\r\nY=2\r\n\r\n[player]\r\nmode=3\r\n", "position", "X", "10",
         "; top\r\n[Position]\r\nx=10\r\nY=2\r\n\r\n[player]\r\nmode=3\r\n"},
        {"new key after the section's last key, before its blank line",
         "[Position]\r\nX=1\r\n\r\n[player]\r\nmode=3\r\n", "Position", "Y", "2",
         "[Position]\r\nX=1\r\nY=2\r\n\r\n[player]\r\nmode=3\r\n"},
        {"new key in an empty section", "[a]\r\n[b]\r\n", "a", "k", "v", "[a]\r\nk=v\r\n[b]\r\n"},
        {"new section at the end, no final break before", "[a]\r\nk=v", "player", "bassPos", "1",
         "[a]\r\nk=v\r\n[player]\r\nbassPos=1\r\n"},
        {"the file's own line breaks are used", "[a]\nk=v\n", "a", "n", "w", "[a]\nk=v\nn=w\n"},
        {"only the first section of the name changes", "[a]\nk=1\n[A]\nk=2\n", "a", "k", "3", "[a]\nk=3\n[A]\nk=2\n"},
        {"a BOM stays", "\xEF\xBB\xBF[a]\r\nk=1\r\n", "A", "k", "2", "\xEF\xBB\xBF[a]\r\nk=2\r\n"},
        {"empty value", "[a]\r\nk=1\r\n", "a", "k", "", "[a]\r\nk=\r\n"},
    };
    for (const Case &c : cases) {
        TestFolder folder;
        // An empty before leaves no file at all, so the "new file" case starts from a missing
        // file.
        if (!c.before.empty())
            folder.Write("Ini.ini", c.before);
        IniFile(folder.Path("Ini.ini")).WriteString(c.section, c.key, c.value);
        EXPECT_EQ(folder.Read("Ini.ini"), c.after) << c.name;
        // Reading back through a fresh IniFile proves that the written text parses to the same
        // value.
        EXPECT_EQ(IniFile(folder.Path("Ini.ini")).ReadString(c.section, c.key, "?"), c.value) << c.name;
    }
}

TEST(IniWrite, IntegersAreWrittenInDecimal)
{
    TestFolder folder;
    IniFile ini(folder.Path("Ini.ini"));
    // Both -1 and INT32_MAX come out in decimal, appended in write order under one new section.
    ini.WriteInteger("player", "pos", -1);
    ini.WriteInteger("player", "mode", 2147483647);
    EXPECT_EQ(folder.Read("Ini.ini"), "[player]\r\npos=-1\r\nmode=2147483647\r\n");
}

TEST(IniWrite, AFailedWriteRaisesNamingTheFileAndKeepsTheOldFile)
{
    TestFolder folder;
    folder.Write("plain", "not a folder");
    folder.Write("Ini.ini", "[a]\r\nk=1\r\n");
    ::mkdir(folder.Path("Dir.ini").c_str(), 0755);
    struct Case {
        std::string path;
        const char *section;
        const char *key;
        const char *value;
        const char *reason;
    };
    const Case cases[] = {
        {folder.Path("missing/Ini.ini"), "a", "k", "1", "No such file or directory"},
        {folder.Path("plain/Ini.ini"), "a", "k", "1", "Not a directory"},
        {folder.Path("Dir.ini"), "a", "k", "1", "Is a directory"},              // exists, unreadable as a file
        {folder.Path("Ini.ini"), "a", "k", "two\r\nlines", "cannot be stored"}, // would not read back
        {folder.Path("Ini.ini"), "a", "k=x", "1", "cannot be stored"},
        {folder.Path("Ini.ini"), "a]", "k", "1", "cannot be stored"},
        {folder.Path("Ini.ini"), "a", "", "1", "cannot be stored"},
    };
    for (const Case &c : cases) {
        try {
            // Each case must throw IniFileError; reaching the next line means the write succeeded,
            // which fails the case.
            IniFile(c.path).WriteString(c.section, c.key, c.value);
            ADD_FAILURE() << c.path << " " << c.key << ": no error";
        } catch (const IniFileError &error) {
            const std::string message = error.what();
            // The message must hold both the "Unable to write to" prefix with the path and the
            // case's reason.
            EXPECT_NE(message.find("Unable to write to " + c.path), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
    // Four "cannot be stored" cases were aimed at Ini.ini, yet its text is unchanged.
    EXPECT_EQ(folder.Read("Ini.ini"), "[a]\r\nk=1\r\n");
    // The listing is space-separated, and only the three entries made above may remain.
    EXPECT_EQ(folder.Listing(), "Dir.ini Ini.ini plain ") << "no temporary file is left";
}

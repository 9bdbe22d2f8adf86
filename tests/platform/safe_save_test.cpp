#include "platform/safe_save.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/list_file.h"
#include "test_folder.h"

using namespace olvex::platform;

namespace {

mode_t ModeOf(const std::string &path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// The value the helper saves at round n (see helper.cpp).
bool IsHelperIniValue(const std::string &value)
{
    const auto colon = value.find(':');
    if (colon == std::string::npos)
        return false;
    const unsigned n = static_cast<unsigned>(std::stoul(value.substr(0, colon)));
    return value == std::to_string(n) + ":" + std::string(3000, static_cast<char>('a' + n % 26)) + ":end";
}

bool IsHelperList(const std::vector<std::string> &entries)
{
    if (entries.size() != 400)
        return false;
    const std::string prefix = entries[0].substr(0, entries[0].find("/track "));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] != prefix + "/track " + std::to_string(i) + ".mp3")
            return false;
    }
    return true;
}

pid_t StartHelper(const std::vector<std::string> &arguments)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char *> argv{const_cast<char *>(PLATFORM_HELPER)};
        for (const auto &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

} // namespace

TEST(SafeSave, ReplacesTheFileAndKeepsItsPermissions)
{
    TestFolder folder;
    const std::string path = folder.Path("Ini.ini");
    folder.Write("Ini.ini", "old");
    ::chmod(path.c_str(), 0640);
    SaveFileSafely(path, "new contents");
    EXPECT_EQ(folder.Read("Ini.ini"), "new contents");
    EXPECT_EQ(ModeOf(path), 0640u);

    const mode_t mask = ::umask(022);
    SaveFileSafely(folder.Path("new.txt"), "");
    ::umask(mask);
    EXPECT_EQ(ModeOf(folder.Path("new.txt")), 0644u);
    EXPECT_EQ(folder.Listing(), "Ini.ini new.txt ");
}

TEST(SafeSave, AFailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    TestFolder folder;
    ::mkdir(folder.Path("Ini.ini").c_str(), 0755); // the rename onto a folder fails
    folder.Write("Ini.ini/inside", "kept");
    try {
        SaveFileSafely(folder.Path("Ini.ini"), "new");
        ADD_FAILURE() << "no error";
    } catch (const FileCreateError &error) {
        EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + folder.Path("Ini.ini") + "\". Is a directory");
    }
    EXPECT_EQ(folder.Read("Ini.ini/inside"), "kept");
    EXPECT_EQ(folder.Listing(), "Ini.ini ");
}

// A process saving an INI file and a list file in a loop is killed at random
// moments; every file found afterwards is a whole one.
TEST(SafeSave, KillingAProcessMidSaveNeverLeavesATornFile)
{
    TestFolder folder;
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicroseconds(0, 15000);
    int inspected = 0;
    for (int kill = 0; kill < 300; ++kill) {
        const pid_t helper = StartHelper({"save-loop", folder.Path()});
        ASSERT_GT(helper, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(helper, SIGKILL);
        int status = 0;
        ::waitpid(helper, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the helper ended by itself: " << status;

        const IniFile ini(folder.Path("Ini.ini"));
        const std::string text = folder.Read("Ini.ini");
        if (!text.empty()) {
            ++inspected;
            ASSERT_TRUE(text.starts_with("[player]\r\nstate=") && text.ends_with("\r\n")) << "kill " << kill;
            ASSERT_TRUE(IsHelperIniValue(ini.ReadString("player", "state", ""))) << "kill " << kill;
        }
        if (std::filesystem::exists(folder.Path("1.txt"))) {
            ASSERT_TRUE(IsHelperList(LoadListFile(folder.Path("1.txt")))) << "kill " << kill;
        }
    }
    EXPECT_GT(inspected, 250) << "the helper should have saved before most kills";
}

// No space left on the device, injected into the helper's system calls: the
// save fails with the reason, the old file stays and no temporary file is left.
TEST(SafeSave, ASaveThatRunsOutOfSpaceKeepsTheOldFile)
{
    const QString strace = QStandardPaths::findExecutable("strace");
    if (strace.isEmpty())
        GTEST_SKIP() << "strace is not installed";
    struct Case {
        const char *inject;
        const char *mode;
        const char *file;
        const char *old;
    };
    const Case cases[] = {
        {"write:error=ENOSPC:when=1", "write-ini", "Ini.ini", "[player]\r\nstate=old\r\n"},
        {"fsync:error=ENOSPC:when=1", "write-ini", "Ini.ini", "[player]\r\nstate=old\r\n"},
        {"write:error=ENOSPC:when=1", "save-list", "1.txt", "old\r\n"},
        {"fsync:error=ENOSPC:when=1", "save-list", "2.txt", "old\r\n"},
    };
    for (const Case &c : cases) {
        TestFolder folder;
        folder.Write(c.file, c.old);
        QProcess traced;
        traced.start(strace, {"-f", "-qq", "-o", "/dev/null", "-e", QString("inject=") + c.inject, PLATFORM_HELPER,
                              c.mode, QString::fromStdString(folder.Path(c.file)), "7"});
        ASSERT_TRUE(traced.waitForFinished(30000));
        const std::string errors = traced.readAllStandardError().toStdString();
        if (errors.find("ptrace") != std::string::npos)
            GTEST_SKIP() << "strace cannot trace here: " << errors;
        EXPECT_EQ(traced.exitCode(), 3) << c.inject << " " << c.mode << ": " << errors;
        EXPECT_NE(errors.find("No space left on device"), std::string::npos) << errors;
        EXPECT_NE(errors.find(folder.Path(c.file)), std::string::npos) << errors;
        EXPECT_EQ(folder.Read(c.file), c.old) << c.inject << " " << c.mode;
        EXPECT_EQ(folder.Listing(), std::string(c.file) + " ") << c.inject << " " << c.mode;
    }
}

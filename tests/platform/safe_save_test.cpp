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

// Starts the helper saving in a loop; returns once its first round is saved.
pid_t StartSaveLoop(const std::string &folder)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(ready[1], STDOUT_FILENO);
        ::execl(PLATFORM_HELPER, PLATFORM_HELPER, "save-loop", folder.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    char byte = 0;
    while (::read(ready[0], &byte, 1) < 0 && errno == EINTR) {}
    ::close(ready[0]);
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
    for (int kill = 0; kill < 300; ++kill) {
        const pid_t helper = StartSaveLoop(folder.Path());
        ASSERT_GT(helper, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(helper, SIGKILL);
        int status = 0;
        ::waitpid(helper, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the helper ended by itself: " << status;

        const IniFile ini(folder.Path("Ini.ini"));
        const std::string text = folder.Read("Ini.ini");
        ASSERT_TRUE(text.starts_with("[player]\r\nstate=") && text.ends_with("\r\n")) << "kill " << kill;
        ASSERT_TRUE(IsHelperIniValue(ini.ReadString("player", "state", ""))) << "kill " << kill;
        ASSERT_TRUE(IsHelperList(LoadListFile(folder.Path("1.txt")))) << "kill " << kill;
    }
}

namespace {

// Runs the helper under strace; returns its exit code and standard error.
int RunTraced(const QString &strace, const QStringList &straceArguments, const QStringList &helperArguments,
              std::string &errors)
{
    QProcess traced;
    // LeakSanitizer cannot run under ptrace; the sanitizer builds turn it off here.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
    traced.setProcessEnvironment(environment);
    traced.start(strace, QStringList{"-f", "-qq"} + straceArguments + QStringList{PLATFORM_HELPER} + helperArguments);
    EXPECT_TRUE(traced.waitForFinished(30000));
    errors = traced.readAllStandardError().toStdString();
    return traced.exitCode();
}

} // namespace

// No space left on the device, injected into one of the helper's first write
// or fsync calls: a save it hits fails naming the file and the reason, the
// old file stays and no temporary file is left. Sanitizer runtimes make a few
// writes of their own, so the first calls are tried in turn until one hits
// the save; every run must leave the old file or the whole new one.
TEST(SafeSave, ASaveThatRunsOutOfSpaceKeepsTheOldFile)
{
    const QString strace = QStandardPaths::findExecutable("strace");
    if (strace.isEmpty())
        GTEST_SKIP() << "strace is not installed";
    struct Case {
        const char *syscall;
        const char *mode;
        const char *file;
        const char *old;
        const char *saved;
    };
    const Case cases[] = {
        {"write", "write-ini", "Ini.ini", "[player]\r\nstate=old\r\n", "[player]\r\nstate=7\r\n"},
        {"fsync", "write-ini", "Ini.ini", "[player]\r\nstate=old\r\n", "[player]\r\nstate=7\r\n"},
        {"write", "save-list", "1.txt", "old\r\n", nullptr},
        {"fsync", "save-list", "2.txt", "old\r\n", nullptr},
    };
    for (const Case &c : cases) {
        TestFolder folder;
        const std::string path = folder.Path(c.file);
        bool hit = false;
        for (int call = 1; call <= 4 && !hit; ++call) {
            SCOPED_TRACE(std::string(c.syscall) + " call " + std::to_string(call) + " " + c.mode);
            folder.Write(c.file, c.old);
            std::string errors;
            const int exitCode = RunTraced(
                strace, {"-o", "/dev/null", "-e", QString("inject=%1:error=ENOSPC:when=%2").arg(c.syscall).arg(call)},
                {c.mode, QString::fromStdString(path), "7"}, errors);
            if (errors.starts_with("strace:"))
                GTEST_SKIP() << "strace cannot trace here: " << errors;
            hit = exitCode == 3;
            const std::string now = folder.Read(c.file);
            if (hit) {
                EXPECT_NE(errors.find("No space left on device"), std::string::npos) << errors;
                EXPECT_NE(errors.find(path), std::string::npos) << errors;
                EXPECT_EQ(now, c.old);
            } else {
                const bool whole = c.saved ? now == c.saved : IsHelperList(SplitListText(now));
                EXPECT_TRUE(now == c.old || whole) << now;
            }
            EXPECT_EQ(folder.Listing(), std::string(c.file) + " ");
        }
        EXPECT_TRUE(hit) << c.syscall << " " << c.mode << ": no injected failure reached the save";
    }
}

// The external program launcher: its properties and the start itself.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "ipc/app_exec.h"

using namespace olvex::ipc;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened yields an empty string, so a missing output shows up as a text
// mismatch rather than a crash.
std::string ReadText(const fs::path &path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A folder with a script "probe" that writes its working folder and its
// arguments (one per line) into files "out.*" beside itself.
class AppExecStart : public testing::Test {
protected:
    // mkdtemp replaces the trailing XXXXXX in place with a unique name, and the ASSERT stops the
    // test if no folder could be made. The script writes out.done last, so once that file exists
    // both other outputs are complete. printf writes one line per argument, so an empty argument
    // gives an empty line.
    void SetUp() override
    {
        char name[] = "/tmp/olvex-appexec-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        folder_ = name;
        std::ofstream(folder_ / "probe") << "#!/bin/sh\n"
                                            "out=\"$(dirname \"$0\")/out\"\n"
                                            "pwd > \"$out.pwd\"\n"
                                            "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.args\"\n"
                                            "touch \"$out.done\"\n";
        // Sets the permission bits to exactly read, write and execute for the owner, which is what
        // lets the script be started.
        fs::permissions(folder_ / "probe", fs::perms::owner_all);
    }

    // Removes the script together with whatever outputs it wrote.
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

} // namespace

TEST(AppExec, StartsWithTheDefaults)
{
    TAppExec exec;
    EXPECT_TRUE(exec.ChangeDir());
    // -1 means no start has been tried yet; a successful start sets it to 0.
    EXPECT_EQ(exec.ErrNo(), -1);
    EXPECT_EQ(exec.ExeName(), "");
    EXPECT_TRUE(exec.ExeParams().empty());
    EXPECT_EQ(exec.ExePath(), "");
    EXPECT_FALSE(exec.Wait());
    EXPECT_EQ(exec.WindowState(), wsNormal);
    // 1 is the show command that belongs to wsNormal, as the next test's steps show.
    EXPECT_EQ(exec.ShowCommand(), 1);
}

TEST(AppExec, ExePathDropsOneTrailingSeparatorExceptFromTheRoot)
{
    const struct {
        const char *given;
        const char *stored;
    } cases[] = {
        {"/", "/"},                        // the root keeps it
        {"/opt/rorudi/", "/opt/rorudi"},   // one trailing separator goes
        {"/opt/rorudi//", "/opt/rorudi/"}, // only one of two
        {"//", "/"},
        {"/opt/rorudi", "/opt/rorudi"},
        {"rorudi/", "rorudi"},
        {"", ""},
    };
    for (const auto &c : cases) {
        TAppExec exec;
        // Set first to another path so each case shows that the new value, empty included,
        // replaces the old one.
        exec.SetExePath("/elsewhere");
        exec.SetExePath(c.given);
        EXPECT_EQ(exec.ExePath(), c.stored) << c.given;
    }
}

TEST(AppExec, WindowStateSetsTheShowCommandOnChange)
{
    TAppExec exec;
    const struct {
        TWindowState state;
        std::uint16_t showCommand;
    } steps[] = {{wsMinimized, 2}, {wsMaximized, 3}, {wsMaximized, 3}, {wsNormal, 1}};
    for (const auto &step : steps) {
        exec.SetWindowState(step.state);
        EXPECT_EQ(exec.WindowState(), step.state);
        EXPECT_EQ(exec.ShowCommand(), step.showCommand);
    }
}

TEST(AppExec, SetExeParamsCopiesTheLines)
{
    std::vector<std::string> lines{"-a", "b c"};
    TAppExec exec;
    exec.SetExeParams(lines);
    // Changing the caller's vector afterwards must not reach the stored parameters.
    lines.push_back("later");
    EXPECT_EQ(exec.ExeParams(), (std::vector<std::string>{"-a", "b c"}));
}

TEST_F(AppExecStart, RunsTheProgramInItsFolderWithEachLineAsOneArgument)
{
    TAppExec exec;
    // The trailing separator is given on purpose; the program must still be found in that folder.
    exec.SetExePath(folder_.string() + "/");
    exec.SetExeName("probe");
    // The empty argument must arrive as its own argument, and "$HOME" must arrive as it stands, so
    // no shell expands the lines on the way.
    exec.ExeParams() = {"plain", "two words", "", "$HOME"};
    // With waiting on, Execute returns only once the script has finished, so its output files can
    // be read at once.
    exec.SetWait(true);
    EXPECT_TRUE(exec.Execute());
    EXPECT_EQ(exec.ErrNo(), 0);
    EXPECT_EQ(ReadText(folder_ / "out.pwd"), folder_.string() + "\n");
    EXPECT_EQ(ReadText(folder_ / "out.args"), "plain\ntwo words\n\n$HOME\n");
}

TEST_F(AppExecStart, StaysInTheCurrentFolderWithoutChangeDir)
{
    TAppExec exec;
    exec.SetExePath(folder_.string());
    exec.SetExeName("probe");
    // Without changing folder the child starts in the test's own current folder, which is what the
    // script records.
    exec.SetChangeDir(false);
    exec.SetWait(true);
    EXPECT_TRUE(exec.Execute());
    EXPECT_EQ(ReadText(folder_ / "out.pwd"), fs::current_path().string() + "\n");
}

TEST_F(AppExecStart, WithoutWaitReturnsWhileTheProgramRuns)
{
    TAppExec exec;
    // A full path given as the name, with no folder set.
    exec.SetExeName((folder_ / "probe").string());
    EXPECT_TRUE(exec.Execute());
    EXPECT_EQ(exec.ErrNo(), 0);
    // The program finishes on its own time.
    for (int round = 0; round < 1000 && !fs::exists(folder_ / "out.done"); ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(folder_ / "out.done"));
}

TEST_F(AppExecStart, ReportsTheSystemsErrorNumber)
{
    // Removes the execute bit, which only the last case below relies on.
    fs::permissions(folder_ / "probe", fs::perms::owner_read | fs::perms::owner_write);
    const struct {
        std::string exePath;
        std::string exeName;
        int errNo;
    } cases[] = {
        {folder_.string(), "missing", ENOENT},
        {(folder_ / "missing").string(), "probe", ENOENT}, // no such folder to change into
        {"", "olvex-no-such-program", ENOENT},             // not found along PATH
        {"", "", ENOENT},
    };
    for (const auto &c : cases) {
        TAppExec exec;
        exec.SetExePath(c.exePath);
        exec.SetExeName(c.exeName);
        EXPECT_FALSE(exec.Execute()) << c.exePath << " " << c.exeName;
        EXPECT_EQ(exec.ErrNo(), c.errNo) << c.exePath << " " << c.exeName;
    }
    TAppExec notExecutable;
    notExecutable.SetExePath(folder_.string());
    notExecutable.SetExeName("probe");
    EXPECT_FALSE(notExecutable.Execute());
    // An existing file that may not be executed gives EACCES rather than ENOENT.
    EXPECT_EQ(notExecutable.ErrNo(), EACCES);
}

TEST_F(AppExecStart, FindsABareNameAlongPath)
{
    TAppExec exec;
    exec.SetExeName("sh");
    // With sh -c, "$0" is the first argument after the command text, here the path of out.done.
    exec.ExeParams() = {"-c", "touch \"$0\"", (folder_ / "out.done").string()};
    exec.SetWait(true);
    EXPECT_TRUE(exec.Execute());
    EXPECT_TRUE(fs::exists(folder_ / "out.done"));
}

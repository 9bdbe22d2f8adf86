// The cross-process half of the platform, with peer processes: the window
// directory and its walk, posting to another process, registered messages
// and the runtime folder.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>

#include <cinttypes>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "peer_process.h"
#include "platform/message_window.h"
#include "platform/registered_messages.h"
#include "platform/runtime_folder.h"
#include "platform/window_directory.h"

using namespace olvex::platform;

namespace {

// Starts a peer and waits for its "ready" line; the handle it names, if any.
HWND StartReady(PeerProcess &peer)
{
    // rfind at position 0 is a prefix test: the line must begin with "ready".
    const auto line = peer.ReadLine();
    EXPECT_TRUE(line && line->rfind("ready", 0) == 0) << (line ? *line : "no line");
    // A bare "ready" or no line at all gives handle 0. Otherwise the text after "ready " (six
    // characters) is read as hexadecimal: "ready 1a2b" gives 0x1a2b.
    if (!line || line->size() <= 6)
        return 0;
    return static_cast<HWND>(std::strtoull(line->c_str() + 6, nullptr, 16));
}

// Starts a peer that walks the windows for the title once told "go", and returns its one-line
// answer ("found" or "none"), or "no answer" if the peer closes first.
std::string WalkAs(const std::string &title)
{
    PeerProcess walker({"walk", title});
    StartReady(walker);
    walker.WriteLine("go");
    return walker.ReadLine().value_or("no answer");
}

} // namespace

struct WalkCase {
    const char *name;
    // A peer started only to own the window the walk should or should not see.
    std::vector<std::string> otherProcess; // peer arguments; empty: none
    // When set, the peer is killed with SIGKILL after it is ready, so it cannot take its own
    // windows out of the directory.
    bool killOther;
    // The walker's expected answer line.
    const char *expected;
};

class SingleInstanceWalk : public testing::TestWithParam<WalkCase> {};

TEST_P(SingleInstanceWalk, SeesOnlyAnotherProcesssUnownedWindowWithTheExactTitle)
{
    const WalkCase &c = GetParam();
    std::unique_ptr<PeerProcess> other;
    // With no other process, the walker's own window is the only one that could be seen, and it
    // must not be reported.
    if (!c.otherProcess.empty()) {
        other = std::make_unique<PeerProcess>(c.otherProcess);
        StartReady(*other);
        if (c.killOther)
            other->Kill(SIGKILL);
    }
    // The walker is started after the other process has entered its windows:
    // a walk sees only windows entered before the walker's own.
    EXPECT_EQ(WalkAs("Olvex Payer"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SingleInstanceWalk,
    testing::Values(WalkCase{"AnotherApplication", {"app", "Olvex Payer"}, false, "found"},
                    WalkCase{"TitleDiffersInCase", {"app", "olvex payer"}, false, "none"},
                    WalkCase{"OwnedWindow", {"window", "TForm1", "Olvex Payer", "owned"}, false, "none"},
                    WalkCase{"OnlyItsOwnWindow", {}, false, "none"},
                    WalkCase{"KilledApplication", {"app", "Olvex Payer"}, true, "none"},
                    WalkCase{"TitleLongerThanRead", {"app", "Olvex Payer" + std::string(200, '!')}, false, "none"}),
    [](const testing::TestParamInfo<WalkCase> &info) { return std::string(info.param.name); });

TEST(SingleInstanceWalk, ReportsNewestFirst)
{
    PeerProcess first({"app", "First"});
    StartReady(first);
    PeerProcess second({"app", "Second"});
    StartReady(second);
    // This process has entered no application window: its walk has no limit.
    std::vector<std::string> titles;
    for (const TopLevelWindow &window : EnumTopLevelWindows())
        titles.push_back(window.title);
    // Other windows may be present too, but the two peers started last must come first, newest
    // ahead.
    ASSERT_GE(titles.size(), 2u);
    EXPECT_EQ(titles[0], "Second");
    EXPECT_EQ(titles[1], "First");
}

TEST(SingleInstanceWalk, IgnoresWindowsEnteredAfterTheWalkersOwnApplicationWindow)
{
    PeerProcess walker({"walk", "Olvex Payer"});
    StartReady(walker);
    PeerProcess later({"app", "Olvex Payer"});
    StartReady(later);
    // The later application entered its window after the walker's, so the walk must not see it.
    walker.WriteLine("go");
    EXPECT_EQ(walker.ReadLine(), "none");
}

TEST(SingleInstanceWalk, OfTwoSimultaneousStartsExactlyOneKeepsRunning)
{
    std::unique_ptr<PeerProcess> survivor;
    // Repeats the race 100 times; both peers are ready before either is told to go, so the two
    // checks overlap as closely as the pipes allow.
    for (int pair = 0; pair < 100; ++pair) {
        PeerProcess a({"single-instance"});
        PeerProcess b({"single-instance"});
        ASSERT_EQ(a.ReadLine(), "ready");
        ASSERT_EQ(b.ReadLine(), "ready");
        a.WriteLine("go");
        b.WriteLine("go");
        const bool aRuns = a.ReadLine() == "running";
        const bool bRuns = b.ReadLine() == "running";
        // Exactly one of each pair reports "running".
        ASSERT_NE(aRuns, bRuns) << "pair " << pair;
        PeerProcess &loser = aRuns ? b : a;
        // The one that gives way must exit with status 0.
        EXPECT_EQ(loser.Wait(), 0) << "pair " << pair;
        // The survivor dies without a word; the next pair must not see it.
        (aRuns ? a : b).Kill(SIGKILL);
    }
    // After 100 survivors killed without cleanup, a new start must still run, so windows left by
    // dead processes never count as a running instance.
    PeerProcess next({"single-instance"});
    ASSERT_EQ(next.ReadLine(), "ready");
    next.WriteLine("go");
    EXPECT_EQ(next.ReadLine(), "running");
}

TEST(WindowDirectory, FindWindowComparesWithoutCaseAndFollowsTitleChanges)
{
    PeerProcess peer({"app", "Finder Test"});
    StartReady(peer);
    const HWND found = FindWindow("TApplication", "Finder Test");
    ASSERT_NE(found, 0u);
    // The upper 32 bits of the handle equal the peer's process id.
    EXPECT_EQ(found >> 32, static_cast<HWND>(peer.Pid()));
    // Class and title both match without regard to case.
    EXPECT_EQ(FindWindow("tapplication", "FINDER test"), found);
    EXPECT_EQ(FindWindow("TForm1", "Finder Test"), 0u);

    peer.WriteLine("title Renamed");
    ASSERT_EQ(peer.ReadLine(), "titled");
    // After the peer renames its window, the old title no longer finds it and the new one finds
    // the same handle.
    EXPECT_EQ(FindWindow("TApplication", "Finder Test"), 0u);
    EXPECT_EQ(FindWindow("TApplication", "Renamed"), found);

    peer.Kill(SIGKILL);
    // Once the peer is killed its window is no longer found.
    EXPECT_EQ(FindWindow("TApplication", "Renamed"), 0u);
}

TEST(WindowDirectory, WindowTextPrefixKeepsWholeCharacters)
{
    EXPECT_EQ(WindowTextPrefix("Olvex Payer", 127), "Olvex Payer");
    EXPECT_EQ(WindowTextPrefix(std::string(200, 'x'), 127), std::string(127, 'x'));
    // The limit counts characters, not bytes: two characters of this UTF-8 text are three bytes,
    // and a character is never cut in half.
    EXPECT_EQ(WindowTextPrefix("\xc3\xa9t\xc3\xa9", 2), "\xc3\xa9t");
    EXPECT_EQ(WindowTextPrefix("abc", 0), "");
}

TEST(CrossProcessPost, ArrivesInOrderPerSendingThread)
{
    PeerProcess peer({"window", "TTarget", "Post Target"});
    const HWND target = StartReady(peer);
    ASSERT_NE(target, 0u);
    constexpr int kPerThread = 100;
    // Each thread posts 100 messages with wParam 0 to 99 and lParam the negative of wParam.
    const auto send = [target](UINT msg) {
        for (int i = 0; i < kPerThread; ++i)
            EXPECT_TRUE(PostMessage(target, msg, static_cast<WPARAM>(i), -i));
    };
    const UINT one = RegisterWindowMessage("Peer Message 1");
    const UINT two = RegisterWindowMessage("Peer Message 2");
    std::thread first(send, one);
    std::thread second(send, two);
    first.join();
    second.join();
    // The next wParam expected for each message number, starting at 0 by default.
    std::map<unsigned, long long> next;
    for (int n = 0; n < 2 * kPerThread; ++n) {
        const auto line = peer.ReadLine();
        ASSERT_TRUE(line);
        unsigned msg = 0;
        unsigned long long wParam = 0;
        long long lParam = 0;
        ASSERT_EQ(std::sscanf(line->c_str(), "message %u %llu %lld", &msg, &wParam, &lParam), 3) << *line;
        // The two threads' messages may interleave freely, but within one message number the
        // wParams must arrive in the order they were posted.
        EXPECT_EQ(static_cast<long long>(wParam), next[msg]) << "message " << msg;
        EXPECT_EQ(lParam, -static_cast<long long>(wParam));
        ++next[msg];
    }
    // All 100 of each message arrived and none was doubled.
    EXPECT_EQ(next[one], kPerThread);
    EXPECT_EQ(next[two], kPerThread);
}

TEST(CrossProcessPost, ReachesAWindowOnlyWithTheMessagesItAccepts)
{
    PeerProcess peer({"window", "TTarget", "Choosy Target"});
    const HWND target = StartReady(peer);
    ASSERT_NE(target, 0u);
    const UINT accepted = RegisterWindowMessage("Peer Message 1");
    const UINT notAccepted = RegisterWindowMessage("Never Accepted");
    // Private messages (whose parameters could name objects of the process)
    // and registered ones the window did not accept are refused; without
    // waiting, the refusal is not seen by the sender, but nothing arrives.
    for (const UINT message : {WM_USER, WM_USER + 101, WM_TIMER, notAccepted}) {
        EXPECT_FALSE(PostMessage(target, message, 1, 2)) << message;
        EXPECT_TRUE(PostMessageNoWait(target, message, 1, 2)) << message;
    }
    // The next line the peer writes is this accepted message, so none of the refused ones reached
    // it.
    EXPECT_TRUE(PostMessageNoWait(target, accepted, 3, 4));
    EXPECT_EQ(peer.ReadLine(), "message " + std::to_string(accepted) + " 3 4");

    // Only registered numbers can be accepted, and only for a window here.
    const HWND own = CreateMessageWindow({});
    // Refused because WM_USER is not a registered number.
    EXPECT_FALSE(AcceptFromOtherProcesses(own, WM_USER));
    // Refused because the target window belongs to another process.
    EXPECT_FALSE(AcceptFromOtherProcesses(target, accepted));
    // Registers the name and accepts it for the window in one step, returning the same number
    // RegisterWindowMessage gave.
    EXPECT_EQ(AcceptRegisteredMessage(own, "Peer Message 1"), accepted);
    DestroyWindow(own);
    // Once the window is destroyed it can no longer accept anything.
    EXPECT_FALSE(AcceptFromOtherProcesses(own, accepted));
}

TEST(CrossProcessPost, FailsForAWindowThatIsGoneOrAProcessThatEnded)
{
    PeerProcess peer({"window", "TTarget", "Gone Target"});
    const HWND target = StartReady(peer);
    ASSERT_NE(target, 0u);
    const UINT message = RegisterWindowMessage("Peer Message 1");
    EXPECT_TRUE(PostMessage(target, message, 1, 2));
    EXPECT_EQ(peer.ReadLine(), "message " + std::to_string(message) + " 1 2");
    EXPECT_FALSE(PostMessage(target + 1000, message, 1, 2)); // a handle the peer never made

    // Destroys the window while the peer process keeps running, so the next post fails on the
    // window alone.
    peer.WriteLine("destroy");
    ASSERT_EQ(peer.ReadLine(), "destroyed");
    EXPECT_FALSE(PostMessage(target, message, 1, 2));
    peer.Kill(SIGKILL);
    EXPECT_FALSE(PostMessage(target, message, 1, 2));
    // Unlike a refused message, a process that has ended makes even the post without waiting fail.
    EXPECT_FALSE(PostMessageNoWait(target, message, 1, 2));
}

TEST(RegisterWindowMessage, GivesTheSameNumberForTheSameNameInEveryProcess)
{
    const UINT here = RegisterWindowMessage("WM_SendingData");
    // Registered numbers lie in 0xC000 to 0xFFFF.
    EXPECT_GE(here, 0xC000u);
    EXPECT_LE(here, 0xFFFFu);
    PeerProcess peer({"message", "WM_SendingData"});
    EXPECT_EQ(peer.ReadLine(), std::to_string(here));

    // A name registered first in another process gets the same number here, and it differs from
    // the first name's number.
    PeerProcess first({"message", "Registered Elsewhere First"});
    const auto there = first.ReadLine();
    EXPECT_EQ(there, std::to_string(RegisterWindowMessage("Registered Elsewhere First")));
    EXPECT_NE(there, std::to_string(here));
    // Names are compared without case: the lower-case spelling gives the same number.
    EXPECT_EQ(RegisterWindowMessage("wm_sendingdata"), here);
}

TEST(RegisterWindowMessage, RefusesNamesItCannotKeep)
{
    // 255 characters is the longest name accepted.
    EXPECT_NE(RegisterWindowMessage(std::string(255, 'n')), 0u);
    // An empty name, 256 characters, a line break or an embedded NUL all give 0.
    for (const std::string &name :
         {std::string(), std::string(256, 'n'), std::string("two\nlines"), std::string("nul\0", 4)})
        EXPECT_EQ(RegisterWindowMessage(name), 0u) << name;
}

TEST(RuntimeFolder, FallsBackToAPrivateFolderInTmpNamedWithTheUserId)
{
    const std::string base = "/tmp/olvex-" + std::to_string(::geteuid());
    // The peer reports the fallback folder under /tmp named with the effective user id.
    PeerProcess peer({"runtime-folder"}, {"XDG_RUNTIME_DIR"});
    EXPECT_EQ(peer.ReadLine(), base + "/olvex");
    struct stat info {};
    // lstat looks at the path itself, so a symbolic link in its place would show mode 0777 and
    // fail the check.
    ASSERT_EQ(::lstat(base.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(RuntimeFolder, RefusesAFolderOpenToOthers)
{
    char base[] = "/tmp/olvex-ipc-open-XXXXXX";
    ASSERT_NE(::mkdtemp(base), nullptr);
    const std::string folder = std::string(base) + "/olvex";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // The chmod sets 0755 exactly, whatever the umask did to mkdir's mode, leaving the folder open
    // to group and others.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    PeerProcess peer({"runtime-folder"}, {std::string("XDG_RUNTIME_DIR=") + base});
    // An empty line means the peer refused the folder.
    EXPECT_EQ(peer.ReadLine(), "");
    ::rmdir(folder.c_str());
    ::rmdir(base);
}

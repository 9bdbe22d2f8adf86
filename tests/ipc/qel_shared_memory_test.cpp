// The shared-memory channel: its block's lifetime across processes, names
// squatted by another user, the notification of the reader.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "ipc/qel_shared_memory.h"
#include "peer_process.h"
#include "platform/message_box.h"
#include "platform/named_objects.h"
#include "platform/registered_messages.h"

using olvex::ipc::TqelSharedMemory;
using namespace olvex::platform;

namespace {

// A fresh channel set up but not opened; 2312 is the block size most tests use and the peer also
// fills.
std::unique_ptr<TqelSharedMemory> Channel(const std::string &name, std::int32_t size = 2312)
{
    auto channel = std::make_unique<TqelSharedMemory>();
    channel->SetShareName(name);
    channel->SetSize(size);
    return channel;
}

bool AllBytesAre(const void *view, std::size_t size, unsigned char value)
{
    const auto *bytes = static_cast<const unsigned char *>(view);
    return std::all_of(bytes, bytes + size, [value](unsigned char b) { return b == value; });
}

// systemName is a shm_open name with its leading slash, so appending it to /dev/shm gives the file
// the system keeps for it.
bool ShmExists(const std::string &systemName)
{
    struct stat info {};
    return ::stat(("/dev/shm" + systemName).c_str(), &info) == 0;
}

// The permissions of the mapping that contains `address`, as /proc shows
// them ("rw-s", "r--s").
std::string MappingPermissions(const void *address)
{
    std::ifstream maps("/proc/self/maps");
    const auto wanted = reinterpret_cast<std::uintptr_t>(address);
    std::string line;
    while (std::getline(maps, line)) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        char permissions[5] = {};
        // %4s reads exactly the four permission letters, and permissions has room for them and a
        // terminator; a line counts only if its range holds the address.
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &start, &end, permissions) == 3 && wanted >= start && wanted < end)
            return permissions;
    }
    return {};
}

} // namespace

// A channel that was never opened has no mapping, so MapMemory gives null.
TEST(TqelSharedMemory, StartsWithTheDefaults)
{
    TqelSharedMemory channel;
    EXPECT_FALSE(channel.ReadOnly());
    EXPECT_EQ(channel.ShareName(), "");
    EXPECT_EQ(channel.TargetApplication(), "");
    EXPECT_EQ(channel.Size(), 0);
    EXPECT_FALSE(channel.MsgOutOnErr());
    EXPECT_EQ(channel.Timeout(), -1);
    EXPECT_EQ(channel.SendingDataMessage(), RegisterWindowMessage("WM_SendingData"));
    EXPECT_EQ(channel.RequestingDataMessage(), RegisterWindowMessage("WM_RequestingData"));
    EXPECT_EQ(channel.MapMemory(), nullptr);
}

// The first holder is a separate peer process whose view is filled with 0xAB, so a later all-zero
// view proves the block is new.
TEST(TqelSharedMemory, ASecondProcessIsRefusedUntilTheFirstDies)
{
    PeerProcess first({"memory", "qelSharedMemory1", "2312"});
    ASSERT_EQ(first.ReadLine(), "open 1");

    auto second = Channel("qelSharedMemory1");
    EXPECT_FALSE(second->OpenMemory());
    EXPECT_EQ(second->MapMemory(), nullptr) << "no mapping is held after a refused open";
    // The refused open let go of the block without removing it.
    EXPECT_FALSE(Channel("qelSharedMemory1")->OpenMemory());

    // SIGKILL leaves the peer no chance to release anything; the open below must still succeed
    // once the process is gone.
    first.Kill(SIGKILL);
    auto third = Channel("qelSharedMemory1");
    ASSERT_TRUE(third->OpenMemory());
    void *view = third->MapMemory();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(AllBytesAre(view, 2312, 0)) << "the block is made afresh, not the dead process's";
    EXPECT_TRUE(third->UnmapMemory(view));
}

// The refusal also holds between two channels of one process, and a repeated open of the same
// channel fails without dropping its mapping.
TEST(TqelSharedMemory, ASecondChannelInTheSameProcessIsRefusedToo)
{
    auto first = Channel("same-process");
    ASSERT_TRUE(first->OpenMemory());
    EXPECT_FALSE(Channel("same-process")->OpenMemory());
    EXPECT_FALSE(first->OpenMemory()) << "an open channel keeps its mapping";
    EXPECT_NE(first->MapMemory(), nullptr);
}

// Closing the handle alone leaves the block in place while the view stays mapped; unmapping that
// last view removes the shm name, so the name can be opened afresh.
TEST(TqelSharedMemory, TheBlockLivesWhileAHandleOrAViewDoes)
{
    const std::string systemName = NamedObjectSystemName(NamedObjectKind::FileMapping, "lifetime");
    auto channel = Channel("lifetime", 64);
    ASSERT_TRUE(channel->OpenMemory());
    auto *view = static_cast<unsigned char *>(channel->MapMemory());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(ShmExists(systemName));

    EXPECT_TRUE(channel->CloseMemory());
    EXPECT_FALSE(channel->UnmapMemory(view)) << "no mapping held";
    // Writing to the last byte of a 64-byte view checks that the memory is still mapped after
    // CloseMemory.
    view[63] = 7; // still mapped
    EXPECT_FALSE(Channel("lifetime", 64)->OpenMemory()) << "the view keeps the block alive";

    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_FALSE(ShmExists(systemName)) << "the last holder removes the name";
    EXPECT_TRUE(Channel("lifetime", 64)->OpenMemory());
}

// The 's' in both expected strings marks a shared mapping; only the write bit differs between the
// two modes.
TEST(TqelSharedMemory, MapsTheWholeBlockReadOnlyOrWritable)
{
    for (const bool readOnly : {false, true}) {
        auto channel = Channel(readOnly ? "read-only" : "writable", 4096);
        channel->SetReadOnly(readOnly);
        ASSERT_TRUE(channel->OpenMemory());
        void *view = channel->MapMemory();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(MappingPermissions(view), readOnly ? "r--s" : "rw-s");
        EXPECT_TRUE(channel->UnmapMemory(view));
        EXPECT_FALSE(channel->UnmapMemory(view)) << "no longer a view";
    }
}

// Zero and negative sizes must make the open fail and leave no view behind.
TEST(TqelSharedMemory, SizesThatCannotBeMappedFailTheOpen)
{
    for (const std::int32_t size : {0, -1}) {
        auto channel = Channel("bad-size", size);
        EXPECT_FALSE(channel->OpenMemory()) << size;
        EXPECT_EQ(channel->MapMemory(), nullptr);
    }
}

// Another user's object under our name is refused, never attached to and
// never removed.
struct Squatter {
    // Which of the two named objects (the block or its mutex) the squatter takes.
    NamedObjectKind kind;
    bool otherUser; // false: ours, but open to others
};

class SquattedName : public testing::TestWithParam<Squatter> {};

TEST_P(SquattedName, IsRefused)
{
    const Squatter squatter = GetParam();
    const std::string shareName = "squatted";
    // The mutex lives under the share name with "_SMMutex" appended, so squatting it means making
    // that name, not the share name.
    const std::string objectName = squatter.kind == NamedObjectKind::FileMapping ? shareName : shareName + "_SMMutex";
    const std::string systemName = NamedObjectSystemName(squatter.kind, objectName);
    ASSERT_FALSE(systemName.empty());

    // Creating an object under another user needs root, to switch the forked child to the user
    // nobody before its shm_open.
    if (squatter.otherUser) {
        if (::geteuid() != 0)
            GTEST_SKIP() << "making an object as another user needs root";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const uid_t nobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
                ::setresuid(nobody, nobody, nobody) != 0)
                ::_exit(3);
            // O_EXCL makes the child fail with 4 unless it really creates the object, so the
            // squatted object never predates the test.
            const int fd = ::shm_open(systemName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
            ::_exit(fd >= 0 && ::ftruncate(fd, 2312) == 0 ? 0 : 4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        // Exit code 3 means the child could not switch users, which skips the test instead of
        // failing it.
        if (WEXITSTATUS(status) == 3)
            GTEST_SKIP() << "cannot become the user nobody here";
        ASSERT_EQ(WEXITSTATUS(status), 0);
    } else {
        const int fd = ::shm_open(systemName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        // Mode 0644 is the other case: the object is ours, but others can read it.
        ASSERT_EQ(::fchmod(fd, 0644), 0);
        ASSERT_EQ(::ftruncate(fd, 2312), 0);
        ::close(fd);
    }

    // Recording message boxes lets the test check that the refused channel reports nothing to the
    // user.
    MessageBoxRecorder boxes;
    auto channel = Channel(shareName);
    channel->SetTargetApplication("RorUdi");
    channel->SetMsgOutOnErr(true);
    EXPECT_FALSE(channel->OpenMemory());
    EXPECT_EQ(channel->MapMemory(), nullptr);
    // Notifying after the refused open must not reach a reader; with the mutex squatted, no
    // warning box appears either.
    channel->NotifyTarget(10, 2312);
    if (squatter.kind == NamedObjectKind::Mutex) {
        EXPECT_TRUE(boxes.Boxes().empty()) << "without its mutex the channel notifies nobody";
    }
    EXPECT_TRUE(ShmExists(systemName)) << "the other object is left alone";
    ::shm_unlink(systemName.c_str());
}

INSTANTIATE_TEST_SUITE_P(Cases, SquattedName,
                         testing::Values(Squatter{NamedObjectKind::FileMapping, true},
                                         Squatter{NamedObjectKind::Mutex, true},
                                         Squatter{NamedObjectKind::FileMapping, false}),
                         [](const testing::TestParamInfo<Squatter> &info) {
                             // Names each case by object kind and owner, for example
                             // MappingOfAnotherUser.
                             return std::string(info.param.kind == NamedObjectKind::FileMapping ? "Mapping" : "Mutex") +
                                 (info.param.otherUser ? "OfAnotherUser" : "OpenToOthers");
                         });

// The reader is a peer window of class TApplication titled RorUdi, which takes the WM_SendingData
// message from other processes.
TEST(TqelSharedMemory, NotifyTargetPostsSendingDataToTheReadersApplicationWindow)
{
    PeerProcess reader({"window", "TApplication", "RorUdi"});
    // The peer's first line is "ready" and a hex handle; only the prefix is checked.
    ASSERT_EQ(reader.ReadLine().value_or("").rfind("ready", 0), 0u);

    auto channel = Channel("notify");
    channel->SetTargetApplication("RorUdi");
    ASSERT_TRUE(channel->OpenMemory());
    channel->NotifyTarget(10, 2312);
    // The two NotifyTarget arguments arrive unchanged as the message's WPARAM and LPARAM.
    EXPECT_EQ(reader.ReadLine(), "message " + std::to_string(RegisterWindowMessage("WM_SendingData")) + " 10 2312");
}

struct MissingReader {
    const char *name;
    // Arguments for a window that must not count as the reader, for example one of another class
    // or with a title longer than RorUdi.
    std::vector<std::string> otherWindow; // peer arguments; empty: none
};

class NotifyWithoutReader : public testing::TestWithParam<MissingReader> {};

TEST_P(NotifyWithoutReader, WarnsOnlyWithMsgOutOnErr)
{
    std::unique_ptr<PeerProcess> other;
    if (!GetParam().otherWindow.empty()) {
        other = std::make_unique<PeerProcess>(GetParam().otherWindow);
        ASSERT_EQ(other->ReadLine().value_or("").rfind("ready", 0), 0u);
    }
    MessageBoxRecorder boxes;
    auto channel = Channel("warning");
    channel->SetTargetApplication("RorUdi");
    ASSERT_TRUE(channel->OpenMemory());

    // Without MsgOutOnErr a missing reader stays silent; the same call then warns once the flag is
    // set.
    channel->NotifyTarget(10, 2312);
    EXPECT_TRUE(boxes.Boxes().empty());

    channel->SetMsgOutOnErr(true);
    channel->NotifyTarget(10, 2312);
    const auto shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Warning...");
    EXPECT_EQ(shown[0].text,
              "The application : [RorUdi] is not active on your system.\nThe notification message has not been sent.");
    // MB_TYPEMASK keeps only the button set of the flags, so the check asks for a single OK
    // button.
    EXPECT_EQ(shown[0].flags & MB_TYPEMASK, MB_OK);

    // An empty target application makes NotifyTarget do nothing, so the count of boxes stays at
    // one.
    channel->SetTargetApplication("");
    channel->NotifyTarget(10, 2312);
    EXPECT_EQ(boxes.Boxes().size(), 1u) << "an empty target does nothing";
}

INSTANTIATE_TEST_SUITE_P(Cases, NotifyWithoutReader,
                         testing::Values(MissingReader{"NoWindow", {}},
                                         MissingReader{"WindowOfAnotherClass", {"window", "TForm1", "RorUdi"}},
                                         MissingReader{"LongerTitle", {"app", "RorUdi 2"}}),
                         [](const testing::TestParamInfo<MissingReader> &info) {
                             return std::string(info.param.name);
                         });

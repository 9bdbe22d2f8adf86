#include "platform/window_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <mutex>

#include "platform/process_mailbox.h"
#include "platform/runtime_folder.h"

namespace olvex::platform {

namespace {

using detail::UniqueFd;

// Bounds on what an entry holds, so that a damaged entry cannot make a
// reader allocate without limit.
constexpr std::size_t kClassNameLimit = 256;
constexpr std::size_t kTitleLimit = 32 * 1024;
constexpr std::size_t kRecordLimit = kClassNameLimit + kTitleLimit + 64;

// An entry file is named "<sequence>-<handle>", both in 16 hex digits; the
// sequence number, drawn from the counter in the directory's lock file,
// orders the entries by the time they were entered.
struct EntryName {
    std::uint64_t sequence = 0;
    HWND handle = 0;
    std::string name;
};

// A window of this process, entered in the directory.
struct Entered {
    std::uint64_t sequence = 0;
    std::string name;
    std::string className;
    HWND owner = 0;
    UniqueFd lock; // the entry file, flock'ed exclusively while entered
};

std::mutex enteredMutex;
std::map<HWND, Entered> entered;       // guarded by enteredMutex
std::uint64_t applicationSequence = 0; // guarded by enteredMutex; 0: none entered yet

std::string DirectoryPath()
{
    const std::string folder = RuntimeFolder();
    if (folder.empty())
        return {};
    const std::string directory = folder + "/windows";
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return directory;
}

std::string LockPath() { return RuntimeFolder() + "/windows.lock"; }

std::string MakeEntryName(std::uint64_t sequence, HWND handle)
{
    char name[40];
    std::snprintf(name, sizeof name, "%016" PRIx64 "-%016" PRIx64, sequence, static_cast<std::uint64_t>(handle));
    return name;
}

bool ParseEntryName(const char *name, EntryName &entry)
{
    std::uint64_t sequence = 0;
    std::uint64_t handle = 0;
    int length = 0;
    if (std::sscanf(name, "%16" SCNx64 "-%16" SCNx64 "%n", &sequence, &handle, &length) != 2 || length != 33 ||
        name[length] != '\0')
        return false;
    entry = {sequence, static_cast<HWND>(handle), name};
    return true;
}

std::string UpToNul(const std::string &text, std::size_t limit)
{
    return text.substr(0, std::min(text.find('\0'), limit));
}

// "<class>\0<title>\0<owner in hex>"
std::string MakeRecord(const std::string &className, const std::string &title, HWND owner)
{
    char ownerText[20];
    std::snprintf(ownerText, sizeof ownerText, "%" PRIx64, static_cast<std::uint64_t>(owner));
    std::string record = UpToNul(className, kClassNameLimit);
    record += '\0';
    record += UpToNul(title, kTitleLimit);
    record += '\0';
    record += ownerText;
    return record;
}

bool ParseRecord(const std::string &record, TopLevelWindow &window)
{
    const std::size_t classEnd = record.find('\0');
    if (classEnd == std::string::npos)
        return false;
    const std::size_t titleEnd = record.find('\0', classEnd + 1);
    if (titleEnd == std::string::npos)
        return false;
    const std::string ownerText = record.substr(titleEnd + 1);
    std::uint64_t owner = 0;
    int length = 0;
    if (ownerText.empty() || std::sscanf(ownerText.c_str(), "%16" SCNx64 "%n", &owner, &length) != 1 ||
        static_cast<std::size_t>(length) != ownerText.size())
        return false;
    window.className = record.substr(0, classEnd);
    window.title = record.substr(classEnd + 1, titleEnd - classEnd - 1);
    window.owner = static_cast<HWND>(owner);
    return true;
}

// Puts `record` in place under `name`, already locked, and returns the open
// locked file: readers never see an entry half written or not yet locked.
// Called with the directory lock held.
UniqueFd Publish(const std::string &directory, const std::string &name, const std::string &record)
{
    const std::string draft = directory + "/.draft-" + name;
    ::unlink(draft.c_str()); // a leftover of an ended process of our pid
    UniqueFd file(::open(draft.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!file)
        return {};
    const std::string path = directory + "/" + name;
    if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0 || !detail::WriteAll(file.Get(), record, 0) ||
        ::rename(draft.c_str(), path.c_str()) != 0) {
        ::unlink(draft.c_str());
        return {};
    }
    return file;
}

// True when nobody holds the lock of the open entry file any more: its
// process has ended. The shared lock taken to find out goes with `probe`.
bool Unlocked(const UniqueFd &probe) { return ::flock(probe.Get(), LOCK_SH | LOCK_NB) == 0; }

// Removes the entries of ended processes. Called with the directory lock
// held, which every publication also holds, so no entry is being replaced
// meanwhile.
void RemoveEndedEntries(const std::string &directory)
{
    DIR *listing = ::opendir(directory.c_str());
    if (listing == nullptr)
        return;
    while (const dirent *item = ::readdir(listing)) {
        const std::string name = item->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = directory + "/" + name;
        const UniqueFd probe(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (probe && Unlocked(probe))
            ::unlink(path.c_str());
    }
    ::closedir(listing);
}

// Reads the entry at `path` when its process lives.
bool ReadLiveEntry(const std::string &path, TopLevelWindow &window)
{
    // A title change replaces the file under the same name; a reader that
    // opened the replaced file finds it unlocked and looks again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (!file)
            return false;
        if (!Unlocked(file)) {
            std::string record;
            return detail::ReadSmallFile(file.Get(), kRecordLimit, record) && ParseRecord(record, window);
        }
        struct stat opened {};
        struct stat named {};
        if (::fstat(file.Get(), &opened) != 0 || ::stat(path.c_str(), &named) != 0 || opened.st_ino == named.st_ino)
            return false;
    }
    return false;
}

// The live entries, newest first; with `walkLimit` only those entered up to
// this process's application window.
std::vector<TopLevelWindow> ReadEntries(bool walkLimit)
{
    const std::string directory = DirectoryPath();
    if (directory.empty())
        return {};
    std::uint64_t limit = 0;
    if (walkLimit) {
        std::lock_guard lock(enteredMutex);
        limit = applicationSequence;
    }
    std::vector<EntryName> names;
    if (DIR *listing = ::opendir(directory.c_str())) {
        while (const dirent *item = ::readdir(listing)) {
            EntryName entry;
            if (ParseEntryName(item->d_name, entry) && (limit == 0 || entry.sequence <= limit))
                names.push_back(std::move(entry));
        }
        ::closedir(listing);
    }
    std::sort(names.begin(), names.end(),
              [](const EntryName &a, const EntryName &b) { return a.sequence > b.sequence; });
    std::vector<TopLevelWindow> windows;
    for (const EntryName &entry : names) {
        TopLevelWindow window;
        if (ReadLiveEntry(directory + "/" + entry.name, window)) {
            window.handle = entry.handle;
            windows.push_back(std::move(window));
        }
    }
    return windows;
}

bool Register(HWND window, const std::string &className, const std::string &title, HWND owner, bool application)
{
    if (window == 0)
        return false;
    // Best effort: without a mailbox the window is still seen, only posts to
    // it fail.
    detail::OpenMailbox();
    const std::string directory = DirectoryPath();
    if (directory.empty())
        return false;
    std::lock_guard processLock(enteredMutex);
    if (entered.count(window) != 0)
        return false;
    const detail::FolderLock directoryLock(LockPath());
    if (!directoryLock)
        return false;
    RemoveEndedEntries(directory);
    std::string counter;
    if (!detail::ReadSmallFile(directoryLock.Fd(), 8, counter))
        return false;
    std::uint64_t sequence = 0;
    for (std::size_t i = 0; i < counter.size(); ++i)
        sequence |= static_cast<std::uint64_t>(static_cast<unsigned char>(counter[i])) << (8 * i);
    ++sequence;
    std::string next(8, '\0');
    for (std::size_t i = 0; i < next.size(); ++i)
        next[i] = static_cast<char>(sequence >> (8 * i));
    if (!detail::WriteAll(directoryLock.Fd(), next, 0))
        return false;
    Entered entry{sequence, MakeEntryName(sequence, window), className, owner, {}};
    entry.lock = Publish(directory, entry.name, MakeRecord(className, title, owner));
    if (!entry.lock)
        return false;
    entered.emplace(window, std::move(entry));
    if (application && applicationSequence == 0)
        applicationSequence = sequence;
    return true;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive) == 0;
}

} // namespace

bool RegisterApplicationWindow(HWND window, const std::string &title)
{
    return Register(window, std::string(kApplicationWindowClass), title, 0, true);
}

bool RegisterTopLevelWindow(HWND window, const std::string &className, const std::string &title, HWND owner)
{
    return Register(window, className, title, owner, false);
}

bool SetTopLevelWindowText(HWND window, const std::string &title)
{
    std::lock_guard processLock(enteredMutex);
    const auto found = entered.find(window);
    if (found == entered.end())
        return false;
    const std::string directory = DirectoryPath();
    if (directory.empty())
        return false;
    Entered &entry = found->second;
    const detail::FolderLock directoryLock(LockPath());
    if (!directoryLock)
        return false;
    UniqueFd replacement = Publish(directory, entry.name, MakeRecord(entry.className, title, entry.owner));
    if (!replacement)
        return false;
    entry.lock = std::move(replacement);
    return true;
}

void UnregisterTopLevelWindow(HWND window)
{
    std::lock_guard processLock(enteredMutex);
    const auto found = entered.find(window);
    if (found == entered.end())
        return;
    if (const std::string directory = DirectoryPath(); !directory.empty())
        ::unlink((directory + "/" + found->second.name).c_str());
    entered.erase(found);
}

std::vector<TopLevelWindow> EnumTopLevelWindows() { return ReadEntries(true); }

HWND FindWindow(std::string_view className, std::string_view title)
{
    for (const TopLevelWindow &window : ReadEntries(false)) {
        if (EqualsIgnoringCase(window.className, className) && EqualsIgnoringCase(window.title, title))
            return window.handle;
    }
    return 0;
}

std::string WindowTextPrefix(std::string_view title, std::size_t maxChars)
{
    std::size_t characters = 0;
    std::size_t end = 0;
    for (; end < title.size(); ++end) {
        const bool startsCharacter = (static_cast<unsigned char>(title[end]) & 0xC0) != 0x80;
        if (startsCharacter && characters++ == maxChars)
            break;
    }
    return std::string(title.substr(0, end));
}

} // namespace olvex::platform

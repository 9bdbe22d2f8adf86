/*
 * Finds the user's private runtime folder once per process and supplies the file tools the
 * cross-process code builds on: an owning descriptor, an exclusive flock held for an object's
 * lifetime, and whole-file reads and writes at explicit offsets that retry interrupted calls.
 */
#include "platform/runtime_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace olvex::platform {

namespace {

// A folder we may keep private things in: a real folder (not a link to one),
// ours, and closed to group and others.
bool IsPrivateFolder(const std::string &path)
{
    struct stat info {};
    // lstat, so a symbolic link to a folder fails the check; mode & 077 must be zero, leaving no
    // permission bit for group or others.
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
        (info.st_mode & 077) == 0;
}

bool MakePrivateFolder(const std::string &path)
{
    // An existing folder passes only the same check, so one made beforehand by another user is
    // refused; the 0700 mode can only lose bits to the umask, never gain them.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return IsPrivateFolder(path);
}

std::string FindRuntimeFolder()
{
    std::string base;
    const char *xdg = std::getenv("XDG_RUNTIME_DIR");
    // Only an absolute XDG_RUNTIME_DIR is used; otherwise uid 1000, for one, gets /tmp/olvex-1000
    // and then /tmp/olvex-1000/olvex.
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        base = "/tmp/olvex-" + std::to_string(::geteuid());
        if (!MakePrivateFolder(base))
            return {};
    }
    const std::string folder = base + "/olvex";
    return MakePrivateFolder(folder) ? folder : std::string();
}

} // namespace

std::string RuntimeFolder()
{
    // Never destroyed: handles closed by static destructors at exit still
    // need the folder.
    static const std::string *const folder = new std::string(FindRuntimeFolder());
    return *folder;
}

namespace detail {

UniqueFd &UniqueFd::operator=(UniqueFd &&other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.Release();
    }
    return *this;
}

UniqueFd::~UniqueFd()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int UniqueFd::Release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

FolderLock::FolderLock(const std::string &path)
{
    // O_NOFOLLOW refuses a symbolic link planted under the lock file's name.
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd)
        return;
    int locked;
    do {
        locked = ::flock(fd.Get(), LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    // When flock fails, fd closes on leaving scope and fd_ stays empty, so the object tests false.
    if (locked == 0)
        fd_ = std::move(fd);
}

bool ReadSmallFile(int fd, std::size_t limit, std::string &content)
{
    content.clear();
    char buffer[4096];
    long offset = 0;
    while (content.size() < limit) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(got));
        offset += got;
    }
    // Reads come in 4096-byte blocks, so with a limit of 5000 two reads may gather 8192 bytes
    // before this cut.
    if (content.size() > limit)
        content.resize(limit);
    return true;
}

bool WriteAll(int fd, const std::string &data, long offset)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t wrote = ::pwrite(fd, data.data() + done, data.size() - done, offset + static_cast<long>(done));
        if (wrote < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure so the loop cannot spin.
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

} // namespace detail

} // namespace olvex::platform

/*
 * Saves a file by writing a uniquely named temporary beside it, copying the old file's mode,
 * syncing it, renaming it over the target and syncing the folder; any failure before the rename
 * removes the temporary and returns the errno. SaveFileSafely turns that error into
 * FileCreateError, and ResolveFileNameCase finds an existing entry whose name differs only in
 * ASCII case.
 */
#include "platform/safe_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/ascii_case.h"
#include "platform/errors.h"

namespace olvex::platform {

namespace {

struct PathParts {
    std::string folder; // "." for a bare name
    std::string name;
};

PathParts SplitPath(const std::string &path)
{
    const auto slash = path.rfind('/');
    // "state.ini" gives "." and "state.ini"; "/x" gives "/" and "x"; "/a/b" gives "/a" and "b".
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Writes every byte, resuming after short writes and interruptions.
bool WriteAll(int fd, std::string_view contents)
{
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A temporary file beside the target, unique to this process and call.
int CreateTemporary(const PathParts &parts, std::string &tempPath)
{
    static std::atomic<unsigned> counter{0};
    for (;;) {
        // With pid 1234, "/a/b.ini" first tries "/a/.b.ini.tmp.1234.0"; the shared atomic counter
        // keeps threads apart, and O_EXCL skips a name left by an earlier process with the same
        // pid.
        tempPath = (parts.folder == "/" ? "/" : parts.folder + "/") + "." + parts.name + ".tmp." +
            std::to_string(::getpid()) + "." + std::to_string(counter++);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
}

// Makes the rename itself durable. File systems that cannot sync a folder
// report EINVAL; the data is in place then and nothing more can be done.
bool SyncFolder(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    // errno is kept across close so the caller reports the fsync failure.
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

} // namespace

std::error_code TrySaveFileSafely(const std::string &path, std::string_view contents) noexcept
{
    const PathParts parts = SplitPath(path);
    std::string tempPath;
    const int fd = CreateTemporary(parts, tempPath);
    if (fd < 0)
        return {errno, std::system_category()};

    struct stat old {};
    bool ok = WriteAll(fd, contents);
    // Only an existing target lends its mode, setuid and sticky bits included; a new file keeps
    // the 0666 less umask it was created with.
    if (ok && ::stat(path.c_str(), &old) == 0)
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    ok = ok && ::fsync(fd) == 0;
    // The errno of the first failing step; close and rename replace it only when they fail after
    // every earlier step succeeded.
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(tempPath.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(tempPath.c_str());
        return {error, std::system_category()};
    }
    if (!SyncFolder(parts.folder))
        return {errno, std::system_category()};
    return {};
}

void SaveFileSafely(const std::string &path, std::string_view contents)
{
    if (const std::error_code error = TrySaveFileSafely(path, contents))
        throw FileCreateError("Cannot create file \"" + path + "\". " + error.message());
}

std::string ResolveFileNameCase(const std::string &path)
{
    struct stat info {};
    // lstat, so an existing name, even a dangling link, comes back unchanged.
    if (::lstat(path.c_str(), &info) == 0)
        return path;
    const PathParts parts = SplitPath(path);
    DIR *dir = ::opendir(parts.folder.c_str());
    if (!dir)
        return path;
    std::string resolved = path;
    while (const dirent *entry = ::readdir(dir)) {
        // The first match in directory order wins; with none, the path stays as given.
        if (EqualsIgnoringAsciiCase(entry->d_name, parts.name)) {
            resolved = (parts.folder == "/" ? "/" : parts.folder + "/") + entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return resolved;
}

} // namespace olvex::platform

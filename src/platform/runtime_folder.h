// The user's runtime folder: where the processes of one user meet (the window
// directory, the mailboxes of cross-process posting, the registered message
// table, the lock of the named objects). It stands for the Windows session:
// what lives there is shared by the user's processes of one desktop session
// and by nobody else.
#pragma once

#include <string>

namespace olvex::platform {

// "<base>/olvex", created with mode 0700 when missing, where <base> is
// $XDG_RUNTIME_DIR, or /tmp/olvex-<uid> (made 0700) when that is unset.
// Empty when no safe folder can be had: a folder that is not a real folder,
// is owned by another user or is open to others is refused, never used.
// Decided once per process, at the first call.
// Thread: any.
std::string RuntimeFolder();

namespace detail {

// An open file descriptor closed by the destructor.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd &&other) noexcept : fd_(other.Release()) {}
    UniqueFd &operator=(UniqueFd &&other) noexcept;
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    ~UniqueFd();

    int Get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int Release();

private:
    int fd_ = -1;
};

// Holds an exclusive flock on a lock file in the runtime folder (created
// with mode 0600 when missing) for its lifetime. Processes of the user take
// it around changes that must be seen whole by the others; the kernel drops
// it when a holder dies.
class FolderLock {
public:
    explicit FolderLock(const std::string &path);
    // Whether the lock is held (false when the file could not be opened).
    explicit operator bool() const { return static_cast<bool>(fd_); }
    int Fd() const { return fd_.Get(); }

private:
    UniqueFd fd_;
};

// Reads the whole of a small file, at most `limit` bytes, from its start.
// False on a read error.
bool ReadSmallFile(int fd, std::size_t limit, std::string &content);

// Writes all of `data` at `offset`. False on a write error.
bool WriteAll(int fd, const std::string &data, long offset);

} // namespace detail

} // namespace olvex::platform

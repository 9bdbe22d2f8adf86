// Named file mappings (shared memory) and named mutexes with the lifetime
// Windows gives them, shared by the user's processes of one session.
//
// An object lives while any process holds a handle to it (or a view of a
// mapping): every holder keeps a shared flock on it, which the kernel drops
// when the holder dies. So a process killed outright leaves nothing that
// blocks the name: the next creator finds the object unheld and makes it
// afresh. Creating a name that a live object has opens that object and
// reports that it already existed.
//
// Names are private to the user: the system name holds the user id and the
// session (the runtime folder), objects are created exclusively with mode
// 0600, and an object found under our name that another user owns, or that
// is open to others, is refused, never attached to. An empty name makes an
// object nobody else can open.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace olvex::platform {

namespace detail {
class NamedObject;
}

enum class NamedObjectKind { FileMapping, Mutex };

// The POSIX shared-memory name of an object (for shm_open):
// "/olvex-<uid>-<session>-<m|x>-<name>", the name's bytes other than letters,
// digits, ".", "_" and "-" written as %XX. Empty when the runtime folder
// cannot be used. Thread: any.
std::string NamedObjectSystemName(NamedObjectKind kind, std::string_view name);

// A handle to a file mapping backed by memory (CreateFileMapping on the
// paging file). Destroying it closes the handle.
class FileMapping {
public:
    // Creates the mapping `name` of `size` bytes, zero-filled, or opens the
    // live mapping of that name (`alreadyExists` true; it keeps its own
    // size). Null when `size` is 0, the name is too long, the name is held by
    // an object that is not ours or is open to others, or the system refuses.
    // Thread: any.
    static std::unique_ptr<FileMapping> Create(std::string_view name, std::uint32_t size, bool &alreadyExists);

    ~FileMapping();
    FileMapping(const FileMapping &) = delete;
    FileMapping &operator=(const FileMapping &) = delete;

    std::uint32_t Size() const;

    // Maps the first `bytes` bytes (MapViewOfFile): writable, or read-only
    // when `readOnly`. The view keeps the mapping alive after the handle is
    // closed, until UnmapViewOfFile. Null when `bytes` is 0 or larger than
    // the mapping, or the system refuses. Thread: any.
    void *MapView(bool readOnly, std::uint32_t bytes);

private:
    explicit FileMapping(std::shared_ptr<detail::NamedObject> object);
    std::shared_ptr<detail::NamedObject> object_;
};

// Unmaps a view made by FileMapping::MapView. False when `address` is not the
// start of such a view. Thread: any.
bool UnmapViewOfFile(void *address);

// A handle to a named mutex (CreateMutex, not initially owned). Only its name
// and lifetime are provided: nothing in the player waits on the mutex that
// accompanies a shared block, so taking and releasing it are not offered.
class NamedMutex {
public:
    // Creates the mutex `name` or opens the live one (`alreadyExists` true).
    // Null on the refusals of FileMapping::Create. Thread: any.
    static std::unique_ptr<NamedMutex> Create(std::string_view name, bool &alreadyExists);

    ~NamedMutex();
    NamedMutex(const NamedMutex &) = delete;
    NamedMutex &operator=(const NamedMutex &) = delete;

private:
    explicit NamedMutex(std::shared_ptr<detail::NamedObject> object);
    std::shared_ptr<detail::NamedObject> object_;
};

} // namespace olvex::platform

#include "platform/named_objects.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <map>
#include <mutex>

#include "platform/runtime_folder.h"

namespace olvex::platform {

namespace detail {

// One open handle: a descriptor of the object holding a shared flock.
class NamedObject {
public:
    NamedObject(UniqueFd fd, std::string systemName, std::uint32_t size)
        : fd_(std::move(fd)), systemName_(std::move(systemName)), size_(size)
    {
    }

    // The last holder removes the name, as Windows destroys an object when
    // its last handle closes. All changes of the names' locks happen under
    // the namespace lock, so the test of being the last holder cannot race
    // with another process opening the object.
    ~NamedObject();

    int Fd() const { return fd_.Get(); }
    std::uint32_t Size() const { return size_; }

private:
    UniqueFd fd_;
    std::string systemName_; // empty for an unnamed object
    std::uint32_t size_;
};

} // namespace detail

namespace {

using detail::NamedObject;
using detail::UniqueFd;

std::string NamespaceLockPath() { return RuntimeFolder() + "/objects.lock"; }

std::string Escape(std::string_view name)
{
    std::string escaped;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || c == '.' ||
            c == '_' || c == '-') {
            escaped += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            escaped += hex;
        }
    }
    return escaped;
}

// Ours and closed to everyone else, as we create every object.
bool IsPrivateObject(int fd, struct stat &info)
{
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

std::shared_ptr<NamedObject> CreateUnnamed(std::uint32_t size)
{
    UniqueFd fd(::memfd_create("olvex-object", MFD_CLOEXEC));
    if (!fd || ::ftruncate(fd.Get(), size) != 0)
        return nullptr;
    return std::make_shared<NamedObject>(std::move(fd), std::string(), size);
}

// Makes the object afresh. Null with errno EEXIST when the name is taken.
std::shared_ptr<NamedObject> CreateNew(const std::string &systemName, std::uint32_t size)
{
    UniqueFd fd(::shm_open(systemName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600));
    if (!fd)
        return nullptr;
    // The umask may have narrowed the mode; it must be exactly 0600.
    if (::fchmod(fd.Get(), 0600) != 0 || ::ftruncate(fd.Get(), size) != 0 ||
        ::flock(fd.Get(), LOCK_SH | LOCK_NB) != 0) {
        ::shm_unlink(systemName.c_str());
        errno = EIO;
        return nullptr;
    }
    return std::make_shared<NamedObject>(std::move(fd), systemName, size);
}

enum class Found { Live, Removed, Refused };

// Looks at the object that holds the name: a live one of ours is opened into
// `object`; one that nobody holds any more is removed.
Found OpenExisting(const std::string &systemName, std::shared_ptr<NamedObject> &object)
{
    UniqueFd fd(::shm_open(systemName.c_str(), O_RDWR, 0));
    if (!fd)
        return errno == ENOENT ? Found::Removed : Found::Refused;
    struct stat info {};
    if (!IsPrivateObject(fd.Get(), info))
        return Found::Refused;
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0) {
        // Left behind by processes that have all ended.
        ::shm_unlink(systemName.c_str());
        return Found::Removed;
    }
    if (::flock(fd.Get(), LOCK_SH) != 0 || info.st_size > static_cast<off_t>(UINT32_MAX))
        return Found::Refused;
    object = std::make_shared<NamedObject>(std::move(fd), systemName, static_cast<std::uint32_t>(info.st_size));
    return Found::Live;
}

std::shared_ptr<NamedObject> OpenObject(NamedObjectKind kind, std::string_view name, std::uint32_t size,
                                        bool &alreadyExists)
{
    alreadyExists = false;
    if (name.empty())
        return CreateUnnamed(size);
    const std::string systemName = NamedObjectSystemName(kind, name);
    if (systemName.empty() || systemName.size() > NAME_MAX)
        return nullptr;
    const detail::FolderLock namespaceLock(NamespaceLockPath());
    if (!namespaceLock)
        return nullptr;
    // Twice at most: a leftover of ended processes is removed once, and
    // nobody else can create the name meanwhile (we hold the namespace lock).
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (auto created = CreateNew(systemName, size))
            return created;
        if (errno != EEXIST)
            return nullptr;
        std::shared_ptr<NamedObject> existing;
        switch (OpenExisting(systemName, existing)) {
        case Found::Live:
            alreadyExists = true;
            return existing;
        case Found::Refused:
            return nullptr;
        case Found::Removed:
            break;
        }
    }
    return nullptr;
}

struct View {
    std::size_t length = 0;
    std::shared_ptr<NamedObject> object;
};

std::mutex viewsMutex;
std::map<void *, View> views; // guarded by viewsMutex

} // namespace

detail::NamedObject::~NamedObject()
{
    if (systemName_.empty())
        return;
    const FolderLock namespaceLock(NamespaceLockPath());
    if (namespaceLock && ::flock(fd_.Get(), LOCK_EX | LOCK_NB) == 0)
        ::shm_unlink(systemName_.c_str());
}

std::string NamedObjectSystemName(NamedObjectKind kind, std::string_view name)
{
    const std::string folder = RuntimeFolder();
    struct stat session {};
    if (folder.empty() || ::stat(folder.c_str(), &session) != 0)
        return {};
    char prefix[80];
    std::snprintf(prefix, sizeof prefix, "/olvex-%u-%llx-%c-", static_cast<unsigned>(::geteuid()),
                  static_cast<unsigned long long>(session.st_ino), kind == NamedObjectKind::FileMapping ? 'm' : 'x');
    return prefix + Escape(name);
}

FileMapping::FileMapping(std::shared_ptr<detail::NamedObject> object) : object_(std::move(object)) {}

FileMapping::~FileMapping() = default;

std::unique_ptr<FileMapping> FileMapping::Create(std::string_view name, std::uint32_t size, bool &alreadyExists)
{
    alreadyExists = false;
    if (size == 0)
        return nullptr;
    auto object = OpenObject(NamedObjectKind::FileMapping, name, size, alreadyExists);
    return object ? std::unique_ptr<FileMapping>(new FileMapping(std::move(object))) : nullptr;
}

std::uint32_t FileMapping::Size() const { return object_->Size(); }

void *FileMapping::MapView(bool readOnly, std::uint32_t bytes)
{
    if (bytes == 0 || bytes > object_->Size())
        return nullptr;
    const int protection = readOnly ? PROT_READ : PROT_READ | PROT_WRITE;
    void *address = ::mmap(nullptr, bytes, protection, MAP_SHARED, object_->Fd(), 0);
    if (address == MAP_FAILED)
        return nullptr;
    std::lock_guard lock(viewsMutex);
    views[address] = {bytes, object_};
    return address;
}

bool UnmapViewOfFile(void *address)
{
    View view;
    {
        std::lock_guard lock(viewsMutex);
        const auto found = views.find(address);
        if (found == views.end())
            return false;
        view = std::move(found->second);
        views.erase(found);
    }
    ::munmap(address, view.length);
    return true; // `view` lets go of the object here, outside the lock
}

NamedMutex::NamedMutex(std::shared_ptr<detail::NamedObject> object) : object_(std::move(object)) {}

NamedMutex::~NamedMutex() = default;

std::unique_ptr<NamedMutex> NamedMutex::Create(std::string_view name, bool &alreadyExists)
{
    auto object = OpenObject(NamedObjectKind::Mutex, name, 0, alreadyExists);
    return object ? std::unique_ptr<NamedMutex>(new NamedMutex(std::move(object))) : nullptr;
}

} // namespace olvex::platform

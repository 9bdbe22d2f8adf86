/*
 * Wraps dlopen, dlsym and dlclose in a move-only owner of one library handle, keeping a readable
 * message for the last failed Open or Resolve. A move leaves the source's handle null, so only one
 * object ever closes a given handle.
 */
#include "platform/dynamic_library.h"

#include <dlfcn.h>

#include <utility>

namespace olvex::platform {

DynamicLibrary::~DynamicLibrary() { Close(); }

DynamicLibrary::DynamicLibrary(DynamicLibrary &&other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), error_(std::move(other.error_))
{
}

DynamicLibrary &DynamicLibrary::operator=(DynamicLibrary &&other) noexcept
{
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, nullptr);
        error_ = std::move(other.error_);
    }
    return *this;
}

bool DynamicLibrary::Open(const std::string &path)
{
    Close();
    // A path without "/" would make dlopen search the system folders; the
    // player always means a file it names.
    const std::string name = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOW makes unresolved symbols fail the open itself rather than a later call; RTLD_LOCAL
    // keeps this library's symbols out of the lookup for libraries loaded later.
    handle_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char *reason = dlerror();
        error_ = "Cannot load library \"" + path + "\": " + (reason ? reason : "unknown error");
        return false;
    }
    error_.clear();
    return true;
}

void *DynamicLibrary::Resolve(const char *name)
{
    if (!handle_) {
        error_ = std::string("Cannot resolve \"") + name + "\": no library is open";
        return nullptr;
    }
    // Clears any earlier error, so that a null from dlsym with no new error means the symbol's
    // value really is null.
    dlerror();
    void *symbol = dlsym(handle_, name);
    if (!symbol) {
        const char *reason = dlerror();
        error_ = std::string("Cannot resolve \"") + name + "\": " + (reason ? reason : "the symbol is null");
        return nullptr;
    }
    error_.clear();
    return symbol;
}

void DynamicLibrary::Close()
{
    if (handle_) {
        // Only the handle is reset; error_ keeps the last message.
        dlclose(handle_);
        handle_ = nullptr;
    }
}

} // namespace olvex::platform

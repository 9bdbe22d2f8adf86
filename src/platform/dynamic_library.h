// Dynamic libraries (DLLs on Windows): shared objects opened by path and
// resolved by name.
#pragma once

#include <string>

namespace olvex::platform {

// Thread: one object is used by one thread at a time; different objects may
// be opened and closed from any threads.
class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary(); // closes
    DynamicLibrary(DynamicLibrary &&other) noexcept;
    DynamicLibrary &operator=(DynamicLibrary &&other) noexcept;
    DynamicLibrary(const DynamicLibrary &) = delete;
    DynamicLibrary &operator=(const DynamicLibrary &) = delete;

    // Opens the library at `path` (closing any library held before), binding
    // all its symbols now. False on failure; Error() then says why.
    bool Open(const std::string &path);
    bool IsOpen() const { return handle_ != nullptr; }

    // The address of the exported symbol, or nullptr (Error() then names the
    // symbol). Resolve<Fn>() casts it to a function pointer type.
    void *Resolve(const char *name);
    template <typename Fn> Fn Resolve(const char *name) { return reinterpret_cast<Fn>(Resolve(name)); }

    // Closes the library; functions resolved from it become invalid. Safe on
    // a library that is not open.
    void Close();

    // The reason of the last failed Open or Resolve; empty after a success.
    const std::string &Error() const { return error_; }

private:
    void *handle_ = nullptr;
    std::string error_;
};

} // namespace olvex::platform

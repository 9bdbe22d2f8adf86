// What the loaders of the audio library and its add-on share: a library file
// opened from a folder with every function of a table resolved by name, or
// nothing at all.
#pragma once

#include <string>
#include <type_traits>

#include "platform/dynamic_library.h"

namespace olvex::engine {

// Functions: a struct of null-initialised function pointers with
// ForEach(visit), which calls visit(name, pointer) for each of them.
template <typename Functions> class TLibraryBinding : public Functions {
public:
    TLibraryBinding() = default;
    TLibraryBinding(const TLibraryBinding &) = delete;
    TLibraryBinding &operator=(const TLibraryBinding &) = delete;

    // Opens folder/fileName (no "/" doubled) and resolves every function.
    // True at once when loaded already; false, with the library released
    // and every pointer null, when it cannot be opened or lacks a function.
    bool LoadFrom(const std::string &folder, const char *fileName)
    {
        if (Loaded())
            return true;
        std::string path = folder;
        if (path.empty() || path.back() != '/')
            path += '/';
        if (!library_.Open(path + fileName))
            return false;
        bool complete = true;
        Functions::ForEach([&](const char *name, auto &pointer) {
            pointer = library_.Resolve<std::remove_reference_t<decltype(pointer)>>(name);
            complete = complete && pointer != nullptr;
        });
        if (!complete)
            Release();
        return complete;
    }

    // Nulls every function and closes the library.
    void Release()
    {
        static_cast<Functions &>(*this) = Functions{};
        library_.Close();
    }

    bool Loaded() const { return library_.IsOpen(); }

private:
    platform::DynamicLibrary library_;
};

} // namespace olvex::engine

// Run-time binding to our audio library, libbass.so, in a given folder. The
// player never links the library: it opens it from the program folder and
// resolves every function of bass.h by name, so a player without the library
// (or with an incomplete one) still starts, only not ready.
#pragma once

#include <string>

#include "bass_functions.h"
#include "engine/library_binding.h"

namespace olvex::engine {

// Every function bass.h declares, null while the library is not loaded.
struct TBassFunctions {
#define OLVEX_BASS_POINTER(name) decltype(&::name) name = nullptr;
    OLVEX_BASS_FUNCTIONS(OLVEX_BASS_POINTER)
#undef OLVEX_BASS_POINTER

    template <typename Visit> void ForEach(Visit visit)
    {
#define OLVEX_BASS_VISIT(name) visit(#name, name);
        OLVEX_BASS_FUNCTIONS(OLVEX_BASS_VISIT)
#undef OLVEX_BASS_VISIT
    }
};

// Thread: Load and Unload on one thread; the functions as bass.h says.
class TBassLibrary : public TLibraryBinding<TBassFunctions> {
public:
    static constexpr const char *FileName = "libbass.so";

    ~TBassLibrary() { Unload(); }

    // Loads folder/libbass.so (see TLibraryBinding::LoadFrom).
    bool Load(const std::string &folder) { return LoadFrom(folder, FileName); }
    // BASS_Free, then releases the library. Nothing when not loaded.
    void Unload()
    {
        if (!Loaded())
            return;
        BASS_Free();
        Release();
    }
};

} // namespace olvex::engine

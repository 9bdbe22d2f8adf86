// Run-time binding to the WMA add-on of our audio library, libbasswma.so, in
// a given folder: every function of basswma.h resolved by name. The add-on is
// optional; without it WMA files are examined but not played.
#pragma once

#include <string>

#include "bass_functions.h"
#include "engine/library_binding.h"

namespace olvex::engine {

// Every function basswma.h declares, null while the add-on is not loaded.
struct TBassWmaFunctions {
#define OLVEX_BASSWMA_POINTER(name) decltype(&::name) name = nullptr;
    OLVEX_BASSWMA_FUNCTIONS(OLVEX_BASSWMA_POINTER)
#undef OLVEX_BASSWMA_POINTER

    template <typename Visit> void ForEach(Visit visit)
    {
#define OLVEX_BASSWMA_VISIT(name) visit(#name, name);
        OLVEX_BASSWMA_FUNCTIONS(OLVEX_BASSWMA_VISIT)
#undef OLVEX_BASSWMA_VISIT
    }
};

// Thread: Load and Unload on one thread; the functions as basswma.h says.
// Load the main library first: the add-on needs it.
class TBassWmaLibrary : public TLibraryBinding<TBassWmaFunctions> {
public:
    static constexpr const char *FileName = "libbasswma.so";

    ~TBassWmaLibrary() { Unload(); }

    bool Load(const std::string &folder) { return LoadFrom(folder, FileName); }
    // Releases the add-on; it has nothing of its own to free.
    void Unload() { Release(); }
};

} // namespace olvex::engine

/*
 * Loads the BASS shared libraries at run time from OLVEX_PROGRAM_DIR, or from the working
 * directory, and fills their function-pointer tables once each in function-local statics. Any load
 * or symbol lookup failure prints the reason and aborts, so a table is never returned half filled.
 * basswma() loads the main library before its add-on.
 */
#include "bass_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void *open_program_library(const char *name)
{
    const char *folder = std::getenv("OLVEX_PROGRAM_DIR");
    const std::string path = std::string(folder ? folder : ".") + "/" + name;
    // RTLD_NOW resolves every symbol at load time, so missing dependencies fail here rather than
    // at a later call.
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
        std::abort();
    }
    return handle;
}

void *resolve(void *library, const char *name)
{
    void *symbol = dlsym(library, name);
    if (!symbol) {
        std::fprintf(stderr, "%s is missing\n", name);
        std::abort();
    }
    return symbol;
}

} // namespace

const BassLibrary &bass()
{
    static const BassLibrary library = [] {
        void *handle = open_program_library("libbass.so");
        BassLibrary loaded;
// The macro expands once per name listed in OLVEX_BASS_FUNCTIONS, casting each symbol to the type
// of its member.
#define OLVEX_BASS_RESOLVE(name) loaded.name = reinterpret_cast<decltype(loaded.name)>(resolve(handle, #name));
        OLVEX_BASS_FUNCTIONS(OLVEX_BASS_RESOLVE)
#undef OLVEX_BASS_RESOLVE
        return loaded;
    }();
    return library;
}

const BassWmaLibrary &basswma()
{
    static const BassWmaLibrary library = [] {
        bass(); // the add-on needs the main library
        void *handle = open_program_library("libbasswma.so");
        BassWmaLibrary loaded;
        loaded.BASS_WMA_StreamCreateFile = reinterpret_cast<decltype(loaded.BASS_WMA_StreamCreateFile)>(
            resolve(handle, "BASS_WMA_StreamCreateFile"));
        loaded.BASS_WMA_ChannelSetSync = reinterpret_cast<decltype(loaded.BASS_WMA_ChannelSetSync)>(
            resolve(handle, "BASS_WMA_ChannelSetSync"));
        return loaded;
    }();
    return library;
}

#include "bass_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

const BassLibrary &bass() {
  static const BassLibrary library = [] {
    const char *folder = std::getenv("OLVEX_PROGRAM_DIR");
    const std::string path = std::string(folder ? folder : ".") + "/libbass.so";
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
      std::abort();
    }
    BassLibrary loaded;
#define OLVEX_BASS_RESOLVE(name)                                             \
  loaded.name = reinterpret_cast<decltype(loaded.name)>(dlsym(handle, #name)); \
  if (!loaded.name) {                                                        \
    std::fprintf(stderr, "libbass.so lacks %s\n", #name);                    \
    std::abort();                                                            \
  }
    OLVEX_BASS_FUNCTIONS(OLVEX_BASS_RESOLVE)
#undef OLVEX_BASS_RESOLVE
    return loaded;
  }();
  return library;
}

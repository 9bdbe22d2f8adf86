// libbass.so as the player uses it: loaded from the program folder with
// dlopen, every function resolved by name.
#pragma once

#include "bass_functions.h"

struct BassLibrary {
#define OLVEX_BASS_POINTER(name) decltype(&::name) name = nullptr;
    OLVEX_BASS_FUNCTIONS(OLVEX_BASS_POINTER)
#undef OLVEX_BASS_POINTER
};

// Loads the library once; a missing library or function fails the test run.
const BassLibrary &bass();

// The WMA add-on, loaded the same way after libbass.so.
struct BassWmaLibrary {
    decltype(&::BASS_WMA_StreamCreateFile) BASS_WMA_StreamCreateFile = nullptr;
    decltype(&::BASS_WMA_ChannelSetSync) BASS_WMA_ChannelSetSync = nullptr;
};

const BassWmaLibrary &basswma();

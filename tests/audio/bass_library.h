// libbass.so as the player uses it: loaded from the program folder with
// dlopen, every function resolved by name.
#pragma once

#include "bass.h"
#include "basswma.h"

#define OLVEX_BASS_FUNCTIONS(X)                                                                   \
  X(BASS_GetVersion) X(BASS_ErrorGetCode) X(BASS_Init) X(BASS_Start) X(BASS_Free)                 \
  X(BASS_GetInfo) X(BASS_SetGlobalVolumes) X(BASS_GetGlobalVolumes) X(BASS_StreamCreateFile)     \
  X(BASS_StreamCreate) X(BASS_StreamFree) X(BASS_StreamPlay) X(BASS_StreamGetLength)             \
  X(BASS_MusicLoad) X(BASS_MusicFree) X(BASS_MusicPlay) X(BASS_MusicGetLength)                   \
  X(BASS_ChannelGetFlags) X(BASS_ChannelPause) X(BASS_ChannelResume) X(BASS_ChannelStop)         \
  X(BASS_ChannelIsActive) X(BASS_ChannelGetPosition) X(BASS_ChannelSetPosition)                  \
  X(BASS_ChannelBytes2Seconds) X(BASS_ChannelSeconds2Bytes) X(BASS_ChannelGetAttributes)         \
  X(BASS_ChannelSetAttributes) X(BASS_ChannelSetSync) X(BASS_ChannelSetDSP)                      \
  X(BASS_ChannelRemoveDSP) X(BASS_ChannelSetFX) X(BASS_ChannelRemoveFX) X(BASS_FXGetParameters)  \
  X(BASS_FXSetParameters) X(BASS_ChannelGetData)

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

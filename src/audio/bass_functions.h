/*
 * bass_functions.h - the list of every function bass.h and basswma.h declare,
 * as X-macros, for programs that load the libraries with dlopen and resolve
 * each function by name: OLVEX_BASS_FUNCTIONS(X) calls X(name) once per
 * function of libbass.so, OLVEX_BASSWMA_FUNCTIONS(X) once per function of
 * libbasswma.so. Kept beside the headers so the list cannot drift from them.
 */
#ifndef OLVEX_BASS_FUNCTIONS_H
#define OLVEX_BASS_FUNCTIONS_H

#include "bass.h"
#include "basswma.h"

// clang-format off
#define OLVEX_BASS_FUNCTIONS(X)                                                                       \
    X(BASS_GetVersion) X(BASS_ErrorGetCode) X(BASS_Init) X(BASS_Start) X(BASS_Free)                   \
    X(BASS_GetInfo) X(BASS_SetGlobalVolumes) X(BASS_GetGlobalVolumes) X(BASS_StreamCreateFile)       \
    X(BASS_StreamCreate) X(BASS_StreamFree) X(BASS_StreamPlay) X(BASS_StreamGetLength)               \
    X(BASS_MusicLoad) X(BASS_MusicFree) X(BASS_MusicPlay) X(BASS_MusicGetLength)                     \
    X(BASS_ChannelGetFlags) X(BASS_ChannelPause) X(BASS_ChannelResume) X(BASS_ChannelStop)           \
    X(BASS_ChannelIsActive) X(BASS_ChannelGetPosition) X(BASS_ChannelSetPosition)                    \
    X(BASS_ChannelBytes2Seconds) X(BASS_ChannelSeconds2Bytes) X(BASS_ChannelGetAttributes)           \
    X(BASS_ChannelSetAttributes) X(BASS_ChannelSetSync) X(BASS_ChannelSetDSP)                        \
    X(BASS_ChannelRemoveDSP) X(BASS_ChannelSetFX) X(BASS_ChannelRemoveFX) X(BASS_FXGetParameters)    \
    X(BASS_FXSetParameters) X(BASS_ChannelGetData)
// clang-format on

#define OLVEX_BASSWMA_FUNCTIONS(X) X(BASS_WMA_StreamCreateFile) X(BASS_WMA_ChannelSetSync)

#endif

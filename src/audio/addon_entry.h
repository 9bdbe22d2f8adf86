// The entry that libbass.so offers its WMA add-on, libbasswma.so: a file
// stream whose decoder the add-on opens. It is not part of bass.h and not
// for the player; the add-on links against libbass.so to reach it. Both
// libraries are built from this source tree with the same compiler, so the
// C++ types below mean the same on both sides.
#pragma once

#include <string>

#include "bass.h"
#include "decoder.h"

extern "C" {

using OlvexOpenDecoder = olvex::audio::OpenResult(const std::string &path);

// BASS_StreamCreateFile with `open` in place of the library's own choice of
// decoder: the same argument checks, errors and stream.
BASSDEF HSTREAM OLVEX_StreamCreateFileWith(BOOL mem, const void *file, QWORD offset, QWORD length, DWORD flags,
                                           OlvexOpenDecoder *open);
}

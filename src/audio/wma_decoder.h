// The WMA add-on's decoder (libavformat, libavcodec, libswresample).
#pragma once

#include <string>

#include "decoder.h"

namespace olvex::audio {

// Opens an ASF file's audio: BASS_ERROR_FILEOPEN, _FILEFORM or _FORMAT on
// failure.
OpenResult open_wma_decoder(const std::string &path);

} // namespace olvex::audio

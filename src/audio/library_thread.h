#pragma once

namespace olvex::audio {

// True on the library's own threads (mixer, sync). They run callbacks, so a
// call of BASS_Init or BASS_Free from there would wait for itself.
inline thread_local bool on_library_thread = false;

} // namespace olvex::audio

// The program folder: where the program, the audio library, Plugins/ and
// options/ live.
#pragma once

#include <string>

namespace olvex::platform {

// The folder of the running executable, without a trailing "/". The
// environment variable OLVEX_PROGRAM_DIR, when set and not empty, replaces it
// (the tests run from a folder other than the program's).
// Thread: any.
std::string ProgramDir();

} // namespace olvex::platform

// Safe saving of state files: the new contents go to a temporary file in the
// same folder, which is flushed to disk and then renamed over the old file;
// the folder is flushed last. A reader or a crash at any moment sees either
// the whole old file or the whole new one.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace olvex::platform {

// Replaces `path` with `contents`. The file keeps its permission bits; a new
// file gets 0666 less the umask.
// Raises FileCreateError naming the file and the system's reason when any
// step fails (missing folder, no space, no right to write, ...); the old file
// is then left intact and no temporary file remains.
// Thread: any; concurrent saves of one file by threads or processes each
// replace it as one step (the last rename wins).
void SaveFileSafely(const std::string &path, std::string_view contents);

// The same, returning the system's error instead of raising (empty on
// success), for writers that raise errors of their own.
std::error_code TrySaveFileSafely(const std::string &path, std::string_view contents) noexcept;

// The path to use for `path`: `path` itself when it exists or when its folder
// holds no entry whose name differs only in ASCII case; otherwise that entry.
// Windows compares file names without case; the player relies on it.
// Thread: any.
std::string ResolveFileNameCase(const std::string &path);

} // namespace olvex::platform

// List files: a list of strings stored one entry per line, in the system's
// 8-bit text (UTF-8 here, bytes kept as they are).
//
// Loading cuts the text into entries at CR LF, at a lone CR and at a lone LF;
// a final line break adds no entry; a NUL byte ends the text; empty lines in
// the middle are empty entries. Saving writes every entry followed by CR LF,
// the last one included; an empty list gives an empty file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace olvex::platform {

// The entries of a list text. Thread: any (pure function).
std::vector<std::string> SplitListText(std::string_view text);
// The text of a list (the inverse of SplitListText for entries without line
// breaks or NULs). Thread: any (pure function).
std::string JoinListText(const std::vector<std::string> &entries);

// Reads the file's entries. When the named file does not exist but its folder
// holds one whose name differs only in case, that file is read.
// Raises FileOpenError naming the file and the system's reason.
// Thread: any.
std::vector<std::string> LoadListFile(const std::string &path);

// Replaces the file with the entries by a safe save (see safe_save.h).
// Raises FileCreateError naming the file and the system's reason; the old
// file is then left as it was.
// Thread: any.
void SaveListFile(const std::string &path, const std::vector<std::string> &entries);

} // namespace olvex::platform

// The folder scan: every MP3 file of a folder tree, depth first, in the
// order the file system lists each folder.
#pragma once

#include <functional>
#include <string>

namespace olvex::app {

// Calls `found` with the full path of each file whose extension is exactly
// ".mp3" (case counts), entering each subfolder where it is met. Hidden
// entries are scanned like any other; folders themselves are never reported
// (a folder named Live.mp3 is entered, not added). A folder that cannot be
// listed contributes nothing. `folder` gets a trailing "/" when it has none,
// and the paths reported are that text + the names below it.
//
// Symbolic links to folders are followed, except into a folder the scan is
// already inside: a link back up the tree would otherwise loop for ever.
void ScanFolderTree(std::string folder, const std::function<void(const std::string &path)> &found);

} // namespace olvex::app

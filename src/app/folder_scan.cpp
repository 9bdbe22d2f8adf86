/*
 * Walks a folder tree depth first and calls `found` with each file whose extension is exactly
 * ".mp3", case as written, following links to folders. The device and inode of each folder on the
 * current descent are kept in `inside`, so a link back to an ancestor is skipped instead of looped
 * into. Folders that cannot be stat'd or opened are skipped without notice.
 */
#include "app/folder_scan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/file_names.h"

namespace olvex::app {

namespace {

// Device and inode together name a folder whatever path or link reaches it.
struct FolderId {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderId &) const = default;
};

struct CloseDir {
    // Used as the unique_ptr deleter, so the directory stream closes on every return from Scan.
    void operator()(DIR *dir) const { ::closedir(dir); }
};

bool IsFolder(const std::string &path, const dirent &entry)
{
    if (entry.d_type == DT_DIR)
        return true;
    // DT_UNKNOWN comes from file systems that do not fill d_type, and a link may point at a
    // folder; both need stat, which follows links.
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    struct stat target;
    return ::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
}

// `folder` ends with "/"; `inside` holds the folders from the top of the
// scan down to this one's parent.
void Scan(const std::string &folder, std::vector<FolderId> &inside,
          const std::function<void(const std::string &)> &found)
{
    struct stat self;
    if (::stat(folder.c_str(), &self) != 0)
        return;
    const FolderId id{self.st_dev, self.st_ino};
    if (std::find(inside.begin(), inside.end(), id) != inside.end())
        return;
    const std::unique_ptr<DIR, CloseDir> dir(::opendir(folder.c_str()));
    if (!dir)
        return;
    // Pushed only after opendir succeeds, so the pop below always has a matching push.
    inside.push_back(id);
    while (const dirent *entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + name;
        if (IsFolder(path, *entry))
            Scan(path + '/', inside, found);
        else if (FileExtension(path) == ".mp3")
            found(path);
    }
    // Popped on leaving, so a folder met again down another branch is scanned again, not taken for
    // a cycle.
    inside.pop_back();
}

} // namespace

void ScanFolderTree(std::string folder, const std::function<void(const std::string &path)> &found)
{
    // Scan builds child paths by appending names, so the folder needs a trailing "/"; an empty
    // folder becomes "/".
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    std::vector<FolderId> inside;
    Scan(folder, inside, found);
}

} // namespace olvex::app

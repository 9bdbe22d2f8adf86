/*
 * Recovers the raw bytes of a path Qt passed as text: the locally encoded text is used when it
 * names an existing entry, else the parent is resolved the same way and its entries are searched
 * for a name that decodes to the same text.
 */
#include "app/local_paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <memory>

namespace olvex::app {

namespace {

struct CloseDir {
    void operator()(DIR *dir) const { ::closedir(dir); }
};

bool Exists(const std::string &path)
{
    struct stat status {};
    // lstat, so a dangling symbolic link still counts as existing.
    return ::lstat(path.c_str(), &status) == 0;
}

} // namespace

std::string LocalPathOf(const QString &path)
{
    const std::string encoded = QFile::encodeName(path).toStdString();
    if (Exists(encoded))
        return encoded;
    const QFileInfo info(path);
    const std::string folder = LocalPathOf(info.path());
    const std::unique_ptr<DIR, CloseDir> listing(::opendir(folder.c_str()));
    if (!listing)
        return encoded;
    while (const dirent *entry = ::readdir(listing.get())) {
        if (QFile::decodeName(entry->d_name) == info.fileName())
            return (folder == "/" ? folder : folder + '/') + entry->d_name;
    }
    return encoded;
}

std::string LocalPathOf(const QUrl &url)
{
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

} // namespace olvex::app

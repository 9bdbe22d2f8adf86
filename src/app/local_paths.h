// File names are bytes, while Qt hands paths over as text: a name that is
// not valid UTF-8 comes out of the text with its odd bytes replaced. These
// find the bytes again.
//
// Thread: any.
#pragma once

#include <QString>
#include <QUrl>
#include <string>

namespace olvex::app {

// The path of a file or folder that Qt listed (a dialog's choice, a tree's
// selection): the text's own bytes when they name something, else the name
// in its folder whose text reads the same.
std::string LocalPathOf(const QString &path);

// The path of a local file's URL (a drop): its percent-encoded bytes as they
// are.
std::string LocalPathOf(const QUrl &url);

} // namespace olvex::app

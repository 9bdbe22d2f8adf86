/*
 * Works on '/'-separated paths: NameStart finds where the file name begins, and the extension and
 * display name are cut from that name alone. DisplayText turns a name's bytes into UTF-8.
 */
#include "app/file_names.h"

#include "fileinfo/text.h"

namespace olvex::app {

namespace {

// Where the file name starts: after the last "/".
std::size_t NameStart(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

} // namespace

std::string FileExtension(std::string_view path)
{
    const std::string_view name = path.substr(NameStart(path));
    const std::size_t dot = name.rfind('.');
    // The search starts after the last "/", so "dir.v/song" gives "" and "a.tar.mp3" gives ".mp3".
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

std::string DisplayName(std::string_view path)
{
    const std::string_view name = path.substr(NameStart(path));
    // With no ".", rfind gives npos and substr keeps the whole name; ".hidden" becomes an empty
    // name.
    return DisplayText(name.substr(0, name.rfind('.')));
}

std::string DisplayText(std::string_view bytes)
{
    return IsValidUtf8(bytes) ? std::string(bytes) : EightBitToUtf8(bytes);
}

bool IsSongFileName(std::string_view path)
{
    std::string extension = FileExtension(path);
    for (char &c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == ".mp3";
}

bool StorablePath(std::string_view path)
{
    // A three-character view, so the NUL is part of the set; a plain literal would end before it.
    return path.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

} // namespace olvex::app

/*
 * Converts between a list of strings and line-separated text, and loads or saves that text as a
 * file after matching the file name's case.
 */
#include "platform/list_file.h"

#include "platform/errors.h"
#include "platform/read_file.h"
#include "platform/safe_save.h"

namespace olvex::platform {

std::vector<std::string> SplitListText(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            entries.emplace_back(text.substr(start));
            break;
        }
        entries.emplace_back(text.substr(start, end - start));
        // CR LF counts as one break, so "a\r\n\r\nb" gives a, an empty entry and b, while "\n\r"
        // is two breaks with an empty entry between them.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return entries;
}

std::string JoinListText(const std::vector<std::string> &entries)
{
    std::string text;
    for (const std::string &entry : entries) {
        text += entry;
        text += "\r\n";
    }
    return text;
}

std::vector<std::string> LoadListFile(const std::string &path)
{
    std::string text;
    if (const std::error_code error = detail::ReadWholeFile(ResolveFileNameCase(path), text))
        throw FileOpenError("Cannot open file \"" + path + "\". " + error.message());
    return SplitListText(text);
}

void SaveListFile(const std::string &path, const std::vector<std::string> &entries)
{
    SaveFileSafely(ResolveFileNameCase(path), JoinListText(entries));
}

} // namespace olvex::platform

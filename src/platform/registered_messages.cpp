#include "platform/registered_messages.h"

#include "platform/ascii_case.h"
#include "platform/runtime_folder.h"

namespace olvex::platform {

namespace {

constexpr std::size_t kNameLimit = 255;
constexpr std::size_t kTableCapacity = kLastRegisteredMessage - kFirstRegisteredMessage + 1;

bool IsValidName(std::string_view name)
{
    return !name.empty() && name.size() <= kNameLimit && name.find('\n') == std::string_view::npos &&
        name.find('\0') == std::string_view::npos;
}

} // namespace

UINT RegisterWindowMessage(std::string_view name)
{
    if (!IsValidName(name))
        return 0;
    const std::string folder = RuntimeFolder();
    if (folder.empty())
        return 0;
    // The table is the lock file itself: one name per line, line i naming
    // message 0xC000 + i; it only grows while the user's session lasts.
    const detail::FolderLock table(folder + "/messages");
    std::string content;
    if (!table || !detail::ReadSmallFile(table.Fd(), kTableCapacity * (kNameLimit + 1), content))
        return 0;
    std::size_t index = 0;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        if (EqualsIgnoringAsciiCase(std::string_view(content).substr(start, end - start), name))
            return kFirstRegisteredMessage + static_cast<UINT>(index);
        ++index;
        start = end + 1;
    }
    if (index >= kTableCapacity)
        return 0;
    // A table cut short by a failed write ends without its line break; the
    // new name starts on a line of its own all the same.
    std::string line = !content.empty() && content.back() != '\n' ? "\n" : "";
    line += std::string(name) + "\n";
    if (!detail::WriteAll(table.Fd(), line, static_cast<long>(content.size())))
        return 0;
    return kFirstRegisteredMessage + static_cast<UINT>(index);
}

UINT AcceptRegisteredMessage(HWND window, std::string_view name)
{
    const UINT message = RegisterWindowMessage(name);
    return message != 0 && AcceptFromOtherProcesses(window, message) ? message : 0;
}

} // namespace olvex::platform

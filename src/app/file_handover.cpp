/*
 * Moves a list of paths from a second start of the player to the running one without putting them
 * in the message itself. HandOverFiles writes the paths, each ended by a NUL, to a file named
 * after the sender's process id, then posts the registered message with that id as wParam to the
 * running player's main window. On that message the receiver passes wParam to TakeHandedOverFiles,
 * which rebuilds the same file name, reads the list and removes the file. Both processes register
 * the message under the same name, so they get the same message number.
 */
#include "app/file_handover.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/registered_messages.h"
#include "platform/runtime_folder.h"
#include "platform/safe_save.h"
#include "platform/window_directory.h"

namespace olvex::app {

namespace {

// A hand-over larger than this is not a list of files someone chose.
constexpr std::uintmax_t HandOverLimit = 16 << 20;

// The name depends only on the sender's process id, so the receiver can rebuild it from wParam
// alone.
std::string HandOverFile(platform::WPARAM sender)
{
    return platform::RuntimeFolder() + "/open-" + std::to_string(sender);
}

// The main window of the player whose application window is `application`.
platform::HWND MainWindowOf(platform::HWND application)
{
    // Returns 0 when no top-level window of class "TForm1" is owned by `application`, and
    // HandOverFiles then reports failure.
    for (const platform::TopLevelWindow &window : platform::EnumTopLevelWindows()) {
        if (window.owner == application && window.className == "TForm1")
            return window.handle;
    }
    return 0;
}

} // namespace

platform::UINT HandOverMessage()
{
    // A function-local static: registered on the first call in each process and reused after that.
    static const platform::UINT message = platform::RegisterWindowMessage("OlvexPlayerOpenFiles");
    return message;
}

bool HandOverFiles(platform::HWND runningApplication, const std::vector<std::string> &paths)
{
    const platform::HWND target = MainWindowOf(runningApplication);
    if (target == 0 || platform::RuntimeFolder().empty())
        return false;
    const auto sender = static_cast<platform::WPARAM>(::getpid());
    std::string list;
    for (const std::string &path : paths) {
        std::error_code error;
        // A path that cannot be made absolute is sent as it was given.
        const std::filesystem::path absolute = std::filesystem::absolute(path, error);
        // File names hold no NUL: it ends each path.
        list += (error ? path : absolute.string()) + '\0';
    }
    if (!paths.empty() && platform::TrySaveFileSafely(HandOverFile(sender), list))
        return false;
    // With no paths no file is written: the message goes alone, and the receiver's
    // TakeHandedOverFiles finds no file and returns an empty list.
    return platform::PostMessage(target, HandOverMessage(), sender, 0);
}

std::vector<std::string> TakeHandedOverFiles(platform::WPARAM sender)
{
    const std::string file = HandOverFile(sender);
    std::error_code error;
    std::vector<std::string> paths;
    // file_size reports its failure through `error`, which is checked last; a file over 16 MiB (16
    // << 20 bytes) is refused and left in place.
    if (!std::filesystem::is_regular_file(file, error) || std::filesystem::file_size(file, error) > HandOverLimit ||
        error)
        return paths;
    std::ifstream in(file, std::ios::binary);
    const std::string list((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Removed once read, so a second call for the same sender returns an empty list.
    std::filesystem::remove(file, error);
    // Splits at each NUL: "a\0b\0" gives {"a", "b"}, while bytes after the last NUL are dropped,
    // so "a\0b" gives {"a"}.
    for (std::size_t start = 0, end; (end = list.find('\0', start)) != std::string::npos; start = end + 1)
        paths.push_back(list.substr(start, end - start));
    return paths;
}

} // namespace olvex::app

/*
 * Any window matches on its title alone, whichever program owns it.
 */
#include "app/single_instance.h"

#include "platform/application.h"
#include "platform/window_directory.h"

namespace olvex::app {

platform::HWND RunningInstance()
{
    const platform::HWND own = platform::Application().Handle();
    const std::string title = platform::Application().Title();
    for (const platform::TopLevelWindow &window : platform::EnumTopLevelWindows()) {
        // Our own application window and owned windows are passed over, so only unowned windows of
        // others can match.
        if (window.handle == own || window.owner != 0)
            continue;
        if (platform::WindowTextPrefix(window.title, 127) == title)
            return window.handle;
    }
    return 0;
}

} // namespace olvex::app

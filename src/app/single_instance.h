// The single-instance test: whether another running program owns an
// application window with our title.
#pragma once

#include "platform/message_window.h"

namespace olvex::app {

// Walks the user's top-level windows in Z order, skipping our own
// application window and every owned window, and returns the first one
// titled exactly (case counts; the first 127 characters of the title) as our
// application: the application window of the running player; 0 for none.
// Enters our application window first when it is not yet.
platform::HWND RunningInstance();

} // namespace olvex::app

// Message numbers registered by name, shared by the user's processes.
#pragma once

#include <string_view>

#include "platform/message_window.h"

namespace olvex::platform {

inline constexpr UINT kFirstRegisteredMessage = 0xC000;
inline constexpr UINT kLastRegisteredMessage = 0xFFFF;

// The message number of `name`: the same in every process of the user (of
// one runtime folder), between 0xC000 and 0xFFFF, different for different
// names. As on Windows, names compare without regard to ASCII case. 0 when
// the name is empty, longer than 255 bytes or holds a line break or NUL,
// when the table is full or the runtime folder cannot be used.
// Thread: any.
UINT RegisterWindowMessage(std::string_view name);

// Registers `name` and lets `window` take that message from other
// processes of the user (AcceptFromOtherProcesses): the way a window offers
// a message to other programs, such as the running player taking files from
// a second start. The message number, or 0 when the name cannot be
// registered or the handle names no window of this process.
// Thread: any.
UINT AcceptRegisteredMessage(HWND window, std::string_view name);

} // namespace olvex::platform

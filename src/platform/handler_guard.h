// The handler boundary. Every event handler, timer tick, posted-message
// handler and window create/destroy handler runs inside it: an exception that
// escapes the handler is shown in an error message box captioned with the
// application title (text: the exception's message), the rest of the handler
// is skipped and the program goes on.
//
// Message windows and the application object use it themselves; Qt widget
// code (controls, forms) wraps its own event handlers with RunGuarded.
#pragma once

#include <exception>
#include <functional>

namespace olvex::platform {

// Runs `handler`; returns true when it completed, false when an exception
// escaped it (the exception has then been shown). Never throws.
// Thread: any (the box is shown on the GUI thread; see message_box.h).
bool RunGuarded(const std::function<void()> &handler) noexcept;

// Shows `error` in the application's error box: owner the main form, caption
// the application title, error icon, OK button. A std::exception shows its
// what(); anything else shows "Unknown exception". Never throws.
// Thread: any.
void ShowException(std::exception_ptr error) noexcept;

} // namespace olvex::platform

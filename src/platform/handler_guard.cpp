/*
 * Runs handlers behind a catch-all boundary and turns anything they throw into an error box, so
 * the program reports the failure and goes on.
 */
#include "platform/handler_guard.h"

#include <string>

#include "platform/application.h"
#include "platform/message_box.h"

namespace olvex::platform {

bool RunGuarded(const std::function<void()> &handler) noexcept
{
    try {
        handler();
        return true;
    } catch (...) {
        ShowException(std::current_exception());
        return false;
    }
}

void ShowException(std::exception_ptr error) noexcept
{
    try {
        std::string text = "Unknown exception";
        try {
            // Rethrowing is the only way to read what the pointer holds; an exception not derived
            // from std::exception keeps the fallback text.
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            text = e.what();
        } catch (...) {
        }
        Application().MessageBox(text, Application().Title(), MB_OK | MB_ICONERROR);
    } catch (...) {
        // Out of memory while reporting: nothing sensible is left to do.
    }
}

} // namespace olvex::platform

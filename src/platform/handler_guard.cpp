#include "platform/handler_guard.h"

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

void ShowException(std::exception_ptr) noexcept {}

} // namespace olvex::platform

// Inside the platform layer only: what the default presenter and the dialog
// share.
#pragma once

#include <array>

#include "platform/message_box.h"

namespace olvex::platform::detail {

struct ButtonSet {
    std::array<int, 3> ids;
    int count;
};

inline ButtonSet ButtonsOf(UINT flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, IDCANCEL}, 2};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, IDRETRY, IDIGNORE}, 3};
    case MB_YESNOCANCEL:
        return {{IDYES, IDNO, IDCANCEL}, 3};
    case MB_YESNO:
        return {{IDYES, IDNO}, 2};
    case MB_RETRYCANCEL:
        return {{IDRETRY, IDCANCEL}, 2};
    default:
        return {{IDOK}, 1};
    }
}

// Prints the box to standard error and answers the default button.
int PrintMessageBox(const MessageBoxRequest &request);

} // namespace olvex::platform::detail

// The list-file loader on arbitrary bytes: splitting must not crash, and
// saving the entries and loading them again gives the same entries.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/list_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const auto entries = olvex::platform::SplitListText(text);
    for (const auto &entry : entries) {
        if (entry.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            std::abort();
    }
    if (olvex::platform::SplitListText(olvex::platform::JoinListText(entries)) != entries)
        std::abort();
    return 0;
}

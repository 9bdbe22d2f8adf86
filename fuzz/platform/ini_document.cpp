// The INI loader on arbitrary bytes: lookups, a write and a reload must not
// crash, the write must read back, and it must leave other keys alone.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ini_file.h"
#include "platform/int_conversion.h"

using olvex::platform::IniDocument;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    IniDocument document(text);
    if (document.Text() != text)
        std::abort(); // loading keeps the text byte for byte

    const auto mode = document.Value("player", "mode");
    std::int32_t value = 0;
    if (mode)
        olvex::platform::TryStrToInt(*mode, value);

    // Use the input's first line as a name too, so odd names get written.
    const std::string_view firstLine = text.substr(0, text.find_first_of("\r\n"));
    for (const std::string_view section : {std::string_view("player"), firstLine}) {
        IniDocument written = document;
        if (!written.SetValue(section, "pos", "123"))
            continue;
        const IniDocument reloaded(written.Text());
        if (reloaded.Value(section, "pos") != "123")
            std::abort();
        if (reloaded.Value("player", "mode") != mode)
            std::abort();
    }
    return 0;
}

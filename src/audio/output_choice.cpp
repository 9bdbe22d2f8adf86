/*
 * Fills an OutputChoice from the environment: the speed is read first, then the output kind. An
 * unset or empty variable keeps its default.
 */
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "output.h"

namespace olvex::audio {

namespace {

bool read_speed(const char *text, double &speed)
{
    if (std::strcmp(text, "max") == 0) {
        speed = 0;
        return true;
    }
    char *end = nullptr;
    const double value = std::strtod(text, &end);
    // Rejects trailing text ("2x"), NaN and negatives through !(value >= 0), and anything above
    // 1e6; "2.5" gives 2.5.
    if (end == text || *end != '\0' || !(value >= 0) || value > 1e6)
        return false;
    speed = value;
    return true;
}

} // namespace

bool read_output_choice(OutputChoice &choice)
{
    // Starts from the defaults so nothing from an earlier call survives.
    choice = OutputChoice{};
    if (const char *speed = std::getenv("OLVEX_AUDIO_SPEED"); speed && *speed) {
        if (!read_speed(speed, choice.speed))
            return false;
    }
    const char *output = std::getenv("OLVEX_AUDIO_OUTPUT");
    if (!output || !*output)
        return true;
    const std::string_view value(output);
    constexpr std::string_view capture_prefix = "capture:";
    if (value == "default") {
        choice.kind = OutputChoice::device;
    } else if (value == "null") {
        choice.kind = OutputChoice::null;
    } else if (value.substr(0, capture_prefix.size()) == capture_prefix && value.size() > capture_prefix.size()) {
        choice.kind = OutputChoice::capture;
        choice.capture_path = std::string(value.substr(capture_prefix.size()));
    } else {
        return false;
    }
    return true;
}

} // namespace olvex::audio

/*
 * Rounds a double to the nearest 64-bit integer with halves going to the even neighbour.
 */
#include "fileinfo/rounding.h"

#include <cmath>

int64_t RoundHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double Limit = 9223372036854775807.0; // 2^63, as a double
    if (value >= Limit)
        return INT64_MAX;
    if (value <= -Limit)
        return INT64_MIN;
    const double below = std::floor(value);
    const double fraction = value - below;
    double rounded = below;
    // Example: 2.5 stays 2 since floor 2 is even; 3.5 becomes 4.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0))
        rounded = below + 1.0;
    return static_cast<int64_t>(rounded);
}

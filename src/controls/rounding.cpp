/*
 * Divides with halves rounded to the even neighbour using integer arithmetic only, so large layout
 * values lose no precision.
 */
#include "controls/rounding.h"

#include <cstdlib>

namespace olvex::controls {

std::int64_t RoundedQuotient(std::int64_t numerator, std::int64_t denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    std::int64_t quotient = numerator / denominator;
    const std::int64_t twiceRemainder = 2 * std::llabs(numerator % denominator);
    const std::int64_t away = numerator < 0 ? -1 : 1;
    // Example: 7 / 2 gives quotient 3; twice the remainder, 2, equals the denominator and 3 is
    // odd, so the result is 4. For 5 / 2 the quotient 2 is even and stays 2.
    if (twiceRemainder > denominator || (twiceRemainder == denominator && quotient % 2 != 0))
        quotient += away;
    return quotient;
}

} // namespace olvex::controls

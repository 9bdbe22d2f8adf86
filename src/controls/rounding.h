// Rounding to the nearest integer with halves to the even neighbour, the
// rounding the controls' layouts use.
#pragma once

#include <cstdint>

namespace olvex::controls {

// numerator / denominator rounded to the nearest integer, halves to the even
// neighbour, computed exactly. `denominator` must not be 0.
std::int64_t RoundedQuotient(std::int64_t numerator, std::int64_t denominator);

} // namespace olvex::controls

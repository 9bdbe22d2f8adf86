// Rounding to the nearest integer with halves to even (banker's rounding),
// the one rounding rule used for bit rates and milliseconds.
#pragma once

#include <cstdint>

// Values beyond the 64-bit range are clamped to it and NaN gives 0, so the
// result can always be narrowed without undefined behaviour.
int64_t RoundHalfEven(double value);

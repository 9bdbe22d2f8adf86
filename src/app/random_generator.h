// The random play's generator: a 32-bit linear congruential generator whose
// state starts at 0 and is never reseeded, so random play makes the same
// choices in every run.
#pragma once

#include <cstdint>

namespace olvex::app {

class TRandomGenerator {
public:
    // A draw in 0..range-1 (0 for a range of 0): the state steps to
    // state * 134775813 + 1 (mod 2^32), and the draw is the upper 32 bits of
    // the 64-bit product state * range.
    std::uint32_t Random(std::uint32_t range);

    std::uint32_t State() const { return state_; }

private:
    std::uint32_t state_ = 0;
};

} // namespace olvex::app

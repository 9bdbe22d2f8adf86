/*
 * Steps the state, then scales it into range by multiplying and shifting, with no division; from
 * state 0 the first draw is 0.
 */
#include "app/random_generator.h"

namespace olvex::app {

std::uint32_t TRandomGenerator::Random(std::uint32_t range)
{
    state_ = state_ * 134775813u + 1u;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(state_) * range) >> 32);
}

} // namespace olvex::app

#include "controls/slider_geometry.h"

namespace olvex::controls {

std::vector<TRulerPiece> RulerPieces(int length, int sourceLength, int edge)
{
    const int middle = sourceLength - 2 * edge;
    if (middle <= 0) // nothing to repeat: the two ends, side by side
        return {{0, sourceLength - edge, 0}, {length - edge, edge, sourceLength - edge}};

    const int inner = length - 2 * edge;
    const int count = inner / middle + 1;
    const int rest = inner % middle;
    if (count < 1)
        return {};
    std::vector<TRulerPiece> pieces;
    pieces.reserve(static_cast<std::size_t>(count));
    pieces.push_back({0, sourceLength - edge, 0});
    for (int i = 1; i < count - 1; ++i)
        pieces.push_back({edge + i * middle, middle, edge});
    if (count > 1) // the last piece ends with the picture's last pixel
        pieces.push_back({edge + (count - 1) * middle, edge + rest, edge + middle - rest});
    return pieces;
}

std::int64_t TickScale(std::int64_t range, int step, int rulerLength)
{
    const auto fits = [&](std::int64_t k) {
        const std::int64_t count = range / (k * step) + 1;
        const std::int64_t interval = count > 1 ? (rulerLength - count) / (count - 1) : rulerLength;
        return interval >= 3 || interval == rulerLength;
    };
    // The ticks only spread as k grows, and from range / step + 1 on a single
    // tick is left: search for the first k that fits rather than count up to
    // it, which would take ages for a wide range on a short ruler.
    std::int64_t low = 1;
    std::int64_t high = range / step + 1;
    while (low < high) {
        const std::int64_t middle = low + (high - low) / 2;
        if (fits(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

} // namespace olvex::controls

// The slider's arithmetic, apart from its painting: the pieces the ruler is
// built from and the scale of the tick marks.
#pragma once

#include <cstdint>
#include <vector>

namespace olvex::controls {

// One copy from the ruler picture into the ruler: `Length` pixels along the
// slider from `Source` in the picture to `Dest` in the ruler.
struct TRulerPiece {
    int Dest;
    int Length;
    int Source;
    bool operator==(const TRulerPiece &) const = default;
};

// The pieces that stretch a picture of `sourceLength` pixels to `length`
// pixels, keeping its two ends of `edge` pixels intact and repeating the
// middle. Pieces may reach beyond `length`; the copy clips them. A picture
// with no middle (sourceLength <= 2 * edge) gives its two ends only.
std::vector<TRulerPiece> RulerPieces(int length, int sourceLength, int edge);

// The smallest k >= 1 for which ticks every k * step along `range` are at
// least 3 pixels apart on a ruler of `rulerLength` pixels, or for which a
// single tick is left. `step` must be above 0.
std::int64_t TickScale(std::int64_t range, int step, int rulerLength);

} // namespace olvex::controls

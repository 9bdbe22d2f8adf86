// The slider's built-in pictures and the hand cursor its thumb shows.
#pragma once

#include <QColor>
#include <QImage>

class QCursor;

namespace olvex::controls {

// The colour the slider's pictures use for "not drawn": olive.
inline const QColor SliderTransparentColor(128, 128, 0);

// Default picture `index`: 0 "SLD_HTHUMB" (18 x 17, two horizontal thumb
// states side by side), 1 "SLD_HRULER" (10 x 10), 2 "SLD_VTHUMB" (34 x 9),
// 3 "SLD_VRULER" (8 x 10).
QImage DefaultSliderImage(int index);

// The cursor "SLD_HAND" (cursor number 14000 of the system), made once.
const QCursor &SliderHandCursor();

// A copy of `image` in which SliderTransparentColor is fully transparent.
QImage WithoutTransparentColor(const QImage &image);

} // namespace olvex::controls

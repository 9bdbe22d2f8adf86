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

// The size of `image` in window pixels: a picture drawn for a high-density
// screen (device pixel ratio 2) has twice as many pixels each way for the
// same size on the window. The slider lays itself out in window pixels.
QSize LogicalSize(const QImage &image);

// A copy of `image` in which SliderTransparentColor is fully transparent.
QImage WithoutTransparentColor(const QImage &image);

} // namespace olvex::controls

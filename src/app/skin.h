// The player window's skin: the pictures drawn by assets/generate_skin.cpp,
// built in as resources, the window shape they give, and the fonts the
// window's design names.
#pragma once

#include <QBitmap>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <vector>

namespace olvex::app {

// The scale of the skin's pictures for a screen of device pixel ratio
// `ratio`: every picture comes at 1 and at 2 (drawn for high-density
// screens), and other ratios take the nearest.
int SkinScale(qreal ratio);

// A picture of the skin by its file name ("background.png", "stop.bmp",
// "slider_thumb.png", ...) at `scale` 1 or 2. The picture at 2 has twice
// the pixels and device pixel ratio 2, so it covers the same window pixels.
// Raises std::runtime_error for a name the skin lacks.
QImage SkinImage(const char *name, int scale = 1);
QPixmap SkinPicture(const char *name, int scale = 1);

// The window's shape, in window pixels: every pixel of `background` except
// the pure red (255, 0, 0) ones, which are see-through and let clicks pass.
// A picture of a higher device pixel ratio has its see-through parts in
// whole window pixels.
QBitmap SeeThroughMask(const QImage &background);

// The tray icon's six images, tray0 to tray5, each at both scales.
std::vector<QIcon> TrayIcons();

// The fonts of the window's design on this desktop: "Comic Sans MS" is
// Comic Neue, "MS Sans Serif" the desktop's sans font. Needs the
// application object.
void UseSkinFonts();

} // namespace olvex::app

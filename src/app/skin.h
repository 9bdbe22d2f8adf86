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

// A picture of the skin by its file name ("background.png", "stop.bmp",
// "slider_thumb.png", ...). Raises std::runtime_error for a name the skin
// lacks.
QImage SkinImage(const char *name);
QPixmap SkinPicture(const char *name);

// The window's shape: every pixel of `background` except the pure red
// (255, 0, 0) ones, which are see-through and let clicks pass.
QBitmap SeeThroughMask(const QImage &background);

// The tray icon's six images, tray0 to tray5.
std::vector<QIcon> TrayIcons();

// The fonts of the window's design on this desktop: "Comic Sans MS" is
// Comic Neue, "MS Sans Serif" the desktop's sans font. Needs the
// application object.
void UseSkinFonts();

} // namespace olvex::app

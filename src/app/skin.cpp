#include "app/skin.h"

#include <QFont>
#include <QFontDatabase>

#include <mutex>
#include <stdexcept>
#include <string>

// Resources of a static library are registered by name.
static void RegisterSkinResources()
{
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(skin); });
}

namespace olvex::app {

QImage SkinImage(const char *name)
{
    RegisterSkinResources();
    QImage image(QStringLiteral(":/skin/") + QLatin1String(name));
    if (image.isNull())
        throw std::runtime_error(std::string("The skin has no picture ") + name);
    return image;
}

QPixmap SkinPicture(const char *name) { return QPixmap::fromImage(SkinImage(name)); }

QBitmap SeeThroughMask(const QImage &background)
{
    // The colour match is exact and includes alpha, hence RGB32.
    const QPixmap opaque = QPixmap::fromImage(background.convertToFormat(QImage::Format_RGB32));
    return opaque.createMaskFromColor(QColor(255, 0, 0), Qt::MaskInColor);
}

std::vector<QIcon> TrayIcons()
{
    std::vector<QIcon> icons;
    for (const char *name : {"tray0.png", "tray1.png", "tray2.png", "tray3.png", "tray4.png", "tray5.png"})
        icons.emplace_back(SkinPicture(name));
    return icons;
}

void UseSkinFonts()
{
    QFont::insertSubstitution(QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                              QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
}

} // namespace olvex::app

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

int SkinScale(qreal ratio) { return ratio >= 1.5 ? 2 : 1; }

QImage SkinImage(const char *name, int scale)
{
    RegisterSkinResources();
    QString file = QLatin1String(name);
    if (scale != 1)
        file.insert(file.lastIndexOf(QLatin1Char('.')), QStringLiteral("@%1x").arg(scale));
    QImage image(QStringLiteral(":/skin/") + file);
    if (image.isNull())
        throw std::runtime_error("The skin has no picture " + file.toStdString());
    image.setDevicePixelRatio(scale);
    return image;
}

QPixmap SkinPicture(const char *name, int scale) { return QPixmap::fromImage(SkinImage(name, scale)); }

QBitmap SeeThroughMask(const QImage &background)
{
    // The colour match is exact and includes alpha, hence RGB32. One device
    // pixel stands for each window pixel: the see-through parts are whole
    // window pixels, so any of its device pixels tells.
    QImage opaque = background.convertToFormat(QImage::Format_RGB32);
    if (opaque.devicePixelRatio() != 1) {
        opaque = opaque.scaled(opaque.deviceIndependentSize().toSize(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        opaque.setDevicePixelRatio(1);
    }
    return QPixmap::fromImage(opaque).createMaskFromColor(QColor(255, 0, 0), Qt::MaskInColor);
}

std::vector<QIcon> TrayIcons()
{
    std::vector<QIcon> icons;
    for (const char *name : {"tray0.png", "tray1.png", "tray2.png", "tray3.png", "tray4.png", "tray5.png"}) {
        QIcon icon(SkinPicture(name));
        icon.addPixmap(SkinPicture(name, 2));
        icons.push_back(icon);
    }
    return icons;
}

void UseSkinFonts()
{
    QFont::insertSubstitution(QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                              QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
}

} // namespace olvex::app

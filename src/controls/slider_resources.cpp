/*
 * Loads the slider's default pictures and hand cursor from the library's embedded resources, which
 * are registered before the first lookup, and prepares pictures for drawing by making the olive
 * key colour fully transparent and by measuring them in window pixels.
 */
#include "controls/slider_resources.h"

#include <QCursor>
#include <QPixmap>
#include <array>
#include <mutex>

// Built-in resources of a static library must be registered by name.
static void RegisterControlsResources()
{
    static std::once_flag once;
    // call_once runs the registration on the first call only, even when calls come from several
    // threads.
    std::call_once(once, [] { Q_INIT_RESOURCE(controls); });
}

namespace olvex::controls {

QImage DefaultSliderImage(int index)
{
    static const std::array<const char *, 4> names = {":/SLD_HTHUMB", ":/SLD_HRULER", ":/SLD_VTHUMB", ":/SLD_VRULER"};
    RegisterControlsResources();
    // names.at throws std::out_of_range for an index outside 0..3 instead of reading past the
    // table.
    return QImage(QString::fromLatin1(names.at(static_cast<std::size_t>(index))));
}

const QCursor &SliderHandCursor()
{
    RegisterControlsResources();
    // The tip of the pointing finger is the hot spot.
    static const QCursor hand(QPixmap(QStringLiteral(":/SLD_HAND")), 12, 4);
    return hand;
}

QSize LogicalSize(const QImage &image) { return image.deviceIndependentSize().toSize(); }

QImage WithoutTransparentColor(const QImage &image)
{
    QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = SliderTransparentColor.rgb();
    for (int y = 0; y < keyed.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            // After the conversion, opaque pixels carry full alpha, as does the key colour, so
            // only exactly olive opaque pixels match; they become 0, which is transparent black.
            if (line[x] == transparent)
                line[x] = 0;
        }
    }
    return keyed;
}

} // namespace olvex::controls

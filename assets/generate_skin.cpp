// Draws the main window's skin: the background with its see-through red
// outline, the fourteen picture buttons, the search box field, the slider
// bitmaps and the notification-area icon frames. The PNG files it writes are
// committed under assets/skin; run `cmake --build <build> --target skin` after
// changing this file.
//
// Each picture comes twice: NAME.png for screens of device pixel ratio 1 and
// NAME@2x.png, twice as large and drawn at that resolution (not enlarged),
// for high-density screens. The program's icon is drawn in the sizes of the
// desktop's hicolor icon theme into a second folder.
//
// Sizes are fixed by the window layout; the look is ours: a light brushed
// metal body, recessed wells for the playlist and the display, and dark
// slate key caps with a green accent.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegion>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

const QColor kSeeThrough(255, 0, 0);  // the window's colour key
const QColor kSliderKey(128, 128, 0); // transparent colour of slider bitmaps
const QColor kSlate(0x2f, 0x3a, 0x45);
const QColor kSlateLight(0x4a, 0x57, 0x64);
const QColor kAccent(0x1f, 0x9d, 0x55);
const QColor kAccentLight(0x5c, 0xd6, 0x8d);
const QColor kWarm(0xe0, 0x5a, 0x47);

QString outputDir;
// Device pixels per window pixel of the pictures being drawn: 1 or 2.
int scale = 1;

void saveAs(const QImage &image, const QString &path)
{
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// Every picture is a PNG except the "Stop" key, which the window keeps as a
// plain bitmap. The high-density one carries "@2x" in its name.
void save(const QImage &image, const char *name, const char *format = "png")
{
    const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
    saveAs(image,
           outputDir + QLatin1Char('/') + QLatin1String(name) + suffix + QLatin1Char('.') + QLatin1String(format));
}

// A picture of width x height window pixels at the current scale.
QImage blank(int width, int height, const QColor &fill)
{
    QImage image(width * scale, height * scale, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// A painter on `image` that draws in window pixels.
void inWindowPixels(QPainter &p) { p.scale(scale, scale); }

// The pixels inside a path filled without antialiasing at one device pixel
// per window pixel, as a region of whole window pixels.
QRegion pixelsInside(const QPainterPath &path, int width, int height)
{
    QImage inside(width, height, QImage::Format_RGB32);
    inside.fill(Qt::black);
    QPainter m(&inside);
    m.setRenderHint(QPainter::Antialiasing, false);
    m.fillPath(path, Qt::white);
    m.end();
    QRegion region;
    for (int y = 0; y < height; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(inside.constScanLine(y));
        for (int x = 0; x < width;) {
            if (qRed(line[x]) == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && qRed(line[x]) != 0)
                ++x;
            region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

// A recessed well: dark rim at the top and left, light at the bottom and right.
void drawWell(QPainter &p, const QRectF &rect, qreal radius, const QBrush &fill)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawRoundedRect(rect.adjusted(0, 1, 1, 1), radius, radius);
    p.setBrush(QColor(0x5b, 0x65, 0x70));
    p.drawRoundedRect(rect, radius, radius);
    p.setBrush(fill);
    p.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    QLinearGradient shade(rect.topLeft(), rect.topLeft() + QPointF(0, 6));
    shade.setColorAt(0, QColor(0, 0, 0, 60));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    p.setBrush(shade);
    p.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
}

// The body: a rounded panel whose outside is pure red. The outline is made
// of whole window pixels, the same at every scale: the window's shape is a
// region of window pixels, so a see-through edge finer than that could not
// follow the picture. No blended red fringe survives the colour key.
QImage background()
{
    const int w = 506, h = 463;
    QImage image = blank(w, h, kSeeThrough);
    QPainter p(&image);
    inWindowPixels(p);

    QPainterPath body;
    body.addRoundedRect(QRectF(0, 0, w, h), 18, 18);
    const QRegion inside = pixelsInside(body, w, h);
    QLinearGradient metal(0, 0, 0, h);
    metal.setColorAt(0.0, QColor(0xee, 0xf1, 0xf4));
    metal.setColorAt(0.5, QColor(0xdc, 0xe1, 0xe6));
    metal.setColorAt(1.0, QColor(0xc4, 0xcb, 0xd3));
    p.setClipRegion(inside);
    p.fillRect(QRect(0, 0, w, h), metal);

    p.setRenderHint(QPainter::Antialiasing, true);
    // Fine brushed lines give the metal some texture.
    for (int y = 0; y < h; y += 2) {
        p.setPen(QColor(255, 255, 255, (y * 37 % 11) + 6));
        p.drawLine(0, y, w, y);
    }
    // Title band.
    QLinearGradient band(0, 0, 0, 26);
    band.setColorAt(0, QColor(0xd2, 0xd8, 0xde));
    band.setColorAt(1, QColor(0xbc, 0xc4, 0xcc));
    p.fillRect(QRect(0, 0, w, 26), band);
    p.setPen(QColor(0x9a, 0xa4, 0xae));
    p.drawLine(0, 26, w, 26);
    p.setPen(QColor(255, 255, 255, 200));
    p.drawLine(0, 27, w, 27);
    // A light plate behind the title label.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 120));
    p.drawRoundedRect(QRectF(204, 2, 110, 21), 10, 10);
    // Sockets of the three window buttons.
    drawWell(p, QRectF(452.5, 5.5, 51, 18), 8, QColor(0xa9, 0xb2, 0xbb));
    // Playlist well.
    drawWell(p, QRectF(12.5, 28.5, 481, 233), 6, QColor(0x80, 0x80, 0x80));
    // A speaker grille fills the band between the list and the display.
    for (int y = 294; y <= 344; y += 6) {
        for (int x = 22 + (y / 6 % 2) * 3; x <= 484; x += 6) {
            p.setBrush(QColor(255, 255, 255, 150));
            p.drawEllipse(QRectF(x + 0.5, y + 0.5, 2.6, 2.6));
            p.setBrush(QColor(0x6b, 0x75, 0x80));
            p.drawEllipse(QRectF(x, y, 2.4, 2.4));
        }
    }
    // Display: a pale LCD for the time, status and title labels.
    QLinearGradient lcd(0, 354, 0, 402);
    lcd.setColorAt(0, QColor(0xd9, 0xe6, 0xcf));
    lcd.setColorAt(1, QColor(0xbd, 0xcf, 0xb1));
    drawWell(p, QRectF(10.5, 354.5, 485, 48), 7, lcd);
    // Transport socket and list tools socket.
    drawWell(p, QRectF(10.5, 404.5, 180, 24), 9, QColor(0xb5, 0xbe, 0xc7));
    drawWell(p, QRectF(396.5, 261.5, 92, 18), 7, QColor(0xb5, 0xbe, 0xc7));
    // Slider grooves sit under the sliders' own bitmaps.
    drawWell(p, QRectF(6.5, 431.5, 429, 11), 5, QColor(0xa9, 0xb2, 0xbb));
    drawWell(p, QRectF(446.5, 431.5, 53, 11), 5, QColor(0xa9, 0xb2, 0xbb));
    // A small speaker mark before the volume slider.
    p.setBrush(kSlateLight);
    QPolygonF speaker;
    speaker << QPointF(438, 434) << QPointF(441, 434) << QPointF(444, 431) << QPointF(444, 443) << QPointF(441, 440)
            << QPointF(438, 440);
    p.drawPolygon(speaker);
    // Bottom edge highlight.
    p.setPen(QColor(0x8a, 0x94, 0x9e));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 18, 18);
    p.end();

    // Inside the body nothing may read as the key, even where a stroke
    // happens to land on pure red.
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (inside.contains(QPoint(x / scale, y / scale)) && (line[x] & 0xFFFFFF) == 0xFF0000)
                line[x] = qRgb(254, 0, 0);
        }
    }
    return image;
}

// A key cap filling the whole picture: the pictures are opaque, so each
// carries its own rounded cap on the socket colour.
QImage keyCap(int w, int h, const std::function<void(QPainter &, const QRectF &)> &glyph,
              const QColor &top = kSlateLight, const QColor &bottom = kSlate)
{
    QImage image = blank(w, h, QColor(0xb5, 0xbe, 0xc7));
    QPainter p(&image);
    inWindowPixels(p);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF cap(0.5, 0.5, w - 1, h - 1);
    QLinearGradient fill(0, 0, 0, h);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(QColor(0x1c, 0x24, 0x2c));
    p.setBrush(fill);
    const qreal r = qMin(w, h) / 3.0;
    p.drawRoundedRect(cap, r, r);
    p.setPen(QColor(255, 255, 255, 60));
    p.drawLine(QPointF(r, 1.5), QPointF(w - r, 1.5));
    glyph(p, cap);
    return image;
}

void glyphBrush(QPainter &p, const QColor &colour = QColor(0xf2, 0xf5, 0xf7))
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
}

void glyphPen(QPainter &p, qreal width, const QColor &colour = QColor(0xf2, 0xf5, 0xf7))
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

void triangle(QPainter &p, qreal x, qreal top, qreal width, qreal height, bool right)
{
    QPolygonF t;
    if (right)
        t << QPointF(x, top) << QPointF(x + width, top + height / 2) << QPointF(x, top + height);
    else
        t << QPointF(x + width, top) << QPointF(x, top + height / 2) << QPointF(x + width, top + height);
    p.drawPolygon(t);
}

void buttons()
{
    // The "Add" picture: a white plus on green. Its white pixels matter: the
    // pointer over the background reads them to choose its cursor.
    save(keyCap(
             16, 13,
             [](QPainter &p, const QRectF &) {
                 p.setRenderHint(QPainter::Antialiasing, false);
                 p.fillRect(QRect(7, 3, 2, 7), Qt::white);
                 p.fillRect(QRect(4, 5, 8, 2), Qt::white);
             },
             kAccentLight, kAccent),
         "add");
    save(keyCap(11, 17,
                [](QPainter &p, const QRectF &) {
                    glyphBrush(p, kAccentLight);
                    triangle(p, 3.5, 4.5, 5, 8, true);
                }),
         "play");
    save(keyCap(15, 17,
                [](QPainter &p, const QRectF &) {
                    glyphBrush(p);
                    p.drawRoundedRect(QRectF(4, 4.5, 2.5, 8), 0.8, 0.8);
                    p.drawRoundedRect(QRectF(8.5, 4.5, 2.5, 8), 0.8, 0.8);
                }),
         "pause");
    save(keyCap(15, 17,
                [](QPainter &p, const QRectF &) {
                    glyphBrush(p, QColor(0xf3, 0x8b, 0x7b));
                    p.drawRoundedRect(QRectF(4, 5, 7, 7), 1, 1);
                }),
         "stop", "bmp");
    save(keyCap(15, 17,
                [](QPainter &p, const QRectF &) {
                    glyphBrush(p);
                    p.drawRect(QRectF(3, 5, 1.5, 7));
                    triangle(p, 4.5, 5, 4, 7, false);
                    triangle(p, 8.2, 5, 4, 7, false);
                }),
         "previous");
    save(keyCap(15, 17,
                [](QPainter &p, const QRectF &) {
                    glyphBrush(p);
                    triangle(p, 2.8, 5, 4, 7, true);
                    triangle(p, 6.5, 5, 4, 7, true);
                    p.drawRect(QRectF(10.5, 5, 1.5, 7));
                }),
         "next");
    save(keyCap(12, 12,
                [](QPainter &p, const QRectF &) {
                    glyphPen(p, 1.6, kAccentLight);
                    p.drawLine(QPointF(6, 3), QPointF(6, 9));
                    p.drawLine(QPointF(3, 6), QPointF(9, 6));
                }),
         "playlist_add");
    save(keyCap(14, 10,
                [](QPainter &p, const QRectF &) {
                    glyphPen(p, 1.6, QColor(0xf3, 0x8b, 0x7b));
                    p.drawLine(QPointF(4, 5), QPointF(10, 5));
                }),
         "playlist_delete");
    save(keyCap(13, 13,
                [](QPainter &p, const QRectF &) {
                    glyphBrush(p);
                    QPolygonF up, down;
                    up << QPointF(6.5, 2.5) << QPointF(9.5, 5.5) << QPointF(3.5, 5.5);
                    down << QPointF(3.5, 7.5) << QPointF(9.5, 7.5) << QPointF(6.5, 10.5);
                    p.drawPolygon(up);
                    p.drawPolygon(down);
                }),
         "sort");
    save(keyCap(11, 8,
                [](QPainter &p, const QRectF &) {
                    glyphPen(p, 1.2, kAccentLight);
                    p.drawLine(QPointF(2.5, 2.5), QPointF(8.5, 5.5));
                    p.drawLine(QPointF(2.5, 5.5), QPointF(8.5, 2.5));
                }),
         "random");
    save(keyCap(
             13, 13,
             [](QPainter &p, const QRectF &) {
                 glyphPen(p, 1.6);
                 p.drawLine(QPointF(4, 4), QPointF(9, 9));
                 p.drawLine(QPointF(9, 4), QPointF(4, 9));
             },
             QColor(0xf0, 0x7a, 0x66), kWarm),
         "exit");
    save(keyCap(13, 13,
                [](QPainter &p, const QRectF &) {
                    glyphPen(p, 1.6);
                    p.drawLine(QPointF(4, 8.5), QPointF(9, 8.5));
                }),
         "minimize");
    // Always on top: a pin, hollow while normal, filled green while on top.
    const auto pin = [](bool onTop) {
        return [onTop](QPainter &p, const QRectF &) {
            glyphPen(p, 1.3, onTop ? kAccentLight : QColor(0xf2, 0xf5, 0xf7));
            p.setBrush(onTop ? QBrush(kAccentLight) : QBrush(Qt::NoBrush));
            p.drawEllipse(QRectF(4, 2.5, 5, 5));
            p.drawLine(QPointF(6.5, 7.5), QPointF(6.5, 10.5));
        };
    };
    save(keyCap(13, 13, pin(false)), "stay_on_top");
    save(keyCap(13, 13, pin(true)), "leave_on_top");
}

// The field behind the search box, stretched to 96 x 21.
QImage searchField()
{
    QImage image = blank(96, 21, QColor(0xdc, 0xe1, 0xe6));
    QPainter p(&image);
    inWindowPixels(p);
    p.setRenderHint(QPainter::Antialiasing, true);
    drawWell(p, QRectF(0.5, 0.5, 95, 20), 9, Qt::white);
    glyphPen(p, 1.2, QColor(0x8a, 0x94, 0x9e));
    p.drawEllipse(QRectF(86, 6, 5, 5));
    p.drawLine(QPointF(90, 11), QPointF(92.5, 13.5));
    return image;
}

// Slider bitmaps: olive is the slider's transparent colour. The thumb holds
// its two states side by side: up, then pressed.
QImage sliderThumb(int stateWidth, int height)
{
    QImage image = blank(stateWidth * 2, height, kSliderKey);
    QPainter p(&image);
    inWindowPixels(p);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int state = 0; state < 2; ++state) {
        const QRect knob(state * stateWidth + 1, 0, stateWidth - 2, height);
        p.setPen(QColor(0x1c, 0x24, 0x2c));
        p.setBrush(state == 0 ? kSlateLight : kAccent);
        p.drawRect(knob.adjusted(0, 0, -1, -1));
        p.setPen(state == 0 ? QColor(0x8d, 0x9a, 0xa6) : kAccentLight);
        p.drawLine(knob.left() + 1, 1, knob.right() - 1, 1);
    }
    return image;
}

QImage sliderRuler(int width, int height)
{
    QImage image = blank(width, height, kSliderKey);
    QPainter p(&image);
    inWindowPixels(p);
    p.setRenderHint(QPainter::Antialiasing, false);
    const int top = height / 2 - 1;
    p.fillRect(QRect(1, top, width - 2, 3), QColor(0x4a, 0x57, 0x64));
    p.fillRect(QRect(1, top, width - 2, 1), QColor(0x2f, 0x3a, 0x45));
    p.fillRect(QRect(0, top + 1, 1, 1), QColor(0x4a, 0x57, 0x64));
    p.fillRect(QRect(width - 1, top + 1, 1, 1), QColor(0x4a, 0x57, 0x64));
    return image;
}

// Notification-area icon frames: a round badge with equaliser bars that
// rise and fall from frame to frame, `pixels` device pixels wide. The first
// frame is also the program's icon.
QImage trayFrame(int frame, int pixels)
{
    const int size = 22;
    QImage image(pixels, pixels, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(pixels / qreal(size), pixels / qreal(size));
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient fill(0, 0, 0, size);
    fill.setColorAt(0, kSlateLight);
    fill.setColorAt(1, kSlate);
    p.setPen(QColor(0x1c, 0x24, 0x2c));
    p.setBrush(fill);
    p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    static const int heights[6][4] = {{4, 8, 6, 3},   {6, 10, 4, 5}, {9, 7, 8, 4},
                                      {11, 5, 10, 7}, {8, 4, 7, 10}, {5, 6, 9, 8}};
    p.setPen(Qt::NoPen);
    for (int bar = 0; bar < 4; ++bar) {
        const int h = heights[frame][bar];
        p.setBrush(bar % 2 == 0 ? kAccentLight : QColor(0xf2, 0xf5, 0xf7));
        p.drawRoundedRect(QRectF(5 + bar * 3.3, 16 - h, 2.3, h), 1, 1);
    }
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SKIN_FOLDER ICON_FOLDER\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    outputDir = QString::fromLocal8Bit(argv[1]);
    for (scale = 1; scale <= 2; ++scale) {
        save(background(), "background");
        buttons();
        save(searchField(), "search");
        // Both sliders of the window share one thumb and one ruler.
        save(sliderThumb(7, 9), "slider_thumb");
        save(sliderRuler(10, 9), "slider_ruler");
        for (int frame = 0; frame < 6; ++frame)
            save(trayFrame(frame, 22 * scale), ("tray" + std::to_string(frame)).c_str());
    }
    // The hicolor theme's sizes; a desktop scales the nearest one.
    const QString iconDir = QString::fromLocal8Bit(argv[2]);
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        saveAs(trayFrame(0, size), QStringLiteral("%1/olvex-player-%2.png").arg(iconDir).arg(size));
    return 0;
}

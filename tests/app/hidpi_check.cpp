// Checks a screenshot of the player window on a screen of device pixel ratio
// 2 against the skin's 2x pictures: where the background picture is the
// see-through red the screen shows the root window beneath (the shape), the
// background's edges and corners and the picture buttons are the 2x
// pictures pixel for pixel, and the title's text is drawn at the screen's
// density rather than enlarged from window pixels.
//   hidpi_check SCREENSHOT WINDOW_X WINDOW_Y SKIN_FOLDER
// WINDOW_X and WINDOW_Y in device pixels; the root window must be black.
// Prints what differs and exits 1 when something does.
#include <QImage>
#include <QRect>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kRatio = 2;
int failures = 0;

void fail(const char *what, int x, int y, QRgb seen, QRgb expected)
{
    if (++failures <= 10)
        std::printf("%s: window pixel (%d, %d) shows #%06x, expected #%06x\n", what, x, y, seen & 0xFFFFFF,
                    expected & 0xFFFFFF);
}

QImage load(const QString &path)
{
    QImage image(path);
    if (image.isNull()) {
        std::printf("cannot read %s\n", qPrintable(path));
        std::exit(2);
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s SCREENSHOT WINDOW_X WINDOW_Y SKIN_FOLDER\n", argv[0]);
        return 2;
    }
    const QImage screen = load(QString::fromLocal8Bit(argv[1]));
    const QPoint origin(std::atoi(argv[2]), std::atoi(argv[3]));
    const QString skin = QString::fromLocal8Bit(argv[4]) + QLatin1Char('/');
    const auto shown = [&](int x, int y) { return screen.pixel(origin + QPoint(x, y)) & 0xFFFFFF; };

    // The background where no control lies over it: the four edges, with the
    // rounded corners and so the see-through outline (rectangles in window
    // pixels).
    const QImage background = load(skin + QStringLiteral("background@2x.png"));
    for (const QRect &edge :
         {QRect(0, 0, 210, 30), QRect(0, 445, 506, 18), QRect(0, 0, 6, 463), QRect(502, 0, 4, 463)}) {
        const QRect device(edge.topLeft() * kRatio, edge.size() * kRatio);
        for (int y = device.top(); y <= device.bottom(); ++y) {
            for (int x = device.left(); x <= device.right(); ++x) {
                const QRgb picture = background.pixel(x, y) & 0xFFFFFF;
                const bool seeThrough = picture == 0xFF0000;
                const QRgb expected = seeThrough ? 0 : picture;
                if (shown(x, y) != expected)
                    fail(seeThrough ? "see-through" : "background", x, y, shown(x, y), expected);
            }
        }
    }

    // Picture buttons at their places (window pixels), none pressed.
    const struct {
        const char *file;
        QPoint at;
    } buttons[] = {{"exit@2x.png", {488, 8}},   {"minimize@2x.png", {472, 8}}, {"play@2x.png", {48, 408}},
                   {"stop@2x.bmp", {104, 408}}, {"next@2x.png", {168, 408}},   {"random@2x.png", {472, 264}}};
    for (const auto &button : buttons) {
        const QImage picture = load(skin + QLatin1String(button.file));
        const QPoint at = button.at * kRatio;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb expected = picture.pixel(x, y) & 0xFFFFFF;
                if (shown(at.x() + x, at.y() + y) != expected)
                    fail(button.file, at.x() + x, at.y() + y, shown(at.x() + x, at.y() + y), expected);
            }
        }
    }

    // The title label (216, 2, 85 x 19): text enlarged from window pixels
    // changes whole blocks of 2 x 2 device pixels over the background; text
    // drawn at the screen's density changes single pixels of a block at the
    // glyphs' edges.
    int touched = 0, partial = 0;
    for (int y = 2 * kRatio; y < 21 * kRatio; y += kRatio) {
        for (int x = 216 * kRatio; x < 301 * kRatio; x += kRatio) {
            int changed = 0;
            for (int dy = 0; dy < kRatio; ++dy)
                for (int dx = 0; dx < kRatio; ++dx)
                    changed += shown(x + dx, y + dy) != (background.pixel(x + dx, y + dy) & 0xFFFFFF);
            touched += changed > 0;
            partial += changed > 0 && changed < kRatio * kRatio;
        }
    }
    std::printf("title: %d blocks of text, %d of them partly\n", touched, partial);
    if (touched < 50 || partial * 5 < touched) {
        std::printf("the title's text is missing or not drawn at the screen's density\n");
        ++failures;
    }
    if (failures > 0)
        std::printf("%d pixels differ\n", failures);
    return failures > 0 ? 1 : 0;
}

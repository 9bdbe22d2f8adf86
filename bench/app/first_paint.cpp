// Starts a program and reports the milliseconds from its start to its first
// painted window, then ends it.
//
// "Painted" is judged the same way for every program, from what the X server
// shows: every 5 ms the helper lists the top-level windows whose _NET_WM_PID
// is the program's, and grabs each one that is viewable (the part of it on
// the screen). The first grab that is not a single colour ends the wait. A
// window that is mapped but not drawn yet shows one colour (its background,
// or the black root of an Xvfb started with -br), so a grab only differs once
// the program has drawn its content.
//
// The program then gets SIGTERM (SIGKILL after 10 s).
//   first_paint [--save FILE.ppm] PROGRAM [ARGUMENTS...]
// prints "MILLISECONDS" on a line; --save keeps the grab that ended the wait,
// to check by eye what was counted as painted. Exit status 1 when no window
// was painted within 120 s or the program ended first.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

double NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Windows come and go while the helper looks at them: their errors mean
// "not this one", not the end of the program.
int IgnoreXError(Display *, XErrorEvent *) { return 0; }

std::optional<long> WindowPid(Display *display, Window window, Atom pidAtom)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) !=
            Success ||
        data == nullptr)
        return std::nullopt;
    std::optional<long> pid;
    if (type == XA_CARDINAL && format == 32 && count == 1)
        pid = *reinterpret_cast<long *>(data);
    XFree(data);
    return pid;
}

struct ImageDeleter {
    void operator()(XImage *image) const { XDestroyImage(image); }
};
using Image = std::unique_ptr<XImage, ImageDeleter>;

// The part of a viewable window that lies on the screen, or null.
Image GrabVisiblePart(Display *display, Window window)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return nullptr;
    const int screenWidth = WidthOfScreen(attributes.screen), screenHeight = HeightOfScreen(attributes.screen);
    const int left = std::max(0, -attributes.x), top = std::max(0, -attributes.y);
    const int right = std::min(attributes.width, screenWidth - attributes.x);
    const int bottom = std::min(attributes.height, screenHeight - attributes.y);
    if (right <= left || bottom <= top)
        return nullptr;
    return Image(XGetImage(display, window, left, top, static_cast<unsigned>(right - left),
                           static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap));
}

bool SingleColour(XImage *image)
{
    const unsigned long first = XGetPixel(image, 0, 0);
    for (int row = 0; row < image->height; ++row) {
        for (int column = 0; column < image->width; ++column) {
            if (XGetPixel(image, column, row) != first)
                return false;
        }
    }
    return true;
}

void SavePpm(XImage *image, const char *path)
{
    FILE *file = std::fopen(path, "wb");
    if (file == nullptr)
        return;
    std::fprintf(file, "P6\n%d %d\n255\n", image->width, image->height);
    for (int row = 0; row < image->height; ++row) {
        for (int column = 0; column < image->width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            const unsigned char rgb[3] = {static_cast<unsigned char>((pixel & image->red_mask) >> 16),
                                          static_cast<unsigned char>((pixel & image->green_mask) >> 8),
                                          static_cast<unsigned char>(pixel & image->blue_mask)};
            std::fwrite(rgb, 1, 3, file);
        }
    }
    std::fclose(file);
}

// The first grab of a window of `pid` that is not a single colour.
Image PaintedWindowOf(Display *display, pid_t pid, Atom pidAtom)
{
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return nullptr;
    const std::vector<Window> windows(children, children + count);
    XFree(children);
    for (const Window window : windows) {
        if (WindowPid(display, window, pidAtom) != pid)
            continue;
        Image image = GrabVisiblePart(display, window);
        if (image && !SingleColour(image.get()))
            return image;
    }
    return nullptr;
}

void End(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int waited = 0; waited < 1000; ++waited) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

int main(int argc, char *argv[])
{
    int first = 1;
    const char *savePath = nullptr;
    if (argc > 2 && std::strcmp(argv[1], "--save") == 0) {
        savePath = argv[2];
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: first_paint [--save FILE.ppm] PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "first_paint: no X display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreXError);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);

    const double start = NowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[first], argv + first);
        _exit(127);
    }
    int status = 0;
    while (NowMs() - start < 120000) {
        if (Image painted = PaintedWindowOf(display, pid, pidAtom)) {
            std::printf("%.0f\n", NowMs() - start);
            if (savePath != nullptr)
                SavePpm(painted.get(), savePath);
            End(pid);
            return 0;
        }
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "first_paint: %s ended before painting a window\n", argv[first]);
            return 1;
        }
        usleep(5000);
    }
    std::fprintf(stderr, "first_paint: %s painted no window in 120 s\n", argv[first]);
    End(pid);
    return 1;
}

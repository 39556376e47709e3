#include "HarnessProbe.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "ChildProcess.h"
#include "GameClock.h"
#include "XDriver.h"

// (last: Xlib defines macros with common names)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

std::string harnessProgram() { return std::string(QZ_BINARY_DIR) + "/tools/harness/qz_harness"; }

std::string harnessTitle(const std::string& what) {
    return "qz_harness_" + what + "_" + std::to_string(getpid());
}

Rgb pixelAt(FIBITMAP* image, int x, int y) {
    RGBQUAD q{};
    FreeImage_GetPixelColor(image, x, FreeImage_GetHeight(image) - 1 - y, &q);
    return {q.rgbRed, q.rgbGreen, q.rgbBlue};
}

std::string findAndRaiseWindow(const std::string& title) {
    const std::string id = xdriver::findWindow(title, std::chrono::seconds(120));
    if (!id.empty()) xdriver::raise(id);
    return id;
}

namespace {

bool harnessProbeXFailed = false;

int harnessProbeXError(Display*, XErrorEvent*) {
    harnessProbeXFailed = true;
    return 0;
}

// A colour mask of an image: its lowest set bit, and its value moved down there (0 for none).
struct HarnessProbeMask {
    unsigned long mask = 0, top = 0;
    int shift = 0;
};

HarnessProbeMask harnessProbeMask(unsigned long mask) {
    HarnessProbeMask m;
    if (mask == 0) return m;
    while (!((mask >> m.shift) & 1UL)) ++m.shift;
    m.mask = mask;
    m.top = mask >> m.shift;
    return m;
}

// The channel of a pixel moved to 0..255.
int harnessProbeChannel(unsigned long pixel, const HarnessProbeMask& m) {
    return m.top == 0 ? 0 : static_cast<int>(((pixel & m.mask) >> m.shift) * 255UL / m.top);
}

// The X image's rows into a 24-bit picture (bottom row first, as FreeImage keeps them). A test
// reads the window ten times a second while it waits for a pixel, so the usual form of the
// screen (32 bits a pixel, blue, green, red bytes in memory) is copied byte by byte; any other
// goes pixel by pixel through Xlib.
void harnessProbeCopyRows(XImage* image, FIBITMAP* colour) {
    const bool bgrx = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                      image->red_mask == 0xff0000UL && image->green_mask == 0xff00UL && image->blue_mask == 0xffUL;
    const HarnessProbeMask red = harnessProbeMask(image->red_mask), green = harnessProbeMask(image->green_mask),
                           blue = harnessProbeMask(image->blue_mask);
    for (int y = 0; y < image->height; ++y) {
        BYTE* row = FreeImage_GetScanLine(colour, image->height - 1 - y);
        if (bgrx) {
            const auto* in = reinterpret_cast<const unsigned char*>(image->data) +
                             static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
            for (int x = 0; x < image->width; ++x, in += 4, row += 3) {
                row[FI_RGBA_RED] = in[2];
                row[FI_RGBA_GREEN] = in[1];
                row[FI_RGBA_BLUE] = in[0];
            }
            continue;
        }
        for (int x = 0; x < image->width; ++x, row += 3) {
            const unsigned long pixel = XGetPixel(image, x, y);
            row[FI_RGBA_RED] = static_cast<BYTE>(harnessProbeChannel(pixel, red));
            row[FI_RGBA_GREEN] = static_cast<BYTE>(harnessProbeChannel(pixel, green));
            row[FI_RGBA_BLUE] = static_cast<BYTE>(harnessProbeChannel(pixel, blue));
        }
    }
}

// The window's pixels read from the X server itself (one request, no helper program); null when
// the server refuses.
FIBITMAP* harnessProbeReadWindow(const std::string& id) {
    char* end = nullptr;
    const Window window = std::strtoul(id.c_str(), &end, 0);
    if (id.empty() || *end != '\0' || window == 0) return nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    XSync(display, False);
    harnessProbeXFailed = false;
    const auto previous = XSetErrorHandler(harnessProbeXError);
    FIBITMAP* colour = nullptr;
    XWindowAttributes attributes;
    int rootX = 0, rootY = 0;
    Window child = 0;
    XImage* image = nullptr;
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable &&
        XTranslateCoordinates(display, window, attributes.root, 0, 0, &rootX, &rootY, &child)) {
        // the part of the window on the screen (a window placed at -1,-1 loses its first row
        // and column), as the screenshot program takes it
        const int left = std::max(0, -rootX), top = std::max(0, -rootY);
        const int right = std::min(attributes.width, WidthOfScreen(attributes.screen) - rootX);
        const int bottom = std::min(attributes.height, HeightOfScreen(attributes.screen) - rootY);
        if (right > left && bottom > top)
            image = XGetImage(display, window, left, top, static_cast<unsigned>(right - left),
                              static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
        XSync(display, False);
    }
    if (image && !harnessProbeXFailed) {
        colour = FreeImage_Allocate(image->width, image->height, 24);
        if (colour) harnessProbeCopyRows(image, colour);
    }
    if (image) XDestroyImage(image);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return colour;
}

}  // namespace

FIBITMAP* grabWindow(const std::string& id, const std::string& path) {
    // read in this process: a screenshot program (ImageMagick's import) costs about two thirds
    // of a CPU second a call, and the tests wait for pixels by taking screenshot after screenshot
    if (FIBITMAP* colour = harnessProbeReadWindow(id)) {
        // (written quickly, for a person to look at; the tests read the pixels above)
        FreeImage_Save(FIF_PNG, colour, path.c_str(), PNG_Z_BEST_SPEED);
        return colour;
    }
    runCommand("import -window " + id + " PNG24:" + path + " 2>/dev/null");
    FIBITMAP* loaded = FreeImage_Load(FIF_PNG, path.c_str());
    if (!loaded) return nullptr;
    FIBITMAP* colour = FreeImage_ConvertTo24Bits(loaded);
    FreeImage_Unload(loaded);
    return colour;
}

Rgb screenPixel(const std::string& path, int x, int y) {
    std::string root;
    if (Display* display = XOpenDisplay(nullptr)) {
        root = std::to_string(DefaultRootWindow(display));
        XCloseDisplay(display);
    }
    FIBITMAP* image = root.empty() ? nullptr : grabWindow(root, path);
    if (!image) return Rgb{0, 0, 0};
    const Rgb pixel = pixelAt(image, x, y);
    FreeImage_Unload(image);
    return pixel;
}

FIBITMAP* grabUntil(const std::string& id, const std::string& path, const std::function<bool(FIBITMAP*)>& done) {
    // ten seconds of the game's time while the game's program runs; a program that reports no
    // time (the harness) is given a minute of the machine's, far more than a loaded machine needs
    const bool gameTime = gameclock::followedProcessRuns();
    GameDeadline deadline(std::chrono::seconds(10));
    const auto machineEnd = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
        FIBITMAP* image = grabWindow(id, path);
        if (image && done(image)) return image;
        if (gameTime ? deadline.passed() : std::chrono::steady_clock::now() >= machineEnd) return image;
        if (image) FreeImage_Unload(image);
        usleep(100 * 1000);
    }
}

FIBITMAP* grabWhenPixel(const std::string& id, const std::string& path, int x, int y, Rgb want, int tolerance) {
    return grabUntil(id, path, [&](FIBITMAP* image) { return nearColour(pixelAt(image, x, y), want, tolerance); });
}

namespace {

std::vector<std::string> harnessCommand(const std::vector<std::string>& args, const std::string& title) {
    std::vector<std::string> command{harnessProgram()};
    command.insert(command.end(), args.begin(), args.end());
    command.push_back("--title");
    command.push_back(title);
    return command;
}

}  // namespace

HarnessWindow::HarnessWindow(const TempDir& dir, const std::string& what, const std::vector<std::string>& args)
    : log(dir.file("harness.log")), title(harnessTitle(what)), child(harnessCommand(args, title), log) {}

::testing::AssertionResult HarnessWindow::open() {
    if (!child.started()) return ::testing::AssertionFailure() << "the harness did not start";
    // (the harness reports no game time: a ceiling of the machine's time far above a loaded
    // machine's start of it)
    if (!waitForText(log, "harness: first frame drawn", std::chrono::minutes(2)))
        return ::testing::AssertionFailure() << "no first frame\n" << readWholeFile(log);
    id = findAndRaiseWindow(title);
    if (id.empty()) return ::testing::AssertionFailure() << "no window named " << title;
    return ::testing::AssertionSuccess();
}

bool sendWindowCloseRequest(const std::string& id) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    Window window = std::strtoul(id.c_str(), nullptr, 10);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    return true;
}

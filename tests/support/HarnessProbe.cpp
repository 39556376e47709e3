#include "HarnessProbe.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "ChildProcess.h"
#include "GameClock.h"
#include "XDriver.h"
#include "XErrorTrap.h"

// (last: Xlib defines macros with common names)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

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

// The colour masks of an image, to read its pixels in any of the screen's forms.
struct HarnessProbeMasks {
    explicit HarnessProbeMasks(const XImage* image)
        : red(harnessProbeMask(image->red_mask)), green(harnessProbeMask(image->green_mask)),
          blue(harnessProbeMask(image->blue_mask)) {}
    Rgb pixel(XImage* image, int x, int y) const {
        const unsigned long value = XGetPixel(image, x, y);
        return {harnessProbeChannel(value, red), harnessProbeChannel(value, green), harnessProbeChannel(value, blue)};
    }
    HarnessProbeMask red, green, blue;
};

// The X image's rows into a 24-bit picture of its size (bottom row first, as FreeImage keeps
// them). The usual form of the screen (32 bits a pixel, blue, green, red bytes in memory, which
// is FreeImage's own 32-bit order) goes a row at a time through FreeImage's converter, compiled
// with optimisation and outside the sanitizers (this file is built without optimisation, and a
// loop over the bytes here cost a tenth of the test program's time); any other goes pixel by
// pixel through Xlib.
void harnessProbeCopyRows(XImage* image, FIBITMAP* colour) {
    const bool bgrx = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && FI_RGBA_RED == 2 &&
                      FI_RGBA_GREEN == 1 && FI_RGBA_BLUE == 0 && image->red_mask == 0xff0000UL &&
                      image->green_mask == 0xff00UL && image->blue_mask == 0xffUL;
    const HarnessProbeMasks masks(image);
    for (int y = 0; y < image->height; ++y) {
        BYTE* row = FreeImage_GetScanLine(colour, image->height - 1 - y);
        if (bgrx) {
            auto* in = reinterpret_cast<BYTE*>(image->data) + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
            FreeImage_ConvertLine32To24(row, in, image->width);
            continue;
        }
        for (int x = 0; x < image->width; ++x, row += 3) {
            const Rgb pixel = masks.pixel(image, x, y);
            row[FI_RGBA_RED] = static_cast<BYTE>(pixel.r);
            row[FI_RGBA_GREEN] = static_cast<BYTE>(pixel.g);
            row[FI_RGBA_BLUE] = static_cast<BYTE>(pixel.b);
        }
    }
}

// Screenshots of windows read from the X server in this process, over one connection, into a
// picture kept for the next one: a test waiting for a pixel reads the window ten times a second
// (about 4 MB each time for a full screen), and a fresh buffer for each (the reply's, then the
// picture's) cost a thousand page faults apiece, more under the sanitizers, whose allocator maps
// every large block anew. Where the server offers shared memory (MIT-SHM, a local server) the
// pixels come through a segment kept between reads instead of the connection's socket.
class HarnessProbeGrabber {
public:
    HarnessProbeGrabber() : display_(XOpenDisplay(nullptr)) {}
    ~HarnessProbeGrabber() {
        dropShared();
        if (picture_) FreeImage_Unload(picture_);
        if (display_) XCloseDisplay(display_);
    }
    HarnessProbeGrabber(const HarnessProbeGrabber&) = delete;
    HarnessProbeGrabber& operator=(const HarnessProbeGrabber&) = delete;

    // The window's pixels (the part of it on the screen) in the picture kept here, which the
    // next read overwrites; null when the window cannot be read: gone, not shown, off the
    // screen, an id that is no number, or the server refused (refused()).
    FIBITMAP* read(const std::string& id) {
        refused_ = !display_;
        char* end = nullptr;
        const Window window = std::strtoul(id.c_str(), &end, 0);
        if (!display_ || id.empty() || *end != '\0' || window == 0) return nullptr;
        XWindowAttributes attributes;
        int rootX = 0, rootY = 0;
        {
            XErrorTrap errors(display_);
            Window child = 0;
            if (!XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable ||
                !XTranslateCoordinates(display_, window, attributes.root, 0, 0, &rootX, &rootY, &child) ||
                errors.failed())
                return nullptr;
        }
        // the part of the window on the screen (a window placed at -1,-1 loses its first row
        // and column), as the screenshot program takes it
        const int left = std::max(0, -rootX), top = std::max(0, -rootY);
        const int right = std::min(attributes.width, WidthOfScreen(attributes.screen) - rootX);
        const int bottom = std::min(attributes.height, HeightOfScreen(attributes.screen) - rootY);
        if (right <= left || bottom <= top) return nullptr;
        const int width = right - left, height = bottom - top;
        if (XImage* image = readShared(window, attributes, left, top, width, height)) return fill(image);
        FIBITMAP* colour = nullptr;
        {
            XErrorTrap errors(display_);
            XImage* image = XGetImage(display_, window, left, top, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), AllPlanes, ZPixmap);
            if (image && !errors.failed()) colour = fill(image);
            if (image) XDestroyImage(image);
        }
        // (a window that went away in between was not refused)
        refused_ = !colour && shown(window);
        return colour;
    }

    // Whether the last read failed for the server: no connection, or the pixels of a window it
    // shows refused. (Not for a window that is gone or hidden, which the screenshot program
    // cannot take either: it did not even return for a window that was gone.)
    bool refused() const { return refused_; }

    // The picture of the last read, now the caller's to unload.
    FIBITMAP* take() {
        FIBITMAP* picture = picture_;
        picture_ = nullptr;
        return picture;
    }

private:
    bool shown(Window window) {
        XErrorTrap errors(display_);
        XWindowAttributes attributes;
        return XGetWindowAttributes(display_, window, &attributes) && !errors.failed() &&
               attributes.map_state == IsViewable;
    }

    // The image into the picture kept here (a new one when the size changed).
    FIBITMAP* fill(XImage* image) {
        if (picture_ && (static_cast<int>(FreeImage_GetWidth(picture_)) != image->width ||
                         static_cast<int>(FreeImage_GetHeight(picture_)) != image->height)) {
            FreeImage_Unload(picture_);
            picture_ = nullptr;
        }
        if (!picture_) picture_ = FreeImage_Allocate(image->width, image->height, 24);
        if (picture_) harnessProbeCopyRows(image, picture_);
        return picture_;
    }

    // The area read through the shared segment, made for this size, depth and visual (again
    // when they changed); null when the server offers no shared memory or refuses it, the
    // caller then asks for the pixels through the connection.
    XImage* readShared(Window window, const XWindowAttributes& attributes, int left, int top, int width,
                       int height) {
        if (!sharedUsable_) return nullptr;
        if (shared_ && (shared_->width != width || shared_->height != height ||
                        shared_->depth != attributes.depth || sharedVisual_ != attributes.visual))
            dropShared();
        if (!shared_ && !makeShared(attributes, width, height)) return nullptr;
        XErrorTrap errors(display_);
        if (!XShmGetImage(display_, window, shared_, left, top, AllPlanes) || errors.failed()) return nullptr;
        return shared_;
    }

    bool makeShared(const XWindowAttributes& attributes, int width, int height) {
        if (!XShmQueryExtension(display_)) {
            sharedUsable_ = false;
            return false;
        }
        XImage* image = XShmCreateImage(display_, attributes.visual, static_cast<unsigned>(attributes.depth),
                                        ZPixmap, nullptr, &segment_, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height));
        if (!image) return false;
        segment_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * image->height,
                                IPC_CREAT | 0600);
        segment_.shmaddr = segment_.shmid < 0 ? reinterpret_cast<char*>(-1)
                                              : static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
        if (segment_.shmaddr == reinterpret_cast<char*>(-1)) {
            if (segment_.shmid >= 0) shmctl(segment_.shmid, IPC_RMID, nullptr);
            XDestroyImage(image);
            sharedUsable_ = false;
            return false;
        }
        image->data = segment_.shmaddr;
        segment_.readOnly = False;
        bool attached = false;
        {
            XErrorTrap errors(display_);
            attached = XShmAttach(display_, &segment_) && !errors.failed();
        }
        // removed once both sides detach: nothing is left behind by a test that ends early
        shmctl(segment_.shmid, IPC_RMID, nullptr);
        if (!attached) {
            // (a server elsewhere cannot reach this machine's memory)
            shmdt(segment_.shmaddr);
            XDestroyImage(image);
            sharedUsable_ = false;
            return false;
        }
        shared_ = image;
        sharedVisual_ = attributes.visual;
        return true;
    }

    void dropShared() {
        if (!shared_) return;
        {
            XErrorTrap errors(display_);
            XShmDetach(display_, &segment_);
            static_cast<void>(errors.failed());
        }
        XDestroyImage(shared_);  // (the structure; the pixels are the segment's)
        shmdt(segment_.shmaddr);
        shared_ = nullptr;
        sharedVisual_ = nullptr;
    }

    Display* display_;
    bool refused_ = false;
    FIBITMAP* picture_ = nullptr;
    bool sharedUsable_ = true;
    XShmSegmentInfo segment_{};
    XImage* shared_ = nullptr;
    Visual* sharedVisual_ = nullptr;
};

// The screenshot program's picture of the window, written to path, as 24-bit colour; null
// when it failed. (About two thirds of a CPU second a call: only where the X server cannot be
// read from here.)
FIBITMAP* harnessProbeImport(const std::string& id, const std::string& path) {
    runCommand("import -window " + id + " PNG24:" + path + " 2>/dev/null");
    FIBITMAP* loaded = FreeImage_Load(FIF_PNG, path.c_str());
    if (!loaded) return nullptr;
    FIBITMAP* colour = FreeImage_ConvertTo24Bits(loaded);
    FreeImage_Unload(loaded);
    return colour;
}

// Written quickly, for a person to look at; the tests read the pixels in memory.
void harnessProbeSave(FIBITMAP* picture, const std::string& path) {
    FreeImage_Save(FIF_PNG, picture, path.c_str(), PNG_Z_BEST_SPEED);
}

}  // namespace

FIBITMAP* grabWindow(const std::string& id, const std::string& path) {
    HarnessProbeGrabber grabber;
    if (grabber.read(id)) {
        FIBITMAP* colour = grabber.take();
        harnessProbeSave(colour, path);
        return colour;
    }
    return grabber.refused() ? harnessProbeImport(id, path) : nullptr;
}

Rgb screenPixel(int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return Rgb{0, 0, 0};
    Rgb pixel{0, 0, 0};
    {
        XErrorTrap errors(display);
        XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
        if (image && !errors.failed()) pixel = HarnessProbeMasks(image).pixel(image, 0, 0);
        if (image) XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pixel;
}

FIBITMAP* grabUntil(const std::string& id, const std::string& path, const std::function<bool(FIBITMAP*)>& done) {
    // ten seconds of the game's time while the game's program runs; a program that reports no
    // time (the harness) is given a minute of the machine's, far more than a loaded machine needs
    const bool gameTime = gameclock::followedProcessRuns();
    GameDeadline deadline(std::chrono::seconds(10));
    const auto machineEnd = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // one connection and one picture for all the screenshots; only the one answered is
    // written to path
    HarnessProbeGrabber grabber;
    for (;;) {
        FIBITMAP* image = grabber.read(id);
        FIBITMAP* imported = !image && grabber.refused() ? harnessProbeImport(id, path) : nullptr;
        if (imported) image = imported;
        const bool last = (image && done(image)) ||
                          (gameTime ? deadline.passed() : std::chrono::steady_clock::now() >= machineEnd);
        if (last) {
            if (!image || imported) return image;
            harnessProbeSave(image, path);
            return grabber.take();
        }
        if (imported) FreeImage_Unload(imported);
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

// The end-to-end tests' screenshots seen from a plain window of the test's own: a wait for a
// pixel follows the window when its size changes between two screenshots and writes only the
// screenshot it answers; a window reaching past the screen's edge is read without the part off
// it; one pixel of the screen is read alone, black off the screen; a window that is gone gives
// no screenshot without ending the test process.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>
#include <unistd.h>

#include <FreeImage.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

#include "HarnessProbe.h"
#include "PixelColour.h"
#include "TempDir.h"

namespace {

const Rgb kBlue{40, 90, 200}, kOrange{240, 140, 60};

// A plain window filled with one colour, on a connection of its own, mapped.
class HarnessProbeTestWindow {
public:
    HarnessProbeTestWindow(int x, int y, int width, int height, Rgb colour) : display_(XOpenDisplay(nullptr)) {
        if (!display_) return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), 0, 0, pixel(colour));
        XSelectInput(display_, window_, StructureNotifyMask);
        XMapRaised(display_, window_);
        XEvent event;
        do XWindowEvent(display_, window_, StructureNotifyMask, &event);
        while (event.type != MapNotify);
    }
    ~HarnessProbeTestWindow() {
        if (!display_) return;
        XDestroyWindow(display_, window_);
        XSync(display_, False);
        XCloseDisplay(display_);
    }
    HarnessProbeTestWindow(const HarnessProbeTestWindow&) = delete;
    HarnessProbeTestWindow& operator=(const HarnessProbeTestWindow&) = delete;

    bool ok() const { return display_ != nullptr; }
    std::string id() const { return std::to_string(window_); }
    // The window at another size, filled with another colour.
    void reshape(int width, int height, Rgb colour) {
        XResizeWindow(display_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSetWindowBackground(display_, window_, pixel(colour));
        XClearWindow(display_, window_);
        XSync(display_, False);
    }

private:
    unsigned long pixel(Rgb colour) {
        XColor c{};
        c.red = static_cast<unsigned short>(colour.r * 257);
        c.green = static_cast<unsigned short>(colour.g * 257);
        c.blue = static_cast<unsigned short>(colour.b * 257);
        c.flags = DoRed | DoGreen | DoBlue;
        XAllocColor(display_, DefaultColormap(display_, DefaultScreen(display_)), &c);
        return c.pixel;
    }

    Display* display_;
    Window window_ = 0;
};

int widthOf(FIBITMAP* image) { return static_cast<int>(FreeImage_GetWidth(image)); }
int heightOf(FIBITMAP* image) { return static_cast<int>(FreeImage_GetHeight(image)); }

// The image is of that size and that colour at its corners and middle.
::testing::AssertionResult filledWith(FIBITMAP* image, int width, int height, Rgb colour) {
    if (!image) return ::testing::AssertionFailure() << "no picture";
    if (widthOf(image) != width || heightOf(image) != height)
        return ::testing::AssertionFailure() << "a picture of " << widthOf(image) << " x " << heightOf(image);
    const int points[][2] = {{0, 0}, {width - 1, 0}, {width / 2, height / 2}, {0, height - 1}, {width - 1, height - 1}};
    for (const auto& p : points) {
        const Rgb got = pixelAt(image, p[0], p[1]);
        if (!nearColour(got, colour, 2))
            return ::testing::AssertionFailure() << "at " << p[0] << "," << p[1] << ": " << got.r << " " << got.g
                                                 << " " << got.b;
    }
    return ::testing::AssertionSuccess();
}

bool screenshotWritten(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

}  // namespace

TEST(HarnessProbe, AWaitForAPixelFollowsTheWindowThroughAChangeOfSizeAndWritesOnlyItsAnswer) {
    HarnessProbeTestWindow w(30, 40, 200, 150, kBlue);
    ASSERT_TRUE(w.ok());
    TempDir dir;
    const std::string path = dir.file("shot.png");
    bool reshaped = false, writtenBefore = false;
    FIBITMAP* shot = grabUntil(w.id(), path, [&](FIBITMAP* image) {
        writtenBefore = writtenBefore || screenshotWritten(path);
        if (reshaped) return static_cast<bool>(filledWith(image, 320, 100, kOrange));
        // the first size and colour seen, the window changes before the next screenshot
        if (filledWith(image, 200, 150, kBlue)) {
            w.reshape(320, 100, kOrange);
            reshaped = true;
        }
        return false;
    });
    EXPECT_TRUE(reshaped);
    EXPECT_TRUE(filledWith(shot, 320, 100, kOrange));
    EXPECT_FALSE(writtenBefore) << "a screenshot that was not the answer was written";
    // the file holds the screenshot answered
    FIBITMAP* written = FreeImage_Load(FIF_PNG, path.c_str());
    EXPECT_TRUE(filledWith(written, 320, 100, kOrange));
    if (written) FreeImage_Unload(written);
    if (shot) FreeImage_Unload(shot);
}

TEST(HarnessProbe, AWindowPastTheScreensEdgeIsReadWithoutThePartOffIt) {
    HarnessProbeTestWindow w(-10, -20, 200, 150, kOrange);
    ASSERT_TRUE(w.ok());
    TempDir dir;
    const std::string path = dir.file("edge.png");
    FIBITMAP* shot = grabUntil(w.id(), path, [](FIBITMAP* image) { return filledWith(image, 190, 130, kOrange); });
    EXPECT_TRUE(filledWith(shot, 190, 130, kOrange));
    if (shot) FreeImage_Unload(shot);
    // grabWindow takes one screenshot, written as well
    FIBITMAP* one = grabWindow(w.id(), path);
    EXPECT_TRUE(filledWith(one, 190, 130, kOrange));
    if (one) FreeImage_Unload(one);
    FIBITMAP* written = FreeImage_Load(FIF_PNG, path.c_str());
    EXPECT_TRUE(filledWith(written, 190, 130, kOrange));
    if (written) FreeImage_Unload(written);
}

TEST(HarnessProbe, APixelOfTheScreenIsReadAloneAndIsBlackOffTheScreen) {
    HarnessProbeTestWindow w(30, 40, 200, 150, kBlue);
    ASSERT_TRUE(w.ok());
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    XCloseDisplay(display);
    const struct {
        int x, y;
        Rgb want;
    } cases[] = {{30, 40, kBlue}, {229, 189, kBlue}, {130, 100, kBlue}, {-1, 50, {0, 0, 0}}, {screenWidth, 50, {0, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // (the server fills a window with its colour as it maps it)
        const Rgb got = screenPixel(c.x, c.y);
        EXPECT_TRUE(nearColour(got, c.want, 2)) << got.r << " " << got.g << " " << got.b;
    }
}

TEST(HarnessProbe, AWindowThatIsGoneGivesNoScreenshotWithoutEndingTheProcess) {
    std::string id;
    {
        HarnessProbeTestWindow w(30, 40, 200, 150, kBlue);
        ASSERT_TRUE(w.ok());
        id = w.id();
    }
    TempDir dir;
    EXPECT_EQ(grabWindow(id, dir.file("gone.png")), nullptr);
    EXPECT_EQ(grabWindow("12x", dir.file("bad.png")), nullptr);
}

/*
 * Records window-mode changes and chooses a window size that suits the screen. Both mode setters
 * let the base class switch first and then call storeWindowMode, which reads the resulting mode
 * back, saves it and announces it on the bus. The size choice compares the screen's aspect ratio
 * with three fixed shapes.
 */
#include "desktop/AppGlutWindow.h"

#include <X11/Xlib.h>

#include <cmath>

#include "app/ExternalConfig.h"
#include "core/EventDispatcher.h"
#include "desktop/Win32ExternalCfg.h"

namespace {

const char* const kWindowedSetting = "Windowed";
const char* const kWindowModeEvent = "e_change_window_mode";

}  // namespace

AppGlutWindow::AppGlutWindow(ExternalConfig* settings) : settings_(settings) {}

AppGlutWindow::~AppGlutWindow() = default;

void AppGlutWindow::setFullscreen(bool fullscreen) {
    ofAppGlutWindow::setFullscreen(fullscreen);
    storeWindowMode();
}

void AppGlutWindow::toggleFullscreen() {
    ofAppGlutWindow::toggleFullscreen();
    storeWindowMode();
}

void AppGlutWindow::storeWindowMode() {
    int mode = getWindowMode();
    ExternalConfig* settings = settings_ ? settings_ : Win32ExternalCfg::instance();
    // Stored before the post, whose listeners run synchronously and so already find the new value.
    settings->setBool(kWindowedSetting, mode == OF_WINDOW);
    EventDispatcher::instance().post(kWindowModeEvent, nullptr, int64_t(mode));
}

int readWindowMode(ExternalConfig& settings) { return settings.getBool(kWindowedSetting) ? 0 : 1; }

int readWindowMode() { return readWindowMode(*Win32ExternalCfg::instance()); }

void chooseWindowSizeFor(float screenWidth, float screenHeight, float& width, float& height) {
    const float ratio = screenWidth / screenHeight;
    const float dWide = std::fabs(ratio - 1.7786459f);
    const float d43 = std::fabs(ratio - 1.3333334f);
    const float dPortrait = std::fabs(ratio - 0.5625f);
    // The two distances are equal near ratio 0.948, so a square screen (1.0) still takes the
    // landscape branch.
    if (dPortrait < d43) {
        // a screen taller than wide: the portrait pages' shape, full screen or in a window
        width = 432.0f;
        height = 768.0f;
        if (screenWidth < width || screenHeight < height) {
            // The tighter side sets the scale: a 360 x 640 screen gives 0.9 * 0.8333 = 0.75, hence
            // 324 x 576.
            const float scale = 0.9f * std::fmin(screenWidth / width, screenHeight / height);
            width *= scale;
            height *= scale;
        }
        return;
    }
    width = dWide < d43 ? 1366.0f : 1024.0f;
    height = 768.0f;
    if (screenWidth < width || screenHeight < 768.0f) {
        // On 1280 x 720 the wide shape is chosen, 1280 is below 1366, and the result is 1152 x
        // about 648.
        const float newWidth = screenWidth * 0.9f;
        height = 768.0f * newWidth / width;
        width = newWidth;
    }
}

bool primaryScreenSize(int& width, int& height) {
    // The connection stays open for the whole run: an X server whose last client leaves
    // resets itself, and a window opened during that reset cannot connect.
    static Display* display = XOpenDisplay(nullptr);
    // A failed open is remembered as well: later calls answer false without trying again.
    if (!display) return false;
    const int screen = DefaultScreen(display);
    width = DisplayWidth(display, screen);
    height = DisplayHeight(display, screen);
    return width > 0 && height > 0;
}

void chooseWindowSize(float& width, float& height) {
    int sw = 0, sh = 0;
    if (!primaryScreenSize(sw, sh)) return;
    chooseWindowSizeFor(static_cast<float>(sw), static_cast<float>(sh), width, height);
}

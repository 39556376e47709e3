/*
 * Drives the application from the window's callbacks. setup() builds the device, the screen
 * metrics and the application, then shows a splash page if the layouts list one. While the splash
 * pointer is set, the splash takes the drawing and key presses are dropped, but the application is
 * already being updated. Pointer positions are converted to logical units before they are passed
 * on, and the destructor takes things down starting with the worker threads.
 */
#include "platform/win/WinQZApp.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <map>
#include <vector>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/SoundFactory.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"
#include "gui/EventDispatcher.h"
#include "gui/Layout.h"
#include "gui/LayoutManager.h"
#include "ofAppRunner.h"
#include "ofSoundPlayer.h"
#include "ofUtils.h"
#include "platform/linux/FileOps.h"
#include "platform/linux/Screenshot.h"
#include "platform/win/CRegistry.h"
#include "platform/win/SteamDevice.h"
#include "platform/win/Win32ExternalCfg.h"
#include "platform/win/WinDevice.h"
#include "platform/win/WinSplash.h"
#include "platform/win/WinSoundFactory.h"

namespace {

const char* const kScreenResized = "event_screen_resized";
const char* const kSplashLayout = "WinSplash";
const char* const kScreenModeValue = "ScreenMode";

// Flushed after each line, so the text is out even when stdout is a pipe or the process ends
// abruptly.
void logLine(const std::string& text) {
    std::printf("reagent: %s\n", text.c_str());
    std::fflush(stdout);
}

ofPoint logical(int x, int y) {
    return ScreenScale::instance().toLogicalPoint(ofPoint(static_cast<float>(x), static_cast<float>(y)));
}

// switchWindowMode() reaches the window through these callables and skips an empty one, so they
// can be replaced without touching the switch itself.
WinQZApp::WindowOps glutWindowOps() {
    WinQZApp::WindowOps ops;
    ops.fullScreen = [] { glutFullScreen(); };
    ops.reshape = [](int w, int h) { glutReshapeWindow(w, h); };
    ops.position = [](int x, int y) { glutPositionWindow(x, y); };
    return ops;
}

}  // namespace

WinQZApp::WinQZApp() : windowOps(glutWindowOps()) {}

WinQZApp::~WinQZApp() {
    // the worker threads end before anything they call back into goes: the loading thread
    // of a splash still shown first
    if (WinSplash* loading = dynamic_cast<WinSplash*>(splash)) loading->waitForThread();
    if (application) application->stopWorkers();
    // The splash came from the application's layout manager, so the pointer is dropped before the
    // application is destroyed.
    splash = nullptr;
    application.reset();
    if (device) {
        // The global pointer is cleared before the delete so that it cannot dangle, and only if it
        // still names this device; a device installed since then stays registered.
        if (Device::instance() == device) Device::setInstance(nullptr);
        delete device;
        device = nullptr;
    }
    ofSoundShutdown();
}

void WinQZApp::adoptApplication(std::unique_ptr<Application> app) { application = std::move(app); }

// A frame count of zero or less turns the smoke run off, and an empty path means that no
// screenshot is taken.
void WinQZApp::setSmokeRun(int frames, const std::string& screenshot) {
    smokeFrames = frames;
    smokeScreenshot = screenshot;
}

// --- set-up ------------------------------------------------------------------------------------

void WinQZApp::setup() {
    // the key switch starts from the mode the window really has
    screenMode = ofGetWindowMode() == 1 ? 1 : 0;
    logLine("window " + std::to_string(windowWidth) + "x" + std::to_string(windowHeight) +
            (screenMode == 1 ? " full screen" : " window"));
    ofBackground(0, 0, 0);

    Device* previous = Device::instance();
    device = new SteamDevice();
    // The device registered before is deleted here, so a pointer to it must not be kept across
    // setup().
    if (previous && previous != device) delete previous;
    Device::setInstance(device);

    // the metrics get the size the entry stored (its first call posted nothing)
    setScreenSize(windowWidth, windowHeight);

    application.reset(new Application());
    application->setResourceRoot(ofToDataPath("", true));
    application->setDocumentRoot("temp");
    application->setRequestConfigAtStart(requestConfigAtStart);
    linuxfs::createFolder(application->documentPath(""));
    Application::setInstance(application.get());
    // Starts the clock for update(): without it the first delta would be measured from the
    // member's earlier value.
    lastUpdateTime = static_cast<double>(ofGetSystemTime());
    // Set ahead of the application's own setup, so that the factory is in place for whatever that
    // step or a later load creates.
    setSoundFactory(new WinSoundFactory());

    application->setup();
    if (WinDevice* desktop = dynamic_cast<WinDevice*>(device)) desktop->setConfig(application->getConfig());

    WinSplash::registerClass();
    LayoutManager* layouts = application->getLayoutManager();
    // The layout is requested only when it is listed; otherwise splash keeps its value and the
    // check further down can start loading.
    if (layouts && layouts->getLayoutInfos().count(kSplashLayout)) {
        splash = layouts->getLayout(kSplashLayout);
        if (splash) {
            splash->prepare();
            logLine("splash shown");
        }
    }
    // without a splash page the game loads at once
    if (!splash) application->load();
}

// --- the frame ---------------------------------------------------------------------------------

void WinQZApp::update() {
    const double now = static_cast<double>(ofGetSystemTime());
    double delta = now - lastUpdateTime;
    if (splash) {
        splash->update(delta);
        // The splash ends by becoming invisible. It is deactivated before its layout is released,
        // and the pointer is cleared at once because draw() and the key handler test it to decide
        // who is in charge.
        if (!splash->isVisible()) {
            splash->deactivate();
            if (LayoutManager* layouts = application->getLayoutManager()) layouts->releaseLayout(kSplashLayout);
            splash = nullptr;
            logLine("splash done");
        }
    }
    if (application) {
        application->update(delta);
        // each page the player comes to is logged once ("page Groups")
        Layout* page = application->getCurrentLayout();
        const std::string name = page ? page->getLayoutName() : std::string();
        // An empty name also replaces shownPage, without a log line, so returning to the same page
        // after a moment with no page is logged again.
        if (name != shownPage) {
            shownPage = name;
            if (!name.empty()) logLine("page " + name);
        }
    }
    lastUpdateTime = now;
    ofSoundUpdate();
    quitAfterFrames();
}

void WinQZApp::quitAfterFrames() {
    // quitRequested keeps the quit to a single request even though update() may run again before
    // the program ends. With smokeFrames at 3, draw() raises gameFrames to 3 and the next update()
    // quits, so the last frame is complete by then.
    if (smokeFrames <= 0 || quitRequested || gameFrames < smokeFrames) return;
    quitRequested = true;
    logLine(std::to_string(gameFrames) + " frames drawn");
    if (Device* d = Device::instance()) d->quit();
}

void WinQZApp::draw() {
    if (splash) {
        splash->draw();
    } else if (application) {
        application->draw();
    }
    if (ofGetFrameNum() == 0) logLine("first frame drawn");
    // smoke runs count the frames of the game, not those of the splash
    if (splash) return;
    // gameFrames is raised at the end of draw(), so it still counts the earlier frames here: with
    // smokeFrames at 3, the third frame sees 2. The picture is saved in the same call, right after
    // the frame's drawing.
    const bool lastFrame = smokeFrames > 0 && gameFrames == smokeFrames - 1;
    if (lastFrame && !smokeScreenshot.empty()) {
        const bool saved = saveBackBufferPng(smokeScreenshot, ofGetWidth(), ofGetHeight());
        logLine(saved ? "screenshot " + smokeScreenshot : std::string("screenshot failed"));
    }
    ++gameFrames;
}

void WinQZApp::windowResized(int w, int h) { setScreenSize(w, h); }

// Stores the window size, takes the insets off to get the usable area and recalculates the metrics
// before anyone is told, so that listeners to the event read finished values.
void WinQZApp::setScreenSize(int width, int height) {
    windowWidth = width;
    windowHeight = height;
    ScreenScale& screen = ScreenScale::instance();
    screen.windowWidth = static_cast<uint32_t>(width);
    screen.windowHeight = static_cast<uint32_t>(height);
    screen.usableWidth = static_cast<uint32_t>(width) - screen.insetX;
    screen.usableHeight = static_cast<uint32_t>(height) - screen.insetY;
    screen.recalculate();
    // The flag lives in the shared ScreenScale, so one call for the whole process goes without the
    // event.
    if (screen.firstResize) {
        screen.firstResize = false;
        return;
    }
    EventDispatcher::instance().post(kScreenResized, &screen, nullptr);
}

// --- keys --------------------------------------------------------------------------------------

void WinQZApp::keyPressed(int key) {
    // Only presses are held back during the splash; keyReleased() has no such test, so releases
    // still get through and clear the modifier flags.
    if (splash) return;
    if (application) application->keyPressed(key);
    if (key == kKeyEnter) enterDown = true;
    if (key == kKeyLeftAlt) leftAltDown = true;
    if (key == kKeyRightAlt) rightAltDown = true;
    // F4 has no flag of its own, so left Alt must already be down when it is pressed.
    if (leftAltDown && key == kKeyF4) {
        if (Device* d = Device::instance()) d->quit();
    }
    // Tested after the flags are updated, so right Alt and Enter can be pressed in either order.
    if (rightAltDown && enterDown) switchWindowMode();
}

// The mode is tracked in screenMode and not read back from the window, so it flips even if a
// callable is empty. Leaving full screen gives the window the logical size and puts it at the
// screen position 0, 0.
void WinQZApp::switchWindowMode() {
    if (screenMode == 0) {
        if (windowOps.fullScreen) windowOps.fullScreen();
    } else if (screenMode == 1) {
        const ScreenScale& screen = ScreenScale::instance();
        if (windowOps.reshape)
            windowOps.reshape(static_cast<int>(screen.logicalWidth), static_cast<int>(screen.logicalHeight));
        if (windowOps.position) windowOps.position(0, 0);
    }
    screenMode = screenMode == 0 ? 1 : 0;
    saveScreenMode();
}

void WinQZApp::saveScreenMode() {
    // kept as text beside "Windowed" under the game's own settings key; nothing reads it
    try {
        CRegistry key((std::string("Software\\Vantrel\\") + Win32ExternalCfg::productKey()).c_str());
        key.writeString(kScreenModeValue, std::to_string(screenMode).c_str());
    } catch (...) {
        // the settings file cannot be opened: nothing is written
    }
}

void WinQZApp::keyReleased(int key) {
    if (application) application->keyReleased(key);
    switch (key) {
        case kKeyEnter:
            enterDown = false;
            break;
        case kKeyEscape:
            // Going back happens on release, so a key held down does not step back repeatedly
            // through press events.
            if (application) application->back();
            break;
        case kKeyQ:
        case kKeyLowerQ:
            // a player typing a name keeps the letter
            if (application && !application->isKeyboardTaken())
                application->handleCommand("invite", std::vector<std::string>());
            break;
        case kKeyLeftAlt:
            leftAltDown = false;
            break;
        case kKeyRightAlt:
            rightAltDown = false;
            break;
        default:
            break;
    }
}

// --- mouse and focus ---------------------------------------------------------------------------

void WinQZApp::mouseMoved(int x, int y) {
    if (application) application->mouseMoved(logical(x, y));
}

void WinQZApp::mouseDragged(int x, int y, int) {
    if (application) application->touchMoved(logical(x, y));
}

void WinQZApp::mousePressed(int x, int y, int button) {
    if (!application) return;
    // Button 0 acts as a single touch. Any other button is sent through the multi-touch call as a
    // map with one entry under id 1, while mouseReleased() ends both kinds with the same
    // touchUp().
    if (button == 0) {
        application->touchDown(logical(x, y));
        return;
    }
    std::map<int32_t, ofPoint> touches;
    touches[1] = logical(x, y);
    application->touchesDown(touches);
}

void WinQZApp::mouseReleased(int x, int y, int) {
    if (application) application->touchUp(logical(x, y));
}

void WinQZApp::mouseWheel(int x, int step) {
    // a vertical amount in logical units; the pointer's x is no horizontal amount
    if (!application) return;
    const float scale = ScreenScale::instance().fitScale;
    // With a fitScale of 1.5, a step of 3 scrolls by 2 logical units. A scale of zero or less
    // leaves the step as it is, which avoids dividing by zero.
    application->mouseScrolled(ofPoint(0, scale > 0 ? static_cast<float>(step) / scale : static_cast<float>(step)));
}

void WinQZApp::focusLost() {
    if (application) application->onFocusLost();
}

void WinQZApp::focusGained() {
    if (application) application->onFocusGained();
}

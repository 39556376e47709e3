#include "title/WinQZApp.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/SocialAccount.h"
#include "app/SoundFactory.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"
#include "core/EventDispatcher.h"
#include "gui/Layout.h"
#include "gui/LayoutManager.h"
#include "app/ProfileStore.h"
#include "gui/WidgetTreeDump.h"
#include "ofAppGlutWindow.h"
#include "ofAppRunner.h"
#include "ofLog.h"
#include "ofLogFile.h"
#include "ofSoundPlayer.h"
#include "ofUtils.h"
#include "platform/linux/FileOps.h"
#include "platform/linux/InstanceLock.h"
#include "platform/linux/Screenshot.h"
#include "desktop/CRegistry.h"
#include "desktop/SteamDevice.h"
#include "desktop/TesselHTMLWindow.h"
#include "title/TitleModules.h"
#include "desktop/Win32ExternalCfg.h"
#include "desktop/PurchaseQuestionBoard.h"
#include "desktop/WinDevice.h"
#include "desktop/WinSplash.h"
#include "game/Game.h"
#include "desktop/TestClockControl.h"
#include "desktop/WinSoundFactory.h"
#include "title/TitleRegistry.h"
#include "utils/AtomicFile.h"

namespace {

const char* const kScreenResized = "event_screen_resized";
const char* const kSplashLayout = "WinSplash";
const char* const kScreenModeValue = "ScreenMode";

std::atomic<int> g_exitStatus{0};

void logLine(const std::string& text) {
    std::printf("reagent: %s\n", text.c_str());
    std::fflush(stdout);
}

// The folder's log: every error line goes there, after the line that says this run started,
// so the file is there from the start of every run.
void openRunLog(const std::string& path) {
    ofSetLogFile(path);
    ofLogToFile(OF_NOTICE, "reagent: started (process " + std::to_string(::getpid()) + ")");
}

ofPoint logical(int x, int y) {
    return ScreenScale::instance().toLogicalPoint(ofPoint(static_cast<float>(x), static_cast<float>(y)));
}

}  // namespace

WinQZApp::WinQZApp() = default;

int WinQZApp::exitStatus() { return g_exitStatus.load(); }

bool WinQZApp::claimWritableFolder(const std::string& folder, InstanceLock& lock) {
    linuxfs::createFolder(folder);
    // these stay in the writable root when the first player's folder takes the earlier files
    ProfileStore::keepAtRoot(folder + "/" + kLogFileName);
    ProfileStore::keepAtRoot(folder + "/" + kLogFileName + ".1");
    ProfileStore::keepAtRoot(folder + "/" + InstanceLock::kFileName);
    ProfileStore::keepAtRoot(CRegistry::settingsFilePath());
    ProfileStore::keepAtRoot(CRegistry::settingsFilePath() + ".lock");
    // the folder's log belongs to the copy that holds the lock: a second copy says why it ends
    // on standard error only, and the log is opened once the lock is taken
    switch (lock.acquire(folder)) {
        case InstanceLock::Result::Acquired:
            openRunLog(folder + "/" + kLogFileName);
            return true;
        case InstanceLock::Result::HeldElsewhere:
            std::fprintf(stderr, "reagent: another copy of the game is running on %s; this one ends without "
                         "writing anything\n", folder.c_str());
            return false;
        case InstanceLock::Result::Failed:
            break;
    }
    openRunLog(folder + "/" + kLogFileName);
    ofLog(OF_ERROR, "reagent: cannot take the lock %s (%s); going on without it", lock.path().c_str(),
          std::strerror(errno));
    return true;
}

WinQZApp::~WinQZApp() {
    // the worker threads end before anything they call back into goes: the loading thread
    // of a splash still shown first
    if (WinSplash* loading = dynamic_cast<WinSplash*>(splash_)) loading->waitForThread();
    if (application_) application_->stopWorkers();
    // an open social login ends with the program (its listener stops)
    TesselHTMLWindow::closeAll();
    splash_ = nullptr;
    application_.reset();
    if (device_) {
        if (Device::instance() == device_) Device::setInstance(nullptr);
        delete device_;
        device_ = nullptr;
    }
    ofSoundShutdown();
}

void WinQZApp::adoptApplication(std::unique_ptr<Application> app) { application_ = std::move(app); }

void WinQZApp::setSmokeRun(int frames, const std::string& screenshot) {
    smokeFrames_ = frames;
    smokeScreenshot_ = screenshot;
}

// --- set-up ------------------------------------------------------------------------------------

void WinQZApp::setup() {
    // the key switch starts from the mode the window really has
    screenMode_ = ofGetWindowMode() == 1 ? 1 : 0;
    logLine("window " + std::to_string(windowWidth_) + "x" + std::to_string(windowHeight_) +
            (screenMode_ == 1 ? " full screen" : " window"));
    ofBackground(0, 0, 0);

    Device* previous = Device::instance();
    device_ = new SteamDevice();
    if (previous && previous != device_) delete previous;
    Device::setInstance(device_);

    // the metrics get the size the entry stored (its first call posted nothing)
    setScreenSize(windowWidth_, windowHeight_);

    // every layer's classes, the splash page's among them, before anything reads a layout
    registerAllClasses();
    application_.reset(new Application());
    application_->setResourceRoot(ofToDataPath("", true));
    application_->setDocumentRoot("temp");
    application_->setRequestConfigAtStart(requestConfigAtStart_);
    linuxfs::createFolder(application_->documentPath(""));
    Application::setInstance(application_.get());
    lastUpdateTime_ = static_cast<double>(ofGetSystemTime());
    // the program's start time is the clock's at set-up (the test clock's, when it runs)
    Game::programStartTime();
    setSoundFactory(new WinSoundFactory());

    application_->setup();
    if (WinDevice* desktop = dynamic_cast<WinDevice*>(device_)) {
        desktop->setConfig(application_->getConfig());
        // the emulated store asks the player on the main thread
        std::shared_ptr<PurchaseQuestionBoard> board = purchaseQuestions_;
        desktop->setPurchaseQuestionPresenter([board](const std::string& text, const std::string& left,
                                                      const std::string& right, WinBuyInApp* delegate) {
            board->ask(text, left, right, delegate);
        });
        // the social login runs in the player's browser with a loopback redirect
        desktop->setLoginWindowOpener([desktop](const std::string& address, SocialHandler* handler,
                                                const std::string& title) {
            TesselHTMLWindow::Options options;
            options.tokenAddress = SocialAccount::address(SocialAccount::kTokenExchangeKey);
            options.appId = SocialAccount::setting(SocialAccount::kAppIdKey);
            options.clientSecret = SocialAccount::clientSecret();
            options.timeout = std::chrono::seconds(SocialAccount::loginTimeoutSeconds());
            options.launcher = &desktop->getLauncher();
            options.restoreGameWindow = [desktop]() { desktop->restoreWindow(); };
            TesselHTMLWindow::start(address, handler, title, std::move(options));
        });
    }

    LayoutManager* layouts = application_->getLayoutManager();
    if (layouts && layouts->getLayoutInfos().count(kSplashLayout)) {
        splash_ = layouts->getLayout(kSplashLayout);
        if (splash_) {
            splash_->prepare();
            logLine("splash shown");
        }
    }
    // without a splash page the game loads at once
    if (!splash_) application_->load();
}

// --- the frame ---------------------------------------------------------------------------------

void WinQZApp::update() {
    const double now = static_cast<double>(ofGetSystemTime());
    double delta = now - lastUpdateTime_;
    if (splash_) {
        splash_->update(delta);
        if (!splash_->isVisible()) {
            splash_->deactivate();
            if (LayoutManager* layouts = application_->getLayoutManager()) layouts->releaseLayout(kSplashLayout);
            splash_ = nullptr;
            logLine("splash done");
        }
    }
    if (application_) {
        application_->update(delta);
        purchaseQuestions_->showPending(*application_);
        if (WinDevice* desktop = dynamic_cast<WinDevice*>(device_)) desktop->runPendingLogins();
        // each page the player comes to is logged once ("page Groups")
        Layout* page = application_->getCurrentLayout();
        const std::string name = page ? page->getLayoutName() : std::string();
        if (name != shownPage_) {
            shownPage_ = name;
            if (!name.empty()) logLine("page " + name);
        }
    }
    lastUpdateTime_ = now;
    ofSoundUpdate();
    // a listing the hold file asks for is written once, however often the wait reads the file
    TestClockControl::onFrame(stopFlag_, [this](int64_t wanted) {
        if (wanted <= widgetTreeWrites_ || wanted <= listingAsked_) return;
        listingAsked_ = wanted;
        writeWidgetTree(wanted);
    });
    quitAfterFrames();
    stopOnSignal();
}

void WinQZApp::stopOnSignal() {
    if (!stopFlag_ || *stopFlag_ == 0 || stopping_) return;
    stopping_ = true;
    logLine("stop signal: closing");
    ofAppGlutWindow::closeRequest();
}

void WinQZApp::quitAfterFrames() {
    if (smokeFrames_ <= 0 || quitRequested_ || gameFrames_ < smokeFrames_) return;
    quitRequested_ = true;
    logLine(std::to_string(gameFrames_) + " frames drawn");
    // the loop returns when it is left, and the program's entry answers with the status
    if (Device* d = Device::instance()) d->quit();
}

void WinQZApp::draw() {
    if (splash_) {
        splash_->draw();
    } else if (application_) {
        application_->draw();
    }
    if (ofGetFrameNum() == 0) logLine("first frame drawn");
    // smoke runs count the frames of the game, not those of the splash
    if (splash_) return;
    const bool lastFrame = smokeFrames_ > 0 && gameFrames_ == smokeFrames_ - 1;
    if (lastFrame && !smokeScreenshot_.empty()) {
        const bool saved = saveBackBufferPng(smokeScreenshot_, ofGetWidth(), ofGetHeight());
        if (saved) {
            logLine("screenshot " + smokeScreenshot_);
        } else {
            logLine("screenshot failed");
            ofLog(OF_ERROR, "reagent: the screenshot %s could not be saved", smokeScreenshot_.c_str());
            g_exitStatus.store(1);
        }
    }
    ++gameFrames_;
}

void WinQZApp::windowResized(int w, int h) { setScreenSize(w, h); }

void WinQZApp::setScreenSize(int width, int height) {
    windowWidth_ = width;
    windowHeight_ = height;
    ScreenScale& screen = ScreenScale::instance();
    screen.windowWidth = static_cast<uint32_t>(width);
    screen.windowHeight = static_cast<uint32_t>(height);
    screen.usableWidth = static_cast<uint32_t>(width) - screen.insetX;
    screen.usableHeight = static_cast<uint32_t>(height) - screen.insetY;
    screen.recalculate();
    if (screen.firstResize) {
        screen.firstResize = false;
        return;
    }
    EventDispatcher::instance().post(kScreenResized, &screen, nullptr);
}

// --- keys --------------------------------------------------------------------------------------

void WinQZApp::keyPressed(int key) {
    if (splash_) return;
    if (application_) application_->keyPressed(key);
    if (key == kKeyEnter) enterDown_ = true;
    if (key == kKeyLeftAlt) leftAltDown_ = true;
    if (key == kKeyRightAlt) rightAltDown_ = true;
    if (leftAltDown_ && key == kKeyF4) {
        if (Device* d = Device::instance()) d->quit();
    }
    if (rightAltDown_ && enterDown_) switchWindowMode();
}

void WinQZApp::switchWindowMode() {
    // the same switch as the options page's "Full screen": the device's window-mode operation
    // changes the window, records "Windowed" and announces the change, so the page's check box,
    // the next start and this key all follow one mode
    Device* device = Device::instance();
    if (!device || !device->hasFullscreenSupport()) return;
    device->toggleFullscreen();
    screenMode_ = device->isFullscreen() ? 1 : 0;
    saveScreenMode();
}

void WinQZApp::saveScreenMode() {
    // kept as text beside "Windowed" under the game's own settings key; nothing reads it
    // ("Windowed" is the setting the next start follows)
    try {
        CRegistry key((std::string("Software\\Vantrel\\") + Win32ExternalCfg::productKey()).c_str());
        key.writeString(kScreenModeValue, std::to_string(screenMode_).c_str());
    } catch (...) {
        // the settings file cannot be opened: nothing is written
    }
}

void WinQZApp::keyReleased(int key) {
    if (application_) application_->keyReleased(key);
    switch (key) {
        case kKeyEnter:
            enterDown_ = false;
            break;
        case kKeyEscape:
            if (application_) application_->back();
            break;
        case kKeyQ:
        case kKeyLowerQ:
            // a player typing a name keeps the letter
            if (application_ && !application_->isKeyboardTaken())
                application_->handleCommand("invite", std::vector<std::string>());
            break;
        case kKeyF12:
            writeWidgetTree();
            break;
        case kKeyLeftAlt:
            leftAltDown_ = false;
            break;
        case kKeyRightAlt:
            rightAltDown_ = false;
            break;
        default:
            break;
    }
}

// --- widget tree -------------------------------------------------------------------------------

std::string WinQZApp::widgetTree() {
    const ScreenScale& screen = ScreenScale::instance();
    if (!application_) return dumpWidgetTree(std::string(), nullptr, 0, screen);
    Layout* page = application_->getCurrentLayout();
    Widget* roots[] = {page, &application_->getOverlay()};
    return dumpWidgetTree(page ? page->getLayoutName() : std::string(), roots, 2, screen);
}

bool WinQZApp::writeWidgetTree(int64_t number) {
    if (widgetTreeTarget_.empty()) return false;
    const std::string tree = widgetTree();
    bool written = true;
    if (widgetTreeTarget_ == "-") {
        std::fwrite(tree.data(), 1, tree.size(), stdout);
    } else {
        written = writeFileAtomically(widgetTreeTarget_, tree);
    }
    if (!written) {
        logLine("widget tree failed");
        return false;
    }
    // the number asked for, or the one after the last (F12, the exit)
    if (number > widgetTreeWrites_)
        widgetTreeWrites_ = number;
    else if (widgetTreeWrites_ < INT64_MAX)
        ++widgetTreeWrites_;
    logLine("widget tree " + std::to_string(widgetTreeWrites_));
    return true;
}

void WinQZApp::exit() { writeWidgetTree(); }

// --- mouse and focus ---------------------------------------------------------------------------

void WinQZApp::mouseMoved(int x, int y) {
    if (application_) application_->mouseMoved(logical(x, y));
}

void WinQZApp::mouseDragged(int x, int y, int) {
    if (application_) application_->touchMoved(logical(x, y));
}

void WinQZApp::mousePressed(int x, int y, int button) {
    if (!application_) return;
    if (button == 0) {
        application_->touchDown(logical(x, y));
        return;
    }
    std::map<int32_t, ofPoint> touches;
    touches[1] = logical(x, y);
    application_->touchesDown(touches);
}

void WinQZApp::mouseReleased(int x, int y, int) {
    if (application_) application_->touchUp(logical(x, y));
}

void WinQZApp::mouseWheel(int x, int step) {
    // a vertical amount in logical units; the pointer's x is no horizontal amount
    if (!application_) return;
    const float scale = ScreenScale::instance().fitScale;
    application_->mouseScrolled(ofPoint(0, scale > 0 ? static_cast<float>(step) / scale : static_cast<float>(step)));
}

void WinQZApp::focusLost() {
    if (application_) application_->onFocusLost();
}

void WinQZApp::focusGained() {
    if (application_) application_->onFocusGained();
}

/*
 * Runs one page inside the openFrameworks callbacks: setup publishes the desktop device and then
 * sets the page up, each frame goes through update and draw, and input is logged before it is
 * passed on. With a frame limit, draw saves the screenshot on the last frame and the following
 * update ends the process. A null page is allowed throughout, leaving just the logging and the
 * frame count.
 */
#include "HarnessApp.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "app/Device.h"
#include "platform/linux/Screenshot.h"
#include "desktop/WinDevice.h"
#include "ofAppRunner.h"
#include "ofUtils.h"

namespace {
// The separate declaration carries the format attribute, which lets the compiler check the
// arguments against the format string.
void harnessAppLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void harnessAppLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fputc('\n', stdout);
    // Standard output is buffered when it goes to a pipe; flushing each line lets a reading test
    // see it at once.
    std::fflush(stdout);
}
}  // namespace

HarnessApp::HarnessApp(HarnessOptions options, std::unique_ptr<HarnessPage> page)
    : options_(std::move(options)), page_(std::move(page)) {}

HarnessApp::~HarnessApp() {
    // The page is destroyed first, while the device is still published and can be reached from the
    // page's destructor.
    page_.reset();
    // The device is freed only after this body, so the global pointer is cleared here, unless
    // another device has been published since.
    if (device_ && Device::instance() == device_.get()) Device::setInstance(nullptr);
}

void HarnessApp::setup() {
    // the device names the window after the game: the harness's title comes after it
    device_.reset(new WinDevice());
    Device::setInstance(device_.get());
    ofSetWindowTitle(options_.title);
    harnessAppLog("harness: data folder %s", ofToDataPath("", true).c_str());
    harnessAppLog("harness: page %s", options_.page.c_str());
    if (page_) page_->setup();
}

void HarnessApp::update() {
    int done = ofGetFrameNum();
    if (done >= 1 && !firstFrameLogged_) {
        firstFrameLogged_ = true;
        harnessAppLog("harness: first frame drawn");
    }
    // The limit is tested before the page's update. With frames = 3, frames 0, 1 and 2 are drawn,
    // and the update that sees 3 logs the count and exits; 0 never ends the run.
    if (options_.frames > 0 && done >= options_.frames) {
        harnessAppLog("harness: %d frames drawn", done);
        std::exit(0);
    }
    if (page_) page_->update();
}

void HarnessApp::draw() {
    if (page_) page_->draw(ofGetWidth(), ofGetHeight());
    // Frame numbers start at 0, so with frames = 3 the last one drawn is number 2.
    bool lastFrame = options_.frames > 0 && ofGetFrameNum() == options_.frames - 1;
    if (lastFrame && !options_.screenshot.empty()) {
        // The back buffer has to be read here, after the page has drawn and before the buffers are
        // swapped when draw returns.
        if (saveBackBufferPng(options_.screenshot, ofGetWidth(), ofGetHeight())) {
            harnessAppLog("harness: screenshot %s", options_.screenshot.c_str());
        } else {
            harnessAppLog("harness: screenshot failed");
        }
    }
}

void HarnessApp::exit() { harnessAppLog("harness: exit"); }

void HarnessApp::windowResized(int w, int h) { harnessAppLog("windowResized w=%d h=%d", w, h); }

void HarnessApp::keyPressed(int key) {
    harnessAppLog("keyPressed key=%d", key);
    if (page_) page_->keyPressed(key);
}

void HarnessApp::keyReleased(int key) {
    if (page_) page_->keyReleased(key);
}

void HarnessApp::mousePressed(int x, int y, int button) {
    harnessAppLog("mousePressed x=%d y=%d button=%d", x, y, button);
    if (page_) page_->mousePressed(x, y, button);
}

void HarnessApp::mouseReleased(int x, int y, int button) {
    harnessAppLog("mouseReleased x=%d y=%d button=%d", x, y, button);
    if (page_) page_->mouseReleased(x, y, button);
}

void HarnessApp::mouseWheel(int x, int delta) {
    harnessAppLog("mouseWheel x=%d delta=%d", x, delta);
    if (page_) page_->mouseWheel(x, delta);
}

// movements are not logged: there are too many of them
void HarnessApp::mouseDragged(int x, int y, int button) {
    if (page_) page_->mouseDragged(x, y, button);
}

void HarnessApp::mouseMoved(int x, int y) {
    if (page_) page_->mouseMoved(x, y);
}

void HarnessApp::focusLost() { harnessAppLog("focusLost"); }
void HarnessApp::focusGained() { harnessAppLog("focusGained"); }

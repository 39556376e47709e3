#include "ofAppRunner.h"

#include <FreeImage.h>

#include <cstdlib>

#include "ofAppBaseWindow.h"
#include "ofBaseApp.h"
#include "ofUtils.h"
#include "base/Random.h"

namespace {

ofAppBaseWindow* g_window = nullptr;
ofBaseApp* g_app = nullptr;

void exitHandler() {
    FreeImage_DeInitialise();
    if (g_app) {
        ofBaseApp* app = g_app;
        g_app = nullptr;
        app->exit();
        delete app;
    }
}

}  // namespace

void ofSetupOpenGL(ofAppBaseWindow* window, int w, int h, int mode) {
    g_window = window;
    if (g_window) g_window->setupOpenGL(w, h, mode);
}

void ofRunApp(ofBaseApp* app) {
    g_app = app;
    if (app) {
        app->mouseX = 0;
        app->mouseY = 0;
    }
    std::atexit(exitHandler);
    if (!g_window) return;
    g_window->initializeWindow();
    qzSrand(ofGetRunSeed());
    ofResetElapsedTimeCounter();
    g_window->runMainLoop(app);
    // The loop has ended: the application goes now, before the caller returns. Left to the
    // handler at exit, it would be deleted after the function-local statics made during the
    // run (which it still uses) were destroyed.
    exitHandler();
}

ofAppBaseWindow* ofGetWindowPtr() { return g_window; }

int ofGetWidth() { return g_window ? static_cast<int>(g_window->getWindowSize().x) : 0; }
int ofGetHeight() { return g_window ? static_cast<int>(g_window->getWindowSize().y) : 0; }
int ofGetWindowMode() { return g_window ? g_window->getWindowMode() : 0; }

void ofToggleFullscreen() {
    if (g_window) g_window->toggleFullscreen();
}

void ofSetWindowTitle(const std::string& title) {
    if (g_window) g_window->setWindowTitle(title);
}

int ofGetFrameNum() { return g_window ? g_window->getFrameNum() : 0; }

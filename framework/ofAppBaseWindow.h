/*
 * Gives every window operation a default that does nothing or returns zero, so a window type
 * overrides only what it supports. In the GLUT window, setupOpenGL must come before
 * initializeWindow, whose callbacks attach to the window it created, and runMainLoop comes last.
 */
#pragma once
// The abstract window: one per process, created by the shell and driven by the runner.
#include <string>

#include "ofTypes.h"

class ofBaseApp;

// The GLUT window toggles with 1 - mode, so OF_WINDOW and OF_FULLSCREEN must stay 0 and 1.
enum ofWindowMode { OF_WINDOW = 0, OF_FULLSCREEN = 1, OF_GAME_MODE = 2 };

class ofAppBaseWindow {
public:
    virtual ~ofAppBaseWindow() = default;

    virtual void setupOpenGL(int width, int height, int mode) {}
    virtual void initializeWindow() {}
    virtual void runMainLoop(ofBaseApp* app) {}

    virtual void hideCursor() {}
    virtual void showCursor() {}

    virtual void setWindowPosition(int x, int y) {}
    virtual void setWindowShape(int w, int h) {}

    virtual int getFrameNum() { return 0; }
    virtual float getFrameRate() { return 0.0f; }
    virtual double getLastFrameTime() { return 0.0; }

    virtual ofPoint getWindowPosition() { return ofPoint(); }
    virtual ofPoint getWindowSize() { return ofPoint(); }
    virtual ofPoint getScreenSize() { return ofPoint(); }

    // In the GLUT window 0 lifts the cap, and 60 gives 16 ms per frame (16.67 truncated).
    virtual void setFrameRate(float fps) {}
    virtual void setWindowTitle(std::string title) {}

    virtual int getWindowMode() { return 0; }

    virtual void setFullscreen(bool fullscreen) {}
    virtual void toggleFullscreen() {}

    virtual void enableSetupScreen() {}
    virtual void disableSetupScreen() {}

    virtual void iconifyWindow() {}
};

#pragma once
// The window over GLUT (freeglut). The window state is process-wide: GLUT's callbacks are
// plain functions that reach it. Main thread only.
#include <string>

#include "ofAppBaseWindow.h"

class ofAppGlutWindow;

// The platform's side of the window: what a native window procedure would do (activation,
// close requests, interactive sizing). Installed once the GLUT window exists.
class ofGlutWindowProcedure {
public:
    virtual ~ofGlutWindowProcedure() = default;
    // Called by initializeWindow after the GLUT callbacks are registered (GL context current).
    virtual void install(ofAppGlutWindow& window) = 0;
    // Called at the start of every main-loop turn, focused or not.
    virtual void poll() {}
    // Called after the reshape callback has told the application the new size.
    virtual void reshaped(int w, int h) {}
    // Asks the window manager to iconify the window, leaving GLUT's own idea of the window to
    // the events that follow; false when it cannot ask (the window then uses GLUT's iconify).
    virtual bool iconify() { return false; }
};

class ofAppGlutWindow : public ofAppBaseWindow {
public:
    ofAppGlutWindow();
    ~ofAppGlutWindow() override;

    void setupOpenGL(int width, int height, int mode) override;
    void initializeWindow() override;
    void runMainLoop(ofBaseApp* app) override;

    void hideCursor() override;
    void showCursor() override;

    void setWindowPosition(int x, int y) override;
    void setWindowShape(int w, int h) override;

    int getFrameNum() override;
    float getFrameRate() override;
    double getLastFrameTime() override;

    ofPoint getWindowPosition() override;
    ofPoint getWindowSize() override;
    ofPoint getScreenSize() override;

    void setFrameRate(float fps) override;
    void setWindowTitle(std::string title) override;

    int getWindowMode() override;

    void setFullscreen(bool fullscreen) override;
    void toggleFullscreen() override;

    void enableSetupScreen() override;
    void disableSetupScreen() override;

    void iconifyWindow() override;

    // A GLUT display string; while empty, RGBA + double buffer + alpha + depth is requested.
    void setGlutDisplayString(const std::string& displayString) { displayString_ = displayString; }

    // The platform procedure to install in initializeWindow (not owned; may be null).
    static void setWindowProcedure(ofGlutWindowProcedure* procedure);

    // --- the process-wide window state's handlers ---------------------------------------
    // Focus notice: 1 visible or active, 0 hidden or inactive. A repeated value does nothing.
    static void focusNotice(int value);
    static bool isFocused();
    // A close request: focus lost first when focused, then the main loop is left as
    // leaveMainLoop does (outside runMainLoop the process exits with code 0). Ignored once the
    // loop is being left.
    static void closeRequest();
    // What closeRequest calls to end the process (std::exit unless replaced).
    static void setExitFunction(void (*exitFunction)(int));
    // Ends the main loop after the current callback (runMainLoop returns; the runner deletes
    // the application while every static object still lives); asked for during the set-up
    // of runMainLoop, the loop is not entered. Outside runMainLoop it calls the exit function
    // at once.
    static void leaveMainLoop();
    // The loop was asked to end.
    static bool isLeaving();
    static bool isMainLoopRunning();
    // width / height at creation, as a 32-bit float
    static float getAspect();
    // The application the callbacks reach (runMainLoop attaches it; not owned).
    static void attachApplication(ofBaseApp* app);
    // Back to the initial state (for tests that drive the callbacks directly).
    static void resetState();

    // --- GLUT callbacks -------------------------------------------------------------------
    static void onIdle();
    static void onDisplay();
    static void onReshape(int w, int h);
    static void onVisibility(int state);
    static void onKeyDown(unsigned char key, int x, int y);
    static void onKeyUp(unsigned char key, int x, int y);
    static void onSpecialKeyDown(int key, int x, int y);
    static void onSpecialKeyUp(int key, int x, int y);
    static void onMouse(int button, int state, int x, int y);
    static void onMotion(int x, int y);
    static void onPassiveMotion(int x, int y);
    static void onWheel(int wheel, int direction, int x, int y);

private:
    std::string displayString_;
};

#include "ofAppGlutWindow.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "graphics/ofGraphics.h"
#include "ofAppRunner.h"
#include "ofBaseApp.h"
#include "ofLog.h"
#include "ofUtils.h"

namespace {

// Milliseconds of the machine's steady clock (the frame-rate cap's), whatever the test clock does.
int machineMillis() {
    using namespace std::chrono;
    return static_cast<int>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

struct WindowState {
    int windowMode = OF_WINDOW;
    bool modeChangePending = true;
    int frameCount = 0;
    int framesSinceResize = 0;
    bool frameRateCapOn = false;
    int msPerFrame = 0;
    float frameRate = 60;
    float fps = 60;
    float timeNow = 0, timeThen = 0;
    double lastFrameTime = 0;
    int prevMillis = 0, diffMillis = 0;
    int requestedWidth = 0, requestedHeight = 0;
    int savedX = -1, savedY = -1;
    int windowWidth = 0, windowHeight = 0;
    float aspect = 0;
    int buttonInUse = 0;
    bool setupScreen = true;
    bool focused = false;
    int focusChanges = 0;
    bool exiting = false;  // the process is exiting: GLUT's tear-down reaches no one
    bool looping = false;  // inside glutMainLoop
    bool running = false;  // inside runMainLoop (its set-up or its loop)
    bool leaving = false;  // the loop was asked to end (or not to start)
    ofBaseApp* app = nullptr;
};

WindowState g;
ofGlutWindowProcedure* g_procedure = nullptr;
void (*g_exit)(int) = std::exit;

// Registered after the runner's exit handler, so it runs before the application is deleted;
// GLUT destroys its window even later and must not call back into the application then.
void windowExitHandler() {
    g.exiting = true;
    g.app = nullptr;
}

}  // namespace

ofAppGlutWindow::ofAppGlutWindow() = default;
ofAppGlutWindow::~ofAppGlutWindow() = default;

void ofAppGlutWindow::setWindowProcedure(ofGlutWindowProcedure* procedure) { g_procedure = procedure; }
void ofAppGlutWindow::setExitFunction(void (*exitFunction)(int)) {
    g_exit = exitFunction ? exitFunction : std::exit;
}
float ofAppGlutWindow::getAspect() { return g.aspect; }
void ofAppGlutWindow::attachApplication(ofBaseApp* app) { g.app = app; }
void ofAppGlutWindow::resetState() { g = WindowState(); }
bool ofAppGlutWindow::isFocused() { return g.focused; }

// --- creation and the loop --------------------------------------------------------------------

void ofAppGlutWindow::setupOpenGL(int width, int height, int mode) {
    char name[] = "openframeworks";
    char* argv[] = {name, nullptr};
    int argc = 1;
    glutInit(&argc, argv);

    if (displayString_.empty()) {
        glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH);
    } else {
        glutInitDisplayString(displayString_.c_str());
    }

    g.windowMode = mode;
    g.modeChangePending = true;

    if (mode == OF_GAME_MODE) {
        std::string gameMode = formatString("%dx%d:%d@%d", width, height, 32, 60);
        glutGameModeString(gameMode.c_str());
        if (!glutGameModeGet(GLUT_GAME_MODE_POSSIBLE)) {
            ofLog(OF_ERROR, "game mode error: selected format (%s) not available \n", gameMode.c_str());
        }
        glutEnterGameMode();
    } else {
        glutInitWindowSize(width, height);
        glutCreateWindow("");
    }

    GLenum glewStatus = glewInit();
    if (glewStatus != GLEW_OK) {
        ofLog(OF_ERROR, "GLEW initialisation failed: %s",
              reinterpret_cast<const char*>(glewGetErrorString(glewStatus)));
    }

    if (mode != OF_GAME_MODE) {
        ofSetupGraphicDefaults();
        g.requestedWidth = glutGet(GLUT_WINDOW_WIDTH);
        g.requestedHeight = glutGet(GLUT_WINDOW_HEIGHT);
    }

    g.windowWidth = glutGet(GLUT_WINDOW_WIDTH);
    g.windowHeight = glutGet(GLUT_WINDOW_HEIGHT);
    g.aspect = g.windowHeight != 0 ? static_cast<float>(g.windowWidth) / static_cast<float>(g.windowHeight) : 1.0f;
}

void ofAppGlutWindow::initializeWindow() {
    glutMouseFunc(onMouse);
    glutMouseWheelFunc(onWheel);
    glutMotionFunc(onMotion);
    glutPassiveMotionFunc(onPassiveMotion);
    glutIdleFunc(onIdle);
    glutDisplayFunc(onDisplay);
    glutKeyboardFunc(onKeyDown);
    glutKeyboardUpFunc(onKeyUp);
    glutSpecialFunc(onSpecialKeyDown);
    glutSpecialUpFunc(onSpecialKeyUp);
    glutReshapeFunc(onReshape);
    glutVisibilityFunc(onVisibility);

    g.framesSinceResize = 0;

    if (g_procedure) g_procedure->install(*this);
}

void ofAppGlutWindow::runMainLoop(ofBaseApp* app) {
    attachApplication(app);
    std::atexit(windowExitHandler);
    g.running = true;
    if (g.app) {
        g.app->setup();
        g.app->update();
    }
    // the loop returns when it is left (rather than GLUT ending the process inside it), so
    // that the application is deleted by ofRunApp while everything it uses still lives; a way
    // out asked for during the set-up skips the loop
    if (!g.leaving) {
        glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
        g.looping = true;
        glutMainLoop();
        g.looping = false;
    }
    g.running = false;
}

bool ofAppGlutWindow::isMainLoopRunning() { return g.looping; }

void ofAppGlutWindow::leaveMainLoop() {
    if (g.leaving) return;
    if (!g.running) {
        g_exit(0);
        return;
    }
    // exit() from inside the loop would destroy the static objects made during the run before
    // the application that still uses them (its handler was registered before they existed)
    g.leaving = true;
    if (g.looping) glutLeaveMainLoop();
}

bool ofAppGlutWindow::isLeaving() { return g.leaving; }

// --- simple operations --------------------------------------------------------------------

void ofAppGlutWindow::hideCursor() { glutSetCursor(GLUT_CURSOR_NONE); }
void ofAppGlutWindow::showCursor() { glutSetCursor(GLUT_CURSOR_LEFT_ARROW); }
void ofAppGlutWindow::setWindowPosition(int x, int y) { glutPositionWindow(x, y); }

void ofAppGlutWindow::setWindowShape(int w, int h) {
    glutReshapeWindow(w, h);
    g.requestedWidth = w;
    g.requestedHeight = h;
}

int ofAppGlutWindow::getFrameNum() { return g.frameCount; }
float ofAppGlutWindow::getFrameRate() { return g.frameRate; }
double ofAppGlutWindow::getLastFrameTime() { return g.lastFrameTime; }

ofPoint ofAppGlutWindow::getWindowPosition() {
    return ofPoint(static_cast<float>(glutGet(GLUT_WINDOW_X)), static_cast<float>(glutGet(GLUT_WINDOW_Y)));
}

ofPoint ofAppGlutWindow::getWindowSize() {
    return ofPoint(static_cast<float>(g.windowWidth), static_cast<float>(g.windowHeight));
}

ofPoint ofAppGlutWindow::getScreenSize() {
    return ofPoint(static_cast<float>(glutGet(GLUT_SCREEN_WIDTH)), static_cast<float>(glutGet(GLUT_SCREEN_HEIGHT)));
}

void ofAppGlutWindow::setFrameRate(float fps) {
    if (fps == 0) {
        g.frameRateCapOn = false;
        return;
    }
    g.frameRateCapOn = true;
    g.msPerFrame = static_cast<int>(1000 * (1.0f / fps));
    g.frameRate = fps;
}

void ofAppGlutWindow::setWindowTitle(std::string title) { glutSetWindowTitle(title.c_str()); }

int ofAppGlutWindow::getWindowMode() { return g.windowMode; }

void ofAppGlutWindow::setFullscreen(bool fullscreen) {
    if (g.windowMode == OF_GAME_MODE) return;
    if (fullscreen && g.windowMode != OF_FULLSCREEN) {
        g.windowMode = OF_FULLSCREEN;
        g.modeChangePending = true;
    } else if (!fullscreen && g.windowMode == OF_FULLSCREEN) {
        g.windowMode = OF_WINDOW;
        g.modeChangePending = true;
    }
}

void ofAppGlutWindow::toggleFullscreen() {
    if (g.windowMode == OF_GAME_MODE) return;
    g.windowMode = 1 - g.windowMode;
    g.modeChangePending = true;
}

void ofAppGlutWindow::enableSetupScreen() { g.setupScreen = true; }
void ofAppGlutWindow::disableSetupScreen() { g.setupScreen = false; }
void ofAppGlutWindow::iconifyWindow() {
    // GLUT's iconify stops drawing the window at once and draws it again only once the X
    // server reports it shown; without a window manager that iconifies it, it never is, and
    // the window would show one frame for ever
    if (g_procedure && g_procedure->iconify()) return;
    glutIconifyWindow();
}

// --- focus and close ------------------------------------------------------------------------

void ofAppGlutWindow::focusNotice(int value) {
    if (g.exiting || (value != 0) == g.focused) return;
    std::printf("focus: %s [%d]\n", value == 1 ? "visible" : "lost", g.focusChanges++);
    std::fflush(stdout);
    if (auto* listener = dynamic_cast<ofFocusListener*>(g.app)) {
        if (value == 1) {
            listener->focusGained();
        } else {
            listener->focusLost();
        }
    }
    g.focused = value != 0;
}

void ofAppGlutWindow::closeRequest() {
    // GLUT also reports its window's destruction through the close callback while exiting,
    // and while it tears down after the loop was left
    if (g.exiting || g.leaving) return;
    if (g.focused) focusNotice(0);
    leaveMainLoop();
}

// --- frame callbacks ------------------------------------------------------------------------

void ofAppGlutWindow::onIdle() {
    if (g_procedure) g_procedure->poll();

    if (!g.focused) {
        if (auto* listener = dynamic_cast<ofFocusListener*>(g.app)) listener->idleWithoutFocus();
        if (g.leaving) return;
        ofSleepMillis(100);
        return;
    }

    // the cap keeps to the machine's clock, also under the test clock (which stands still
    // between frames)
    if (g.frameRateCapOn && g.frameCount > 0) {
        g.diffMillis = machineMillis() - g.prevMillis;
        if (g.diffMillis <= g.msPerFrame) ofSleepMillis(g.msPerFrame - g.diffMillis);
    }
    g.prevMillis = machineMillis();
    // the test clock moves by its fixed step here, once a frame, before anything reads it
    ofTickTestClock();

    g.timeNow = ofGetElapsedTimef();
    double d = static_cast<double>(g.timeNow) - static_cast<double>(g.timeThen);
    if (d > 0.00001) {
        g.fps = static_cast<float>(1.0 / d);
        g.frameRate = g.frameRate * 0.9f + g.fps * 0.1f;
    }
    g.lastFrameTime = d;
    g.timeThen = g.timeNow;

    if (g.app) g.app->update();
    glutPostRedisplay();
}

void ofAppGlutWindow::onDisplay() {
    if (!g.focused) {
        glutSwapBuffers();
        return;
    }

    if (g.modeChangePending && g.windowMode != OF_GAME_MODE) {
        if (g.windowMode == OF_FULLSCREEN) {
            g.savedX = glutGet(GLUT_WINDOW_X);
            g.savedY = glutGet(GLUT_WINDOW_Y);
            glutFullScreen();
        } else {
            glutReshapeWindow(g.requestedWidth, g.requestedHeight);
            if (g.frameCount > 0) glutPositionWindow(g.savedX, g.savedY);
        }
        g.modeChangePending = false;
    }

    int w = ofGetWidth();
    int h = ofGetHeight();
    if (h < 1) h = 1;
    glViewport(0, 0, w, h);

    const float* bg = ofBgColorPtr();
    glClearColor(bg[0], bg[1], bg[2], bg[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (g.setupScreen) ofSetupScreen(w, h);

    if (g.app) g.app->draw();

    glutSwapBuffers();

    g.framesSinceResize++;
    g.frameCount++;
}

void ofAppGlutWindow::onReshape(int w, int h) {
    g.windowWidth = w;
    g.windowHeight = h;
    if (g.app) g.app->windowResized(w, h);
    g.framesSinceResize = 0;
    if (g_procedure) g_procedure->reshaped(w, h);
}

void ofAppGlutWindow::onVisibility(int state) { focusNotice(state == GLUT_VISIBLE ? 1 : 0); }

// --- input callbacks ------------------------------------------------------------------------

void ofAppGlutWindow::onKeyDown(unsigned char key, int, int) {
    if (g.app) g.app->keyPressed(key);
}

void ofAppGlutWindow::onKeyUp(unsigned char key, int, int) {
    if (g.app) g.app->keyReleased(key);
}

void ofAppGlutWindow::onSpecialKeyDown(int key, int, int) {
    if (g.app) g.app->keyPressed(key + 256);
}

void ofAppGlutWindow::onSpecialKeyUp(int key, int, int) {
    if (g.app) g.app->keyReleased(key + 256);
}

void ofAppGlutWindow::onMouse(int button, int state, int x, int y) {
    if (g.frameCount < 1) return;
    if (g.app) {
        g.app->mouseX = x;
        g.app->mouseY = y;
        if (state == GLUT_DOWN) {
            g.app->mousePressed(x, y, button);
        } else if (state == GLUT_UP) {
            g.app->mouseReleased(x, y, button);
            g.app->mouseReleased();
        }
    }
    g.buttonInUse = button;
}

void ofAppGlutWindow::onMotion(int x, int y) {
    if (g.frameCount < 1 || !g.app) return;
    g.app->mouseX = x;
    g.app->mouseY = y;
    g.app->mouseDragged(x, y, g.buttonInUse);
}

void ofAppGlutWindow::onPassiveMotion(int x, int y) {
    if (g.frameCount < 1 || !g.app) return;
    g.app->mouseX = x;
    g.app->mouseY = y;
    g.app->mouseMoved(x, y);
}

void ofAppGlutWindow::onWheel(int wheel, int direction, int x, int y) {
    if (!g.app) return;
    g.app->mouseWheel(x, direction > 0 ? -64 : 64);
}

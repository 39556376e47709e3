// The window's rules that need no display: focus notices, close requests, input callbacks
// before and without frames, and the window-mode bookkeeping.
#include "ofAppGlutWindow.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofBaseApp.h"

namespace {

// The exit recorder is handed over as a plain function and can carry no object, so it finds its
// list through this pointer. SetUp points it at the fixture's application, the set-up test moves
// it to its own application for a while, and it is null between tests.
std::vector<std::string>* g_calls = nullptr;

// Writes callbacks as text into one list, in the order they arrive, so a test can compare the
// whole sequence, including the exits that recordExit adds to the same list. It is also an
// ofFocusListener, which is what makes the focus entries appear.
class RecordingApp : public ofBaseApp, public ofFocusListener {
public:
    std::vector<std::string> calls;
    void update() override { calls.push_back("update"); }
    void keyPressed(int key) override { calls.push_back("keyPressed " + std::to_string(key)); }
    void keyReleased(int key) override { calls.push_back("keyReleased " + std::to_string(key)); }
    void mouseWheel(int x, int delta) override {
        calls.push_back("mouseWheel " + std::to_string(x) + " " + std::to_string(delta));
    }
    // The mouse entries leave out position and button: the one test that sends mouse events
    // expects none of them to arrive.
    void mouseMoved(int x, int y) override { calls.push_back("mouseMoved"); }
    void mouseDragged(int x, int y, int button) override { calls.push_back("mouseDragged"); }
    void mousePressed(int x, int y, int button) override { calls.push_back("mousePressed"); }
    void mouseReleased(int x, int y, int button) override { calls.push_back("mouseReleased"); }
    void windowResized(int w, int h) override {
        calls.push_back("windowResized " + std::to_string(w) + "x" + std::to_string(h));
    }
    void focusLost() override { calls.push_back("focusLost"); }
    void focusGained() override { calls.push_back("focusGained"); }
    void idleWithoutFocus() override { calls.push_back("idleWithoutFocus"); }
};

// an application that does not listen to focus changes
class PlainApp : public ofBaseApp {};

// Takes the place of the process exit, so closeRequest returns to the test and the exit shows up
// in order among the other calls. g_calls must be set before a close is requested.
void recordExit(int code) { g_calls->push_back("exit " + std::to_string(code)); }

// named after the class so the suite is ofAppGlutWindow.*
class ofAppGlutWindow : public ::testing::Test {
protected:
    // The window keeps its state in static members, which outlive a test, so each test starts by
    // resetting them and attaching its own application.
    void SetUp() override {
        ::ofAppGlutWindow::resetState();
        ::ofAppGlutWindow::attachApplication(&app);
        ::ofAppGlutWindow::setExitFunction(recordExit);
        g_calls = &app.calls;
    }
    // Runs while app and window still exist; the fixture's members are destroyed only afterwards.
    void TearDown() override {
        ::ofAppGlutWindow::setExitFunction(nullptr);
        ::ofAppGlutWindow::resetState();
        g_calls = nullptr;
    }
    // Declared before window, so it is destroyed after it: the window goes away while the
    // application is still alive.
    RecordingApp app;
    ::ofAppGlutWindow window;
};

TEST_F(ofAppGlutWindow, FocusNoticesPrintAndCallTheListenerOncePerChange) {
    testing::internal::CaptureStdout();
    ::ofAppGlutWindow::focusNotice(0);  // starts unfocused: nothing
    ::ofAppGlutWindow::focusNotice(1);
    ::ofAppGlutWindow::focusNotice(1);  // repeated: nothing
    ::ofAppGlutWindow::focusNotice(0);
    ::ofAppGlutWindow::focusNotice(0);
    ::ofAppGlutWindow::focusNotice(1);
    std::string out = testing::internal::GetCapturedStdout();

    // The number in brackets counts printed changes from 0. Of the six notices 0, 1, 1, 0, 0, 1
    // only the second, fourth and sixth change the state, which gives [0], [1] and [2].
    EXPECT_EQ(out, "focus: visible [0]\nfocus: lost [1]\nfocus: visible [2]\n");
    EXPECT_EQ(app.calls, (std::vector<std::string>{"focusGained", "focusLost", "focusGained"}));
    EXPECT_TRUE(::ofAppGlutWindow::isFocused());
}

TEST_F(ofAppGlutWindow, VisibilityNoticesDriveTheFocus) {
    // The capture only keeps the focus lines out of the test output; its text is thrown away
    // below.
    testing::internal::CaptureStdout();
    ::ofAppGlutWindow::onVisibility(GLUT_VISIBLE);
    EXPECT_TRUE(::ofAppGlutWindow::isFocused());
    ::ofAppGlutWindow::onVisibility(GLUT_NOT_VISIBLE);
    EXPECT_FALSE(::ofAppGlutWindow::isFocused());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(app.calls, (std::vector<std::string>{"focusGained", "focusLost"}));
}

TEST_F(ofAppGlutWindow, AnApplicationWithoutFocusListenerStillGetsFocused) {
    PlainApp plain;
    ::ofAppGlutWindow::attachApplication(&plain);
    testing::internal::CaptureStdout();
    ::ofAppGlutWindow::focusNotice(1);
    // The line is printed and counted even though nobody is there to be called, so printing does
    // not depend on the listener.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "focus: visible [0]\n");
    EXPECT_TRUE(::ofAppGlutWindow::isFocused());
}

TEST_F(ofAppGlutWindow, ClosingWhileFocusedLosesFocusBeforeExiting) {
    testing::internal::CaptureStdout();
    ::ofAppGlutWindow::focusNotice(1);
    // Drops the focusGained of the notice above, so the list holds only what the close itself
    // causes.
    app.calls.clear();
    ::ofAppGlutWindow::closeRequest();
    std::string out = testing::internal::GetCapturedStdout();
    // The order is the point: the listener hears of the loss before the exit function is called,
    // as a real exit would not return.
    EXPECT_EQ(app.calls, (std::vector<std::string>{"focusLost", "exit 0"}));
    EXPECT_NE(out.find("focus: lost [1]"), std::string::npos);
}

TEST_F(ofAppGlutWindow, ClosingWhileUnfocusedOnlyExits) {
    testing::internal::CaptureStdout();
    ::ofAppGlutWindow::closeRequest();
    // The window starts unfocused, so there is no change to print and no listener call.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(app.calls, (std::vector<std::string>{"exit 0"}));
}

TEST_F(ofAppGlutWindow, IdleWhileUnfocusedRunsNoUpdate) {
    ::ofAppGlutWindow::onIdle();
    // Comparing the whole list also proves that no "update" entry was added.
    EXPECT_EQ(app.calls, (std::vector<std::string>{"idleWithoutFocus"}));
}

// A close asked for by the application's set-up or first update (a stop signal heard early)
// ends runMainLoop without entering the loop and without exiting the process there: the runner
// deletes the application while the static objects it made still live. The window's
// destruction on the way out reports a close again, which changes nothing.
TEST_F(ofAppGlutWindow, ACloseDuringTheSetUpLeavesWithoutLoopingOrExiting) {
    // Asks for the close from inside the callback that "when" names. The name is compared as a
    // std::string because comparing two char pointers would compare addresses, not text.
    struct ClosingApp : RecordingApp {
        const char* when = "";
        void setup() override {
            calls.push_back("setup");
            if (std::string(when) == "setup") ::ofAppGlutWindow::closeRequest();
        }
        void update() override {
            calls.push_back("update");
            if (std::string(when) == "update") ::ofAppGlutWindow::closeRequest();
        }
    };
    // With "setup" the focus is lost inside setup and one update still follows; with "update" the
    // loss comes after that update's own entry. Neither list has an "exit 0".
    const struct {
        const char* when;
        std::vector<std::string> calls;
    } cases[] = {{"setup", {"setup", "focusLost", "update"}}, {"update", {"setup", "update", "focusLost"}}};
    for (const auto& c : cases) {
        const char* when = c.when;
        SCOPED_TRACE(when);
        ::ofAppGlutWindow::resetState();
        ClosingApp closing;
        closing.when = when;
        // Exits must land in the list that is compared below; left on app.calls, an unwanted exit
        // would go unnoticed.
        g_calls = &closing.calls;
        testing::internal::CaptureStdout();
        ::ofAppGlutWindow::focusNotice(1);
        // The focus was gained first so that the close has something to lose; that entry is
        // cleared before the run.
        closing.calls.clear();
        window.runMainLoop(&closing);
        EXPECT_TRUE(::ofAppGlutWindow::isLeaving());
        EXPECT_FALSE(::ofAppGlutWindow::isMainLoopRunning());
        ::ofAppGlutWindow::closeRequest();
        ::ofAppGlutWindow::leaveMainLoop();
        testing::internal::GetCapturedStdout();
        // Also covers the second close request and leaveMainLoop above: a repeated focusLost or an
        // exit would make the list longer.
        EXPECT_EQ(closing.calls, c.calls);
        ::ofAppGlutWindow::attachApplication(nullptr);
        // The closing application dies at the end of this turn, so the pointer returns to the
        // fixture's list, just as the window is detached one line earlier.
        g_calls = &app.calls;
    }
}

TEST_F(ofAppGlutWindow, KeysPassCharacterCodesAndSpecialKeysPlus256) {
    ::ofAppGlutWindow::onKeyDown(13, 0, 0);
    ::ofAppGlutWindow::onKeyUp(27, 0, 0);
    ::ofAppGlutWindow::onKeyDown(255, 0, 0);
    ::ofAppGlutWindow::onSpecialKeyDown(GLUT_KEY_F4, 0, 0);
    ::ofAppGlutWindow::onSpecialKeyUp(GLUT_KEY_LEFT, 0, 0);
    // GLUT_KEY_F4 is 4 and GLUT_KEY_LEFT is 100, so they arrive as 260 and 356, clear of the
    // character codes 0 to 255. Code 255 must stay 255 and not turn into -1.
    EXPECT_EQ(app.calls, (std::vector<std::string>{"keyPressed 13", "keyReleased 27", "keyPressed 255",
                                                   "keyPressed 260", "keyReleased 356"}));
}

TEST_F(ofAppGlutWindow, WheelGivesMinus64AwayAndPlus64TowardWithoutWaitingForAFrame) {
    // A value that is neither the default 0 nor one of the wheel positions 30 and 31, so an
    // overwrite would show.
    app.mouseX = 7;
    ::ofAppGlutWindow::onWheel(0, 1, 30, 40);
    ::ofAppGlutWindow::onWheel(0, -1, 31, 41);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"mouseWheel 30 -64", "mouseWheel 31 64"}));
    EXPECT_EQ(app.mouseX, 7);  // the wheel does not move the mouse position
}

TEST_F(ofAppGlutWindow, MouseAndMotionBeforeTheFirstFrameAreDropped) {
    ::ofAppGlutWindow::onMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 10, 20);
    ::ofAppGlutWindow::onMouse(GLUT_LEFT_BUTTON, GLUT_UP, 10, 20);
    ::ofAppGlutWindow::onMotion(11, 21);
    ::ofAppGlutWindow::onPassiveMotion(12, 22);
    EXPECT_TRUE(app.calls.empty());
    // Dropped means not stored either: the coordinates 10 to 12 and 20 to 22 must not reach the
    // application's position.
    EXPECT_EQ(app.mouseX, 0);
    EXPECT_EQ(app.mouseY, 0);
}

TEST_F(ofAppGlutWindow, ReshapeTellsTheApplicationAndSetsTheWindowSize) {
    ::ofAppGlutWindow::onReshape(800, 600);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"windowResized 800x600"}));
    // The size set through the static callback is read back through the window object, since both
    // share the static state.
    EXPECT_EQ(window.getWindowSize(), ofPoint(800, 600));
}

TEST_F(ofAppGlutWindow, CallbacksWithoutAnApplicationDoNothing) {
    ::ofAppGlutWindow::attachApplication(nullptr);
    ::ofAppGlutWindow::onKeyDown('a', 0, 0);
    ::ofAppGlutWindow::onWheel(0, 1, 0, 0);
    ::ofAppGlutWindow::onReshape(640, 480);
    testing::internal::CaptureStdout();
    ::ofAppGlutWindow::focusNotice(1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "focus: visible [0]\n");
    // The fixture's application was detached first, so neither the key, wheel and reshape
    // callbacks nor the focus notice may reach it.
    EXPECT_TRUE(app.calls.empty());
}

TEST_F(ofAppGlutWindow, FullscreenChangesTheModeOnceAndToggleFlipsIt) {
    EXPECT_EQ(window.getWindowMode(), OF_WINDOW);
    window.setFullscreen(true);
    EXPECT_EQ(window.getWindowMode(), OF_FULLSCREEN);
    // Asking for the mode already set must not flip it back, which separates setFullscreen from
    // toggleFullscreen.
    window.setFullscreen(true);
    EXPECT_EQ(window.getWindowMode(), OF_FULLSCREEN);
    window.setFullscreen(false);
    EXPECT_EQ(window.getWindowMode(), OF_WINDOW);
    window.setFullscreen(false);
    EXPECT_EQ(window.getWindowMode(), OF_WINDOW);
    window.toggleFullscreen();
    EXPECT_EQ(window.getWindowMode(), OF_FULLSCREEN);
    window.toggleFullscreen();
    EXPECT_EQ(window.getWindowMode(), OF_WINDOW);
}

TEST_F(ofAppGlutWindow, FrameRateCapSetsTheSmoothedRate) {
    EXPECT_FLOAT_EQ(window.getFrameRate(), 60.0f);
    window.setFrameRate(30);
    // The new rate shows at once, without a frame having run to smooth it from 60 down to 30.
    EXPECT_FLOAT_EQ(window.getFrameRate(), 30.0f);
    window.setFrameRate(0);  // cap off: the rate is left as it is
    EXPECT_FLOAT_EQ(window.getFrameRate(), 30.0f);
    EXPECT_EQ(window.getFrameNum(), 0);
}

}  // namespace

// The platform application object without a window: the key combinations (left Alt with F4
// quits, right Alt with Enter switches the window mode), keys during the splash, Escape and
// the Q key, and mouse buttons turned into touches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/Application.h"
#include "app/Device.h"
#include "gui/Layout.h"
#include "gui/Widget.h"
#include "desktop/CRegistry.h"
#include "title/WinQZApp.h"

namespace {

// Stands where the real application would be and writes down what reaches it instead of acting.
// The parameters of a command are left out of the journal, so the tests compare command names and
// their order only.
class RecordingApplication : public Application {
public:
    void back() override { journal.push_back("back"); }
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        journal.push_back("command " + name);
        return true;
    }
    std::vector<std::string> journal;
};

// Quits are counted; the window mode is the device's, switched as the options page's
// "Full screen" switches it.
class QuitCountingDevice : public Device {
public:
    void quit() override { ++quits; }
    bool hasFullscreenSupport() override { return true; }
    bool isFullscreen() override { return fullScreen; }
    // The flag holds the present mode and the list the history: each switch appends the mode just
    // entered, so a test can tell one switch from three that end in the same mode.
    void toggleFullscreen() override {
        fullScreen = !fullScreen;
        window.push_back(fullScreen ? "full screen" : "window");
    }
    int quits = 0;
    bool fullScreen = false;
    std::vector<std::string> window;
};

// Each way a touch can arrive has its own word in the journal: "down" and "up" for single touches,
// "touch" with its number for a map. The vector belongs to the caller and must live as long as
// touches are sent.
class TouchRecorder : public Widget {
public:
    explicit TouchRecorder(std::vector<std::string>& journal) : journal_(journal) {
        // Covers the whole 1366 x 768 screen of the fixture, so the points used by the test fall
        // inside.
        setFrame(ofRectangle(0, 0, 1366, 768));
    }
    bool touchDown(const ofPoint& p) override {
        // Cut to whole numbers, so the entries can be compared as exact text.
        journal_.push_back("down " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
        return true;
    }
    void touchUp(const ofPoint& p) override {
        journal_.push_back("up " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    }
    bool touchesBegan(const TouchMap& touches) override {
        for (const auto& t : touches)
            journal_.push_back("touch " + std::to_string(t.first) + " " + std::to_string(int(t.second.x)) + "," +
                               std::to_string(int(t.second.y)));
        return true;
    }

private:
    std::vector<std::string>& journal_;
};

class WinQZAppKeys : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv(kRegistryFileVariable);
        // The text is copied because setenv below may invalidate the pointer that getenv returned.
        // The separate flag tells a variable that was unset from one that was set but empty, which
        // TearDown must restore differently.
        if (old) oldRegistry = old;
        hadRegistry = old != nullptr;
        ::setenv(kRegistryFileVariable, dir.file("registry.txt").c_str(), 1);
        savedDevice = Device::instance();
        Device::setInstance(&device);
        app = new RecordingApplication();
        // qz takes ownership; the plain pointer is kept only to read the journal and must not be
        // deleted here.
        qz.adoptApplication(std::unique_ptr<Application>(app));
    }
    // Runs before the members are destroyed, so the global device no longer points at `device`
    // when that goes.
    void TearDown() override {
        Device::setInstance(savedDevice);
        if (hadRegistry)
            ::setenv(kRegistryFileVariable, oldRegistry.c_str(), 1);
        else
            ::unsetenv(kRegistryFileVariable);
    }
    void press(int key) { qz.keyPressed(key); }
    void release(int key) { qz.keyReleased(key); }
    std::string storedScreenMode() {
        // The key is opened anew for each call, so the tests look at what was written and not at
        // the mode qz holds in memory.
        CRegistry key("Software\\Vantrel\\qj");
        std::string value;
        key.readString(value, "ScreenMode");
        return value;
    }

    // Members are destroyed in reverse order: qz goes before the device, and the folder and the
    // screen outlast both. `window` refers into `device`, so it has to be declared after it.
    ScopedScreen screen{1366, 768};
    TempDir dir;
    bool hadRegistry = false;
    std::string oldRegistry;
    Device* savedDevice = nullptr;
    QuitCountingDevice device;
    WinQZApp qz;
    RecordingApplication* app = nullptr;  // owned by qz
    std::vector<std::string>& window = device.window;
};

}  // namespace

// The count goes 0, 1, 1: F4 quits only while left Alt is held, and releasing left Alt ends that.
// F4 is never released in between, so each press is judged anew by the Alt key of that moment.
TEST_F(WinQZAppKeys, LeftAltWithF4QuitsAndRightAltDoesNot) {
    press(WinQZApp::kKeyRightAlt);
    press(WinQZApp::kKeyF4);
    EXPECT_EQ(device.quits, 0);
    release(WinQZApp::kKeyRightAlt);
    press(WinQZApp::kKeyLeftAlt);
    press(WinQZApp::kKeyF4);
    EXPECT_EQ(device.quits, 1);
    release(WinQZApp::kKeyLeftAlt);
    press(WinQZApp::kKeyF4);
    EXPECT_EQ(device.quits, 1) << "F4 alone";
}

TEST_F(WinQZAppKeys, RightAltWithEnterSwitchesTheWindowModeAndKeepsIt) {
    qz.setScreenMode(0);
    press(WinQZApp::kKeyLeftAlt);
    press(WinQZApp::kKeyEnter);
    EXPECT_TRUE(window.empty()) << "left Alt with Enter does nothing";
    release(WinQZApp::kKeyEnter);
    release(WinQZApp::kKeyLeftAlt);

    press(WinQZApp::kKeyRightAlt);
    press(WinQZApp::kKeyEnter);
    // The whole list is compared, so right Alt alone, pressed a line earlier, must not have
    // switched anything.
    EXPECT_EQ(window, std::vector<std::string>{"full screen"}) << "through the device, as the options page";
    EXPECT_EQ(qz.getScreenMode(), 1);
    EXPECT_EQ(storedScreenMode(), "1") << "kept under the game's settings key";

    // Enter released and pressed again while right Alt stays down: back to a window
    release(WinQZApp::kKeyEnter);
    // Right Alt is remembered as held across the release of Enter, so Enter alone completes the
    // pair again.
    press(WinQZApp::kKeyEnter);
    EXPECT_EQ(window, (std::vector<std::string>{"full screen", "window"}));
    EXPECT_EQ(qz.getScreenMode(), 0);
    EXPECT_EQ(storedScreenMode(), "0");

    // any further key press while both are held switches again (auto-repeat)
    press('x');
    // The mode has gone 0, 1, 0 and now 1. The check looks at the two held keys, not at which key
    // was pressed, so an unrelated letter is enough.
    EXPECT_EQ(qz.getScreenMode(), 1);
}

TEST_F(WinQZAppKeys, TheKeyAndTheOptionsSwitchFollowOneMode) {
    // started full screen ("Windowed" missing); the key's own count would say window
    device.fullScreen = true;
    // The two sides disagree on purpose: the device is full screen while qz holds 0. Flipping its
    // own value would give 1; taking the device's state after the switch gives 0, as expected
    // below.
    qz.setScreenMode(0);
    press(WinQZApp::kKeyRightAlt);
    press(WinQZApp::kKeyEnter);
    release(WinQZApp::kKeyEnter);
    EXPECT_FALSE(device.fullScreen) << "the first press leaves full screen";
    EXPECT_EQ(qz.getScreenMode(), 0);
    EXPECT_EQ(storedScreenMode(), "0");

    // the options page goes full screen; the key then goes back to a window, not full again
    device.toggleFullscreen();
    // Right Alt is still down from the first part of the test.
    press(WinQZApp::kKeyEnter);
    // The middle entry is the direct switch on the device, the outer two come from the key.
    EXPECT_EQ(window, (std::vector<std::string>{"window", "full screen", "window"}));
    EXPECT_FALSE(device.fullScreen);
    EXPECT_EQ(qz.getScreenMode(), 0);
    EXPECT_EQ(storedScreenMode(), "0");
}

TEST_F(WinQZAppKeys, KeyPressesDuringTheSplashChangeNothingButReleasesStillArrive) {
    Layout splash;
    qz.setSplash(&splash);
    qz.setScreenMode(0);
    press(WinQZApp::kKeyRightAlt);  // ignored: the flag stays clear
    // Escape acts on its release, so no press is needed before it.
    release(WinQZApp::kKeyEscape);
    EXPECT_EQ(app->journal, std::vector<std::string>{"back"}) << "Escape during the splash still goes back";
    qz.setSplash(nullptr);

    // Enter now stays down. Pressing right Alt after it completes the pair, which shows that the
    // order of the two keys does not matter.
    press(WinQZApp::kKeyEnter);
    EXPECT_TRUE(window.empty()) << "the right Alt pressed during the splash does not count";
    press(WinQZApp::kKeyRightAlt);
    EXPECT_EQ(window, std::vector<std::string>{"full screen"});
}

// The key acts on release and in both letter cases. Three releases leave two entries, since the
// one made while the keyboard was taken is dropped.
TEST_F(WinQZAppKeys, QSendsInviteUnlessATextFieldHasTheKeyboard) {
    release('q');
    release('Q');
    app->setKeyboardTaken(true);
    release('q');
    app->setKeyboardTaken(false);
    EXPECT_EQ(app->journal, (std::vector<std::string>{"command invite", "command invite"}));
}

TEST_F(WinQZAppKeys, TheLeftButtonIsATouchAndOtherButtonsATouchMapWithNumberOne) {
    std::vector<std::string> touches;
    app->getOverlay().setFrame(ofRectangle(0, 0, 1366, 768));
    TouchRecorder* recorder = new TouchRecorder(touches);
    recorder->setOwned(true);  // the overlay deletes it
    app->getOverlay().addChild(recorder, 0, true);
    qz.mousePressed(10, 20, 0);
    qz.mouseReleased(10, 20, 0);
    // The press arrives as a map but the release as a plain "up 30,40", the same as for the left
    // button. The number in the map does not follow the button: buttons 2 and 1 both give 1.
    qz.mousePressed(30, 40, 2);
    qz.mouseReleased(30, 40, 2);
    qz.mousePressed(50, 60, 1);
    EXPECT_EQ(touches, (std::vector<std::string>{"down 10,20", "up 10,20", "touch 1 30,40", "up 30,40", "touch 1 50,60"}));
    // The point 30,40 comes from the plain release of button 2; the later press at 50,60 was a map
    // and left it alone.
    EXPECT_EQ(app->getLastTouch(), ofPoint(30, 40)) << "a touch map does not move the last touch";
}

#pragma once
// The program's framework application object: the window calls it for set-up, every frame
// (update, draw), every key, mouse and resize event and every focus change.
//
// Set-up creates and publishes the device, sizes the screen metrics, creates and publishes
// the Application (resource root: the framework's data folder, writable root "temp"),
// installs the sound factory and runs the Application's set-up; then it shows the splash
// page "WinSplash" when the page list has one, otherwise it loads at once.
//
// Keys: key presses are ignored while the splash is shown; key releases always reach the
// Application. Left Alt with F4 quits; right Alt with Enter switches between window and full
// screen through the device's window-mode operation, as the options page's "Full screen"
// does (so "Windowed" is written and "e_change_window_mode" posted); the new mode is also
// kept as the setting "ScreenMode" of the game's settings key. Escape is the back action; Q
// sends the command "invite", except while a text field has the keyboard.
//
// Mouse positions are converted to logical units; the left button is a touch, another button
// a touch map with touch number 1; the wheel passes (x, step) through the same conversion.
//
// Smoke runs (program options): after a number of frames drawn once the splash is gone the
// program quits through the device as the exit question would, optionally saving the last
// frame as a PNG file first. The log says "splash shown" and "splash done".
//
// Widget tree (developer option): with a target set, the visible widget trees of the current
// page and the overlay (gui/WidgetTreeDump.h) are written there each time F12 is released, when
// the test clock's hold file asks for listing N at a held frame and N is above the last one's
// number (desktop/TestClockControl.h), and once at exit; the log says "widget tree N" after
// each: the number asked for, or for F12 and the exit the last one's number and one.
//
// Exit: the destructor stops the worker threads, deletes the Application, then the device,
// then shuts the sound system down.
#include <csignal>
#include <cstdint>
#include <memory>
#include <string>

#include "ofBaseApp.h"
#include "desktop/PurchaseQuestionBoard.h"

class Application;
class Device;
class InstanceLock;
class Layout;

class WinQZApp : public ofBaseApp, public ofFocusListener {
public:
    static const int kKeyEnter = 13;
    static const int kKeyEscape = 27;
    static const int kKeyQ = 81;
    static const int kKeyLowerQ = 113;
    static const int kKeyF4 = 256 + 4;
    static const int kKeyF12 = 256 + 12;
    static const int kKeyLeftAlt = 256 + 116;
    static const int kKeyRightAlt = 256 + 117;

    WinQZApp();
    ~WinQZApp() override;
    WinQZApp(const WinQZApp&) = delete;
    WinQZApp& operator=(const WinQZApp&) = delete;

    void setup() override;
    void update() override;
    void draw() override;
    // Writes the widget tree when a target is set.
    void exit() override;
    void windowResized(int w, int h) override;
    void keyPressed(int key) override;
    void keyReleased(int key) override;
    void mouseWheel(int x, int step) override;
    void mouseMoved(int x, int y) override;
    void mouseDragged(int x, int y, int button) override;
    void mousePressed(int x, int y, int button) override;
    void mouseReleased(int x, int y, int button) override;
    void focusLost() override;
    void focusGained() override;
    // a stop signal is heard with the window in the background as well
    void idleWithoutFocus() override { stopOnSignal(); }

    // Stores the window size in the screen metrics and posts "event_screen_resized" (except
    // for the metrics' first notification, which only clears their flag).
    void setScreenSize(int width, int height);
    // Keeps screenMode as "ScreenMode" among the game's settings.
    void saveScreenMode();

    void setRequestConfigAtStart(bool value) { requestConfigAtStart_ = value; }
    // Smoke run: quit after this many frames (0: never), saving the last one to the file
    // when a name is given.
    void setSmokeRun(int frames, const std::string& screenshot);

    // A stop asked for from outside (SIGTERM, SIGHUP, SIGINT): the program's entry points this
    // at a flag that its signal handler only sets; the frame that sees it set closes the
    // program as the window's close does, so the saves are written and the program ends with
    // its status.
    void setStopFlag(const volatile std::sig_atomic_t* flag) { stopFlag_ = flag; }

    // The program's exit status: 0, or 1 once a smoke run's screenshot could not be saved.
    static int exitStatus();

    // Before anything is written into the writable folder: creates it, takes its single-copy
    // lock and opens its log file ("reagent.log", bounded) with a line saying that the
    // program started; every error line goes there from then on. False when another copy
    // runs on that folder: that is said on standard error only (the log is the running
    // copy's), and the caller must end without writing anything else. A lock that cannot be
    // taken for another reason is logged and the start goes on.
    static bool claimWritableFolder(const std::string& folder, InstanceLock& lock);
    static constexpr const char* kLogFileName = "reagent.log";
    // Where the widget tree goes: a file (replaced whole each time), "-" for standard
    // output, "" for nowhere.
    void setWidgetTreeTarget(const std::string& target) { widgetTreeTarget_ = target; }
    // The widget tree of this frame's page and overlay.
    std::string widgetTree();
    // Writes the widget tree to the target; false when there is none or the file failed. The
    // log line names it by `number` when that is above the last one's (a listing the hold file
    // asks for by its number), otherwise by the number after the last.
    bool writeWidgetTree(int64_t number = 0);

    Application* getApplication() const { return application_.get(); }
    // Takes an application made elsewhere (tests); set-up is not run for it.
    void adoptApplication(std::unique_ptr<Application> app);
    Layout* getSplash() const { return splash_; }
    void setSplash(Layout* layout) { splash_ = layout; }
    // 1 full screen, 0 window: the mode the last key switch left (at set-up, the window's)
    int getScreenMode() const { return screenMode_; }
    void setScreenMode(int mode) { screenMode_ = mode; }

private:
    void switchWindowMode();
    void quitAfterFrames();
    void stopOnSignal();

    int windowWidth_ = 0, windowHeight_ = 0;
    double lastUpdateTime_ = 0;
    std::string shownPage_;  // the page last logged
    std::unique_ptr<Application> application_;
    // the emulated store's purchase questions, shared with the device's presenter
    std::shared_ptr<PurchaseQuestionBoard> purchaseQuestions_ = std::make_shared<PurchaseQuestionBoard>();
    Device* device_ = nullptr;  // owned; published as the process-wide device
    int screenMode_ = 0;
    bool requestConfigAtStart_ = false;
    Layout* splash_ = nullptr;  // borrowed from the layout manager while shown
    bool leftAltDown_ = false, rightAltDown_ = false, enterDown_ = false;
    int smokeFrames_ = 0;
    int gameFrames_ = 0;  // frames drawn without the splash
    std::string smokeScreenshot_;
    bool quitRequested_ = false;
    const volatile std::sig_atomic_t* stopFlag_ = nullptr;
    bool stopping_ = false;
    std::string widgetTreeTarget_;
    int64_t widgetTreeWrites_ = 0;  // the number of the last listing written
    int64_t listingAsked_ = 0;  // the last listing number the test clock's hold file asked for
};

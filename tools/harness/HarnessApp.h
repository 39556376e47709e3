#pragma once
// The harness's application object: shows one page, logs the input it gets on standard
// output (one line each, for tests to read), and ends after a number of frames if asked.
// It publishes the game's desktop device, so the exit question answered yes ends it.
#include <memory>
#include <string>

#include "HarnessPage.h"
#include "ofBaseApp.h"

struct HarnessOptions {
    std::string page = "demo";
    int frames = 0;  // 0: until the window is closed
    std::string screenshot;
    int width = 1024, height = 768;
    int windowMode = 0;
    std::string title = "qz_harness";
};

class Device;

class HarnessApp : public ofBaseApp, public ofFocusListener {
public:
    HarnessApp(HarnessOptions options, std::unique_ptr<HarnessPage> page);
    ~HarnessApp() override;

    void setup() override;
    void update() override;
    void draw() override;
    void exit() override;
    void windowResized(int w, int h) override;
    void keyPressed(int key) override;
    void keyReleased(int key) override;
    void mousePressed(int x, int y, int button) override;
    void mouseReleased(int x, int y, int button) override;
    void mouseWheel(int x, int delta) override;
    void mouseDragged(int x, int y, int button) override;
    void mouseMoved(int x, int y) override;
    void focusLost() override;
    void focusGained() override;

private:
    HarnessOptions options_;
    std::unique_ptr<HarnessPage> page_;
    // the game's desktop device, so that quitting (the exit question) works as in the game
    std::unique_ptr<Device> device_;
    bool firstFrameLogged_ = false;
};

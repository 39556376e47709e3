#pragma once
// The harness's default scene: the clear colour, a tinted rectangle cut by a scissor box,
// an outlined frame, and a marker that follows the last click.
#include "HarnessPage.h"

class DemoScenePage : public HarnessPage {
public:
    // Where the scene draws (window pixels); the display tests probe these.
    static constexpr int kClearR = 40, kClearG = 60, kClearB = 90;
    static constexpr int kScissorX = 100, kScissorY = 100, kScissorW = 300, kScissorH = 200;
    static constexpr int kTintR = 255, kTintG = 200, kTintB = 0;

    void setup() override;
    void draw(int width, int height) override;
    void mousePressed(int x, int y, int button) override;

private:
    bool clicked_ = false;
    int clickX_ = 0, clickY_ = 0;
};

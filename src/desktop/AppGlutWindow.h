#pragma once
// The game's window over GLUT, and the choices the program entry makes before opening it:
// full screen or not (the setting "Windowed") and the window size for the primary screen.
//
// A mode change made through the window object (the device's window-mode switch) is
// recorded in the setting "Windowed" and announced as "e_change_window_mode" with the new
// mode (0 window, 1 full screen) as the event's integer.
#include "ofAppGlutWindow.h"

class ExternalConfig;

class AppGlutWindow : public ofAppGlutWindow {
public:
    // settings: where "Windowed" is written (not owned); null: the registry-backed settings.
    explicit AppGlutWindow(ExternalConfig* settings = nullptr);
    ~AppGlutWindow() override;

    void setFullscreen(bool fullscreen) override;
    void toggleFullscreen() override;
    // Writes "Windowed" for the current mode and posts "e_change_window_mode".
    void storeWindowMode();

private:
    ExternalConfig* settings_;
};

// 1 (full screen) when "Windowed" reads false (missing, empty or a leading 0), else 0.
int readWindowMode(ExternalConfig& settings);
// The same with the registry-backed settings (created on first use).
int readWindowMode();

// The window size for a screen of sw x sh pixels: 432 x 768, the portrait pages' shape, when
// the screen's ratio is strictly nearer 432/768 than 4/3 (on a screen narrower or lower than
// that, 90 % of the largest such window that fits); otherwise 1366 x 768 when the ratio is
// strictly nearer 1366/768 than 4/3, else 1024 x 768, and on a screen narrower or lower than
// that, 90 % of the screen width with the chosen aspect. Full screen, the pages are those of
// this size's shape too. Single precision throughout.
void chooseWindowSizeFor(float screenWidth, float screenHeight, float& width, float& height);
// The same for the primary screen; leaves both values as they are when no screen is found.
void chooseWindowSize(float& width, float& height);
// The primary screen's size in pixels; false without a display.
bool primaryScreenSize(int& width, int& height);

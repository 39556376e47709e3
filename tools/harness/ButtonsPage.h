#pragma once
// The demo page of the image and button widgets, built from "harness_buttons.xml": one
// picture stretched, fitted, filled, mirrored and cut by a texture rectangle, a nine-slice
// panel, a button with a pressed picture, a selectable button, a row of tabs and an event
// switch. Pictures come from the image manager; presses and clicks are logged:
//   "harness: demo button pressed", "harness: demo button clicked",
//   "harness: switch posted e_demo_switched", "harness: tab <name> selected".
#include <memory>
#include <string>

#include "HarnessPage.h"
#include "gui/EventListener.h"

class Application;
class Widget;

class ButtonsPage : public HarnessPage, public EventListener {
public:
    // The demo button's frame in the 1024 x 768 design.
    static constexpr int kButtonX = 560, kButtonY = 320, kButtonW = 160, kButtonH = 60;

    ButtonsPage();
    ~ButtonsPage() override;

    void setup() override;
    void update() override;
    void draw(int width, int height) override;
    void mousePressed(int x, int y, int button) override;
    void mouseReleased(int x, int y, int button) override;
    bool onEvent(Event* event) override;

private:
    // Logs the selected tab when it changed.
    void logSelectedTab();

    std::unique_ptr<Application> app_;
    std::unique_ptr<Widget> page_;
    std::string selectedTab_;
};

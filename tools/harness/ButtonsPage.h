#pragma once
// The demo page of the image and button widgets, built from "harness_buttons.xml": one
// picture stretched, fitted, filled, mirrored and cut by a texture rectangle, a nine-slice
// panel, a button with a pressed picture, a selectable button, a row of tabs and an event
// switch. Pictures come from the image manager; presses and clicks are logged:
//   "harness: demo button pressed", "harness: demo button clicked",
//   "harness: switch posted e_demo_switched", "harness: tab <name> selected".
#include <memory>
#include <string>

#include "LayoutFilePage.h"
#include "core/EventListener.h"

class ButtonsPage : public LayoutFilePage, public EventListener {
public:
    // The demo button's frame in the 1024 x 768 design.
    static constexpr int kButtonX = 560, kButtonY = 320, kButtonW = 160, kButtonH = 60;

    ButtonsPage();
    ~ButtonsPage() override;

    void setup() override;
    void mousePressed(int x, int y, int button) override;
    void mouseReleased(int x, int y, int button) override;
    bool onEvent(Event* event) override;

protected:
    // Blends the art's alpha instead of setting the fill.
    void beginDrawing() override;

private:
    // Logs the selected tab when it changed.
    void logSelectedTab();

    std::string selectedTab_;
};

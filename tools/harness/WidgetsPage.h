#pragma once
// A page of nested RectWidgets built from the demo layout "harness_widgets.xml": anchored
// rows, a rotated and scaled square, tint and opacity, and clipped groups. Clicks go through
// the widget tree's input routing; the widget under the pointer is logged.
#include <memory>

#include "HarnessPage.h"

class Application;
class Widget;

class WidgetsPage : public HarnessPage {
public:
    WidgetsPage();
    ~WidgetsPage() override;

    void setup() override;
    void update() override;
    void draw(int width, int height) override;
    void mousePressed(int x, int y, int button) override;
    void mouseReleased(int x, int y, int button) override;

private:
    std::unique_ptr<Application> app_;
    std::unique_ptr<Widget> page_;
};

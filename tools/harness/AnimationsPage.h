#pragma once
// A page of animation controllers built from the demo layout "harness_animations.xml": a
// square that turns a quarter at a time, one whose colour glows back and forth, and one that
// swells when the page is clicked (the click posts "harness_pulse"; the square answers with
// "harness_pulsed", which is logged). The P key pauses and resumes the turning square through
// its handler name "harness_spin".
#include <memory>

#include "HarnessPage.h"
#include "gui/EventListener.h"

class Application;
class Widget;

class AnimationsPage : public HarnessPage, public EventListener {
public:
    AnimationsPage();
    ~AnimationsPage() override;

    void setup() override;
    void update() override;
    void draw(int width, int height) override;
    void mousePressed(int x, int y, int button) override;
    void keyPressed(int key) override;

    bool onEvent(Event* event) override;

private:
    std::unique_ptr<Application> app_;
    std::unique_ptr<Widget> page_;
    bool spinPaused_ = false;
};

#pragma once
// A page of animation controllers built from the demo layout "harness_animations.xml": a
// square that turns a quarter at a time, one whose colour glows back and forth, and one that
// swells when the page is clicked (the click posts "harness_pulse"; the square answers with
// "harness_pulsed", which is logged). The P key pauses and resumes the turning square through
// its handler name "harness_spin".
#include <memory>

#include "LayoutFilePage.h"
#include "core/EventListener.h"

class AnimationsPage : public LayoutFilePage, public EventListener {
public:
    AnimationsPage();

    void setup() override;
    // A click pulses the swelling square; the page itself takes no touches.
    void mousePressed(int x, int y, int button) override;
    void mouseReleased(int x, int y, int button) override {}
    void keyPressed(int key) override;

    bool onEvent(Event* event) override;

private:
    bool spinPaused_ = false;
};

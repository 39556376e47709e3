#pragma once
// A page of skeleton widgets from the demo layout "harness_skeleton.xml": the demo hero
// walking and, mirrored, idling. Each footstep of the walker is logged with the text of the
// skeleton's "footstep" event ("harness: footstep step"); a click sends the walker a command list that switches it between walking and
// idling ("harness: hero walks" / "harness: hero idles").
#include "LayoutFilePage.h"
#include "core/EventListener.h"

class SkeletonPage : public LayoutFilePage, public EventListener {
public:
    SkeletonPage();
    ~SkeletonPage() override;

    void setup() override;
    void beginDrawing() override;
    void mousePressed(int x, int y, int button) override;
    void mouseReleased(int x, int y, int button) override {}
    bool onEvent(Event* event) override;

private:
    bool walking_ = true;
};

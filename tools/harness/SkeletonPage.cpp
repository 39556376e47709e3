/*
 * Shows skeleton widgets, logs their footstep events and switches the walker's animation on a
 * press. The switch is a JEvent named "hero_walker" whose text is a JSON list of commands.
 */
#include "SkeletonPage.h"

#include <string>

#include "HarnessScreen.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "graphics/ofGraphics.h"

SkeletonPage::SkeletonPage() : LayoutFilePage("skeleton", "harness_skeleton.xml", true) {}

SkeletonPage::~SkeletonPage() { stopListening(); }

void SkeletonPage::setup() {
    EventDispatcher::instance().addListener("footstep", this);
    LayoutFilePage::setup();
}

void SkeletonPage::beginDrawing() { ofEnableAlphaBlending(); }

bool SkeletonPage::onEvent(Event* event) {
    // A footstep event that has no text is passed over without a log line.
    if (const std::string* side = event->text()) logLine("footstep " + *side);
    return false;
}

void SkeletonPage::mousePressed(int, int, int) {
    // walking_ starts true, so the first press sends "idle".
    walking_ = !walking_;
    const std::string commands = walking_ ? R"([{"id": "play", "ani": "walk", "loop": true}])"
                                          : R"([{"id": "play", "ani": "idle", "loop": true}])";
    JEvent command("hero_walker", this, commands);
    EventDispatcher::instance().dispatch(&command);
    logLine(walking_ ? "hero walks" : "hero idles");
}

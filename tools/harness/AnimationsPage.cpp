/*
 * Links input to the layout's animations: a click posts an event, the answer returns through
 * onEvent, and P sends a command to a named handler.
 */
#include "AnimationsPage.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/Command.h"
#include "core/CommandHandler.h"
#include "core/EventDispatcher.h"

AnimationsPage::AnimationsPage() : LayoutFilePage("animations", "harness_animations.xml") {}

void AnimationsPage::setup() {
    EventDispatcher::instance().addListener("harness_pulsed", this);
    LayoutFilePage::setup();
}

void AnimationsPage::mousePressed(int x, int y, int button) {
    std::vector<std::string> params{"play", "force"};
    EventDispatcher::instance().post("harness_pulse", this, &params);
}

void AnimationsPage::keyPressed(int key) {
    if (key != 'p' && key != 'P') return;
    // The flag flips before the command is chosen, so the first press sets it to true and sends
    // "pause".
    spinPaused_ = !spinPaused_;
    CommandHandler::dispatch(Command(spinPaused_ ? "pause" : "play", {}, "harness_spin"));
    std::printf("harness: spinner %s\n", spinPaused_ ? "paused" : "resumed");
    std::fflush(stdout);
}

// The name is not checked because setup registers the page for one event here; another
// registration would need a test.
bool AnimationsPage::onEvent(Event* event) {
    std::printf("harness: pulse done\n");
    std::fflush(stdout);
    return false;
}

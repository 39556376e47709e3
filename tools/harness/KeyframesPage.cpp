/*
 * Shows the keyframes layout, logs four of the events its animations raise, and starts the "spin"
 * animation by event on every click.
 */
#include "KeyframesPage.h"

#include "HarnessScreen.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "utils/json/JsonDocument.h"

namespace {
const char* const kLogged[] = {"e_keyframes_step", "e_signal_green", "e_signal_yellow", "footstep"};
}

KeyframesPage::KeyframesPage() : LayoutFilePage("keyframes", "harness_keyframes.xml", true) {}

void KeyframesPage::setup() {
    // Listening starts before the layout is loaded, so events raised while it is prepared or
    // activated are logged too.
    for (const char* name : kLogged) EventDispatcher::instance().addListener(name, this);
    LayoutFilePage::setup();
}

void KeyframesPage::mousePressed(int x, int y, int button) {
    JEvent play("e_keyframes_play", this, "{\"name\":\"spin\",\"loop\":true}");
    EventDispatcher::instance().dispatch(&play);
    logLine("keyframes: spin");
}

bool KeyframesPage::onEvent(Event* event) {
    JEvent* json = dynamic_cast<JEvent*>(event);
    const std::string* text = event->text();
    logLine("keyframes event " + event->name() + " " +
            (json ? json->document()->toJson() : text ? *text : std::string()));
    return false;
}

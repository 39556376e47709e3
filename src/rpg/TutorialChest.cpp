#include "rpg/TutorialChest.h"

#include "core/Event.h"
#include "core/FactoryObject.h"
#include "graphics/ScreenScale.h"
#include "gui/WidgetTransform.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGObject.h"
#include "rpg/RPGSoundManager.h"
#include "screens/TutorialPopup.h"

namespace rpg {

namespace {

constexpr int kChestKind = 7;

float halfScreen() { return static_cast<float>(ScreenScale::instance().logicalWidth) / 2.0f; }

}  // namespace

float TutorialChest::screenX(Widget* object) {
    return object ? WidgetTransform::apply(Widget::globalTransform(object), ofPoint(0, 0, 0)).x : 0.0f;
}

void TutorialChest::subscribe() {
    listenTo({"e_chest_generated", "e_chest_destroyed", "e_chest_touched", "event_layout_will_change"});
    subscribePrecondition();
}

bool TutorialChest::onEvent(Event* event) {
    if (finished()) {
        hideArrows();
        return false;
    }
    if (!event) return false;
    const std::string& name = event->name();
    if (name == "e_chest_generated") {
        if (!chest_) {
            auto* object = dynamic_cast<RPGObject*>(event->object());
            if (!object || object->getKind() != kChestKind) return false;
            if (screenX(object) >= halfScreen()) {
                chest_ = object;
                state_ = 1;
            }
        }
    } else if (name == "e_chest_destroyed") {
        // the event does not say which chest went: the held one is let go once it is gone
        // (at the latest at the next check), another chest's end changes nothing
        if (!chest_ && state_ == 1) state_ = 0;
    } else if (name == "e_chest_touched") {
        state_ = 2;
    } else if (name == "event_layout_will_change") {
        // the page that holds the world is itself shown after the world read its steps: only
        // leaving while a chest is held ends the step
        if (state_ == 1) state_ = 2;
    }
    upToDate_ = false;
    return false;
}

void TutorialChest::step() {
    if (state_ == 1) {
        RPGObject* chest = chest_.get();
        if (!chest) {
            state_ = 0;
        } else {
            const float x = screenX(chest);
            const float middle = halfScreen();
            if (x < middle - kWindow || x > middle + kWindow) return;
            RPGGame::instance().paused = true;
            RPGSoundManager::instance().stop();
            // the game stands still for this arrow: it goes before any other
            claimPage(true);
            shower().showAtWidget("arrow_" + chest->getName(), text_, TutorialPopup::kUp, chest, ofPoint(0, 0, 0));
        }
    } else if (state_ == 2) {
        RPGGame::instance().paused = false;
        RPGSoundManager::instance().start();
        hideArrows();
        state_ = kFinished;
        upToDate_ = true;
        announceEnd();
    }
    upToDate_ = true;
}

}  // namespace rpg

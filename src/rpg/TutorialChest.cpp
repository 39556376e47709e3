#include "rpg/TutorialChest.h"

#include <vector>

#include "core/Event.h"
#include "core/FactoryObject.h"
#include "graphics/ScreenScale.h"
#include "gui/Layout.h"
#include "gui/WidgetTransform.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGItem.h"
#include "rpg/RPGObject.h"
#include "rpg/RPGSoundManager.h"
#include "screens/TutorialPopup.h"

namespace rpg {

namespace {

constexpr int kChestKind = 7;

float halfScreen() { return static_cast<float>(ScreenScale::instance().logicalWidth) / 2.0f; }

// A chest the player can still tap (an opened one takes no tap).
bool isClosedChest(RPGObject* object) {
    if (!object || object->getKind() != kChestKind) return false;
    auto* item = dynamic_cast<RPGItem*>(object);
    return !item || !item->getItemLogic() || item->getItemLogic()->itemState != 2;
}

}  // namespace

float TutorialChest::screenX(Widget* object) {
    return object ? WidgetTransform::apply(Widget::globalTransform(object), ofPoint(0, 0, 0)).x : 0.0f;
}

std::vector<RPGObject*> TutorialChest::closedChests() {
    std::vector<RPGObject*> chests;
    Layout* page = currentScreen();
    if (!page) return chests;
    std::vector<Widget*> stack(page->children().begin(), page->children().end());
    while (!stack.empty()) {
        Widget* widget = stack.back();
        stack.pop_back();
        if (auto* object = dynamic_cast<RPGObject*>(widget)) {
            // a world object holds no chest of its own
            if (isClosedChest(object)) chests.push_back(object);
            continue;
        }
        stack.insert(stack.end(), widget->children().begin(), widget->children().end());
    }
    return chests;
}

RPGObject* TutorialChest::nextChestFrom(float from) {
    RPGObject* best = nullptr;
    float bestX = 0.0f;
    for (RPGObject* chest : closedChests()) {
        const float x = screenX(chest);
        if (x >= from && (!best || x < bestX)) {
            best = chest;
            bestX = x;
        }
    }
    return best;
}

RPGObject* TutorialChest::passedChestBefore(float before) {
    RPGObject* best = nullptr;
    float bestX = 0.0f;
    for (RPGObject* chest : closedChests()) {
        const float x = screenX(chest);
        if (x >= 0.0f && x < before && (!best || x > bestX)) {
            best = chest;
            bestX = x;
        }
    }
    return best;
}

void TutorialChest::subscribe() {
    listenTo({"e_chest_generated", "e_chest_destroyed", "e_chest_touched", "event_layout_will_change",
              "e_world_loaded"});
    subscribePrecondition();
}

void TutorialChest::hold(RPGObject* chest) {
    if (chest != chest_.get()) stopped_ = false;
    chest_ = chest;
    lastX_ = screenX(chest);
    state_ = 1;
}

bool TutorialChest::onEvent(Event* event) {
    if (finished()) {
        hideArrows();
        return false;
    }
    if (!event) return false;
    const std::string& name = event->name();
    if (name == "e_chest_generated") {
        // the one that comes to the middle first: at or right of it, before the one held
        auto* object = dynamic_cast<RPGObject*>(event->object());
        RPGObject* held = chest_.get();
        if (object && object->getKind() == kChestKind) {
            const float x = screenX(object);
            if (x >= halfScreen() && (!held || x < screenX(held))) hold(object);
        }
    } else if (name == "e_chest_destroyed") {
        // the event does not say which chest went: the held one is let go once it is gone
        // (at the latest at the next check), another chest's end changes nothing
        if (!chest_ && state_ == 1) state_ = 0;
    } else if (name == "e_chest_touched") {
        state_ = 2;
    } else if (name == "event_layout_will_change") {
        // leaving while the world stands under the arrow ends the step; a chest still on its
        // way is let go (the page that holds the world is itself shown after the world read
        // its steps: its chests are looked for again once it is entered)
        if (state_ == 1 && stopped_) {
            state_ = 2;
        } else if (state_ == 1) {
            chest_ = nullptr;
            state_ = 0;
        }
    }
    upToDate_ = false;
    return false;
}

void TutorialChest::stopAt(RPGObject* chest) {
    stopped_ = true;
    RPGGame::instance().paused = true;
    RPGSoundManager::instance().stop();
    // the game stands still for this arrow: it goes before any other
    claimPage(true);
    shower().showAtWidget("arrow_" + chest->getName(), text_, TutorialPopup::kUp, chest, ofPoint(0, 0, 0));
    upToDate_ = true;
}

void TutorialChest::step() {
    if (state_ == 2) {
        RPGGame::instance().paused = false;
        RPGSoundManager::instance().start();
        hideArrows();
        state_ = kFinished;
        upToDate_ = true;
        announceEnd();
        return;
    }
    if (state_ != 0 && state_ != 1) {
        upToDate_ = true;
        return;
    }
    const float middle = halfScreen();
    const auto nearMiddle = [middle](float x) { return x >= middle - kWindow && x <= middle + kWindow; };
    if (RPGObject* held = state_ == 1 ? chest_.get() : nullptr) {
        const float x = screenX(held);
        // a long frame may carry it over the whole window: it stops all the same
        const bool crossed = lastX_ > middle + kWindow && x < middle - kWindow;
        lastX_ = x;
        if (nearMiddle(x) || crossed) {
            stopAt(held);
            return;
        }
    }
    // a chest on the screen that will never come to the middle (the world was entered with
    // it left of there: the hero stands beside it or has passed it) can be tapped now, and
    // walking on would take it away: the world stops at it at once
    if (RPGObject* passed = passedChestBefore(middle - kWindow)) {
        hold(passed);
        stopAt(passed);
        return;
    }
    // the chest to come first, of those the world holds now
    RPGObject* next = nextChestFrom(middle - kWindow);
    if (!next) {
        chest_ = nullptr;
        stopped_ = false;
        state_ = 0;
        upToDate_ = true;
        return;
    }
    hold(next);
    if (nearMiddle(lastX_)) {
        stopAt(next);
        return;
    }
    // not up to date: looked at again at the next check
}

}  // namespace rpg

/*
 * Gives the tutorials their common cycle: events, loading and resetting clear the up-to-date flag,
 * and the work itself waits for check(), which takes the old arrows off and calls the kind's
 * step(). The step sets the flag once it has nothing more to do. A step that returns without
 * setting it is run again at the next check, which is how a kind waits for a page or an animation.
 */
#include "screens/TutorialCondition.h"

#include <tinyxml.h>

#include <string>

#include "app/Application.h"
#include "core/EventDispatcher.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "gui/Layout.h"
#include "gui/LayoutManager.h"
#include "utils/StringUtils.h"

TutorialCondition::TutorialCondition() = default;

TutorialCondition::~TutorialCondition() {
    removeWidgets();
    stopListening();
}

void TutorialCondition::saveState(TiXmlElement* element) const {
    if (element) element->SetAttribute("state", std::to_string(state_).c_str());
}

void TutorialCondition::loadState(const TiXmlElement* element) {
    const char* text = element ? element->Attribute("state") : nullptr;
    if (!text) return;
    bool whole = false;
    const unsigned value = parseUnsigned(text, whole);
    // Text that is not wholly a number, such as "12x", restarts the tutorial at 0 instead of
    // keeping the state it had.
    state_ = whole ? value : 0;
    upToDate_ = false;
}

void TutorialCondition::resetCommands() {
    LogicCondition::resetCommands();
    state_ = 0;
    upToDate_ = false;
}

void TutorialCondition::completeCommands() {
    LogicCondition::completeCommands();
    state_ = kFinished;
    upToDate_ = true;
}

bool TutorialCondition::isCompleted() const { return state_ == kFinished; }

bool TutorialCondition::check() {
    if (!upToDate_) {
        removeWidgets();
        step();
    }
    return state_ == kFinished;
}

bool TutorialCondition::onEvent(Event* /*event*/) {
    // No arrow is touched here: several events heard before the next check cost a single step.
    upToDate_ = false;
    return false;
}

Layout* TutorialCondition::currentScreen() {
    Application* app = Application::instance();
    LayoutManager* layouts = app ? app->getLayoutManager() : nullptr;
    return layouts ? layouts->findLayout(app->getCurrentLayoutName()) : nullptr;
}

Game* TutorialCondition::currentGame() {
    GameFlow* flow = GameFlow::instance();
    return flow ? flow->getGame(flow->getCurrentGameName()) : nullptr;
}

void TutorialCondition::saveGame() {
    if (Game* game = currentGame()) game->save();
}

void TutorialCondition::listenTo(std::initializer_list<const char*> names) {
    EventDispatcher& bus = EventDispatcher::instance();
    for (const char* name : names) bus.addListener(name, this);
}

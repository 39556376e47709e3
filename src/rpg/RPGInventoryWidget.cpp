/*
 * Connects the four parameter rows of the page to the hero's logic. Prepare loads the game, looks
 * up the labels and buttons once and then starts listening; after that a "+" press arrives as an
 * event and passes through incrementRow, which moves one point from the hero's stock into the
 * parameter's skill modifier and rewrites that row. Calls that leave the panel can end its life,
 * so a Watch is tested after them before a member is touched again.
 */
#include "rpg/RPGInventoryWidget.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "game/GameFlow.h"
#include "game/LogicCondition.h"
#include "gui/JButton.h"
#include "gui/Label.h"
#include "rpg/AParameter.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGSoundManager.h"
#include "utils/json/JsonDocument.h"

namespace rpg {

namespace {

// Cuts the fraction and holds the result in the int range before the cast, because casting a
// double that does not fit is undefined: 12.9 gives 12, -3.7 gives -3, NaN gives 0.
long long inventoryWhole(double value) {
    if (!(value == value)) return 0;
    return static_cast<long long>(std::max<double>(INT_MIN, std::min<double>(INT_MAX, std::trunc(value))));
}

}  // namespace

// The position is also the hero's parameter index and the index into both pointer arrays, so the
// order must not change; "shield" stands at 3, the defence.
const char* const RPGInventoryWidget::kRows[4] = {"power", "health", "attack", "shield"};

RPGInventoryWidget::~RPGInventoryWidget() { stopListening(); }

void RPGInventoryWidget::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    RPGGame::instance().loadFromFile();
    if (!self) return;
    Widget* bottom = findChild("bottom", true);
    for (std::size_t i = 0; i < 4; ++i) {
        Widget* row = bottom ? bottom->findChild(kRows[i], true) : nullptr;
        // A missing row or a child of another class leaves null here, which the later users of
        // these arrays test for.
        valueLabels_[i] = row ? dynamic_cast<Label*>(row->findChild("text", true)) : nullptr;
        incButtons_[i] = row ? dynamic_cast<JButton*>(row->findChild(std::string("inc_") + kRows[i], true)) : nullptr;
    }
    setRowTexts();
    setButtonsEnabled(RPGGame::instance().getHeroLogic().getSkillPoints().getValue() > 0);
    EventDispatcher& events = EventDispatcher::instance();
    // Listening starts after the rows are looked up, so an event finds the labels already set.
    for (const char* name : {"e_rpg_inc_val", "event_application_close", "e_get_dressed", "e_rpg_change_item"})
        events.addListener(name, this);
    RPGSoundManager::instance().playMusic("RPGWalk");
}

void RPGInventoryWidget::deactivate() {
    RPGGame::instance().saveToFile();
    Widget::deactivate();
    stopListening();
}

void RPGInventoryWidget::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self) return;
    RPGGame& game = RPGGame::instance();
    // Runs commands one after another within a frame, but only while each is handled and completed
    // at once; otherwise the loop ends and the next update tries again. A null command makes
    // handled false, so it is not dereferenced.
    while (findFulfilledCondition(game.getConditions())) {
        Command* command = game.nextConditionCommand();
        GameFlow* flow = GameFlow::instance();
        const bool handled = flow && command && flow->handleCommand(command);
        if (!self) return;
        if (!handled || !command->completed) break;
    }
}

bool RPGInventoryWidget::onEvent(Event* event) {
    if (!event) return false;
    const std::string& name = event->name();
    if (name == "e_rpg_inc_val") {
        JsonDocument* data = event->json();
        const JsonValue param = data ? data->getMember("param") : JsonValue(nullptr, nullptr);
        if (param.getType() == JSON_STRING) incrementRow(param.asString());
    } else if (name == "e_get_dressed" || name == "e_rpg_change_item") {
        setRowTexts();
    } else if (name == "event_application_close") {
        RPGGame::instance().saveToFile();
    }
    return false;
}

// The sign is written as part of the text and the bonus as its absolute value: base 12.9 with
// modifier -3.2 reads "12 - 3", not "12 + -3".
std::string RPGInventoryWidget::rowText(int param) {
    AParameter* parameter = RPGGame::instance().getHeroLogic().getParameter(param);
    if (!parameter) return "0 + 0";
    const long long base = inventoryWhole(parameter->getModMax());
    const long long bonus = inventoryWhole(parameter->getModifier());
    return std::to_string(base) + (bonus < 0 ? " - " : " + ") + std::to_string(std::llabs(bonus));
}

void RPGInventoryWidget::setRowTexts() {
    for (std::size_t i = 0; i < 4; ++i)
        if (valueLabels_[i]) valueLabels_[i]->setText(false, rowText(static_cast<int>(i)));
}

void RPGInventoryWidget::setButtonsEnabled(bool enabled) {
    const std::string state = enabled ? std::string() : std::string("disabled");
    for (JButton* button : incButtons_) {
        if (!button) continue;
        button->setEnabled(enabled);
        if (button->findStateImage(state)) button->setState(state);
    }
}

void RPGInventoryWidget::incrementRow(const std::string& row) {
    // An unknown row name keeps -1 and spends nothing.
    int index = -1;
    if (row == "power") index = 0;
    if (row == "health") index = 1;
    if (row == "attack") index = 2;
    if (row == "shield" || row == "defense") index = 3;
    if (index < 0) return;
    RPGPlayerLogic& hero = RPGGame::instance().getHeroLogic();
    AParameter* parameter = hero.getParameter(index);
    if (!parameter) return;
    SkillPointController& points = hero.getSkillPoints();
    if (points.getValue() <= 0) {
        setButtonsEnabled(false);
        return;
    }
    const Watch self = watch();
    SkillPointModifier& modifier = parameter->getSkillModifier();
    // With 5 points in the modifier and 1 in the stock, this leaves 6 and 0, and the buttons go
    // off below.
    modifier.setPoints(modifier.getPoints() + 1);
    if (!self) return;
    points.sub(1);
    if (!self) return;
    if (points.getValue() < 1) setButtonsEnabled(false);
    if (valueLabels_[static_cast<std::size_t>(index)])
        valueLabels_[static_cast<std::size_t>(index)]->setText(false, rowText(index));
    // a spent point is kept at once
    RPGGame::instance().requestSave();
}

}  // namespace rpg

#include "rpg/RPGBottleControl.h"

#include <tinyxml.h>

#include <cmath>
#include <string>

#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/Label.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGItemBottle.h"
#include "rpg/RPGJson.h"
#include "rpg/RPGObjectInfo.h"
#include "utils/XmlUtils.h"

namespace rpg {

RPGBottleControl::~RPGBottleControl() { stopListening(); }

void RPGBottleControl::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    bottle_ = getXmlAttributeInt(element, "bottle", -1);
    event_ = getXmlAttribute(element, "event", std::string());
    buyEvent_ = getXmlAttribute(element, "buy_event", std::string());
    StringStringProperty::deserialize(element);
}

void RPGBottleControl::prepare() {
    Widget::prepare();
    button_ = dynamic_cast<JButton*>(findChild("btn", true));
    price_ = dynamic_cast<Label*>(findChild("price", true));
    count_ = dynamic_cast<Label*>(findChild(std::string(), true));
    if (button_) button_->setDelegate(this);
    refresh();
    EventDispatcher& events = EventDispatcher::instance();
    if (!event_.empty()) events.addListener(event_, this);
    events.addListener("e_rpg_change_money", this);
}

void RPGBottleControl::unload() {
    EventDispatcher::instance().removeListener(this);
    Widget::unload();
}

bool RPGBottleControl::onEvent(Event* event) {
    refresh();
    return false;
}

unsigned RPGBottleControl::price() const {
    RPGItemBottle* bottle = RPGGame::instance().getBottle(bottle_);
    RPGObjectInfo* prototype = bottle ? bottle->getPrototype() : nullptr;
    if (!prototype) return 0;
    // a negative price becomes a huge unsigned one: never affordable
    return static_cast<unsigned>(jsonInt(prototype->getInfo().getMember("price"), 0));
}

void RPGBottleControl::refresh() {
    RPGGame& game = RPGGame::instance();
    RPGItemBottle* bottle = game.getBottle(bottle_);
    if (!bottle) return;
    const unsigned cost = price();
    const bool purchasable = isPurchasable();
    if (button_) {
        button_->setEnabled(purchasable);
        button_->setState(purchasable ? std::string() : std::string("disabled"));
    }
    if (price_) price_->setText(false, std::to_string(cost));
    if (count_) count_->setText(false, std::to_string(static_cast<long long>(std::trunc(bottle->getValue()))));
}

bool RPGBottleControl::isPurchasable() const {
    RPGGame& game = RPGGame::instance();
    RPGItemBottle* bottle = game.getBottle(bottle_);
    if (!bottle) return false;
    const bool full = bottle->getMaximum() > 0 && bottle->getValue() >= bottle->getMaximum();
    return game.purse.getAmount() >= price() && !full;
}

void RPGBottleControl::buttonClicked(JButton* button) {
    RPGGame& game = RPGGame::instance();
    if (!game.getBottle(bottle_)) return;
    const Watch alive = watch();
    const unsigned cost = price();
    bool bought = false;
    if (game.purse.getAmount() >= cost) {
        game.purse.sub(cost);
        if (!alive) return;
        // the stock may have gone with the game's state in a listener: look it up again
        if (RPGItemBottle* bottle = game.getBottle(bottle_)) bottle->add(1);
        if (!alive) return;
        if (!buyEvent_.empty()) EventDispatcher::instance().post(buyEvent_, this);
        if (!alive) return;
        bought = true;
    }
    EventDispatcher::instance().post("e_bottle_clicked", this);
    // the gold, the bottle and what the click did to the tutorial's steps are in the file
    // before the next frame: a program killed right after the click keeps the purchase, and
    // its tip does not come back (the save is the game's, not this control's)
    if (bought) RPGGame::instance().saveNow();
}

}  // namespace rpg

/*
 * Mirrors the amount of one commodity into a price tag. prepare writes the current amount before
 * it subscribes, each event writes it again, and unload leaves the dispatcher before the base
 * class takes the button down.
 */
#include "playfield/ShopToolbarButton.h"

#include <string>

#include "core/EventDispatcher.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "gui/PriceTag.h"

ShopToolbarButton::~ShopToolbarButton() { stopListening(); }

void ShopToolbarButton::prepare() {
    const Watch self = watch();
    ToolbarButton::prepare();
    if (!self) return;
    refresh();
    EventDispatcher::instance().addListener("commodity_cgf_changed", this);
}

void ShopToolbarButton::unload() {
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
    const Watch self = watch();
    ToolbarButton::unload();
    // Skipped when the base class's unload ended the button, since cancelTouches would then run on
    // a destroyed object.
    if (self) cancelTouches();
}

bool ShopToolbarButton::onEvent(Event*) {
    refresh();
    return false;
}

void ShopToolbarButton::refresh() {
    PriceTag* tag = dynamic_cast<PriceTag*>(findChild("price_tag", false));
    Commodities* registry = Commodities::instance();
    Commodity* mana = registry ? registry->get("mana") : nullptr;
    // The tag is looked up on each call, so no pointer to it can go stale; without a tag or the
    // commodity the old text stays.
    if (!tag || !mana) return;
    tag->setText(false, std::to_string(mana->getAmount()));
}

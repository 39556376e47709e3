#pragma once
// The shop page (page class "LayoutShop") and its additional-entry control.
//
// LayoutShop keeps the mana counter up to date (the label "mana_amount_label" shows the amount
// of the commodity "mana"; the price tag "mana_amount_tag" stands 5 units right of the
// label's text), announces a running shop discount once ("e_shop_discount": the box
// "SHOP_DISCOUNTS_ANNOUNCE_MSG" while "price_shop_discounts_announced" is off; preparing the
// page with no discounts configured clears the flag again), notes a real purchase
// ("event_inapp_buy": "inapp_made", except for "inapp_pentagram") and flies a bought item's
// icon to its button on the status bar ("event_shop_item_anim" with the item's name):
//
//   item name                   target below "status_bar"   arc offset
//   light1, light2, light3      pentagram_btn               100
//   dotted, gray                dotted, gray                0
//   disable_repetitions         disable_repetitions         100
//
// A flight moves the item's image "anim_icon": scaled to the target's width, faded to 0.7 and
// carried along a curve through its start, (end x + offset, middle y) and the target's
// origin, all in 500 ms; then it fades out (100 ms), takes its own size back and returns to
// its start (250 ms each), and "play_wah_anim" is posted, for the lights followed by
// "pentagram_power_changed". The status bar's "wah" is centred at once on the target (on the
// target's parent for the lights). Flights run one after another in one chain. A flight that
// cannot start (no item, icon, bar or target, an unknown name, or a width of 0 or not finite
// on either side) posts "pentagram_power_changed" at once and moves nothing.
//
// Each frame: the mana label, the flights, the page's dialogs, the widget tree, then the game
// flow (so light timers run while the shop shows).
//
// AdditionalControll ("AdditionalControll") shows one of its direct children
// "add_pentagram_rm", "add_bonuspack_rm", "add_bonuspack": the one the configuration value
// "social_net_additional_commodity" names (default "add_bonuspack"), with "add_pentagram_rm"
// becoming "add_bonuspack_rm" once the pentagram was bought or while the light is unlimited;
// every change posts "event_scrollview_content_changed" so the enclosing list lays out again.
//
// Main thread only.
#include <string>

#include "core/EventListener.h"
#include "core/Lifetime.h"
#include "gui/EffectorChain.h"
#include "gui/Layout.h"

class Label;
class PriceTag;

class LayoutShop : public Layout, public EventListener {
public:
    LayoutShop();
    ~LayoutShop() override;

    void prepare() override;
    void unload() override;
    void layoutChildren() override;
    void update(double& elapsed) override;
    bool onEvent(Event* event) override;

    // True when a flight was started for the item.
    bool playItemFlight(const std::string& itemName);
    EffectorChain& getFlights() { return flights_; }

private:
    void leaveBus();

    Ref<Label> manaLabel_;
    Ref<PriceTag> manaTag_;
    EffectorChain flights_;
};

class AdditionalControll : public Widget, public EventListener {
public:
    ~AdditionalControll() override;
    void prepare() override;
    bool onEvent(Event* event) override;
    // pentagramBought: the pentagram was just bought.
    void refresh(bool pentagramBought);
};

#pragma once
// "InAppWidget": the shop entry of one product for real money. Its name is the product's
// configuration key ("inapp3"); the product's JSON there gives its id ("id"), its goods
// ("what") and its bonus ("bonus"). Refreshed when prepared, on every "e_update_inapp_widget"
// and after every purchase recorded or delivered ("event_inapp_bought", "event_inapp_given";
// none of them consumed), it fills the children it has (found by name at
// any depth):
//   "price" (label)        the price text as shown, or "---" before the device has prices
//   "old_price" (label), "cross_out"  a crossed-out old price: the product's mana at the
//                          cheapest mana product's price per unit, rounded up to the next
//                          price step, when that is more than the price; the line is as wide
//                          as the old price's text (written from the label's left edge, the
//                          line's sibling)
//   "manna" (label)        the mana of the product's goods
//   "pay_by_sms" (label)   "SHOP_PAY_BY_SMS"
//   "timer" (countdown)    to the end of the running bonus, or of the product's timed offer
//   "abox"                 the running bonus pack (or, during a mana-x2 offer, the extra mana)
//   "stars" with "text_star"  the sale percentage ("SHOP_BONUS_SALE_PERCENTS", the percentage
//                          as its one "%s"); removed when there is no sale
//   "buy_btn", "buy_btn_invisible", "bought_btn"  the bought one while the product is owned
//                          (InAppManager::isOwned) or unlimited mana is
//                          ("mana_unlimited_purchased"), the buy ones otherwise
//   "goods1", "goods2", ... (CommodityWidgets)  what a purchase brings (shop/PurchaseGoods.h:
//                          the goods pack with the running bonus added), one commodity a slot
//                          in order; slots left over are hidden
// An entry whose timed offer has ended hides itself.
//
// While prepared it is the command handler "msg_box_buy_inapp" (the last prepared entry that is
// still prepared: an entry unloaded or destroyed hands the command to the entry prepared
// before it, so the page's entries answer again once a box with an entry of its own has
// closed; with no entry left the registration goes). For an owned product it asks nothing
// (InAppManager::refuseOwned tells the player). Otherwise the command's first parameter
// is the question, the others are JSON members written with single quotes
// ("'cmd_buy':'buy_energy'", "'param_buy':'inapp3'"); a left answer sends the command named by
// "cmd_buy" with "param_buy" and "param_type" to the default command handler. A question whose
// text holds two "%s" gets the goods of "param_buy" in words and its price ("SHOP_GOODS_THIS"
// for a product without goods, "---" before the store has prices); one "%s", the price alone.
//
// Main thread only.
#include <string>
#include <vector>

#include "core/CommandHandler.h"
#include "core/EventListener.h"
#include "gui/DialogDelegate.h"
#include "gui/Widget.h"

class InAppWidget : public Widget, public CommandHandler, public DialogDelegate, public EventListener {
public:
    static const char* const kBuyCommand;  // "msg_box_buy_inapp"

    ~InAppWidget() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void unload() override;
    bool onEvent(Event* event) override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    void dialogClosed(Dialog* dialog, int tag) override;

    void refresh();

    const std::string& getBuyCommandJson() const { return buyCommand_; }
    const std::string& getCheapestProduct() const { return cheapest_; }

private:
    static std::vector<InAppWidget*>& preparedEntries();
    void takeBuyCommand();
    void leaveBuyCommand();

    std::string buyCommand_;
    std::string cheapest_;
};

// The sale percentage of a product against the reference product (the configuration key
// "inapp1" in the shop): 100 - (product price digits x reference amount x 100 / product
// amount) / reference price digits, in integers, with the amounts of the commodity in each
// product's goods and bonus packs; 0 when a pack, a price or an amount is missing.
int salePercent(const std::string& referenceKey, const std::string& productJson, const std::string& productId,
                const std::string& commodity);

// The first InAppWidget at or below a widget, depth first; null when none.
InAppWidget* findInAppWidget(Widget* root);

#pragma once
// Small widgets that layouts place by class name.
//
// MiniShop ("MiniShop", attribute "event"): when its event arrives with a JSON offer
// {"commodity": name, "qty": count, "msg": key} it asks whether to buy that commodity for mana.
// The price is the commodity's configured price for a whole pack (qty 0 or absent), else that
// price / pack amount * qty (unsigned, division first); an offer with a quantity for a
// commodity whose pack amount is 0 has no price and is refused with a log line. With enough
// mana the box "SHOP_SCR_BUY"/"MESSAGEBOX_CANCEL" shows the price (a question with "%s" gets
// the goods in the shop's words, shop/PurchaseGoods.h, and the price, the question taken in the
// price's form through pluralLocalizedString); a sale shows what it
// brought in the reward box (game/RewardBox.h, "SHOP_INAPP_SUCCESS_MESSAGE"); otherwise the no-mana
// question: "ENOUGH_MANA" (yes opens the bank, "show_bank") on devices that sell mana,
// "SHOP_NO_MANA" with one button elsewhere. Each box keeps its own offer; on yes the mana is
// checked again and, when it fell short meanwhile, the no-mana question is asked instead of
// selling. A bought "luck" while the page "SlotMachine" is current posts
// "e_sm_changed_money" {"money": full price, "operation": "-"}.
//
// RewardCommodity ("RewardCommodity", attributes "commodity", "event", "qty", "num"): counts its
// event across sessions under "reward_<commodity>_<event>_count" and grants qty of the
// commodity (free) each time the count reaches num (num 0: never), the count starting again
// at 0. With "notice_format", "notice_icon", "notice_title" and "notice_text" (text keys and a
// picture, as a present's) each grant tells the player: a notification (its pop-up and its
// line of the log) of the format filled with the translated title and text.
//
// ScoreWidget ("ScoreWidget", attributes "two", "alias", "catch", "send"): shows the "value"
// array of its catch event's JSON in its label "value" through the translated format "alias"
// (default "%d", or "%d/%d" with "two"), filled by the safe formatter; then, unless
// "playAni" is false, posts its send event with ["play"]. Starts at 0 (or 0/0) silently.
//
// ProductID ("ProductID"): its label "value" shows productIdText.
//
// Main thread only.
#include <cstdint>
#include <map>
#include <string>

#include "core/EventListener.h"
#include "gui/DialogDelegate.h"
#include "gui/Widget.h"

class Commodity;
class Dialog;
class JsonDocument;
class Label;

// The build's identity: version / (empty) / title code and picture-folder suffix / platform /
// store / device-id digest, from the device (all empty without one).
std::string productIdText();

class MiniShop : public Widget, public EventListener, public DialogDelegate {
public:
    // The question tags.
    enum { TagBuy = 1, TagNoMana = 2 };

    ~MiniShop() override;
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    bool onEvent(Event* event) override;
    void dialogClosed(Dialog* dialog, int tag) override;

    void offer(JsonDocument& data);
    const std::string& getEventName() const { return eventName_; }

    // The price of qty of the commodity (0: one pack); false when it has none (a quantity
    // with a pack amount of 0).
    static bool priceOf(Commodity& commodity, int32_t qty, uint32_t& price);
    // The question of a format with two "%s" (the goods, then the price): the blanks on both
    // sides of the price's "%s" become no-break spaces (U+00A0), so that a wrapped question
    // keeps the price with the word before it and its unit ("за 150 маны?", "for 21 mana?").
    static std::string question(const std::string& format, const std::string& goods, uint32_t price);

private:
    struct Offer {
        std::string commodity;
        int32_t qty = 0;
        uint32_t price = 0;
    };
    void askNoMana();
    void sell(const Offer& offer);

    std::string eventName_;
    std::map<Dialog*, Offer> offers_;
};

class RewardCommodity : public Widget, public EventListener {
public:
    ~RewardCommodity() override;
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    bool onEvent(Event* event) override;
    void checkReward();

    uint32_t getCount() const { return count_; }
    const std::string& getKey() const { return key_; }

private:
    std::string commodity_;
    std::string eventName_;
    std::string noticeFormat_, noticeIcon_, noticeTitle_, noticeText_;
    int32_t qty_ = 0;
    int32_t num_ = 0;
    uint32_t count_ = 0;
    std::string key_;
};

class ScoreWidget : public Widget, public EventListener {
public:
    ~ScoreWidget() override;
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    bool onEvent(Event* event) override;
    void show(JsonDocument& data);

    const std::string& getFormatKey() const { return formatKey_; }

private:
    std::string formatKey_;
    std::string catchEvent_;
    std::string sendEvent_;
    Ref<Label> value_;
};

class ProductID : public Widget {
public:
    void prepare() override;
};

void registerMiniShopWidgetClasses();
// The one of them that is also registered among the start-up classes.
void registerRewardCommodityClass();

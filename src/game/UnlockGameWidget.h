#pragma once
// The offer of locked games for mana: one process-wide object (not a widget despite its
// name) that the game flow creates on its first initialisation and owns.
//
// It hears "quest_unlock" (a layout button asks for a locked game: JSON {"game":"name"}) and
// "promote_game" (an episode action advertises a locked game: the name as text or C-text
// data). A game offers itself through the property "unlock_params" of its definition, a JSON
// object:
//
//   "game"         the game to unlock (may differ from the game that carries the parameters)
//   "unlockMsg"    text key of the offer's first line
//   "promoMsg"     text key of the first line when the offer follows a promotion
//   "buyMsg"       text key of the second line (default "UNLOCK_PUZZLE_BY_MANA")
//   "bankMsg"      text key of the not-enough-mana question, a format with one integer, the
//                  missing mana (default "ENOUGH_MANA")
//   "promoDialog"  layout file of the promotion box, below the aspect folder (default
//                  "message_box/message_box_quests_advert.xml")
//
// Boxes (the object is the delegate of all but the kids-mode notice):
//   tag 1  the offer: both lines, the price in the price tag; yes pays and unlocks
//   tag 2  too little mana where mana can be bought: yes opens "ShopMoney"; when the shop
//          page posts "event_bank_finished" the payment is tried again
//   tag 3  too little mana otherwise: "SHOP_NO_MANA"
//   tag 4  the promotion box; yes leads to the offer with the promotion text, and after the
//          payment the game starts
//   none   "PINCODE_TITLE": the game is hidden by the kids mode
//
// The price: the first known of the configuration keys "price_unlock_game_<game>",
// "price_unlock_<game type>", "price_unlock_def"; a value that is no price (app/ConfigPrice.h)
// or no key gives 50.
// Payment takes the mana from the free amount first, unless "mana_unlimited_purchased" is
// set; it happens only while the game exists and is still locked, so a game unlocked during a
// trip to the shop costs nothing. A promotion is shown at most once per session: its time
// goes to "quest_promo_last_show_<game>" and it shows again only when that time is not later
// than "social_net_session_begin".
//
// A name that no game has gets no offer, no box and no price. Main thread only.
#include <cstdint>
#include <string>

#include "core/EventListener.h"
#include "core/StringStringProperty.h"
#include "gui/DialogDelegate.h"

class JsonDocument;

class UnlockGameWidget : public EventListener, public DialogDelegate, public StringStringProperty {
public:
    enum Tag { TagOffer = 1, TagBank = 2, TagNoMana = 3, TagPromotion = 4 };
    static const char* const kDefaultPromoDialog;  // "message_box/message_box_quests_advert.xml"
    static const char* const kNotEnoughKey;        // "ENOUGH_MANA"
    static const char* const kDefaultBuyKey;       // "UNLOCK_PUZZLE_BY_MANA"
    static constexpr uint32_t kDefaultPrice = 50;

    // Subscribes to "quest_unlock" and "promote_game".
    UnlockGameWidget();
    ~UnlockGameWidget() override;
    UnlockGameWidget(const UnlockGameWidget&) = delete;
    UnlockGameWidget& operator=(const UnlockGameWidget&) = delete;

    // Called once by the game flow after construction; nothing to do here.
    virtual void init() {}

    // "quest_unlock", "promote_game" and "event_bank_finished"; never consumed.
    bool onEvent(Event* event) override;
    void dialogClosed(Dialog* dialog, int tag) override;

    void onQuestUnlock(JsonDocument* json);
    void onPromoteGame(const std::string& name);
    // Shows the offer for the parameters' game when it exists and is locked and there is mana.
    void offerUnlock(JsonDocument& params);
    // Pays the price and unlocks the pending game; false (nothing taken) when the mana is
    // short. A pending game that no longer exists or is unlocked already takes nothing and
    // answers true.
    bool payUnlock();
    // Unlocks the game without its notification and posts "e_game_unlocked_for_mana".
    void unlockForMana(const std::string& name);

    // The definition's "unlock_params"; empty when the game does not exist.
    static std::string getUnlockParams(const std::string& name);
    static bool isUnlocked(const std::string& name);
    static bool gameExists(const std::string& name);
    static std::string getGameType(const std::string& name);
    static uint32_t getUnlockPrice(const std::string& name);

    const std::string& getPendingGame() const { return pendingGame_; }
    uint32_t getPrice() const { return price_; }
    bool isPromotionMode() const { return promotionMode_; }
    bool isPromotionBoxOpen() const { return promotionBoxOpen_; }
    const std::string& getBankText() const { return bankText_; }

private:
    void askForMoreMana();

    std::string pendingGame_;
    uint32_t price_ = 0;
    bool promotionMode_ = false;
    bool promotionBoxOpen_ = false;
    std::string bankText_;
};

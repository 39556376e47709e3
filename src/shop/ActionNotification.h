#pragma once
// The limited deals of the play screens: a bank action sells a commodity for mana at a
// percentage off its mana price, a shop action sells a product for real money and shows what
// it gives with a crossed-out old price beside the real one.
//
// "ActionNotification" is an invisible widget that owns both boxes (built once from
// "message_box/message_box_action_bank.xml" and "message_box/message_box_action_shop.xml") and
// the one pending action. ensureIn gives a screen one. While "inapp.xml" of the resource
// folder holds a root element it listens to "e_show_action" (never consuming it); an event
// whose payload is a JSON object
//   {"kind": "bank" | "shop" | 1 | 2, "name": "<commodity or product key>", "description": {...}}
// becomes the pending action and the box of that kind is queued with the notification as its
// delegate. Shown, the box is filled from the action; closed with its left button, the deal
// is carried out: a bank action takes exactly the discounted price the box showed and adds
// the commodity's amount as bought, a shop action sends "buy_energy" with the product key to
// the default command handler.
//
// The bank box's usual price is the shop's price of the goods (the commodity's price key, for
// a refill of a light the missing part only), the discount is taken off it.
// Descriptions: bank {"<commodity>": <discount percent, sign ignored, at most 100>}; shop
// {"id": "<product id>", "bonus": "<pack listed item by item>", "what": "<pack of the mana>"}.
// Texts set here are plain text. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "app/Device.h"
#include "core/EventListener.h"
#include "gui/DialogDelegate.h"
#include "gui/Widget.h"

struct BonusPackItem;
class JMessageBox;
class JsonDocument;
class TiXmlDocument;

// A price entry of the purchase manager: the product id and its price text.
using InAppPrice = PriceListEntry;

class ActionNotification : public Widget, public DialogDelegate, public EventListener {
public:
    static const char* const kBankBox;    // "message_box/message_box_action_bank.xml"
    static const char* const kShopBox;    // "message_box/message_box_action_shop.xml"
    static const char* const kInAppFile;  // "inapp.xml" (resource folder)
    // The tag the boxes are queued with: the pending action.
    static constexpr int kPendingTag = 1;

    enum Kind { KindNone = -1, KindBank = 1, KindShop = 2 };
    struct PendingAction {
        int kind = KindNone;
        std::unique_ptr<JsonDocument> description;
        std::string name;   // commodity (bank) or product key (shop)
        uint32_t price = 0;  // what the bank deal takes: the discounted price the box showed
    };

    ActionNotification();
    ~ActionNotification() override;

    // Adds a notification to the screen unless a descendant of that name is there.
    static void ensureIn(Widget* screen);

    void prepare() override;
    void unload() override;
    void dialogShown(Dialog* dialog, int tag) override;
    void dialogClosed(Dialog* dialog, int tag) override;
    bool onEvent(Event* event) override;

    // Makes the action pending (kind, name, a copy of the description); false for an unknown
    // kind, an empty name or a description that is no object.
    bool setPendingAction(int kind, const std::string& name, const std::string& descriptionJson);
    // Makes the payload's action pending and queues its box; false when nothing was queued.
    bool showAction(const std::string& payloadJson);

    void fillBankBox(Widget* box);
    void fillShopBox(Widget* box);
    void completeBankAction();
    void completeShopAction();

    const PendingAction& getPendingAction() const { return pending_; }
    JMessageBox* getBankBox() const { return bankBox_; }
    JMessageBox* getShopBox() const { return shopBox_; }
    bool hasInAppDocument() const;

private:
    TiXmlDocument* inapp_ = nullptr;  // owned
    JMessageBox* bankBox_ = nullptr;  // owned
    JMessageBox* shopBox_ = nullptr;  // owned
    PendingAction pending_;
    bool boxQueued_ = false;
};

// The number the decimal digits of a price text make together ("$1.99" gives 199, "33.00 руб."
// gives 3300), cut to 32 bits; 0 for none.
uint32_t priceTextDigits(const std::string& price);
// Puts the picture in a fresh child JImage "img" of the widget (an earlier "img" goes).
// Nothing for a null widget or an empty name.
void setIconImage(Widget* widget, const std::string& imageName);
// The first entry of the product id; null for an empty list, an empty id or none.
const InAppPrice* findPriceEntry(const PriceList& entries, const std::string& id);
// The value of the product's goods at the cheapest product's price per unit: the first item
// amount of the product's pack times (the reference price's digits / the first item amount of
// the reference pack), the quotient in single precision, the product truncated. 0 when an
// entry, a pack or an item is missing, or the reference amount is 0.
int priceForAmount(const InAppPrice* reference, const InAppPrice* product);
// Shows one bonus item in a slot: its commodity's icon and, when the item shows its amount,
// the amount in the slot's own child "qty".
void fillBonusSlot(Widget* slot, const BonusPackItem& item);

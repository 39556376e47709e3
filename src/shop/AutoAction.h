#pragma once
// The automatic actions: a time-limited mana bonus that the shop attaches to a real-money
// mana product once the store has answered a purchase request.
//
// When the answer for a product arrives (and "auto_action_enable" is on), a product is chosen:
// from the table "auto_action_info" (a JSON object: answered id -> id that gets the action)
// when it has members, otherwise by a walk over the purchase manager's products that starts
// just after the answered one (at the first priced product for an id holding "StarterKit"),
// skips unpriced ones and "unlimited"/"starterKit" ones, stops at a product that already has
// an action or a reported bonus, and takes the first "mana" one. Its bonus pack "<id>_auto"
// holds one "mana" item of trunc(A / 100 * P), A the first item of the product's own pack and
// P "auto_action_bonus_percent" (20); it is registered with the commodities and lasts
// "auto_action_timeout" seconds (7200). A product that has an action never gets a second one,
// also through the table (both would share one pack name).
//
// The running actions are kept in the writable "auto_action.xml" (the device stores it Base64):
//   <Actions><Action id=".." infoID=".."><StartTime>..</StartTime><Bonus>{json}</Bonus></Action></Actions>
// and read back (only while enabled; records no longer active and later records of a product
// already read are dropped, and the file is written again without them; so is a record whose
// bonus names any pack but its own "<id>_auto"). A file that is there but cannot be read is
// kept aside ("auto_action.xml.bad") before anything replaces it. Every frame
// (also while disabled) removes the actions past their time and withdraws their packs; a
// change posts "e_update_inapp_widget". A clock set back before an action's start counts as no
// time passed: the start moves back to now (and is saved), the action keeps running.
//
// Main thread only (the purchase manager hands the store's answers over to it); a call from
// another thread is caught by an assertion in debug builds.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/GameDataFiles.h"

class InAppManager;
class JsonDocument;

class AutoAction {
public:
    class ActionData {
    public:
        virtual ~ActionData() = default;
        // The name of the action's bonus pack: the product id followed by "_auto".
        std::string bonusPackName() const { return id + "_auto"; }
        // At most timeout seconds have passed since startTime (wallclock::secondsSince: a start
        // after now, the clock set back, counts as now and the action runs on).
        bool isActive(int64_t now, int64_t timeout) const;

        int64_t startTime = 0;  // seconds since 1970, 64-bit so that it goes on past 2106
        std::string id;      // product id
        std::string infoID;  // configuration key of the product
        std::string bonus;   // JSON text of the bonus pack
    };

    static const char* const kFileName;  // "auto_action.xml"

    // Reads the product table, then (while enabled) the save file.
    AutoAction();
    virtual ~AutoAction();
    AutoAction(const AutoAction&) = delete;
    AutoAction& operator=(const AutoAction&) = delete;

    // The actions the shop module publishes; null while none are.
    static AutoAction* instance();
    static void setInstance(AutoAction* actions);

    // The store answered a purchase request for the product (success, refusal or cancel).
    void onPurchaseAnswer(const std::string& productId);
    // Removes the actions past their time (every frame).
    void update();
    // The first action of that product id; null for none (or an empty id).
    const ActionData* findAction(const std::string& productId) const;
    const std::vector<ActionData>& getActions() const { return actions_; }
    // "auto_action_enable" is on.
    static bool isEnabled();
    // The save file: the document folder's "auto_action.xml".
    static std::string filePath();

private:
    std::string chooseProduct(const std::string& answered, InAppManager* manager) const;
    void startAction(const std::string& productId, InAppManager* manager);
    void load();
    void save() const;

    std::vector<ActionData> actions_;
    std::unique_ptr<JsonDocument> table_;
    mutable gamedata::BadFileGuard fileGuard_;
};

// Seconds left of the bonus the purchase manager advertises (starter kit allowed); 0 when none
// runs.
int64_t getStarterKitTimeLeft();

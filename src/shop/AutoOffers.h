#pragma once
// The timed offers of the shop: time-limited sale offers opened by rules or by a press on a
// buy button, their boxes, and the answers the shop asks about them.
//
// Two modes, switched by the settings at every refresh (each timer tick, event and purchase):
//  - auto-offer mode ("auto_offers_enabled"): every 5 seconds the rules look at the opened
//    elements (at least 32, at least 50) and the mana (at most 100: the low-mana offer with its
//    four companions; at least 2500); an artifact's creation, the next episode's step and a
//    quest's completion open their offers too. Offers double the mana of a product (its twin
//    under key + "_x2", pack "x2_" + name) or give shop discounts;
//  - super-sale mode ("auto_offers_minPrior_enabled", while auto-offer mode is off and the
//    starter-kit offer is closed): the first press on a product that has a preset opens its
//    offer and box instead of buying; a purchase of the product ends the offer at once; every
//    5 seconds on the money shop the entries of ended offers are hidden.
//
// Presets come from the resource file "auto_offers_presets.xml": <Offer id=".." period="s"
// repeat="0|1" inapp_info_id="key" bonus_type="discount|inapp_discount_x2|inapp_mana_x2"/>
// (a later id replaces an earlier one; period 0 never opens). Every offer ever opened stays in
// the state file "auto_offers.xml" of the alternative writable folder: <AutoOffers><Offer
// id=".." timeStart="s" timeEnd="s" boxWaiting="n"/></AutoOffers> ("boxWaiting", from 1: the
// offer's place in the line of boxes waiting for the main menu, written for those only, so that
// a box a stopped run never showed shows on the next run's main menu; files without it read as
// nothing waiting); a non-repeating preset never opens again.
// A repeating one reopens on its next trigger once its window has ended (not while it runs).
// An offer opened by a rule or a game event shows its box on the main menu at a quiet moment,
// one box at a time (showOfferBoxOnMainMenu, frame).
// Windows are kept in 64 bits; an offer is active while start <= now <= end. A state file that
// is there but cannot be read is kept aside ("auto_offers.xml.bad") before anything replaces it.
//
// Events it listens to are never consumed, so every later listener hears them too.
// Main thread only (the purchase manager hands the store's answers over to it); a call from
// another thread is caught by an assertion in debug builds.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "core/TimerListener.h"
#include "game/GameDataFiles.h"

class Application;
class Commodity;
class InAppManager;
class Widget;

class AutoOffers : public EventListener, public TimerListener {
public:
    enum OfferBonusType { BonusNone = -1, BonusDiscount = 0, BonusInAppDiscountX2 = 1, BonusInAppManaX2 = 2 };

    struct OfferWindow {
        int64_t timeStart = 0;
        int64_t timeEnd = 0;
        bool isActive(int64_t now) const { return timeStart <= now && now <= timeEnd; }
    };
    struct OfferPreset {
        int period = 0;
        bool repeat = false;
        std::string inapp_info_id;
        int bonusType = BonusNone;
    };

    static const char* const kPresetsFile;    // "auto_offers_presets.xml" (resource folder)
    static const char* const kStateFile;      // "auto_offers.xml" (alternative writable folder)
    static const char* const kDoubleBonusBox;  // "message_box/message_box_inapp_bonus2.xml"
    static const char* const kSuperSaleBox;    // "message_box/message_box_supersale.xml"

    // The one object, created on first use and kept until the program ends.
    static AutoOffers& instance();
    ~AutoOffers() override;
    AutoOffers(const AutoOffers&) = delete;
    AutoOffers& operator=(const AutoOffers&) = delete;

    // Modes, presets, state file, the endless 5-second timer on the application's scheduler
    // and the four subscriptions ("event_artifact_creation", "event_step_next_episode",
    // "event_game_complete", "event_inapp_buy"). Main thread.
    void init();
    void refreshModes();
    // Opens an offer of auto-offer mode (see the rules above); true when it opened.
    bool tryStartOffer(const std::string& id, bool showBox);
    // The low-mana offer "auto_offer_lt_100_mp" with "..._mp3" to "..._mp6" (no boxes) and one box.
    bool startLowManaOffer();
    // Queues the offer's box: a double-bonus box in auto-offer mode (for the low-mana offer with
    // "inapp4", else for a mana-x2 preset's product), a super-sale box in super-sale mode.
    void showOfferBox(const std::string& id);
    // The boxes of offers opened by the rules and the game's events (and the main menu's
    // low-mana box) wait, once per offer, for a quiet moment on the main menu (see frame):
    // never over a page the player works in, never while a press or a page switch is under way,
    // one box at a time. Offers whose boxes would say the same (the same product doubled) are
    // told by one box; an offer that ended while its box waited is not told. A box asked for by
    // a press (the super sale) answers that press and shows at once.
    void showOfferBoxOnMainMenu(const std::string& id);
    const std::vector<std::string>& getWaitingBoxes() const { return waitingBoxes_; }
    // Each frame (the shop module's): the time the main menu has stood quiet grows by the
    // frame's milliseconds; any pointer input (a press, a release, a move, the wheel), a press
    // held, a page switch queued or running, another page than the main menu, or a dialog of the
    // application or of the page on screen, on its way or waiting, starts it again. After
    // kQuietMs of it the first waiting box that still has a running offer is queued, and the
    // quiet time starts again.
    void frame(Application& app, double elapsedMs);
    static constexpr double kQuietMs = 2000;
    // Asked by the purchase manager before a purchase of the product defined under `key`;
    // true when a super-sale offer took the press over (nothing may be bought).
    bool interceptPurchase(const std::string& key);
    // Opens the super-sale offer of `key`; true when it opened.
    bool startOfferOnPurchase(const std::string& key);

    // 2 while an active mana-x2 offer covers the product key and its "_x2" twin is set; else -1.
    int getOfferBonusType(const std::string& key) const;
    // Super-sale mode: the end of the key's offer (now for a window that starts after now: the
    // clock was set back); 0 otherwise or without one.
    int64_t getOfferEndTime(const std::string& key) const;
    // key + "_x2" in auto-offer mode with "inapp_mulx2_bonuses_enabled", else the key.
    std::string x2ProductKey(const std::string& key) const;
    // "x2_" + name in auto-offer mode with "inapp_mulx2_bonuses_enabled", else the name.
    std::string x2PackName(const std::string& name) const;
    // The discount percent of a commodity (negative: cheaper); 0 outside auto-offer mode.
    int getShopDiscount(const Commodity& commodity) const;
    // Seconds to the soonest end among the counted active offers; 0 when none counts.
    int64_t getNearestOfferTimeLeft() const;
    // An offer or the starter-kit bonus has time left.
    bool hasOffers() const;
    // Shows the low-mana offer's box and answers true while that offer is active.
    bool showLowManaOfferIfRunning();

    bool onEvent(Event* event) override;
    // The 5-second check.
    void onTimer(double& elapsed) override;

    // Inspection.
    bool isEnabled() const { return enabled_; }
    bool isSuperSaleEnabled() const { return superSaleEnabled_; }
    bool isSweepDone() const { return sweepDone_; }
    const std::map<std::string, OfferWindow>& getRunningOffers() const { return runningOffers_; }
    const std::map<std::string, OfferPreset>& getPresets() const { return presets_; }
    // The preset of an id; an unusable one (period 0, no product, no bonus) when none.
    OfferPreset getPreset(const std::string& id) const;
    // Reads presets from a document's text (the map is emptied first).
    void loadPresetsText(const std::string& text);
    static std::string stateFilePath();

    // The shop entry's countdown class lives with the screens: they install how a countdown
    // named "timer" is restarted at an end time. Without it the countdown is left alone.
    using EntryTimerStart = void (*)(Widget* timer, int64_t endTime);
    static void setEntryTimerStart(EntryTimerStart start);
    // Restarts a shop entry's countdown at the end time (0 hides it) through what the screens
    // installed; nothing without it or without a timer.
    static void startEntryTimer(Widget* timer, int64_t endTime);
    // The opened-element count of the rules and the bonus boxes (the game flow's main
    // progress unless set; tests).
    using OpenedCount = uint32_t (*)();
    static void setOpenedCount(OpenedCount count);
    static uint32_t openedElements();

private:
    AutoOffers() = default;
    void loadPresets();
    void loadState();
    void saveState() const;
    // Opens (or reopens) the window of an id now; false when the preset forbids it.
    bool openWindow(const std::string& id, const OfferPreset& preset);
    void sweepShop();
    void superSaleBought(Event* event);
    bool isActive(const std::string& id, int64_t now) const;
    // Whether the main menu stands still with nothing over it (see frame).
    static bool isQuietPage(Application& app);
    // Queues the box of the first waiting offer that still runs; the others waiting with the
    // same box go with it.
    void showNextWaitingBox();
    // Takes the waiting boxes the predicate names out of the line; the state file follows.
    void dropWaitingBoxes(const std::function<bool(const std::string&)>& drop);
    // What the offer's box would show ("x2:" and the product key, "minp:" and the offer id);
    // empty when it has none.
    std::string boxOf(const std::string& id) const;
    const OfferPreset& presetOf(const std::string& id) const;

    bool enabled_ = false;
    bool superSaleEnabled_ = false;
    bool sweepDone_ = false;
    std::map<std::string, OfferWindow> runningOffers_;
    mutable gamedata::BadFileGuard stateGuard_;
    std::map<std::string, OfferPreset> presets_;
    std::vector<std::string> waitingBoxes_;  // offer ids whose boxes wait for the main menu
    double quietMs_ = 0;                     // how long the main menu has stood quiet
    uint64_t seenInput_ = 0;                 // the application's pointer input count last seen
};

#pragma once
// The bonus checker: the one process-wide object through which every reward of the game is
// shown and granted (purchases, free bonuses, the wheel of fortune, presents, server rewards,
// commodity chests, the pentagram box). The application's loading makes it (create) and
// refreshes it; it lives to the end of the process. It is the dialog delegate of the reward
// boxes it shows, and on the event bus it
//  - watches the free shop bonuses the player started ("shop_bonus_<number>" settings whose
//    "_state" reads "check"): a Facebook like or Twitter follow is asked of the social queue
//    (one request per event), a "custom" bonus of its handler (BonusHandler.h); a confirmed
//    bonus is granted once through showReward and marked "completed";
//  - rewards the first connection of Facebook ("facebook_login") and invites the player, at
//    most once per run and network, to connect while playing;
//  - keeps the daily-bonus counters and the times of the last reaction and discovery.
// Entries are checked only when the current second is later than the gate (raised to the
// current second whenever a reload adds an entry), except on "event_force_check_bonus".
// The gate and every stored time are whole seconds in 64 bits (Config::setStamp), so that
// nothing wraps at 2^32 s: a stamp written as an unsigned 32-bit number reads the same.
//
// Threads: the answers of the social requests and of the subscription check come on the HTTP
// worker; onSocialCheckDone and onHandlerCheckDone hand them to the main thread (the
// application's set-up queue) before the entries are touched or anything is granted.
//
// showReward makes a reward box (ShopBonusMessageBox), fills it, grants the goods when the
// pack asks for it and queues the box on the application's dialog queue with one "DISMISS"
// button. The checker owns its boxes: a closed box is destroyed by the next showReward. The
// delegate given with a reward hears the box's shown and closed notifications; a delegate
// that is a widget is forgotten once it is destroyed, any other must outlive the box.
//
// Main thread; a reward asked for on another thread is handed to the main thread (the
// application's set-up queue) with copies of its packs.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "core/Lifetime.h"
#include "gui/DialogDelegate.h"

class BonusHandler;
class BonusPack;
class JMessageBox;
class JsonDocument;
class ShopBonusMessageBox;
struct SocialAction;

class BonusChecker : public EventListener, public DialogDelegate {
public:
    // Makes the checker once; later calls answer the same one.
    static BonusChecker* create();
    // The checker, or null before create.
    static BonusChecker* instance();
    // Destroys the checker and its boxes (tests; the program keeps it to the end).
    static void destroy();

    // Shows a reward: the pack bought (may be null) with the bonus pack (may be null) merged
    // in, under the message (a text key or a plain text). Neither pack is taken over. The
    // checker is made when it does not exist yet.
    //  1. When the bonus pack (else the bought pack) holds mana, "event_common_send_stat_cstring"
    //     is posted with "STAT_MANA_REWARD_RECEIVED" as sender and the pack's JSON as data.
    //  2. Boxes closed since are destroyed.
    //  3. A new box is made on the default layout, recorded with the delegate, and filled.
    //  4. When its pack has "needApply", the pack (the box's merged copy, copied once more)
    //     is granted: as bought goods when a bought pack was given, else as free goods.
    //  5. The box is queued with the checker as delegate, tag 0 and the middle button "DISMISS".
    static void showReward(const BonusPack* bought, const BonusPack* bonus, const std::string& messageKey,
                           DialogDelegate* delegate = nullptr);

    // Replaces what showReward does (null: the checker again); tests only.
    using RewardShower = void (*)(const BonusPack* bought, const BonusPack* bonus, const std::string& messageKey,
                                  DialogDelegate* delegate);
    static void setRewardShower(RewardShower shower);

    // Reloads the entries, then subscribes to "event_layout_did_change", "event_element_reaction",
    // "event_element_discovered", "event_force_check_bonus", "event_daily_bonus_receive",
    // "event_social_net_connection_success" and "event_application_return".
    void refresh();
    // Drops the entries that are not checking, then adds (ready) or sets back to ready the
    // bonuses whose state reads "check", in the order of their numbers.
    void reloadEntries();
    // EventListener; always false.
    bool onEvent(Event* event) override;

    // key + "_state" and key + "_last_use": code 0 "" and 0; 1 "check"; 2 "completed" (and,
    // with stamp, the current time in the low 32 bits).
    static void setBonusState(const std::string& key, int code, bool stamp);
    static bool canOfferFacebookConnect();
    static bool canOfferGooglePlusConnect();

    // The callback of the like and follow requests (any thread).
    static void onSocialCheckDone(const SocialAction& action, int failed, const std::string& text);
    // The callback of a handler's check (any thread); takes the handler over.
    static void onHandlerCheckDone(const std::string& key, int outcome, const std::string& text,
                                   BonusHandler* handler);
    // Grants the bonus (with its handler's pack and message, else the "id" pack and
    // "SHOP_BONUS_MESSAGEBOX_" + type), marks it completed and drops its entry.
    void grantBonus(const std::string& key, BonusHandler* handler);

    // What the invitations are made of: a box on the layout file (null: the plain message box
    // class). The screens install the connect box here.
    using ConnectBoxMaker = JMessageBox* (*)(const std::string& layoutFile);
    static void setConnectBoxMaker(ConnectBoxMaker maker);
    // The number of opened elements (null: the current game flow's main count); tests.
    using OpenedCount = uint32_t (*)();
    static void setOpenedCount(OpenedCount count);
    // Forgets that the invitations were shown in this run; tests.
    static void resetInvitations();

    // The watched bonus keys in order, and the state of one (-1: not watched).
    std::vector<std::string> entryKeys() const;
    int entryState(const std::string& key) const;
    int64_t gate() const { return gate_; }
    // The last invitation box of "facebook" or "googleplus", or null.
    JMessageBox* connectBox(const std::string& network) const;
    // DialogDelegate of the boxes: forwarded to the delegate recorded for the box; the closed
    // notification also marks the box closed.
    void dialogShown(Dialog* dialog, int value) override;
    void dialogClosed(Dialog* dialog, int value) override;

    // The boxes the checker holds (shown, waiting or closed and not yet destroyed), in the
    // order they were made.
    std::vector<ShopBonusMessageBox*> getBoxes() const;
    bool isClosed(const ShopBonusMessageBox* box) const;

private:
    BonusChecker();
    ~BonusChecker() override;
    BonusChecker(const BonusChecker&) = delete;
    BonusChecker& operator=(const BonusChecker&) = delete;

    struct Entry {
        std::unique_ptr<JsonDocument> config;
        int state = 0;  // 0 ready, 1 checking
    };

    // The current time (the application's clock, else the system's).
    static int64_t now();
    void handleEvent(const std::string& name, const std::string* data, const std::string& pageName);
    void runChecks(const std::string& classFilter, bool forced);
    // True when a social request was started (the walk stops).
    bool checkEntry(const std::string& key, Entry& entry);
    void removeFinished();
    void dropLayoutListenerWhenIdle();
    void socialCheckDone(const SocialAction& action, int failed);
    void handlerCheckDone(const std::string& key, int outcome, BonusHandler* handler);
    void offerConnections(const std::string& layoutName);
    void showInvitation(const std::string& network);
    void connectionSucceeded(const std::string& network);
    void dailyBonusReceived();
    void reward(const BonusPack* bought, const BonusPack* bonus, const std::string& messageKey,
                DialogDelegate* delegate);
    void destroyClosedBoxes();
    // The delegate of the box while it (and, for a widget delegate, the widget) lives.
    DialogDelegate* delegateOf(const Dialog* dialog) const;

    struct Shown {
        ShopBonusMessageBox* box = nullptr;  // owned
        Watch boxExists;                     // false once the box's destructor began
        DialogDelegate* delegate = nullptr;
        Watch delegateAlive;                 // taken when the delegate is a widget
        bool delegateWatched = false;
        bool closed = false;
    };
    std::vector<Shown> shown_;

    int64_t gate_ = 0;
    std::map<std::string, Entry> entries_;
    std::vector<std::string> finished_;
    bool walking_ = false;
    JMessageBox* facebookBox_ = nullptr;    // owned
    JMessageBox* googlePlusBox_ = nullptr;  // owned
    Watch facebookBoxAlive_;
    Watch googlePlusBoxAlive_;
    Lifetime existenceToken_;  // destroy() may run from a reward's listeners
};

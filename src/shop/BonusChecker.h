#pragma once
// The bonus checker: the one process-wide object through which every reward of the game is
// shown and granted (purchases, free bonuses, the wheel of fortune, presents, server rewards,
// commodity chests, the pentagram box). The application's loading makes it (create); it
// lives to the end of the process. It listens on the event bus for the jobs that come with
// the free shop bonuses and is the dialog delegate of the reward boxes it shows.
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
#include <string>
#include <vector>

#include "gui/DialogDelegate.h"
#include "gui/EventListener.h"
#include "gui/Lifetime.h"

class BonusPack;
class ShopBonusMessageBox;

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

    // EventListener: the free-bonus jobs subscribe here; nothing is handled yet.
    bool onEvent(Event* event) override;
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
};

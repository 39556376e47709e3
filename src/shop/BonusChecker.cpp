#include "shop/BonusChecker.h"

#include <memory>

#include "app/Application.h"
#include "game/Commodities.h"
#include "gui/EventDispatcher.h"
#include "gui/Widget.h"
#include "shop/ShopBonusMessageBox.h"

namespace {

// Made once by create and kept to the end of the process (only tests destroy it).
BonusChecker* g_checker = nullptr;
BonusChecker::RewardShower g_shower = nullptr;

const char kManaRewardStat[] = "STAT_MANA_REWARD_RECEIVED";

}  // namespace

BonusChecker::BonusChecker() = default;

BonusChecker::~BonusChecker() {
    stopListening();
    std::vector<Shown> shown;
    shown.swap(shown_);
    for (const Shown& entry : shown)
        if (entry.boxExists && !entry.box->isRetired()) Widget::destroy(entry.box);
}

BonusChecker* BonusChecker::create() {
    if (!g_checker) g_checker = new BonusChecker();
    return g_checker;
}

BonusChecker* BonusChecker::instance() { return g_checker; }

void BonusChecker::destroy() {
    BonusChecker* checker = g_checker;
    g_checker = nullptr;
    delete checker;
}

void BonusChecker::setRewardShower(RewardShower shower) { g_shower = shower; }

void BonusChecker::showReward(const BonusPack* bought, const BonusPack* bonus, const std::string& messageKey,
                              DialogDelegate* delegate) {
    Application* app = Application::instance();
    if (app && !app->isMainThread()) {
        // the caller's packs may be gone by the time the main thread runs the step
        std::shared_ptr<const BonusPack> boughtCopy(bought ? new BonusPack(*bought) : nullptr);
        std::shared_ptr<const BonusPack> bonusCopy(bonus ? new BonusPack(*bonus) : nullptr);
        app->addModuleStep([boughtCopy, bonusCopy, messageKey, delegate]() {
            showReward(boughtCopy.get(), bonusCopy.get(), messageKey, delegate);
        });
        return;
    }
    if (RewardShower shower = g_shower) {
        shower(bought, bonus, messageKey, delegate);
        return;
    }
    create()->reward(bought, bonus, messageKey, delegate);
}

void BonusChecker::reward(const BonusPack* bought, const BonusPack* bonus, const std::string& messageKey,
                          DialogDelegate* delegate) {
    const BonusPack* reported = bonus ? bonus : bought;
    if (reported && reported->getAmountOf("mana") != 0) {
        const std::string json = reported->toJson();
        EventDispatcher::instance().post("event_common_send_stat_cstring",
                                         const_cast<void*>(static_cast<const void*>(kManaRewardStat)), &json);
    }
    destroyClosedBoxes();

    ShopBonusMessageBox* box = new ShopBonusMessageBox();
    const Watch boxAlive = box->watch();
    Shown entry;
    entry.box = box;
    entry.boxExists = box->existence();
    entry.delegate = delegate;
    if (const Widget* widget = dynamic_cast<const Widget*>(delegate)) {
        entry.delegateAlive = widget->watch();
        entry.delegateWatched = true;
    }
    shown_.push_back(entry);

    box->setReward(messageKey, bought, bonus);
    // the goods are granted from a copy of their own: the box lets its pack go when dismissed
    std::unique_ptr<BonusPack> goods;
    if (boxAlive && box->getPack() && box->getPack()->needApply) goods.reset(new BonusPack(*box->getPack()));
    const bool asBought = boxAlive && box->isBought();
    if (goods) goods->grant(asBought);
    if (!boxAlive) return;  // a listener of the filling events destroyed it

    Application* app = Application::instance();
    if (app) {
        app->presentMessageBox(box, this, 0, "DISMISS", std::string(), std::string());
        return;
    }
    // nowhere to show it: it goes with the next reward
    for (Shown& mine : shown_)
        if (mine.box == box) mine.closed = true;
}

void BonusChecker::destroyClosedBoxes() {
    std::vector<ShopBonusMessageBox*> closed;
    for (std::vector<Shown>::iterator it = shown_.begin(); it != shown_.end();) {
        if (!it->boxExists) {
            it = shown_.erase(it);  // destroyed elsewhere
        } else if (it->closed) {
            closed.push_back(it->box);
            it = shown_.erase(it);
        } else {
            ++it;
        }
    }
    // a box still busy in its own callbacks goes once they have returned
    for (ShopBonusMessageBox* box : closed)
        if (!box->isRetired()) Widget::destroy(box);
}

DialogDelegate* BonusChecker::delegateOf(const Dialog* dialog) const {
    for (const Shown& entry : shown_) {
        if (static_cast<const Dialog*>(entry.box) != dialog) continue;
        if (entry.delegateWatched && !entry.delegateAlive) return nullptr;
        return entry.delegate;
    }
    return nullptr;
}

bool BonusChecker::onEvent(Event*) { return false; }

void BonusChecker::dialogShown(Dialog* dialog, int value) {
    if (!dialog) return;
    if (DialogDelegate* delegate = delegateOf(dialog)) delegate->dialogShown(dialog, value);
}

void BonusChecker::dialogClosed(Dialog* dialog, int value) {
    std::vector<DialogDelegate*> told;
    for (Shown& entry : shown_) {
        // a box destroyed while queued or shown is reported with no dialog
        const bool mine = dialog ? static_cast<const Dialog*>(entry.box) == dialog
                                 : !entry.closed && (!entry.boxExists || entry.box->isRetired());
        if (!mine || entry.closed) continue;
        entry.closed = true;
        if (entry.delegateWatched && !entry.delegateAlive) continue;
        if (entry.delegate) told.push_back(entry.delegate);
    }
    // the delegates may show the next reward, which destroys this box: nothing is read after
    for (DialogDelegate* delegate : told) delegate->dialogClosed(dialog, value);
}

std::vector<ShopBonusMessageBox*> BonusChecker::getBoxes() const {
    std::vector<ShopBonusMessageBox*> boxes;
    for (const Shown& entry : shown_)
        if (entry.boxExists) boxes.push_back(entry.box);
    return boxes;
}

bool BonusChecker::isClosed(const ShopBonusMessageBox* box) const {
    for (const Shown& entry : shown_)
        if (entry.box == box) return entry.closed;
    return true;
}

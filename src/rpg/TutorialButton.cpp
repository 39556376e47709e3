/*
 * Drives tutorial steps that point an arrow at a button until the player uses it. Events and a
 * timer only move a step's state, while the checks that call step act on it, at most one
 * transition a call: waiting, then active, then finished. Steps compete for a shared table of two
 * groups, where an entry holds the sequence number of its owner. The kinds at the end add their
 * own conditions before handing over to the common methods.
 */
#include "rpg/TutorialButton.h"

#include <array>

#include "app/Application.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/SchedulerTime.h"
#include "gui/Layout.h"
#include "rpg/RPGBottleControl.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGSoundManager.h"
#include "screens/TutorialPopup.h"

namespace rpg {

namespace {

// The step showing in each group (its sequence number; 0 free), and the last number given.
std::array<int32_t, 2> g_groups{0, 0};
// Incremented before use, so the first step gets 1 and 0 stays free to mean an empty group.
int32_t g_lastSequence = 0;

// Anything but 1 falls to group 0, which keeps the index inside the table.
int groupIndex(int group) { return group == 1 ? 1 : 0; }

}  // namespace

// --- the button step ----------------------------------------------------------------------------

TutorialButton::TutorialButton(int group) : sequence_(++g_lastSequence), group_(groupIndex(group)) {}

// The number is compared first, so that a step still waiting does not free a group another one
// holds.
TutorialButton::~TutorialButton() {
    if (g_groups[group_] == sequence_) g_groups[group_] = 0;
}

int32_t TutorialButton::groupHolder(int group) { return g_groups[groupIndex(group)]; }

// A kind without a start event, such as the back step, returns an empty name and is not subscribed
// to one.
void TutorialButton::subscribe() {
    const char* begin = startEvent();
    const char* end = doneEvent();
    if (begin && *begin) listenTo({begin});
    if (end && *end) listenTo({end});
    subscribePrecondition();
}

// Called for the base's events too, such as those of the precondition, so an event that matches
// neither name still goes on to the base.
bool TutorialButton::onEvent(Event* event) {
    if (finished()) {
        hideArrows();
        return false;
    }
    if (!event) return false;
    const std::string& name = event->name();
    if (name == startEvent()) {
        start();
    } else if (name == doneEvent()) {
        done();
    }
    return RPGTutorialCondition::onEvent(event);
}

void TutorialButton::step() {
    switch (state_) {
        case kStarted:
            tryActivate();
            break;
        case kActive:
            showArrow();
            break;
        case kDone:
            finish();
            break;
        default:
            break;
    }
}

// A repeated start event must not send an active step back to waiting while it holds its group,
// nor undo the player's press.
void TutorialButton::start() {
    if (state_ == kActive || state_ == kDone || finished()) return;
    state_ = kStarted;
}

// Set from any state: a press that comes before the start event finishes the step without its
// arrow having been shown.
void TutorialButton::done() { state_ = kDone; }

// While the group is taken the state stays at 3, so a later check tries again. Marking the step
// out of date gets the arrow shown by the check that follows.
void TutorialButton::tryActivate() {
    if (g_groups[group_] != 0) return;
    state_ = kActive;
    g_groups[group_] = sequence_;
    upToDate_ = false;
}

// The early returns leave upToDate_ unset, so a missing button or a busy page is looked at again.
void TutorialButton::showArrow() {
    // a step restored as active from a save holds no group yet: it takes it when free
    if (g_groups[group_] == 0) g_groups[group_] = sequence_;
    // until the button is found, the page where it is looked for is the current one
    if (!found_) targetLayoutName_ = currentLayoutName();
    Layout* page = currentScreen();
    Widget* target = page ? page->findChild(buttonName_, true) : nullptr;
    if (!target) return;
    target_ = target;
    found_ = true;
    // The page name is frozen once the button is found: a button of the same name on another page
    // gets no arrow.
    if (currentLayoutName() != targetLayoutName_) return;
    // another step's arrow on the page: tried again at the next check
    if (!claimPage()) return;
    shower().showByProperty("arrow_" + buttonName_, text_, target, ofPoint(0, 0, 0));
    upToDate_ = true;
}

// A step done before it became active holds no group, hence the comparison. The group is freed
// before the end is announced, so a step reacting to that can already take it.
void TutorialButton::finish() {
    hideArrows();
    state_ = kFinished;
    if (g_groups[group_] == sequence_) g_groups[group_] = 0;
    upToDate_ = true;
    announceEnd();
}

// --- the kinds ----------------------------------------------------------------------------------

bool TutorialButtonHeal::onEvent(Event* event) {
    // Comes before the finished test of the base, so even the removal of arrows waits for live
    // play.
    if (RPGGame::instance().live != 1) return false;
    return TutorialButton::onEvent(event);
}

void TutorialButtonHeal::done() {
    TutorialButton::done();
    RPGGame::instance().paused = false;
    RPGSoundManager::instance().start();
}

// The posted event starts the attack step, which is in group 1 and so need not wait for this step
// to release group 0.
void TutorialButtonInventory::done() {
    TutorialButton::done();
    EventDispatcher::instance().post("e_inventory_attack", nullptr);
}

// The buy step shares group 1 with this one, so it waits in state 3 until this step's finish frees
// the group.
void TutorialButtonInventoryAttack::done() {
    TutorialButton::done();
    EventDispatcher::instance().post("e_inventory_buy", nullptr);
}

namespace {

bool heroHasSkillPoint() { return RPGGame::instance().getHeroLogic().getSkillPoints().getValue() > 0; }

}  // namespace

void TutorialButtonInventoryAttack::subscribe() {
    TutorialButton::subscribe();
    listenTo({"e_rpg_skill_point_change_val"});
}

// Without a point the step stays in state 3 and leaves the group free for others.
void TutorialButtonInventoryAttack::tryActivate() {
    if (!heroHasSkillPoint()) return;
    TutorialButton::tryActivate();
}

// Unlike in tryActivate, the step is already active here and keeps its group while it waits.
void TutorialButtonInventoryAttack::showArrow() {
    if (!heroHasSkillPoint()) return;
    TutorialButton::showArrow();
}

void TutorialButtonBottle::subscribe() {
    if (autoplay_ || state_ == kActive) listenTo({startEvent()});
    listenTo({doneEvent()});
    // what decides whether the bottle can be bought: the gold, and the stocks (a full one)
    listenTo({"e_rpg_change_money", "e_rpg_change_bottle_health", "e_rpg_change_bottle_mana"});
    subscribePrecondition();
}

// A widget of the right name but another type fails the cast and counts as not purchasable.
bool TutorialButtonBottle::canBuyHere() const {
    Layout* page = currentScreen();
    auto* control = page ? dynamic_cast<RPGBottleControl*>(page->findChild(buttonName_, true)) : nullptr;
    return control && control->isPurchasable();
}

// The click event is common to the bottle controls, so only the sender's name tells which one was
// used.
bool TutorialButtonBottle::onEvent(Event* event) {
    if (!finished() && event && event->name() == doneEvent() && !isSenderNamed(event->sender(), buttonName_))
        return false;
    return TutorialButton::onEvent(event);
}

// Checked before the group is taken, so a bottle the player cannot buy does not block the other
// steps of group 0.
void TutorialButtonBottle::tryActivate() {
    if (!canBuyHere()) return;
    TutorialButton::tryActivate();
}

void TutorialButtonBottle::showArrow() {
    if (!canBuyHere()) return;
    TutorialButton::showArrow();
}

// The stored scheduler is compared with the application's present one and used only if they match,
// as it may have gone with its application.
TutorialButtonBack::~TutorialButtonBack() {
    Application* application = Application::instance();
    if (timers_ && application && &application->getScheduler() == timers_) timers_->removeTimer(this);
}

void TutorialButtonBack::subscribe() {
    if (finished()) {
        hideArrows();
        return;
    }
    Application* application = Application::instance();
    if (application) {
        SchedulerTime& timers = application->getScheduler();
        // Subscribing again must not add a second timer or restart the 120 seconds.
        if (!timers.hasTimer(this)) timers.addTimer(this, kDelaySeconds, 1);
        timers_ = &timers;
    }
    listenTo({doneEvent()});
    subscribePrecondition();
}

bool TutorialButtonBack::onEvent(Event* event) {
    if (!finished() && event && event->name() == doneEvent() && !isSenderNamed(event->sender(), buttonName_))
        return false;
    return TutorialButton::onEvent(event);
}

// On another page the step keeps waiting in state 3 without holding the group.
void TutorialButtonBack::tryActivate() {
    if (currentLayoutName() != "RPGGame") return;
    TutorialButton::tryActivate();
}

// Stands in for the start event this kind lacks.
void TutorialButtonBack::onTimer(double& /*elapsed*/) {
    // a one-shot timer is dropped by the scheduler after this call
    if (finished()) {
        hideArrows();
        return;
    }
    start();
    upToDate_ = false;
}

}  // namespace rpg

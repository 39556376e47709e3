/*
 * Keeps what the mini game's tutorial steps share: reading their attributes, waiting for another
 * step, and letting one step at a time hold a page for its arrow. Events mostly just clear
 * upToDate_; the old arrows are taken off and step() is run later, from check. Two process-wide
 * tables tie the steps together: the living steps, against which a raw event sender is looked up,
 * and the step holding each page. Both store plain pointers, so they must lose a step's entries
 * before the step is gone.
 */
#include "rpg/RPGTutorialCondition.h"

#include "rpg/RpgRegistry.h"

#include <tinyxml.h>

#include <map>
#include <set>

#include "app/Application.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/FactoryObject.h"
#include "gui/DialogManager.h"
#include "gui/JButton.h"
#include "gui/Layout.h"
#include "rpg/RPGGame.h"
#include "rpg/TutorialBossFight.h"
#include "rpg/TutorialButton.h"
#include "rpg/TutorialChest.h"
#include "utils/XmlUtils.h"

namespace rpg {

namespace {

// The steps alive now, so that a sender can be told to be one before it is read.
std::set<RPGTutorialCondition*>& livingSteps() {
    static std::set<RPGTutorialCondition*> steps;
    return steps;
}

// The step whose arrow is on each page, by the page's name.
std::map<std::string, RPGTutorialCondition*>& pageHolders() {
    static std::map<std::string, RPGTutorialCondition*> holders;
    return holders;
}

bool sameObject(void* sender, Widget* widget) {
    if (!widget || !sender) return false;
    // A void pointer has lost its type, and under multiple inheritance one object can have several
    // addresses. The sender is therefore compared with the Widget part, the whole object and,
    // below, the JButton part.
    if (sender == static_cast<void*>(widget) || sender == dynamic_cast<void*>(widget)) return true;
    auto* button = dynamic_cast<JButton*>(widget);
    return button && sender == static_cast<void*>(button);
}

bool senderNamedIn(Widget* root, void* sender, const std::string& name) {
    for (Widget* child : root->children()) {
        if (child->getName() == name && sameObject(sender, child)) return true;
        // The search goes on past a widget of the same name that is not the sender, so duplicate
        // names on a page do not hide the right one. The root itself is not tested.
        if (senderNamedIn(child, sender, name)) return true;
    }
    return false;
}

}  // namespace

RPGTutorialCondition::RPGTutorialCondition() { livingSteps().insert(this); }

RPGTutorialCondition::~RPGTutorialCondition() {
    // Leaves the set first, so that stepOf cannot answer with a step being destroyed; hideArrows
    // then drops its page entries, which would otherwise dangle. A popup handed in must still
    // exist here, because hideArrows calls it.
    livingSteps().erase(this);
    stopListening();
    hideArrows();
}

void RPGTutorialCondition::load(const TiXmlElement* element) {
    buttonName_ = getXmlAttribute(element, "button_name", std::string());
    text_ = getXmlAttribute(element, "text", std::string());
    autoplay_ = getXmlAttributeInt(element, "autoplay", 1) != 0;
    precondition_ = getXmlAttribute(element, "precondition", std::string());
    // A precondition overrides the attribute: autoplay="1" with precondition="t1_boost" gives
    // autoplay_ false. This must be settled before subscribe, which reads both.
    if (!precondition_.empty()) autoplay_ = false;
    LogicCondition::load(element);
    subscribe();
}

bool RPGTutorialCondition::isCompleted() const {
    // the commands' test, not the tutorial's state (which the check answers)
    return LogicCondition::isCompleted();  // NOLINT(bugprone-parent-virtual-call)
}

bool RPGTutorialCondition::check() {
    // a tip never lies over a box: while one is up (the application's own, or one of the page's
    // queue such as the quest board) the arrows go, and the step runs again once it is gone
    if (!finished() && boxOnScreen()) {
        // Only the first check under a box takes the arrows off; later ones just answer false.
        if (!waitingForBox_) hideArrows();
        waitingForBox_ = true;
        upToDate_ = false;
        return false;
    }
    waitingForBox_ = false;
    if (!upToDate_) {
        hideArrows();
        step();
    }
    // Read after step(), so a step that finishes during this check answers true at once.
    return state_ == kFinished;
}

bool RPGTutorialCondition::boxOnScreen() {
    Application* application = Application::instance();
    if (!application) return false;
    if (application->getDialogManager().getCurrent() || !application->getShownDialogs().empty()) return true;
    Layout* page = currentScreen();
    return page && page->getDialogManager().getCurrent();
}

void RPGTutorialCondition::subscribe() { subscribePrecondition(); }

void RPGTutorialCondition::subscribePrecondition() {
    if (!autoplay_ && !precondition_.empty()) listenTo({"e_tutorial_faded"});
}

bool RPGTutorialCondition::onEvent(Event* event) {
    if (event && event->name() == "e_tutorial_faded" && !precondition_.empty()) {
        RPGTutorialCondition* sender = stepOf(event->sender());
        // Runs before the finished() test below, so if the hook finishes the step, its arrows go
        // in this same call.
        if (sender && sender != this && sender->id == precondition_) onPreconditionDone(event->sender());
    }
    if (finished()) {
        hideArrows();
    } else {
        upToDate_ = false;
    }
    return false;
}

void RPGTutorialCondition::hideArrows() {
    removeWidgets();
    if (popup_) popup_->removeAll();
    auto& holders = pageHolders();
    for (auto it = holders.begin(); it != holders.end();) it = it->second == this ? holders.erase(it) : std::next(it);
}

RPGTutorialCondition* RPGTutorialCondition::pageHolder(const std::string& page) {
    auto it = pageHolders().find(page);
    return it == pageHolders().end() ? nullptr : it->second;
}

bool RPGTutorialCondition::claimPage(bool first) {
    const std::string page = currentLayoutName();
    RPGTutorialCondition* holder = pageHolder(page);
    if (holder && holder != this) {
        // If step A holds the page, B gets false from claimPage(false) and must show nothing. With
        // claimPage(true), A's arrows go, A is marked to run again, and B becomes the holder.
        if (!first) return false;
        holder->hideArrows();
        holder->upToDate_ = false;
    }
    pageHolders()[page] = this;
    return true;
}

void RPGTutorialCondition::setPopup(TutorialPopup* popup) {
    hideArrows();
    popup_ = popup;
}

RPGTutorialCondition* RPGTutorialCondition::stepOf(void* sender) {
    if (!sender) return nullptr;
    // The sender is only compared by address and never read, so a pointer to a step already
    // destroyed is harmless here.
    for (RPGTutorialCondition* step : livingSteps())
        if (step->asSender() == sender) return step;
    return nullptr;
}

std::string RPGTutorialCondition::currentLayoutName() {
    Application* application = Application::instance();
    return application ? application->getCurrentLayoutName() : std::string();
}

bool RPGTutorialCondition::isSenderNamed(void* sender, const std::string& name) {
    Layout* page = currentScreen();
    if (!page || !sender) return false;
    return senderNamedIn(page, sender, name);
}

void RPGTutorialCondition::announceEnd() { EventDispatcher::instance().post("e_tutorial_faded", asSender()); }

}  // namespace rpg

void registerRpgTutorialClasses() {
    // The strings are the "class" values used by the conditions XML, so the two must change
    // together.
    IM_REGISTER_CLASS("tutorial_button_boost", rpg::TutorialButtonBoost);
    IM_REGISTER_CLASS("tutorial_button_heal", rpg::TutorialButtonHeal);
    IM_REGISTER_CLASS("tutorial_button_inventory", rpg::TutorialButtonInventory);
    IM_REGISTER_CLASS("tutorial_button_inventory_attack", rpg::TutorialButtonInventoryAttack);
    IM_REGISTER_CLASS("tutorial_button_inventory_buy", rpg::TutorialButtonInventoryBuy);
    IM_REGISTER_CLASS("tutorial_button_bottle", rpg::TutorialButtonBottle);
    IM_REGISTER_CLASS("tutorial_button_back", rpg::TutorialButtonBack);
    IM_REGISTER_CLASS("tutorial_boss_fight", rpg::TutorialBossFight);
    IM_REGISTER_CLASS("tutorial_chest", rpg::TutorialChest);
}

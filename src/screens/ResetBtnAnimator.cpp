/*
 * Slides the widgets named in its layout data between a shown and a hidden position on command.
 * loadXml reads the victims, the first prepare finds their widgets and records both positions, and
 * each prepare puts them at the start state without a slide. handleCommand flips shown_ and calls
 * animate, which reads the direction from it and builds one effect chain per unlocked victim;
 * update runs the chains. Commands arrive from prepare until deactivate.
 */
#include "screens/ResetBtnAnimator.h"

#include <tinyxml.h>

#include <cmath>

#include "gui/EffectorChain.h"
#include "effects/EffectorWidgetMove.h"
#include "effects/EffectorWidgetSetVisible.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "utils/XmlUtils.h"

namespace {

// A finite number of seconds, at least 0 (data may give anything).
float seconds(float value) { return std::isfinite(value) && value > 0 ? value : 0.0f; }

// An empty or unknown name counts as locked, so a victim without a valid game is placed but does
// not slide.
bool gameUnlocked(const std::string& name) {
    if (name.empty()) return false;
    const GameFlow* flow = GameFlow::instance();
    const Game* game = flow ? flow->getGame(name) : nullptr;
    if (!game) return false;
    const LogicEpisode* episode = game->getEpisode();
    // Either the game or its episode being unlocked is enough.
    return game->isUnlocked() || (episode && episode->unlocked);
}

}  // namespace

ResetBtnAnimator::ResetBtnAnimator() = default;

bool ResetBtnAnimator::hasUnlockedVictim() const {
    // Looks at the games alone; whether a victim's widget was found plays no part.
    for (const Victim& victim : victims_)
        if (gameUnlocked(victim.episode)) return true;
    return false;
}

ResetBtnAnimator::~ResetBtnAnimator() {
    if (!handlerName_.empty()) CommandHandler::unregister(handlerName_, this);
}

void ResetBtnAnimator::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    // The present values serve as defaults, so an attribute missing from a later load leaves them
    // unchanged.
    handlerName_ = getXmlAttribute(element, "handler", handlerName_);
    showAtStart_ = getXmlAttributeInt(element, "showStartup", showAtStart_ ? 1 : 0) != 0;
    victims_.clear();
    // The new victims have no widgets or positions yet; the next prepare has to look them up
    // again.
    positionsCaptured_ = false;
    for (TiXmlElement* v = element->FirstChildElement("Victim"); v; v = v->NextSiblingElement("Victim")) {
        Victim victim;
        victim.offset.x = getXmlAttributeFloat(v, "offset_x", 0);
        victim.offset.y = getXmlAttributeFloat(v, "offset_y", 0);
        // An offset that is not finite would spoil the hidden position, so it counts as no offset.
        if (!std::isfinite(victim.offset.x)) victim.offset.x = 0;
        if (!std::isfinite(victim.offset.y)) victim.offset.y = 0;
        victim.duration = seconds(getXmlAttributeFloat(v, "duration", 1.0f));
        victim.delayShow = seconds(getXmlAttributeFloat(v, "delayShow", 1.0f));
        // Falls back to the checked show delay: a victim giving just delayShow 0.4 also waits 0.4
        // s before hiding.
        victim.delayHide = seconds(getXmlAttributeFloat(v, "delayHide", victim.delayShow));
        victim.name = getXmlAttribute(v, "name", "");
        victim.episode = getXmlAttribute(v, "name_episode", "");
        victims_.push_back(victim);
    }
}

void ResetBtnAnimator::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    if (!handlerName_.empty()) CommandHandler::registerHandler(handlerName_, this);
    // Drops slides from an earlier activation, which would otherwise pull the widgets away from
    // the positions set below.
    effectors_.clear();
    shown_ = showAtStart_;
    // Recorded once, since later the widgets may stand at their hidden place. With shown y 300 and
    // offset 120, recording again from there would make 420 the shown and 540 the hidden position.
    if (!positionsCaptured_) {
        positionsCaptured_ = true;
        // Victims are located elsewhere on the screen, not below this widget, so the search starts
        // at the topmost ancestor.
        Widget* root = this;
        while (root->getParent()) root = root->getParent();
        for (Victim& victim : victims_) {
            Widget* widget = victim.name.empty() ? nullptr : root->findChild(victim.name, true);
            victim.widget = widget;
            if (!widget) continue;
            victim.shownPosition = widget->getPosition();
            victim.hiddenPosition = victim.shownPosition + victim.offset;
        }
    }
    // Placement ignores the unlock state: a locked victim also takes the start state, and then
    // keeps it.
    for (Victim& victim : victims_) {
        Widget* widget = victim.widget;
        if (!widget) continue;
        widget->setPosition(shown_ ? victim.shownPosition : victim.hiddenPosition);
        widget->setVisible(shown_);
    }
}

void ResetBtnAnimator::deactivate() {
    if (!handlerName_.empty()) CommandHandler::unregister(handlerName_, this);
    Widget::deactivate();
}

void ResetBtnAnimator::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self) return;
    // The effects get a copy, so the caller's elapsed time is not altered by them.
    double frame = elapsed;
    effectors_.update(frame);
}

bool ResetBtnAnimator::handleCommand(const std::string& name, const std::vector<std::string>& /*params*/) {
    if (name == "toggle") {
        // shown_ changes before animate, which takes its direction from it. During a slide the
        // command is dropped but still reported as handled.
        if (effectors_.isFinished()) {
            shown_ = !shown_;
            animate();
        }
        return true;
    }
    if (name == "show") {
        if (effectors_.isFinished() && !shown_) {
            shown_ = true;
            animate();
        }
        return true;
    }
    if (name == "hide") {
        if (effectors_.isFinished() && shown_) {
            shown_ = false;
            animate();
        }
        return true;
    }
    return false;
}

void ResetBtnAnimator::animate() {
    effectors_.clear();
    const EasingFunction bounce = Effector::easingByName("bounce");
    for (Victim& victim : victims_) {
        Widget* widget = victim.widget;
        // Checked at each slide, so a game unlocked since the last command joins in from the next
        // one.
        if (!widget || !gameUnlocked(victim.episode)) continue;
        // The layout data is in seconds, the effects run in milliseconds: 1.5 becomes 1500.
        const double delay = (shown_ ? victim.delayShow : victim.delayHide) * 1000.0;
        const double duration = victim.duration * 1000.0;
        EffectorWidgetMove* move = new EffectorWidgetMove();
        move->setTarget(widget);
        move->from = shown_ ? victim.hiddenPosition : victim.shownPosition;
        move->to = shown_ ? victim.shownPosition : victim.hiddenPosition;
        move->mode = "ft";
        move->delay = delay;
        move->duration = duration;
        // If the easing is not found, the move keeps its own default.
        if (bounce) move->easing = bounce;
        EffectorChain* chain = new EffectorChain();
        if (shown_) {
            // The widget may still be visible, for instance when its game was locked during the
            // last hide and has been unlocked since. It has to vanish before it slides in from the
            // hidden position.
            widget->setVisible(false);
            EffectorWidgetSetVisible* appear = new EffectorWidgetSetVisible(true);
            appear->setTarget(widget);
            appear->delay = delay;
            chain->add(appear);
            chain->add(move);
        } else {
            chain->add(move);
            EffectorWidgetSetVisible* vanish = new EffectorWidgetSetVisible(false);
            vanish->setTarget(widget);
            // Added behind the move and without a delay, so the widget disappears once it has slid
            // out.
            chain->add(vanish);
        }
        effectors_.add(chain, true);
    }
}

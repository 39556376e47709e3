/*
 * Runs two kinds of fight. In an ordinary one, update drains the target a little each frame and
 * calls onVictory when its health is 0. In a boss fight, events start an animation and set
 * pendingAction, a kick event deals a whole blow, and update waits for the skeleton to stop before
 * it settles the attack or opens the next turn. Each side keeps its own turn record, filled by
 * onStart and emptied by onStop. Posts and state changes may destroy a logic together with its
 * behaviours, so code that goes on after one checks an aliveToken before it touches a member.
 */
#include "rpg/RPGFightingAI.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "effects/SkeletonWidget.h"
#include "rpg/RPGEvents.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGGraphObject.h"
#include "rpg/RPGJson.h"
#include "rpg/RPGObjectInfo.h"
#include "rpg/RPGPeacefulAI.h"
#include "rpg/RPGSoundManager.h"

namespace rpg {

namespace {

// Health at or below this counts as none when a finished boss-fight attack is settled; the
// ordinary fight and the kick events compare with exactly 0 instead.
constexpr double kFightNoHealth = 0.0001;

// Sorts the widget's parent by z again.
void fightResort(Widget* widget) {
    if (Widget* parent = widget ? widget->getParent() : nullptr) parent->addChild(nullptr, 0, true);
}

// The one-element list is a local passed by address, so the pointer is good only until this call
// returns.
void fightPostList(const char* name, void* sender, const char* text) {
    const std::vector<std::string> list{text};
    EventDispatcher::instance().post(name, sender, &list);
}

// The end of a fighter's fight: the event for its side (the dust, the health bar) goes out,
// then the fighter's figure is shown again unless the event removed the fighter.
void fightEndShown(RPGEntityAI* behaviour, RPGEntityLogic* logic, const char* event, const char* payload) {
    if (!logic) return;
    // Taken before the post, because afterwards the logic may be gone. The behaviour belongs to
    // the logic, so it too may be used only while the token holds.
    const std::shared_ptr<bool> alive = logic->aliveToken();
    postJson(event, logic, payload);
    if (!*alive) return;
    if (RPGGraphObject* widget = behaviourWidget(behaviour)) widget->setVisible(true);
}

}  // namespace

// --- damage rule ---------------------------------------------------------------------------------

double RPGFightingAI::damageFactor(double attack, double defense) {
    // Attack 12 against defense 5 gives 7; 5 against 12 gives 1, so a weaker fighter still does
    // damage. A NaN difference fails the comparison and gives 1 as well.
    const float diff = static_cast<float>(attack - defense);
    return diff >= 1.0f ? diff : 1.0;
}

void RPGFightingAI::update(double frameTime) {
    if (!logic_) return;
    RPGEntityLogic* target = logic_->getTarget().resolve();
    if (!target) {
        onTargetLost();
        return;
    }
    // A parameter that a logic does not have reads as 0 here, so an attacker without attack still
    // works with the minimum factor of 1.
    const double factor =
        damageFactor(logic_->parameterValue(RPGEntityLogic::kAttack), target->parameterValue(RPGEntityLogic::kDefense));
    const std::shared_ptr<bool> alive = logic_->aliveToken();
    const std::shared_ptr<bool> targetAlive = target->aliveToken();
    // The frame time is in milliseconds: with a factor of 7, a frame of 16 ms takes 16 / 1000 * 7
    // = 0.112 health.
    target->changeHealth(static_cast<float>(frameTime / 1000.0 * factor));
    // Lowering the health may run listeners that destroy either side or end this fight. The tokens
    // are tested first, because isActive reads this behaviour, which is gone when its logic is.
    if (!*alive || !*targetAlive || !isActive()) return;
    if (target->getHealthValue() == 0.0f) onVictory();
}

// --- the hero ------------------------------------------------------------------------------------

int RPGPlayerFightingAI::victoryCount = 0;

void RPGPlayerFightingAI::onStart() {
    if (!logic_) return;
    const std::shared_ptr<bool> alive = logic_->aliveToken();
    postJson("e_dust_set", logic_, R"({"state":"show"})");
    if (!*alive) return;
    // Looked up only after the post, as a listener may have detached the actor meanwhile.
    if (RPGGraphObject* widget = behaviourWidget(this)) {
        RPGGraphObject::playAnimation(widget, "attack");
        RPGSoundManager::instance().playSound(true, "fight");
    }
}

void RPGPlayerFightingAI::onStop() {
    // The looping sound ends first, before the event that may destroy the logic, and also when
    // there is no logic.
    RPGSoundManager::instance().stopSound("fight");
    fightEndShown(this, logic_, "e_dust_set", R"({"state":"hide"})");
}

void RPGPlayerFightingAI::onTargetLost() {
    // The moving state lacks the fighting bit, so the state pass inside this call stops the
    // behaviour and runs onStop.
    if (logic_) logic_->changeState(RPGEntityLogic::kMoving);
}

// Pays the reward, counts the victory and posts the kill before it leaves the fighting state. The
// hero's boss fight inherits this method, so a beaten boss pays and counts in the same way.
void RPGPlayerFightingAI::onVictory() {
    if (!logic_) return;
    RPGEntityLogic* hero = logic_;
    const std::shared_ptr<bool> alive = hero->aliveToken();
    RPGEntityLogic* defeated = hero->getTarget().resolve();
    RPGObjectInfo* prototype = defeated ? defeated->getPrototype() : nullptr;
    if (prototype) {
        double xp = jsonNumber(prototype->getInfo().getMember("reward").getMember("experience"), 1.0);
        xp *= RPGGame::exists() ? RPGGame::instance().getXpMultiplier() : 1.0;
        // Read before the experience is added, so a level gained from this reward does not raise
        // the reward itself. A reward of 20 with multiplier 1.5 at level 3 pays 20 * 1.5 * 3 = 90.
        const int level = hero->getLevel().getValue();
        if (level > 0) xp *= level;
        hero->getExperience().addExperience(xp);
        if (!*alive) return;
        // Only the message is rounded, the hero gets the full amount: 90.7 is shown as 90. An
        // infinite or NaN amount is shown as 0 and others are clamped to the 32-bit range, because
        // casting a double that does not fit an integer is undefined.
        const double shown = std::isfinite(xp) ? std::trunc(xp) : 0.0;
        const long long value = static_cast<long long>(std::max(-2147483648.0, std::min(2147483647.0, shown)));
        postJson("e_rpg_show_message", nullptr, R"({"type":"experience","value":)" + std::to_string(value) + "}");
        if (!*alive) return;
    }
    // The counter stops growing at 6, so it passes 5 a single time and later victories do not post
    // the event again.
    if (victoryCount <= 5) {
        ++victoryCount;
        if (victoryCount == 5) {
            EventDispatcher::instance().post("e_five_enemies_killed", nullptr);
            if (!*alive) return;
        }
    }
    // the defeated logic may have gone with the events above: it is looked up again
    defeated = hero->getTarget().resolve();
    // A destroyed logic clears the targets that point at it, so the fresh lookup may give null
    // here but no dangling pointer.
    EventDispatcher::instance().post("e_player_kill", hero, eventRecord(defeated));
    if (!*alive) return;
    hero->changeState(RPGEntityLogic::kMoving);
    if (!*alive) return;
    const std::string speech = "enemy";
    EventDispatcher::instance().post("e_rpg_player_speech", nullptr, &speech);
}

// --- an enemy ------------------------------------------------------------------------------------

void RPGEnemyFightingAI::onStart() {
    if (logic_) postJson("e_enemy_show_health", logic_, R"({"cmd":"play"})");
}

void RPGEnemyFightingAI::onStop() { fightEndShown(this, logic_, "e_enemy_hide_health", R"({"cmd":"play"})"); }

void RPGEnemyFightingAI::onVictory() {
    if (logic_) logic_->changeState(RPGEntityLogic::kIdle);
}

void RPGEnemyFightingAI::onTargetLost() {
    if (logic_) logic_->changeState(RPGEntityLogic::kIdle);
}

// --- boss fight: the turn ---------------------------------------------------------------------

bool RPGBossFightTurn::play(RPGEntityAI* behaviour, const char* animation) {
    RPGGraphObject* widget = behaviourWidget(behaviour);
    // On false there is no animation end for update to wait for, so the callers clear the pending
    // action and post "e_boss_fight_begin" themselves to keep the turns going.
    if (!widget || !skeleton()) return false;
    RPGGraphObject::playAnimation(widget, animation);
    return true;
}

void RPGBossFightTurn::reset() {
    bodySkeleton = Ref<SkeletonWidget>();
    pendingAction = kNothing;
    // savedZ keeps its old value, which does no harm because it is read only while lifted is true.
    lifted = false;
}

namespace {

// Takes the body skeleton and lifts the widget above the world for the fight.
void bossFightLift(RPGBossFightTurn& turn, RPGGraphObject* widget) {
    turn.bodySkeleton = Ref<SkeletonWidget>(behaviourSkeleton(widget));
    turn.pendingAction = RPGBossFightTurn::kNothing;
    // The depth must be stored before setZ overwrites it, and the parent is sorted only after the
    // new z is set.
    turn.savedZ = widget->getZ();
    turn.lifted = true;
    widget->setZ(5000);
    fightResort(widget);
}

// Puts a lifted fighter back at its own depth and forgets the turn.
void bossFightLower(RPGBossFightTurn& turn, RPGGraphObject* widget) {
    // Without the flag, a widget attached after the fight began would be given a savedZ that was
    // never taken from it. The turn is forgotten in either case.
    if (widget && turn.lifted) {
        widget->setZ(turn.savedZ);
        fightResort(widget);
    }
    turn.reset();
}

// One blow of the attacker's kick event: max(attack - defense, 1).
void bossFightBlow(RPGEntityLogic* attacker, RPGEntityLogic* defender) {
    // An attacker that no longer resolves counts as attack 0, so the blow still takes 1. No frame
    // time enters here: attack 30 against defense 12 takes 18 at once.
    const double attack = attacker ? attacker->parameterValue(RPGEntityLogic::kAttack) : 0.0;
    defender->changeHealth(static_cast<float>(
        RPGFightingAI::damageFactor(attack, defender->parameterValue(RPGEntityLogic::kDefense))));
}

}  // namespace

// --- boss fight: the hero ----------------------------------------------------------------------

RPGPlayerBossFightingAI::~RPGPlayerBossFightingAI() { stopListening(); }

void RPGPlayerBossFightingAI::onStart() {
    if (!logic_) return;
    const std::shared_ptr<bool> alive = logic_->aliveToken();
    EventDispatcher& bus = EventDispatcher::instance();
    // The bus is joined and the turn cleared before the first post, so an answer that arrives
    // during one of the posts below is heard and meets a fresh turn.
    bus.addListener("e_player_attack_boss", this);
    bus.addListener("e_boss_kick_b", this);
    turn_.reset();
    fightPostList("e_change_hud", this, "empty");
    // A listener may have ended the fight, in which case onStop has already run. Going on would
    // lift the widget with nothing left to lower it.
    if (!*alive || !isActive()) return;
    fightPostList("e_change_bar", this, "boss");
    if (!*alive || !isActive()) return;
    if (RPGGraphObject* widget = behaviourWidget(this)) {
        RPGGraphObject::playAnimation(widget, "idle");
        bossFightLift(turn_, widget);
    }
    // Posted even without a widget, so the first turn opens in that case too.
    bus.post("e_boss_fight_begin", this);
}

bool RPGPlayerBossFightingAI::onEvent(Event* event) {
    if (!event || !logic_ || !isActive()) return false;
    const std::string& name = event->name();
    if (name == "e_player_attack_boss") {
        if (turn_.play(this, "boss_attack")) {
            turn_.pendingAction = RPGBossFightTurn::kAttacking;
        } else {
            turn_.pendingAction = RPGBossFightTurn::kNothing;
            EventDispatcher::instance().post("e_boss_fight_begin", this);
        }
    } else if (name == "e_boss_kick_b") {
        RPGEntityLogic* hero = logic_;
        const std::shared_ptr<bool> alive = hero->aliveToken();
        if (turn_.play(this, "kick")) {
            turn_.pendingAction = RPGBossFightTurn::kHitReaction;
        } else {
            turn_.pendingAction = RPGBossFightTurn::kNothing;
            EventDispatcher::instance().post("e_boss_fight_begin", this);
            if (!*alive) return false;
        }
        // A hero already at exactly 0 still plays the reaction, but takes no further blow and
        // makes no hurt sound.
        if (hero->getHealthValue() != 0.0f) {
            bossFightBlow(hero->getTarget().resolve(), hero);
            if (!*alive) return false;
            RPGSoundManager::instance().playSound(false, "hero_hurt");
        }
    }
    return false;
}

// Only watches for the end of an animation. Damage comes through the kick events, so the frame
// time plays no part.
void RPGPlayerBossFightingAI::update(double frameTime) {
    if (!logic_) return;
    RPGEntityLogic* boss = logic_->getTarget().resolve();
    if (!boss) {
        onTargetLost();
        return;
    }
    SkeletonWidget* skeleton = turn_.skeleton();
    if (turn_.pendingAction == RPGBossFightTurn::kNothing || !skeleton || skeleton->isPlaying()) return;
    const int finished = turn_.pendingAction;
    // Cleared before the outcome is settled: the calls below may lead back into onEvent and set a
    // new action, which a later clearing would wipe out.
    turn_.pendingAction = RPGBossFightTurn::kNothing;
    RPGGraphObject::playAnimation(behaviourWidget(this), "idle");
    if (finished == RPGBossFightTurn::kAttacking) {
        // The boss fights on, so nothing is posted here; the next turn is opened by the end of its
        // own hit reaction.
        if (boss->getState() == RPGEntityLogic::kBossFighting && boss->getHealthValue() > kFightNoHealth) return;
        RPGObjectInfo* prototype = boss->getPrototype();
        // Built before onVictory, whose events may destroy the boss, after which its prototype
        // could no longer be reached through it.
        const std::string payload = "{\"boss\":" + jsonString(prototype ? prototype->id : std::string()) + "}";
        const std::shared_ptr<bool> alive = logic_->aliveToken();
        onVictory();
        if (!*alive) return;
        static const char kBossKillStatistic[] = "STAT_RPG_BOSS_KILL";
        // The sender slot carries the statistic's name instead of an object. The casts only fit it
        // to the parameter type, and the text must not be written through that pointer.
        EventDispatcher::instance().post("event_common_send_stat_cstring",
                                         const_cast<void*>(static_cast<const void*>(kBossKillStatistic)),
                                         payload.c_str());
    } else if (finished == RPGBossFightTurn::kHitReaction) {
        EventDispatcher::instance().post("e_boss_fight_begin", this);
    }
}

void RPGPlayerBossFightingAI::onStop() {
    bossFightLower(turn_, behaviourWidget(this));
    EventDispatcher& bus = EventDispatcher::instance();
    // Left before the closing events are posted, so nothing they set off can reach onEvent of a
    // stopped fighter.
    bus.removeListener(this);
    // Without a logic there is nothing to watch, and a token that stays true lets the remaining
    // events go out.
    const std::shared_ptr<bool> alive = logic_ ? logic_->aliveToken() : std::make_shared<bool>(true);
    bus.post("e_boss_fight_end", this);
    if (!*alive) return;
    fightPostList("e_change_hud", this, "main");
    if (!*alive) return;
    fightPostList("e_change_bar", this, "empty");
}

// --- boss fight: the boss ----------------------------------------------------------------------

RPGBossFightingAI::~RPGBossFightingAI() { stopListening(); }

void RPGBossFightingAI::onStart() {
    if (!logic_) return;
    const std::shared_ptr<bool> alive = logic_->aliveToken();
    EventDispatcher& bus = EventDispatcher::instance();
    bus.addListener("e_boss_attack_player", this);
    bus.addListener("e_hero_kick_b", this);
    bus.addListener("e_hero_dies", this);
    turn_.reset();
    // Runs the health handler although no value has changed. It may destroy the logic or end the
    // fight like any other handler, hence the test after it.
    logic_->onHealthChanged();
    if (!*alive || !isActive()) return;
    RPGGraphObject* widget = behaviourWidget(this);
    // A boss without a widget keeps listening and fighting; just the health event and the lift are
    // skipped.
    if (!widget) return;
    // The widget can be removed while the logic lives on, so it needs a watch of its own beside
    // the token.
    const Watch widgetAlive = widget->watch();
    postJson("e_enemy_show_health", widget, R"({"cmd":"play"})");
    if (!*alive || !widgetAlive || !isActive()) return;
    bossFightLift(turn_, widget);
}

bool RPGBossFightingAI::onEvent(Event* event) {
    if (!event || !logic_ || !isActive()) return false;
    const std::string& name = event->name();
    RPGEntityLogic* boss = logic_;
    const std::shared_ptr<bool> alive = boss->aliveToken();
    if (name == "e_boss_attack_player") {
        if (turn_.play(this, "attack")) {
            turn_.pendingAction = RPGBossFightTurn::kAttacking;
        } else {
            turn_.pendingAction = RPGBossFightTurn::kNothing;
            EventDispatcher::instance().post("e_boss_fight_begin", this);
            if (!*alive) return false;
        }
        RPGSoundManager::instance().playSound(false, "boss_attack");
    } else if (name == "e_hero_kick_b") {
        if (turn_.play(this, "kick")) {
            turn_.pendingAction = RPGBossFightTurn::kHitReaction;
        } else {
            turn_.pendingAction = RPGBossFightTurn::kNothing;
            EventDispatcher::instance().post("e_boss_fight_begin", this);
            if (!*alive) return false;
        }
        RPGSoundManager::instance().playSound(false, "sword_swing");
        RPGEntityLogic* hero = boss->getTarget().resolve();
        // A hero that no longer resolves deals nothing here, unlike a missing boss, whose blow
        // still takes the minimum of 1 from the hero.
        if (hero && boss->getHealthValue() != 0.0f) bossFightBlow(hero, boss);
    } else if (name == "e_hero_dies") {
        // Reached only while the boss is active. A boss that wins by its own attack is refilled in
        // update instead.
        if (AParameter* health = boss->getParameter(RPGEntityLogic::kHealth)) health->setRatio(1.0);
    }
    return false;
}

void RPGBossFightingAI::update(double frameTime) {
    if (!logic_) return;
    RPGEntityLogic* hero = logic_->getTarget().resolve();
    if (!hero) {
        logic_->changeState(RPGEntityLogic::kIdle);
        return;
    }
    SkeletonWidget* skeleton = turn_.skeleton();
    if (turn_.pendingAction == RPGBossFightTurn::kNothing || !skeleton || skeleton->isPlaying()) return;
    const int finished = turn_.pendingAction;
    turn_.pendingAction = RPGBossFightTurn::kNothing;
    RPGGraphObject::playAnimation(behaviourWidget(this), "idle");
    if (finished == RPGBossFightTurn::kAttacking) {
        // The hero fights on: the end of his hit reaction opens the next turn.
        if (hero->getState() == RPGEntityLogic::kBossFighting && hero->getHealthValue() > kFightNoHealth) return;
        RPGEntityLogic* boss = logic_;
        const std::shared_ptr<bool> alive = boss->aliveToken();
        // Idle lacks the boss-fighting bit, so onStop runs inside this call. The refill after it
        // goes through the local pointer and touches no member of this behaviour.
        boss->changeState(RPGEntityLogic::kIdle);
        if (!*alive) return;
        if (AParameter* health = boss->getParameter(RPGEntityLogic::kHealth)) health->setRatio(1.0);
    } else if (finished == RPGBossFightTurn::kHitReaction) {
        EventDispatcher::instance().post("e_boss_fight_begin", this);
    }
}

void RPGBossFightingAI::onStop() {
    RPGGraphObject* widget = behaviourWidget(this);
    // This behaviour is stopped and restarted on state changes, so the depth must be put back each
    // time. Otherwise the next lift would store 5000 as the widget's own depth.
    bossFightLower(turn_, widget);
    if (widget) RPGGraphObject::playAnimation(widget, "idle");
    EventDispatcher::instance().removeListener(this);
    postJson("e_enemy_hide_health", widget, R"({"cmd":"play"})");
}

}  // namespace rpg

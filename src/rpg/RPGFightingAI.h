#pragma once
// The behaviours of a fight: the hero and an ordinary enemy hitting each other (state 8), and
// the hero and a boss taking turns (state 16). "With a widget" below means: only when the
// logic has its actor attached; without one nothing is played and no z changes, while the
// damage and the state changes still run.
//
// Ordinary fight. Every frame each side deals the frame's share of max(attack - defense, 1)
// health points per second to its target (the float difference of the two parameters); when
// the target's health is then exactly 0 the side has won (onVictory).
//   RPGPlayerFightingAI  start: "e_dust_set" {"state":"show"} (sender the logic), with a
//                        widget "attack" and the looping sound "fight"; stop: the sound off,
//                        "e_dust_set" {"state":"hide"}, the widget shown. A victory pays the
//                        defeated prototype's info "reward" / "experience" (1 without it)
//                        times the worn items' multiplier times the hero's level (when above
//                        0) and shows it ("e_rpg_show_message" {"type":"experience","value":N});
//                        the fifth victory of the program run posts "e_five_enemies_killed";
//                        every victory posts "e_player_kill" (sender the hero's logic, the
//                        defeated logic as an RPGEntityLogic record), sets the hero moving (2)
//                        and posts "e_rpg_player_speech" with the text "enemy".
//   RPGEnemyFightingAI   start / stop: "e_enemy_show_health" / "e_enemy_hide_health" as JSON
//                        {"cmd":"play"} (sender the logic); stop shows the widget. A victory
//                        makes it idle (1).
// A target that resolves to no logic (a saved id naming nothing) ends the fight: the hero
// walks on (2), an enemy idles (1).
//
// Boss fight, in turns. The bar screen posts the outcome of a tap, the attacker plays its
// attack, its skeleton fires the kick event when the blow lands, the defender plays "kick"
// and loses max(attack - defense, 1) at once, and the end of the hit reaction posts
// "e_boss_fight_begin" for the next tap. Both sides keep the child "body" when it is a
// skeleton (bodySkeleton; without one every attack posts "e_boss_fight_begin" at once), lift
// their widget to z 5000 for the fight and put it back at the end.
//   RPGPlayerBossFightingAI  hears "e_player_attack_boss" ("boss_attack") and "e_boss_kick_b"
//                        ("kick", damage, sound "hero_hurt"); start posts "e_change_hud"
//                        ["empty"], "e_change_bar" ["boss"] and "e_boss_fight_begin"; when his
//                        attack has ended and the boss is no longer fighting (or has no
//                        health) he wins: the victory above and the statistic
//                        "STAT_RPG_BOSS_KILL" {"boss": prototype id}; stop posts
//                        "e_boss_fight_end", "e_change_hud" ["main"], "e_change_bar" ["empty"].
//   RPGBossFightingAI    hears "e_boss_attack_player" ("attack", sound "boss_attack"),
//                        "e_hero_kick_b" ("kick", sound "sword_swing", damage unless its
//                        health is 0) and "e_hero_dies" (full health again); when its attack
//                        has ended and the hero is no longer fighting (or has no health) it
//                        idles (1) at full health. It is stopped and started again at every
//                        state change; start and stop post "e_enemy_show_health" /
//                        "e_enemy_hide_health" {"cmd":"play"} (sender the boss's widget).
// Both boss-fight behaviours leave the bus when they stop and when they are destroyed.
//
// Main thread.
#include "core/EventListener.h"
#include "effects/SkeletonWidget.h"
#include "core/Lifetime.h"
#include "rpg/RPGEntityAI.h"
#include "rpg/RPGEntityLogic.h"

namespace rpg {

class RPGFightingAI : public RPGEntityAI {
public:
    int stateMask() override { return RPGEntityLogic::kFighting; }
    // The damage rule.
    void update(double frameTime) override;
    // The target's health has reached 0.
    virtual void onVictory() {}

    // The damage per second of an attack against a defense: max(attack - defense, 1).
    static double damageFactor(double attack, double defense);

protected:
    // The target resolves to no logic: the fight ends.
    virtual void onTargetLost() {}
};

class RPGPlayerFightingAI : public RPGFightingAI {
public:
    void onStart() override;
    void onStop() override;
    void onVictory() override;

    // Victories since the program started (counted up to 6).
    static int victoryCount;

protected:
    void onTargetLost() override;
};

class RPGEnemyFightingAI : public RPGFightingAI {
public:
    void onStart() override;
    void onStop() override;
    void onVictory() override;

protected:
    void onTargetLost() override;
};

// What both sides of a boss fight keep while it runs.
struct RPGBossFightTurn {
    enum Pending { kNothing = 0, kAttacking = 1, kHitReaction = 2 };
    // The body when it is a skeleton and still there.
    SkeletonWidget* skeleton() const { return bodySkeleton.get(); }
    // Plays the animation on the body (through the prototype's "ani"); false without a body.
    bool play(RPGEntityAI* behaviour, const char* animation);
    void reset();

    Ref<SkeletonWidget> bodySkeleton;
    int pendingAction = kNothing;
    int savedZ = 0;
    // The widget was lifted and its z is to be put back.
    bool lifted = false;
};

class RPGPlayerBossFightingAI : public RPGPlayerFightingAI, public EventListener {
public:
    ~RPGPlayerBossFightingAI() override;
    int stateMask() override { return RPGEntityLogic::kBossFighting; }
    void onStart() override;
    void update(double frameTime) override;
    void onStop() override;
    bool onEvent(Event* event) override;

    const RPGBossFightTurn& turn() const { return turn_; }

private:
    RPGBossFightTurn turn_;
};

class RPGBossFightingAI : public RPGEntityAI, public EventListener {
public:
    ~RPGBossFightingAI() override;
    bool stopOnStateChange() override { return true; }
    int stateMask() override { return RPGEntityLogic::kBossFighting; }
    void onStart() override;
    void update(double frameTime) override;
    void onStop() override;
    bool onEvent(Event* event) override;

    const RPGBossFightTurn& turn() const { return turn_; }

private:
    RPGBossFightTurn turn_;
};

}  // namespace rpg

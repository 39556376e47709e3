#pragma once
// The encounters of the time away: while the world replays the time the player was gone, the
// hero meets enemies, chests, taverns and mistresses one after the other without widgets,
// sounds or effects (the main object's live flag is 0 meanwhile).
//
// runEncounters(settings, elapsed ms): the time left is the elapsed time cut to the run's
// maximum (which is never more than kMaxRunDelayMs); a boss is asked for at the end
// ("e_need_generate_boss", no sender, no data) when the time was cut or equals the maximum,
// or when a "boss" was drawn. It starts the background statistics, then, while at least the
// minimum is left and fewer than kMaxMeetingsPerRun steps were taken, draws a prototype
// (chooseEncounter): none costs a minute of walking; otherwise the hero walks a random gap of
// (gapMin..gapMax) x factor seconds (1 when that is 0 or less) and meets an "enemy" or an
// "item" (other tags meet nothing). Walking adds trunc(move speed x seconds x 0.01) metres to
// the statistics. A hero whose health is 0 after an encounter ends the run. The statistics
// stop listening at the end.
//
// startEncounter runs one encounter; a hero at 0 health or less then recovers (512), any
// other runs on (2, running flag set); his target is cleared (the encounter's logics are
// gone right after).
//
// A fight is decided in closed form: K = ceil(enemy health / max(hero attack - enemy
// defense, 0)) and D = ceil(hero health / max(enemy attack - hero defense, 0)) seconds (0 when
// nobody deals damage). The hero loses when D is not 0 and K is 0 or above D: he takes more
// than his health (a health bottle may refill him). Otherwise the enemy takes its whole
// health, the hero fights (8) and takes (D - D / 2) x the enemy's blow. The fight lasts
// 10 s + max(K, D) s; unless the damage left the hero at 0 health (then he is beaten and his
// behaviours do not run), one hero update of that length settles it (the victory's
// experience and "e_player_kill"); the fight neither uses nor restores his power, as a live
// fight does not (a running hero would otherwise pay the whole fight as a run, in mana bottles).
//
// Items by prototype id: a "chest" pays as in live play; a "mistress" takes "flirt" /
// "delay" (3) x "speed" (1) power and "delay" seconds and posts "e_met_mistress"; a "tavern"
// charges for the seconds a full refill of health and power would take at its "recovery"
// rates (5, 5) and "price" (10) per second, as far as the purse holds, refills nothing and
// posts "e_drank_beer". Other items pass by. The visit's time goes by in one hero update after
// the activation, in flirt or drinking: his power is neither used nor restored over it.
//
// Main thread, synchronous; listeners run inside it.
#include <cstddef>

namespace rpg {

class RPGEntityLogic;
class RPGItemLogic;
class RPGObjectInfo;

struct MeetingRunSettings {
    double minDelay = 10000.0;    // ms
    double maxDelay = 7200000.0;  // ms
    float gapMin = 10.0f;         // s
    float gapMax = 15.0f;         // s
    float factor = 2.0f;
};

// The longest time one run replays (a week), whatever the settings say.
constexpr double kMaxRunDelayMs = 7.0 * 24.0 * 3600.0 * 1000.0;
// The most loop steps (encounters and empty walks) one run takes.
constexpr std::size_t kMaxMeetingsPerRun = 2000;
// World units per second of the move speed to metres.
constexpr float kMeetingMetresPerUnit = 0.01f;

class RPGMeeting {
public:
    virtual ~RPGMeeting() = default;
    virtual void simulate(RPGObjectInfo* prototype) = 0;

    // Simulated milliseconds the encounter takes.
    double duration = 0.0;
};

class RPGMeetingEnemy : public RPGMeeting {
public:
    RPGMeetingEnemy() { duration = 10000.0; }
    void simulate(RPGObjectInfo* prototype) override;
};

class RPGMeetingItem : public RPGMeeting {
public:
    void simulate(RPGObjectInfo* prototype) override;
    RPGItemLogic* simulateMistress(RPGObjectInfo* prototype);
    RPGItemLogic* simulateTavern(RPGObjectInfo* prototype);
};

// Replays `elapsed` milliseconds; the number of loop steps taken.
std::size_t runEncounters(const MeetingRunSettings& settings, double elapsed);
// A prototype of a set chosen by chance, of level at most the hero's; null when none.
RPGObjectInfo* chooseEncounter();
void startEncounter(RPGMeeting* encounter, RPGObjectInfo* prototype);
void requestBoss();

}  // namespace rpg

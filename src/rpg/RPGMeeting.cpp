#include "rpg/RPGMeeting.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>

#include "core/EventDispatcher.h"
#include "rpg/AParameter.h"
#include "rpg/RPGBackgroundStatictic.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGEnemyLogic.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGItemLogic.h"
#include "rpg/RPGJson.h"
#include "rpg/RPGObjectInfo.h"
#include "rpg/RPGObjectSet.h"
#include "rpg/RPGPlayerLogic.h"
#include "base/Random.h"

namespace rpg {

namespace {

// Seconds to win against a side of `health` taking `blow` per second; 0 stands for never.
long long meetingSeconds(double health, double blow) {
    if (blow == 0.0) return 0;
    const double seconds = std::ceil(health / blow);
    if (!std::isfinite(seconds)) return 0;
    return static_cast<long long>(std::max(-1e15, std::min(1e15, seconds)));
}

// The metres counter after walking `seconds` at the hero's move speed.
// (single precision, as the factor is)
void meetingWalk(RPGBackgroundStatictic& statistic, float seconds) {
    const float speed = RPGGame::instance().getHeroLogic().getMoveSpeed();
    const float sum = std::trunc(static_cast<float>(statistic.metres) + speed * seconds * kMeetingMetresPerUnit);
    if (!(sum == sum)) return;
    if (sum >= 2147483648.0f) statistic.metres = INT_MAX;
    else if (sum <= -2147483648.0f) statistic.metres = INT_MIN;
    else statistic.metres = static_cast<int32_t>(sum);
}

// The hero's target points at nothing.
void meetingClearTarget() { RPGGame::instance().getHeroLogic().getTarget().clear(); }

}  // namespace

// --- a fight -------------------------------------------------------------------------------------

namespace {

// One hero update of the fight's length settles a won fight. Its victory sets the hero walking
// within that update, so the behaviours it wakes get the whole fight's time: his power would
// pay the fight as a run (a running hero drinking mana bottles for fights) or gain it as a
// rest. A fight neither uses nor restores power in live play, so neither happens here: the
// running flag is held back during the update and the power he went in with is put back.
void settleFight(RPGPlayerLogic& hero, double duration) {
    const std::shared_ptr<bool> alive = hero.aliveToken();
    const bool running = hero.isRunning();
    const AParameter* power = hero.getParameter(RPGEntityLogic::kPower);
    const bool hasPower = power != nullptr;
    const double powerBefore = hasPower ? power->getValue() : 0.0;
    hero.setRunning(false);
    if (!*alive) return;
    hero.update(duration);
    if (!*alive) return;
    // (looked up again: what the update ran may have replaced the hero's parameters)
    AParameter* after = hero.getParameter(RPGEntityLogic::kPower);
    if (after && hasPower) after->setValue(powerBefore);
    if (!*alive) return;
    hero.setRunning(running);
}

}  // namespace

void RPGMeetingEnemy::simulate(RPGObjectInfo* prototype) {
    if (!prototype) return;
    RPGPlayerLogic& hero = RPGGame::instance().getHeroLogic();
    const double heroHealth = hero.getHealthValue();
    const double heroDefense = hero.parameterValue(RPGEntityLogic::kDefense);
    const double heroAttack = hero.parameterValue(RPGEntityLogic::kAttack);
    const JsonValue info = prototype->getInfo();
    const double enemyHealth = jsonNumber(info.getMember("health").getMember("val"), 0.0);
    const double enemyDefense = jsonNumber(info.getMember("defense").getMember("val"), 0.0);
    const double enemyAttack = jsonNumber(info.getMember("attack").getMember("val"), 0.0);
    const double toHero = std::max(enemyAttack - heroDefense, 0.0);
    const double toEnemy = std::max(heroAttack - enemyDefense, 0.0);
    const long long k = meetingSeconds(enemyHealth, toEnemy);
    const long long d = meetingSeconds(heroHealth, toHero);

    std::unique_ptr<RPGEnemyLogic> enemy(new RPGEnemyLogic());
    enemy->init(prototype, nullptr);
    RPGTarget& target = hero.getTarget();
    target.clear();
    target.targetLogic = enemy.get();

    if (d != 0 && (k == 0 || k > d)) {
        hero.changeHealth(static_cast<double>(d) * toHero + heroHealth);
    } else {
        enemy->changeHealth(static_cast<double>(k) * toEnemy + enemyHealth);
        if (hero.getState() != RPGEntityLogic::kFighting) hero.changeState(RPGEntityLogic::kFighting);
        const long long half = d - d / 2;
        if (half != 0) hero.changeHealth(static_cast<double>(half) * toHero);
    }
    // (a health of 0 or less in the data gives negative seconds: no time is given back)
    duration += static_cast<double>(std::max({k, d, 0LL})) * 1000.0;
    // A hero the fight left at 0 health is beaten: his behaviours would carry him from
    // death into recovery and heal him within the same pass.
    if (hero.getHealthValue() > 0.0f && target.targetLogic == enemy.get()) settleFight(hero, duration);
    enemy.reset();
    meetingClearTarget();
}

// --- items ---------------------------------------------------------------------------------------

void RPGMeetingItem::simulate(RPGObjectInfo* prototype) {
    if (!prototype) return;
    std::unique_ptr<RPGItemLogic> logic;
    if (prototype->id == "mistress") {
        logic.reset(simulateMistress(prototype));
    } else if (prototype->id == "tavern") {
        logic.reset(simulateTavern(prototype));
    } else if (prototype->id == "chest") {
        logic.reset(new RPGChestLogic());
        logic->init(prototype, nullptr);
    }
    if (!logic) return;
    if (logic->itemState == 0) {
        logic->activate();
        if (logic->itemState == 0) logic->itemState = 2;
    }
    // After the activation: the mistress and the tavern have put the hero into flirt or drinking,
    // whose behaviours neither use nor restore power, so a hero who came running or walking does
    // not pay the visit as a run (mana bottles) or gain it as a rest, as in live play.
    RPGGame::instance().getHeroLogic().update(duration);
    logic.reset();
    meetingClearTarget();
}

RPGItemLogic* RPGMeetingItem::simulateMistress(RPGObjectInfo* prototype) {
    auto* mistress = new RPGMistressLogic();
    mistress->init(prototype, nullptr);
    const JsonValue flirt = prototype->getInfo().getMember("flirt");
    const double delay = jsonNumber(flirt.getMember("delay"), 3.0);
    const double speed = jsonNumber(flirt.getMember("speed"), 1.0);
    // a visit never gives time or power back, whatever the data says
    duration = delay > 0.0 ? std::min(delay, 1e12) * 1000.0 : 0.0;
    const double taken = delay * speed;
    AParameter* power = RPGGame::instance().getHeroLogic().getParameter(RPGEntityLogic::kPower);
    if (power && taken > 0.0) power->sub(taken);
    EventDispatcher::instance().post("e_met_mistress", nullptr);
    return mistress;
}

RPGItemLogic* RPGMeetingItem::simulateTavern(RPGObjectInfo* prototype) {
    auto* tavern = new RPGTavernLogic();
    tavern->init(prototype, nullptr);
    const JsonValue info = prototype->getInfo();
    const double powerRate = jsonNumber(info.getMember("recovery").getMember("power"), 5.0);
    const double healthRate = jsonNumber(info.getMember("recovery").getMember("health"), 5.0);
    const double price = jsonNumber(info.getMember("price"), 10.0);
    RPGGame& game = RPGGame::instance();
    const RPGPlayerLogic& hero = game.getHeroLogic();
    const auto refill = [&hero](int id, double rate) -> double {
        const AParameter* parameter = hero.getParameter(id);
        if (!parameter || !(rate > 0.0)) return 0.0;
        const double seconds = std::trunc(std::ceil((parameter->getMax() - parameter->getValue()) / rate));
        return std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
    };
    const double seconds = std::max(refill(RPGEntityLogic::kHealth, healthRate), refill(RPGEntityLogic::kPower, powerRate));
    duration = std::min(seconds, 1e12) * 1000.0;
    const double bill = std::trunc(duration / 1000.0 * price);
    // the purse gives what it holds and announces what it really gave
    if (bill >= 1.0) game.purse.sub(bill >= 4294967295.0 ? 4294967295u : static_cast<unsigned>(bill));
    EventDispatcher::instance().post("e_drank_beer", nullptr);
    return tavern;
}

// --- the run ---------------------------------------------------------------------------------------

RPGObjectInfo* chooseEncounter() {
    RPGObjectSet* set = RPGDatabase::instance().getRandomSet();
    if (!set) return nullptr;
    const int level = RPGGame::instance().getHeroLogic().getLevel().getValue();
    RPGObjectSet::FilterList filters{new RPGObjectSet::LevelFilter(level < 0 ? 0u : static_cast<unsigned>(level))};
    RPGObjectInfo* prototype = set->getRandom(filters);
    RPGObjectSet::deleteFilters(filters);
    return prototype;
}

void startEncounter(RPGMeeting* encounter, RPGObjectInfo* prototype) {
    if (encounter) encounter->simulate(prototype);
    RPGPlayerLogic& hero = RPGGame::instance().getHeroLogic();
    meetingClearTarget();
    if (hero.getHealthValue() <= 0.0f) {
        if (hero.getState() != RPGEntityLogic::kRecovering) hero.changeState(RPGEntityLogic::kRecovering);
        return;
    }
    if (hero.getState() != RPGEntityLogic::kMoving) hero.changeState(RPGEntityLogic::kMoving);
    hero.setRunning(true);
}

void requestBoss() { EventDispatcher::instance().post("e_need_generate_boss", nullptr); }

std::size_t runEncounters(const MeetingRunSettings& settings, double elapsed) {
    RPGGame& game = RPGGame::instance();
    RPGBackgroundStatictic& statistic = game.getBackgroundStatistic();
    const double maxDelay = std::min(settings.maxDelay, kMaxRunDelayMs);
    double remaining = elapsed > maxDelay ? maxDelay : elapsed;
    bool bossWanted = remaining == maxDelay;
    statistic.start();
    std::size_t steps = 0;
    while (settings.minDelay <= remaining && steps < kMaxMeetingsPerRun) {
        ++steps;
        RPGObjectInfo* prototype = chooseEncounter();
        if (!prototype) {
            remaining -= 60000.0;
            meetingWalk(statistic, 60.0f);
            continue;
        }
        float gap = randomBetween(settings.gapMin, settings.gapMax) * settings.factor;
        if (!(gap > 0.0f)) gap = 1.0f;
        remaining -= static_cast<double>(gap) * 1000.0;
        meetingWalk(statistic, gap);
        std::unique_ptr<RPGMeeting> encounter;
        if (prototype->tag == "enemy")
            encounter.reset(new RPGMeetingEnemy());
        else if (prototype->tag == "item")
            encounter.reset(new RPGMeetingItem());
        else if (prototype->tag == "boss")
            bossWanted = true;
        if (encounter) {
            startEncounter(encounter.get(), prototype);
            remaining -= encounter->duration;
        }
        if (game.getHeroLogic().getHealthValue() == 0.0f) break;
    }
    if (bossWanted) requestBoss();
    statistic.stop();
    return steps;
}

}  // namespace rpg

/*
 * Gives enemies and bosses their parameters and behaviours on top of the shared entity logic. The
 * enemy's init runs the base init first and then calls the virtual create methods, so a boss
 * rescales its health in the middle of the enemy's own sequence. The boss's init adds its
 * behaviours once that sequence is done. A copy of the alive flag tells the init methods and the
 * health handler that a call has destroyed the logic, and they stop there.
 */
#include "rpg/RPGEnemyLogic.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "rpg/RPGDeadAI.h"
#include "rpg/RPGEvents.h"
#include "rpg/RPGFightingAI.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGJson.h"
#include "rpg/RPGObjectInfo.h"
#include "rpg/RPGPeacefulAI.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGSaveValues.h"

namespace rpg {

void RPGEnemyLogic::init(RPGObjectInfo* prototype, RPGGraphObject* graphObject) {
    if (!prototype) return;
    const std::shared_ptr<bool> alive = alive_;
    RPGEntityLogic::init(prototype, graphObject);
    if (!*alive) return;
    const JsonValue info = prototype->getInfo();
    createHealth(info);
    if (!*alive) return;
    createPower(info);
    if (!*alive) return;
    createAttack(info);
    createDefense(info);
    addBehaviour(new RPGEnemyFightingAI());
    addBehaviour(new RPGEnemyDeadAI());
}

void RPGEnemyLogic::createHealth(const JsonValue& info) { addParameterFromInfo(info, "health", new TEnemyParamValMax(kHealth)); }
void RPGEnemyLogic::createPower(const JsonValue& info) { addParameterFromInfo(info, "power", new TEnemyParamValMax(kPower)); }
void RPGEnemyLogic::createAttack(const JsonValue& info) { addParameterFromInfo(info, "attack", new TEnemyParamVal(kAttack)); }
void RPGEnemyLogic::createDefense(const JsonValue& info) { addParameterFromInfo(info, "defense", new TEnemyParamVal(kDefense)); }

// The base call comes first because it may enter the dead state and post the death event, whose
// listeners can destroy this logic; the ratio is read only if it survived.
void RPGEnemyLogic::onHealthChanged() {
    const std::shared_ptr<bool> alive = alive_;
    RPGEntityLogic::onHealthChanged();
    if (!*alive) return;
    postJson("e_enemy_change_halth", this, "{\"val\":" + formatSavedReal(parameterRatio(kHealth)) + "}");
}

// --- boss ----------------------------------------------------------------------------------------

void RPGBossLogic::init(RPGObjectInfo* prototype, RPGGraphObject* graphObject) {
    if (!prototype) return;
    const std::shared_ptr<bool> alive = alive_;
    RPGEnemyLogic::init(prototype, graphObject);
    if (!*alive) return;
    // These must follow the enemy's init, because addBehaviour drops an earlier behaviour with an
    // equal mask: the one added last stays.
    addBehaviour(new RPGIdleAI());
    addBehaviour(new RPGBossFightingAI());
    addBehaviour(new RPGBossDeadAI());
}

namespace {

// Cuts towards zero (139.9 gives 139) and clamps to the int range first, since casting a larger
// double is undefined; NaN gives 0.
int bossTruncated(double value) {
    if (!(value == value)) return 0;
    return static_cast<int>(std::max<double>(INT_MIN, std::min<double>(INT_MAX, std::trunc(value))));
}

}  // namespace

void RPGBossLogic::createHealth(const JsonValue& info) {
    RPGInventoryItem* item = RPGGame::exists() ? RPGGame::instance().inventory.bestGoldAttackItem() : nullptr;
    const JsonValue health = info.getMember("health");
    const double max = jsonNumber(health.getMember("max"), -1.0);
    // a boss is scaled only against an attack item, and only a maximum above 0 gives a
    // proportion to keep (an absent one would turn the health negative, 0 would divide by 0)
    if (item && max > 0.0) {
        const double hero = RPGGame::instance().getHeroLogic().getLevel().getValue();
        double attack = 0.0;
        if (!item->getParam(kAttack, &attack)) attack = 0.0;
        const JsonValue strokes = info.getMember("strokes");
        const double least = jsonNumber(strokes.getMember("min"), 5.0);
        const double average = jsonNumber(strokes.getMember("average"), 5.0);
        const double averageLevel = jsonNumber(strokes.getMember("average_level"), jsonNumber(info.getMember("level"), 10.0));
        // Hero level 8, attack 12, average level 10 and default strokes give max(5, 10 + 5 - 8) x
        // (8 + 12) = 140. At hero level 15 the difference is 0, so the minimum of 5 strokes
        // applies.
        const double total = std::max(least, averageLevel + average - hero) * (hero + attack);
        // With total 140, a val of 50 and a max of 100 become 70 and 140, which keeps the ratio at
        // one half.
        JsonNode* val = health.getMember("val").getNode();
        if (val && val->type == JSON_INT) val->intValue = bossTruncated(val->intValue * total / max);
        JsonNode* maxNode = health.getMember("max").getNode();
        if (maxNode && maxNode->type == JSON_INT) maxNode->intValue = bossTruncated(total);
    }
    RPGEnemyLogic::createHealth(info);
}

}  // namespace rpg

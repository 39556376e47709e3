/*
 * Holds what each item does when used and which behaviours drive it. Each init runs the base first
 * and then adds behaviours; activate pays money, fills a bottle stock, or makes the hero the
 * target and moves both sides into a shared state. The effects post events and change states,
 * which can destroy the logic, so an alive token is copied beforehand and tested before members
 * are used again.
 */
#include "rpg/RPGItemLogic.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>

#include "core/EventDispatcher.h"
#include "effects/ParticleWidget.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "rpg/RPGBottleDropAI.h"
#include "rpg/RPGData.h"
#include "rpg/RPGDrinkAI.h"
#include "rpg/RPGEntity.h"
#include "rpg/RPGEvents.h"
#include "rpg/RPGFlirtAI.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGItemBottle.h"
#include "rpg/RPGJson.h"
#include "rpg/RPGObjectInfo.h"
#include "rpg/RPGPeacefulAI.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGSoundManager.h"

namespace rpg {

// Leaves target_.targetLogic pointing at the hero's logic in every case, so the callers use it
// without a null test. When the hero has no widget, or setTarget did not arrive at his logic, the
// target is filled in by hand with no id and nothing pending.
void RPGItemLogic::aimAtHero() {
    RPGPlayerLogic& hero = RPGGame::instance().getHeroLogic();
    if (auto* widget = dynamic_cast<RPGEntity*>(hero.getGraphObject())) {
        setTarget(widget);
        if (target_.targetLogic == &hero) return;
    }
    target_.targetLogic = &hero;
    target_.targetId = 0;
    target_.pending = false;
}

// --- chest ---------------------------------------------------------------------------------------

void RPGChestLogic::activate() {
    if (!prototype_) return;
    const std::shared_ptr<bool> alive = alive_;
    RPGGame& game = RPGGame::instance();
    const JsonValue info = prototype_->getInfo();
    const JsonValue money = info.getMember("money");
    const int value = jsonInt(money.getMember("value"), 0);
    const JsonValue currencyJson = money.getMember("currency");
    const std::string currency = currencyJson.getType() == JSON_STRING ? currencyJson.asString() : std::string("gold");
    long long amount = 0;
    // Every currency but "mana" goes into the purse, also one with an unknown name.
    if (currency != "mana") {
        // The fraction is dropped before the level counts: multiplier 1.5 and value 25 give 37,
        // and at level value 2 the chest pays 37 * 3 = 111, not 112.
        const double worth = std::trunc(game.getGoldMultiplier() * value);
        const double total = worth * (static_cast<double>(game.getHeroLogic().getLevel().getValue()) + 1.0);
        // Limited to the int range while still a double, since the purse takes an int and an
        // oversized cast would be undefined.
        amount = static_cast<long long>(std::max<double>(INT_MIN, std::min<double>(INT_MAX, total)));
        game.purse.add(static_cast<int>(amount));
    } else {
        amount = value;
        Commodities* registry = Commodities::instance();
        Commodity* mana = registry ? registry->get("mana") : nullptr;
        // Mana is paid without multiplier or level. The test for a positive value matters because
        // a negative one would turn into a huge unsigned amount.
        if (mana && value > 0) mana->add(static_cast<uint32_t>(value), false);
    }
    if (!*alive) return;
    postJson("e_rpg_show_message", nullptr,
             "{\"type\":\"money\",\"currency\":" + jsonString(currency) + ",\"value\":" + std::to_string(amount) + "}");
    if (!*alive) return;
    const std::string speech = "chest";
    EventDispatcher::instance().post("e_rpg_player_speech", nullptr, &speech);
    if (!*alive) return;
    itemState = 2;
    // the opened chest and what it paid are kept together
    game.requestSave();
    RPGSoundManager::instance().playSound(false, "open_chest");

    const JsonValue particle = info.getMember("particle");
    const JsonValue emitter = particle.getMember("emitter");
    const std::string name = emitter.getType() == JSON_STRING ? emitter.asString() : std::string("rpg/items/qj_coins.ps");
    const double duration = jsonNumber(particle.getMember("duration"), 400.0);
    std::string file;
    // The reward, the state and the save request are already done, so leaving here costs only the
    // coin effect.
    if (!graphObject_ || game.live != 1 || !dataFileName("coin particles", name, file)) return;
    auto* coins = new ParticleWidget("coins");
    coins->setFile(file);
    coins->lifetime = duration;
    coins->remaining = duration;
    coins->setOwned(true);
    coins->prepare();
    graphObject_->addChild(coins, 1500, true);
}

// --- tavern and mistress -------------------------------------------------------------------------

void RPGTavernLogic::init(RPGObjectInfo* prototype, RPGGraphObject* graphObject) {
    // Without a prototype neither the base init nor the drinking behaviour is set up.
    if (!prototype) return;
    RPGEntityLogic::init(prototype, graphObject);
    addBehaviour(new RPGTavernDrinkAI());
}

void RPGTavernLogic::activate() {
    aimAtHero();
    // Marked used before any state changes, so a meeting that happens during them finds the tavern
    // already used.
    itemState = 2;
    RPGEntityLogic* hero = target_.targetLogic;
    const std::shared_ptr<bool> alive = alive_;
    hero->changeState(kDrinking);
    // The hero changes first, and that may destroy the tavern, so its own token decides whether it
    // follows.
    if (*alive) changeState(kDrinking);
}

void RPGMistressLogic::init(RPGObjectInfo* prototype, RPGGraphObject* graphObject) {
    if (!prototype) return;
    RPGEntityLogic::init(prototype, graphObject);
    addBehaviour(new RPGIdleAI());
    addBehaviour(new RPGMistressFlirtAI());
}

void RPGMistressLogic::activate() {
    aimAtHero();
    itemState = 2;
    RPGEntityLogic* hero = target_.targetLogic;
    // Here the mistress changes first and the hero second, so it is the hero's token that counts;
    // he is held in a local because this logic may be gone after changeState.
    const std::shared_ptr<bool> heroAlive = hero->aliveToken();
    changeState(kFlirting);
    if (*heroAlive) hero->changeState(kFlirting);
}

// --- bottles -------------------------------------------------------------------------------------

void RPGGameBottleLogic::init(RPGObjectInfo* prototype, RPGGraphObject* graphObject) {
    if (!prototype) return;
    RPGEntityLogic::init(prototype, graphObject);
    addBehaviour(new RPGGameBottleDropAI());
}

void RPGGameBottleLogic::activate() {
    if (!prototype_) return;
    const JsonValue typeJson = prototype_->getInfo().getMember("type");
    const std::string type = typeJson.getType() == JSON_STRING ? typeJson.asString() : std::string();
    const std::shared_ptr<bool> alive = alive_;
    // Another or missing type gives 0: no stock grows, but the pickup is still announced and the
    // bottle used up.
    const int stock = type == "mana" ? 1 : (type == "health" ? 2 : 0);
    // A full stock of 99 is brought back to 99, and the bottle is collected all the same.
    if (RPGItemBottle* bottle = stock ? RPGGame::instance().getBottle(stock) : nullptr) bottle->add(1.0);
    if (!*alive) return;
    postJson("e_picked_up_bottle", this, "{\"type\":" + jsonString(type) + "}");
    if (!*alive) return;
    itemState = 2;
}

void RPGEmptyBottleLogic::init(RPGObjectInfo* prototype, RPGGraphObject* graphObject) {
    // Same order as the potion bottle, with the empty bottle's own drop behaviour.
    if (!prototype) return;
    RPGEntityLogic::init(prototype, graphObject);
    addBehaviour(new RPGEmptyBottleDropAI());
}

}  // namespace rpg

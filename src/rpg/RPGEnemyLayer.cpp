/*
 * Brings enemies, bosses, chests and bottles into the scrolling world, moves them past the hero
 * and drops them once they are out of its zone. update() shifts each object, tests it against the
 * hero, retires those that have passed, and counts delay_ down to the next spawnEnemy(). Events
 * arriving between start() and stop() can set bossRequested_, which the next moving update serves,
 * or drop a bottle at once. objects_ holds raw pointers to objects the world deletes, so whatever
 * leaves the list also loses this layer as its owner. serialize() and deserialize() keep x
 * relative to the hero.
 */
#include "rpg/RPGEnemyLayer.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/Rectangles.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGGraphObject.h"
#include "rpg/RPGJson.h"
#include "rpg/RPGObject.h"
#include "rpg/RPGObjectInfo.h"
#include "rpg/RPGObjectSet.h"
#include "rpg/RPGPlayer.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGWorld.h"
#include "base/Random.h"
#include "utils/XmlUtils.h"
#include "utils/json/JsonDocument.h"

namespace rpg {

namespace {
// The world object kind of a chest.
constexpr int kEnemyLayerChestKind = 7;

int enemySignOf(double value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

bool enemyIsNumber(const JsonValue& value) { return value.getType() == JSON_INT || value.getType() == JSON_FLOAT; }

unsigned enemyHeroLevel() {
    const int level = RPGGame::instance().getHeroLogic().getLevel().getValue();
    return level < 0 ? 0u : static_cast<unsigned>(level);
}

// The empty bottle falls this far above the hero's feet.
constexpr float kEnemyEmptyBottleRise = 40.0f;
}  // namespace

RPGEnemyLayer::RPGEnemyLayer() {
    if (RPGObjectInfo* config = RPGDatabase::instance().getObject("enemy_gen_cfg")) {
        const JsonValue delay = config->getInfo().getMember("delay");
        const JsonValue low = delay.getMember("min");
        const JsonValue high = delay.getMember("max");
        if (enemyIsNumber(low)) delayMin_ = static_cast<float>(jsonNumber(low, delayMin_));
        if (enemyIsNumber(high)) delayMax_ = static_cast<float>(jsonNumber(high, delayMax_));
    }
}

RPGEnemyLayer::~RPGEnemyLayer() {
    stopListening();
    for (RPGObject* object : objects_) {
        object->setOwner(nullptr);
        object->setRemoveLater(true);
    }
    objects_.clear();
}

void RPGEnemyLayer::start() {
    delay_ = randomBetween(delayMin_, delayMax_);
    EventDispatcher& events = EventDispatcher::instance();
#if defined(QZ_DEVELOPER)
    events.addListener("e_cheat_rpg_sequential_mode", this);
#endif
    events.addListener("e_rpg_enemy_dies", this);
    events.addListener("e_use_bottle_power", this);
    events.addListener("e_use_bottle_health", this);
    events.addListener("e_need_generate_boss", this);
    bossRequested_ = false;
}

void RPGEnemyLayer::stop() { EventDispatcher::instance().removeListener(this); }

bool RPGEnemyLayer::onEvent(Event* event) {
    if (!event) return false;
    const std::string& name = event->name();
    const bool live = RPGGame::instance().live == 1;
    if (name == "e_cheat_rpg_sequential_mode") {
#if defined(QZ_DEVELOPER)
        sequentialMode_ = !sequentialMode_;
#endif
    } else if (name == "e_rpg_enemy_dies") {
        if (!live) return false;
        std::string data;
        if (const std::string* text = event->text()) data = *text;
        if (const char* text = event->cText()) data = text;
        dropBottle(data);
    } else if (name == "e_use_bottle_power" || name == "e_use_bottle_health") {
        if (live) dropEmptyBottle();
    } else if (name == "e_need_generate_boss") {
        bossRequested_ = true;
    }
    return false;
}

void RPGEnemyLayer::update(double elapsed) {
    RPGGame& game = RPGGame::instance();
    const float speed = game.getHeroSpeed();
    // A standing hero freezes the layer: nothing moves, meets or leaves, the delay holds, and a
    // boss request waits.
    if (speed == 0) return;
    const float direction = game.getHeroLogic().getDirection();
    // With direction -1, a speed of 300, a multiplier of 1 and a 20 ms frame, d is -6: the objects
    // come 6 units to the left.
    const float d = static_cast<float>(direction * (elapsed / 1000.0) * speed * speedMult_);
    RPGObject* hero = world_ ? world_->getHero() : nullptr;
    const Watch heroAlive = hero ? hero->watch() : Watch();
    // meetings may take objects out of the list (or delete them): walk a copy with a watch
    // on each and skip whatever is gone or no longer this layer's
    std::vector<std::pair<RPGObject*, Watch>> walk;
    walk.reserve(objects_.size());
    for (RPGObject* object : objects_) walk.emplace_back(object, object->watch());
    for (const auto& entry : walk) {
        RPGObject* object = entry.first;
        const Watch& alive = entry.second;
        if (!alive || object->getOwner() != this) continue;
        object->setPosition(object->getPosition() + ofPoint(d, 0));
        if (!object->isRemoveLater() && hero && heroAlive) RPGObject::testMeet(object, hero);
        if (!alive) continue;
        const ofRectangle body = object->getBodyRect();
        const ofRectangle overlap = intersectRectangles(body, zone_);
        // Being outside the zone is not enough, since new objects start outside it: the sign of
        // body.x must match the direction. Moving left (-1), an object outside at x -50 is
        // retired, while one waiting on the right at x 690 stays.
        if ((overlap.width == 0 || overlap.height == 0) && enemySignOf(body.x) == enemySignOf(direction)) {
            object->setRemoveLater(true);
            auto it = std::find(objects_.begin(), objects_.end(), object);
            if (it != objects_.end()) objects_.erase(it);
            // the world deletes it later; it must not call back into a layer gone by then
            object->setOwner(nullptr);
        }
    }
    const float factor = game.getHeroLogic().getSpeedFactor();
    const float walked = static_cast<float>(elapsed / 1000.0) * factor;
    // Walking forward (-1) uses the delay up, while being thrown back (+1) adds to it. At a factor
    // of 1, a 20 ms frame forward takes 3 to 2.98.
    delay_ = direction < 0 ? delay_ - walked : delay_ + walked;
    if (delay_ <= 0 || bossRequested_) {
        RPGObject* brought = spawnEnemy();
        const Watch broughtAlive = brought ? brought->watch() : Watch();
        // Drawn again even when nothing was spawned, so a failed choice waits a full delay instead
        // of being retried each frame.
        delay_ = randomBetween(delayMin_, delayMax_);
        // last: a listener may end the world, and this layer with it
        if (broughtAlive && brought->getKind() == kEnemyLayerChestKind)
            EventDispatcher::instance().post("e_chest_generated", this, static_cast<im::FactoryObject*>(brought));
    }
}

RPGObject* RPGEnemyLayer::spawnEnemy() {
    RPGObjectInfo* prototype = chooseEnemy();
    if (!prototype) return nullptr;
    RPGObject* object = createObject(prototype);
    if (!object) return nullptr;
    object->setOwner(this);
    object->setPosition(spawnPosition(object));
    putIntoWorld(object);
    return object;
}

RPGObjectInfo* RPGEnemyLayer::chooseEnemy() {
    if (bossRequested_) {
        // The request is used up here whether or not a boss fits; without one the call falls
        // through to a regular enemy.
        bossRequested_ = false;
        if (RPGObjectSet* bosses = RPGDatabase::instance().getObjectSet("bosses")) {
            RPGObjectSet::FilterList filters{new RPGObjectSet::LevelFilter(enemyHeroLevel())};
            RPGObjectInfo* boss = bosses->getRandom(filters);
            RPGObjectSet::deleteFilters(filters);
            if (boss) return boss;
        }
    }
    return chooseRegularEnemy();
}

RPGObjectInfo* RPGEnemyLayer::chooseRegularEnemy() const {
    RPGDatabase& database = RPGDatabase::instance();
    RPGObjectSet::FilterList filters{new RPGObjectSet::GroupFilter(group_),
                                     new RPGObjectSet::LevelFilter(enemyHeroLevel())};
    RPGObjectInfo* result = nullptr;
    // Sequential mode takes the set's next entry and ignores both filters; the group and level
    // count only in the random draw.
    if (sequentialMode_) {
        if (RPGObjectSet* set = database.getSequenceSet()) result = set->next();
    } else if (RPGObjectSet* set = database.getRandomSet()) {
        result = set->getRandom(filters);
    }
    RPGObjectSet::deleteFilters(filters);
    return result;
}

ofPoint RPGEnemyLayer::spawnPosition(RPGObject* object) const {
    const float b = object && object->getInfo() ? object->getInfo()->body.width : 0.0f;
    const float direction = RPGGame::instance().getHeroLogic().getDirection();
    // The object appears beyond the side it will come from. For a zone from 0 to 640 and a body 50
    // wide, x is 690 when the direction is -1 and -50 when it is +1.
    const float x = direction < 0 ? zone_.x + zone_.width + b : zone_.x - b;
    return ofPoint(x, zone_.y, 0);
}

int RPGEnemyLayer::objectZ(RPGObject* object) const {
    const float prototypeZ = object->getInfo() ? std::trunc(object->getInfo()->z) : 0.0f;
    // The prototype's z is cut to a whole number before adding and the sum is cut again: layer z
    // 10, y 200.5 and prototype z 3.7 give 213. An object further down the screen gets a larger z.
    return static_cast<int>(static_cast<float>(z_) + object->getPosition().y + prototypeZ);
}

// Makes the object and lists it, but sets no owner, position or place in the world: callers do
// that. update() skips an object until its owner is this layer.
RPGObject* RPGEnemyLayer::createObject(RPGObjectInfo* prototype) {
    RPGObject* object = RPGObject::createFromInfo(prototype);
    if (!object) return nullptr;
    object->loadPendingXml();
    object->setOwned(true);
    objects_.push_back(object);
    return object;
}

void RPGEnemyLayer::putIntoWorld(RPGObject* object) {
    if (!world_) return;
    world_->addChild(object, objectZ(object), true);
    object->prepare();
    object->activate();
}

void RPGEnemyLayer::dropObject(RPGObjectInfo* prototype, const ofPoint& point) {
    RPGObject* object = createObject(prototype);
    if (!object) return;
    object->setOwner(this);
    object->setPosition(point);
    putIntoWorld(object);
}

RPGObjectInfo* RPGEnemyLayer::chooseBottle() const {
    RPGDatabase& database = RPGDatabase::instance();
    RPGObjectInfo* health = database.getObject("health");
    RPGObjectInfo* power = database.getObject("power");
    unsigned h = 0;
    unsigned p = 0;
    if (health && power) {
        h = static_cast<unsigned>(std::max(0, jsonInt(health->getInfo().getMember("chance"), 0)));
        p = static_cast<unsigned>(std::max(0, jsonInt(power->getInfo().getMember("chance"), 0)));
    }
    // Scales the chances to a sum of at most 100, so that 100 - p below cannot wrap: 80 and 60
    // become 57 and 42.
    if (h + p > 100) {
        const unsigned sum = h + p;
        h = h * 100 / sum;
        p = p * 100 / sum;
    }
    const unsigned r = static_cast<unsigned>(randomBetween(0.0f, 1.0f) * 100.0f);
    // With chances 30 and 20, r up to 30 gives health, above 80 gives power, and 31 to 80 gives
    // nothing.
    if (r <= h) return health;
    if (r > 100 - p) return power;
    return nullptr;
}

void RPGEnemyLayer::dropBottle(const std::string& data) {
    RPGObjectInfo* prototype = chooseBottle();
    if (!prototype) return;
    const int offset = jsonInt(prototype->getInfo().getMember("level_offset"), 0);
    JsonDocument json(data);
    JsonValue root = json.getRoot();
    const int enemyLevel = jsonInt(root.getMember("enemy_level"), 0);
    // Weak enemies leave no bottle: at enemy level 5 with an offset of 2, a hero of level 7 still
    // gets one and a hero of level 8 does not. The sum is 64 bit so that it cannot overflow.
    if (static_cast<int64_t>(enemyLevel) + offset < RPGGame::instance().getHeroLogic().getLevel().getValue()) return;
    dropObject(prototype, ofPoint(static_cast<float>(jsonNumber(root.getMember("x"), 0)),
                                  static_cast<float>(jsonNumber(root.getMember("y"), 0)), 0));
}

void RPGEnemyLayer::dropEmptyBottle() {
    RPGObjectInfo* prototype = RPGDatabase::instance().getObject("empty_bottle");
    if (!prototype) return;
    RPGGraphObject* hero = RPGGame::instance().getHeroLogic().getGraphObject();
    ofPoint at = hero ? hero->getPosition() : ofPoint(0, 0, 0);
    at.y -= kEnemyEmptyBottleRise;
    dropObject(prototype, at);
}

void RPGEnemyLayer::clear() {
    for (RPGObject* object : objects_) {
        object->setOwner(nullptr);
        object->setRemoveLater(true);
    }
    objects_.clear();
    delay_ = randomBetween(delayMin_, delayMax_);
    bossRequested_ = false;
}

void RPGEnemyLayer::releaseObject(RPGObject* object) {
    auto it = std::find(objects_.begin(), objects_.end(), object);
    if (it == objects_.end()) return;
    // Lets the object go without marking it for removal, unlike clear(); one that is not in the
    // list is left untouched.
    objects_.erase(it);
    object->setOwner(nullptr);
}

bool RPGEnemyLayer::serialize(TiXmlElement* element) {
    if (!RPGLayer::serialize(element)) return false;
    element->SetDoubleAttribute("delay", delay_);
    const float h = world_ ? world_->getHeroPosition().x : 0.0f;
    for (RPGObject* object : objects_) {
        if (object->isRemoveLater()) continue;
        TiXmlElement enemy("enemy");
        const ofPoint at = object->getPosition();
        // The x saved is the distance from the hero: with him at 100, an object at 400 is written
        // as 300 and then put back.
        object->setPosition(ofPoint(at.x - h, at.y, at.z));
        object->serialize(&enemy);
        object->setPosition(at);
        element->InsertEndChild(enemy);
    }
    return true;
}

bool RPGEnemyLayer::deserialize(TiXmlElement* element) {
    if (!element) return false;
    delay_ = getXmlAttributeFloat(element, "delay", 0.0f);
    // NaN or plus infinity would never count down to 0, so such a delay reads as 0 and the next
    // forward step can spawn.
    if (!std::isfinite(delay_)) delay_ = 0.0f;
    RPGDatabase& database = RPGDatabase::instance();
    for (TiXmlElement* child = element->FirstChildElement("enemy"); child; child = child->NextSiblingElement("enemy")) {
        RPGObjectInfo* prototype = database.getObject(getXmlAttribute(child, "id", std::string()));
        if (!prototype) continue;
        ofPoint pos = getXmlTextPoint(child->FirstChildElement("pos"), ofPoint(0, 0, 0));
        RPGObject* object = createObject(prototype);
        if (!object) continue;
        // The saved y gives way to the zone's, and the next line undoes the subtraction in
        // serialize(): a saved x of 300 with the hero now at 120 gives 420.
        pos.y = spawnPosition(object).y;
        pos.x += world_ ? world_->getHeroPosition().x : 0.0f;
        object->setPosition(pos);
        const Watch alive = object->watch();
        putIntoWorld(object);
        if (!alive) continue;
        object->deserialize(child);
        // Set again because reading the object may bring back its saved, hero-relative position.
        object->setPosition(pos);
        object->setOwner(this);
    }
    return true;
}

}  // namespace rpg

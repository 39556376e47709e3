// The enemy layer: the delay counted in walking seconds, spawns and boss requests, the
// bottle drops with their chances and level offset, the empty bottle, the objects' way
// through the zone in both directions, the save with x relative to the hero, and the chests it
// brings announced.
#include "rpg/RPGEnemyLayer.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "RPGActorWorld.h"
#include "core/EventDispatcher.h"
#include "rpg/RPGEntityLogic.h"
#include "rpg/RPGGraphObject.h"
#include "rpg/RPGWorld.h"
#include "base/Random.h"

namespace {

using namespace rpg;

// Puts more prototypes and a Set section into the shared actor data base by replacing its closing
// tags. With npos as the length, whatever follows the marker goes as well; if the marker changes,
// find() returns npos and replace() throws std::out_of_range.
std::string rpgEnemyLayerDatabase(const std::string& extra, const std::string& sets) {
    std::string xml = rpgactors::kActorDatabase;
    xml.replace(xml.find("</Objects></Database>"), std::string::npos,
                extra + "</Objects><Set>" + sets + "</Set></Database>");
    return xml;
}

const char* const kRPGEnemyLayerSets =
    "<Set id='enemies' chance='1'><Object id='goblin'/></Set><Set id='bosses'><Object id='troll'/></Set>";

class RPGEnemyLayerFixture : public rpgactors::ActorWorldTest {
protected:
    // Delays of 4 to 7 s replace the built-in bounds, and the fixed seed makes the random draws
    // the same in every run.
    void SetUp() override {
        rpgactors::ActorWorldTest::SetUp();
        useDatabase("<RPGObjectInfo id='enemy_gen_cfg'><Info>{\"info\": {\"delay\": {\"min\": 4, \"max\": 7}}}</Info>"
                    "</RPGObjectInfo>",
                    kRPGEnemyLayerSets);
        qzSrand(3);
    }
    // The layer goes before the base class takes down the world it works in.
    void TearDown() override {
        layer_.reset();
        rpgactors::ActorWorldTest::TearDown();
    }
    // The order counts. The old layer goes before the data base it was built on; the file is
    // written before instance(), which reads the folder when first used after a reset; and the new
    // layer comes last, because it takes its delay bounds from the data base.
    void useDatabase(const std::string& extra, const std::string& sets) {
        layer_.reset();
        RPGDatabase::resetForTests();
        dir.write("rpg/database.xml", rpgEnemyLayerDatabase(extra, sets));
        RPGDatabase::instance().load(dir.file("rpg/database.xml"));
        TiXmlDocument document;
        // The zone runs from x 0 to 1000 at y 600. The spawn positions and the z expected in the
        // tests follow from these numbers.
        document.Parse("<RPGEnemyLayer id='enemies' zone='0 600 1000 40' z='600'/>");
        layer_.reset(new RPGEnemyLayer());
        layer_->load(document.RootElement());
    }
    // The hero in that state, walking at 40 (running at 80) in the direction.
    static void heroIn(int state, float direction = -1, bool running = false) {
        hero().setSpeeds(40, 80);
        hero().setDirection(direction);
        hero().changeState(state);
        hero().setRunning(running);
    }
    static void post(const std::string& name) { EventDispatcher::instance().post(name, nullptr); }
    // Ids in the order of the layer's list, so tests can check the order of arrival as well.
    std::vector<std::string> objectIds() const {
        std::vector<std::string> out;
        for (RPGObject* object : layer_->getObjects()) out.push_back(object->getInfo()->id);
        return out;
    }
    // Works on a copy of the list: a deleted object takes itself off the layer's list, which would
    // upset a loop running over the original.
    void deleteObjects() {
        for (RPGObject* object : std::vector<RPGObject*>(layer_->getObjects())) delete object;
    }

    std::unique_ptr<RPGEnemyLayer> layer_;
};

TEST_F(RPGEnemyLayerFixture, TheDelayBoundsComeFromTheDataBase) {
    EXPECT_FLOAT_EQ(layer_->getDelayMin(), 4);
    EXPECT_FLOAT_EQ(layer_->getDelayMax(), 7);
    // The minimum is given as text and is therefore ignored, while the maximum is a number and is
    // taken.
    useDatabase("<RPGObjectInfo id='enemy_gen_cfg'><Info>{\"info\": {\"delay\": {\"min\": \"1\", \"max\": 9.5}}}</Info>"
                "</RPGObjectInfo>",
                "");
    EXPECT_FLOAT_EQ(layer_->getDelayMin(), 10) << "a text keeps the default";
    EXPECT_FLOAT_EQ(layer_->getDelayMax(), 9.5f);
    layer_->start();
    // The default minimum of 10 now lies above the maximum of 9.5. The delay still has to fall
    // between the two, so the draw must cope with bounds in the wrong order.
    EXPECT_GE(layer_->getDelay(), 9.5f);
    EXPECT_LT(layer_->getDelay(), 10.0f);
    layer_->stop();
}

TEST_F(RPGEnemyLayerFixture, TheDelayCountsWalkingSecondsOnly) {
    layer_->start();
    layer_->setDelay(10);
    heroIn(RPGEntityLogic::kIdle);
    // A whole minute in one frame would use up the 10 s six times over if standing counted.
    layer_->update(60000);
    EXPECT_FLOAT_EQ(layer_->getDelay(), 10) << "standing: nothing counts, however long the frame";
    EXPECT_TRUE(layer_->getObjects().empty());

    hero().getLevel().setValue(1);              // the goblin's level
    heroIn(RPGEntityLogic::kMoving, -1, true);  // running: factor 2
    // Running at 80 against a walking speed of 40 counts double: 4 s take 8 off the 10 and leave
    // 2.
    for (int i = 0; i < 4; ++i) layer_->update(1000);
    EXPECT_FLOAT_EQ(layer_->getDelay(), 2);
    EXPECT_TRUE(layer_->getObjects().empty());
    // The fifth second takes the last 2, which brings the goblin and draws a new delay from 4 to
    // 7.
    layer_->update(1000);
    EXPECT_EQ(objectIds(), std::vector<std::string>{"goblin"}) << "after 5 s of running";
    EXPECT_GE(layer_->getDelay(), 4);
    EXPECT_EQ(layer_->getObjects().front()->getOwner(), layer_.get());
    // 1000 is the zone's right edge and 24 the goblin's width, so it starts outside and walks in.
    EXPECT_EQ(layer_->getObjects().front()->getPosition(), ofPoint(1024, 600, 0))
        << "just right of the zone by the body's width";
    deleteObjects();
    EXPECT_TRUE(layer_->getObjects().empty()) << "a deleted object leaves the list";
}

// Hears "e_chest_generated": its sender and its chest.
class EnemyLayerChestHeard : public EventListener {
public:
    // Listening lasts as long as the object does, so a test makes it just before the update it
    // wants to hear.
    EnemyLayerChestHeard() { EventDispatcher::instance().addListener("e_chest_generated", this); }
    ~EnemyLayerChestHeard() override { stopListening(); }
    bool onEvent(Event* event) override {
        senders.push_back(event->sender());
        // An event without an RPGObject adds a null here, so it still counts as heard.
        chests.push_back(dynamic_cast<RPGObject*>(event->object()));
        return false;
    }
    std::vector<void*> senders;
    std::vector<RPGObject*> chests;
};

// A layer whose group takes in the items brings chests as it brings enemies: a chest is
// announced as the sectors announce theirs (the chest tutorial waits for the first one to
// come to the middle of the screen); anything else is not.
TEST_F(RPGEnemyLayerFixture, AChestItBringsIsAnnouncedLikeTheSectorsChests) {
    const struct {
        const char* id;
        bool announced;
    } cases[] = {{"chest", true}, {"goblin", false}, {"tavern", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The data base holds a single set with a single member, which leaves no choice about what
        // the next spawn brings.
        useDatabase("", std::string("<Set id='road' chance='1'><Object id='") + c.id + "'/></Set>");
        hero().getLevel().setValue(1);
        layer_->start();
        // A delay of 1 s is over within the one walking frame of 2 s below.
        layer_->setDelay(1);
        heroIn(RPGEntityLogic::kMoving);
        EnemyLayerChestHeard heard;
        layer_->update(2000);
        ASSERT_EQ(objectIds(), std::vector<std::string>{c.id});
        if (c.announced) {
            ASSERT_EQ(heard.chests.size(), 1u);
            // The event must carry the very object that is in the layer's list, with the layer as
            // its sender.
            EXPECT_EQ(heard.chests.front(), layer_->getObjects().front());
            EXPECT_EQ(heard.senders.front(), static_cast<void*>(layer_.get()));
        } else {
            EXPECT_TRUE(heard.chests.empty());
        }
        layer_->stop();
        deleteObjects();
    }
}

TEST_F(RPGEnemyLayerFixture, ABossAskedForComesWithTheFirstMovingFrame) {
    layer_->start();
    // 50 s are far more than the few frames below, so whatever appears comes from the request and
    // not from the delay.
    layer_->setDelay(50);
    heroIn(RPGEntityLogic::kIdle);
    post("e_need_generate_boss");
    // A frame in which the hero stands neither serves the request nor loses it; it waits for the
    // first moving frame.
    layer_->update(16);
    EXPECT_TRUE(layer_->getObjects().empty());
    // The troll needs level 3; at a level without a matching boss the request is served
    // differently, as shown further down.
    hero().getLevel().setValue(3);
    heroIn(RPGEntityLogic::kMoving);
    layer_->update(16);
    EXPECT_EQ(objectIds(), std::vector<std::string>{"troll"});
    EXPECT_GE(layer_->getDelay(), 4) << "a new delay";
    EXPECT_LT(layer_->getDelay(), 7);
    EXPECT_FALSE(layer_->isBossRequested());

    // The request is still met at once, although the new delay of at least 4 s has hardly begun.
    hero().getLevel().setValue(1);  // no boss at this level: a regular enemy instead
    post("e_need_generate_boss");
    layer_->update(16);
    EXPECT_EQ(objectIds(), (std::vector<std::string>{"troll", "goblin"}));
    deleteObjects();
}

TEST_F(RPGEnemyLayerFixture, BottlesDropByChanceAndLevel) {
    struct Case {
        // With chances of 30 and 20, health takes r from 0 to 30 and power from 81 up, since 100 -
        // 20 = 80; from 31 to 80 nothing drops. Chances of 60 and 60 add up to more than 100, and
        // the outcome is that of 50 and 50: health up to 50, power from 51.
        int health, power;
        std::vector<int> healthRange, powerRange;  // first and last r giving the bottle
    };
    for (const Case& c : std::vector<Case>{{30, 20, {0, 30}, {81, 99}}, {60, 60, {0, 50}, {51, 99}}}) {
        useDatabase("<RPGObjectInfo id='health' class='RPGItemGameBottle'><Info>{\"info\": {\"chance\": " +
                        std::to_string(c.health) + "}}</Info></RPGObjectInfo>"
                        "<RPGObjectInfo id='power' class='RPGItemGameBottle'><Info>{\"info\": {\"chance\": " +
                        std::to_string(c.power) + "}}</Info></RPGObjectInfo>",
                    "");
        // r = trunc(rand / 32768 x 100): find a seed per r by scanning the generator
        for (int r = 0; r < 100; ++r) {
            // Looks for a seed whose first draw gives r. This holds as long as chooseBottle() uses
            // its first random number in the same formula; a draw put in before it would make the
            // ranges fail.
            unsigned seed = 1;
            for (;; ++seed) {
                qzSrand(seed);
                if (static_cast<int>(static_cast<float>(qzRand()) / 32768.0f * 100.0f) == r) break;
            }
            // The search has used up the first number, so the generator is set back to hand the
            // same one to chooseBottle().
            qzSrand(seed);
            RPGObjectInfo* chosen = layer_->chooseBottle();
            const char* want = r >= c.healthRange[0] && r <= c.healthRange[1]  ? "health"
                               : r >= c.powerRange[0] && r <= c.powerRange[1] ? "power"
                                                                                : "";
            EXPECT_EQ(chosen ? chosen->id : std::string(), want) << c.health << "/" << c.power << " r " << r;
        }
    }
}

TEST_F(RPGEnemyLayerFixture, ADyingEnemyDropsOnlyWithinTheLevelOffsetAndWhileLive) {
    // A chance of 100 for health and 0 for power takes the luck out, so the level and the live
    // state alone decide.
    useDatabase("<RPGObjectInfo id='health' class='RPGItemGameBottle' group='4' collision='1'><Body>0, 0, 20, 30</Body>"
                "<Info>{\"info\": {\"type\": \"health\", \"chance\": 100, \"level_offset\": 2}}</Info></RPGObjectInfo>"
                "<RPGObjectInfo id='power' class='RPGItemGameBottle'><Info>{\"info\": {\"chance\": 0}}</Info>"
                "</RPGObjectInfo>",
                "");
    struct Case {
        int heroLevel, live;
        std::size_t drops;
    };
    layer_->start();
    const std::string dies = "{\"x\":250, \"y\":610, \"enemy_level\":3}";
    // The enemy has level 3 and the offset is 2. A hero of level 5 is just within it, 5 - 3 = 2,
    // and gets a bottle; at level 6 the difference is 3 and nothing drops, nor does it when live
    // is 0.
    for (const Case& c : std::vector<Case>{{6, 1, 0}, {5, 1, 1}, {5, 0, 0}}) {
        hero().getLevel().setValue(c.heroLevel);
        game().live = c.live;
        EventDispatcher::instance().post("e_rpg_enemy_dies", nullptr, &dies);
        EXPECT_EQ(layer_->getObjects().size(), c.drops) << c.heroLevel << " live " << c.live;
        // The bottle lies where the enemy died, at y 610, not at the zone's 600.
        if (c.drops == 1) EXPECT_EQ(layer_->getObjects().front()->getPosition(), ofPoint(250, 610, 0));
        deleteObjects();
    }
    game().live = 1;
    layer_->stop();
}

TEST_F(RPGEnemyLayerFixture, ADrunkBottleFallsFortyAboveTheHerosFeet) {
    RPGGraphObject feet;
    feet.setPosition(ofPoint(300, 620, 0));
    // The hero is given a pointer to a local object, so the second init() at the end takes it away
    // again before "feet" goes out of scope.
    hero().init(prototype("hero"), &feet);
    layer_->start();
    post("e_use_bottle_health");
    ASSERT_EQ(objectIds(), std::vector<std::string>{"empty_bottle"});
    // 620 - 40 = 580, as y grows downwards.
    EXPECT_EQ(layer_->getObjects().front()->getPosition(), ofPoint(300, 580, 0));
    deleteObjects();
    hero().init(prototype("hero"), nullptr);
}

TEST_F(RPGEnemyLayerFixture, ObjectsCrossTheZoneAndLeaveItBehind) {
    struct Case {
        float direction;
        float spawnX;      // the first spawn's x (goblin body 24 wide)
        float leftFrom;    // an object placed here has left the zone after the frame
    };
    hero().getLevel().setValue(1);
    // Walking left, the goblin enters at 1000 + 24 = 1024 and is out at -40; walking right, it
    // enters at 0 - 24 = -24 and is out at 1040. The exit positions lie beyond the 24 of margin on
    // the far side.
    for (const Case& c : std::vector<Case>{{-1, 1024, -40}, {1, -24, 1040}}) {
        layer_->clear();
        layer_->start();
        // Leftwards the frame of 10 ms uses up exactly 0.01 s. Rightwards the delay is below zero
        // from the outset, so the spawn is due at once.
        layer_->setDelay(c.direction < 0 ? 0.01f : -0.01f);
        heroIn(RPGEntityLogic::kMoving, c.direction);
        layer_->update(10);  // spawns
        ASSERT_EQ(layer_->getObjects().size(), 1u) << c.direction;
        RPGObject* spawned = layer_->getObjects().front();
        EXPECT_FLOAT_EQ(spawned->getPosition().x, c.spawnX);
        const float before = spawned->getPosition().x;
        layer_->setDelay(100);  // no further spawn
        layer_->update(1000);
        // One second at the walking speed of 40 shifts the object by 40, to the side given by the
        // sign of the direction.
        EXPECT_FLOAT_EQ(spawned->getPosition().x - before, c.direction * 40) << "moves with the hero's speed";
        spawned->setPosition(ofPoint(c.leftFrom, 600, 0));
        // Taken before the update that drops the object, so that the check below can tell whether
        // it is still alive before it is touched.
        const Watch alive = spawned->watch();
        layer_->update(10);
        EXPECT_TRUE(layer_->getObjects().empty()) << c.direction;
        ASSERT_TRUE(alive);
        EXPECT_TRUE(spawned->isRemoveLater());
        EXPECT_EQ(spawned->getOwner(), nullptr) << "no call back into the layer once it is out";
        // The layer marks the object for removal and lets go of it without deleting it. There is
        // no world here to do so, so the test has to.
        delete spawned;
        layer_->stop();
    }
}

TEST_F(RPGEnemyLayerFixture, SavedEnemiesComeBackAtTheZonesHeightAndTheirPlaceBesideTheHero) {
    TiXmlDocument document;
    // The saved y of 17 differs from the zone's on purpose, and the unknown id stands between two
    // good ones to show that reading goes on after it.
    document.Parse("<layer id='enemies' delay='3.5'><enemy id='goblin' objID='9'><pos>120, 17</pos></enemy>"
                   "<enemy id='unknown'><pos>1, 1</pos></enemy><enemy id='troll' objID='10'><pos>-40, 600</pos></enemy></layer>");
    ASSERT_TRUE(layer_->deserialize(document.RootElement()));
    EXPECT_FLOAT_EQ(layer_->getDelay(), 3.5f);
    ASSERT_EQ(objectIds(), (std::vector<std::string>{"goblin", "troll"})) << "the unknown one skipped";
    EXPECT_EQ(layer_->getObjects()[0]->getPosition(), ofPoint(120, 600, 0)) << "the zone's y, x beside the hero (0)";
    EXPECT_EQ(layer_->getObjects()[0]->getObjID(), 9);
    EXPECT_EQ(layer_->getObjects()[1]->getOwner(), layer_.get());

    // The troll stays in the layer's list but is marked, so just the goblin may be written.
    layer_->getObjects()[1]->setRemoveLater(true);
    TiXmlElement saved("layer");
    layer_->serialize(&saved);
    EXPECT_STREQ(saved.Attribute("id"), "enemies");
    EXPECT_FLOAT_EQ(static_cast<float>(std::atof(saved.Attribute("delay"))), 3.5f);
    int enemies = 0;
    for (TiXmlElement* e = saved.FirstChildElement("enemy"); e; e = e->NextSiblingElement("enemy")) ++enemies;
    EXPECT_EQ(enemies, 1) << "objects marked for removal are not saved";
    deleteObjects();
}

TEST_F(RPGEnemyLayerFixture, ClearAndDestructionLetGoOfTheObjects) {
    layer_->start();
    post("e_need_generate_boss");
    hero().getLevel().setValue(3);
    heroIn(RPGEntityLogic::kMoving);
    layer_->update(16);
    ASSERT_EQ(layer_->getObjects().size(), 1u);
    // Ownership is taken before clear(), which empties the list without deleting; otherwise the
    // boss would leak.
    std::unique_ptr<RPGObject> boss(layer_->getObjects().front());
    layer_->clear();
    EXPECT_TRUE(layer_->getObjects().empty());
    EXPECT_EQ(boss->getOwner(), nullptr);
    EXPECT_TRUE(boss->isRemoveLater());
    EXPECT_FALSE(layer_->isBossRequested());
    layer_->stop();
}

TEST_F(RPGEnemyLayerFixture, AnObjectOutOfTheZoneOutlivesItsLayerSafely) {
    // the world deletes marked objects in its next update; a layer gone before then must not
    // be called by them (the sanitizer build sees any such call)
    std::unique_ptr<RPGWorld> world(new RPGWorld());
    // With a world set, spawned objects become its children, and their deletion is the world's
    // business rather than the test's.
    layer_->setWorld(world.get());
    hero().getLevel().setValue(1);
    layer_->start();
    layer_->setDelay(-1);
    heroIn(RPGEntityLogic::kMoving);
    layer_->update(10);
    ASSERT_EQ(layer_->getObjects().size(), 1u);
    RPGObject* goblin = layer_->getObjects().front();
    EXPECT_EQ(goblin->getParent(), world.get());
    // 600 from the layer plus 600 from the position.
    EXPECT_EQ(goblin->getZ(), 1200) << "z of the layer plus y (the prototype adds 0)";
    // Far past the left edge, so the next frame drops the goblin from the layer while it stays in
    // the world, marked for removal.
    goblin->setPosition(ofPoint(-100, 600, 0));
    layer_->setDelay(100);
    layer_->update(10);
    ASSERT_TRUE(layer_->getObjects().empty());
    layer_->stop();
    // The layer has to go first and the world after it: that leaves the goblin to be deleted when
    // its former owner no longer exists.
    layer_.reset();
    world.reset();
}

}  // namespace

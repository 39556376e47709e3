// The world screen with small fixture levels made in the test: layers in file order, level
// loads only when the level changes, the fight, dust and back-button events, the pause, the
// condition commands of a frame, and the save file: what a visit writes, what it reads, and
// the player's save that a visit without a hero must never replace; a boss fight saved in
// each state, entered once and twice.
#include "rpg/RPGWorld.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "RPGActorWorld.h"
#include "app/Config.h"
#include "core/JEvent.h"
#include "game/GameRegistry.h"
#include "game/GameFlow.h"
#include "gui/ProgressBarWidget.h"
#include "gui/RectWidget.h"
#include "rpg/RPGBackgroundStatictic.h"
#include "rpg/RPGBottleControl.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGEnemy.h"
#include "rpg/RPGEnemyLayer.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGGenerateLayer.h"
#include "rpg/RPGItemBottle.h"
#include "rpg/RPGLevelControl.h"
#include "rpg/RPGObject.h"
#include "rpg/RPGPlayer.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGSaveInfo.h"
#include "rpg/RPGSector.h"
#include "rpg/RPGSoundManager.h"
#include "rpg/RpgRegistry.h"
#include "utils/Base64.h"

namespace {

using namespace rpg;

const char* const kRPGWorldForest =
    "<World width='1366' height='768'>"
    "<RPGScrollLayer name='sky' width='100' height='50' image='forest/sky.png'/>"
    "<RectWidget name='blackener' visible='0' width='10' height='10'/>"
    "<Widget name='decor'/>"
    "<Layers>"
    "<RPGGenerateLayer id='scenery' zone='0 300 1000 200'/>"
    "<RPGScrollLayer name='not_a_layer'/>"
    "<Unknown id='nothing'/>"
    "<RPGHorizontalGenerateLayer id='road' zone='0 600 1000 40'/>"
    "</Layers></World>";
const char* const kRPGWorldCave =
    "<World><Widget name='rock'/><Layers><RPGGenerateLayer id='cave' zone='0 300 500 100'/></Layers></World>";

class RPGWorldFixture : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        setUpWorld(nullptr);
        registerConditionClasses();
        registerRpgClasses();
        app.setResourceRoot(dir.path());
        app.setAspectFolder("test");
        // the level stays the forest unless a test switches it
        app.getConfig()->setUInt("time_level_change_delay", 10800);
        app.getConfig()->setUInt("time_level_change_duration", 3600);
        dir.write("rpg/database.xml",
                  "<Database><Objects><RPGObjectInfo id='dustshake'><Info>{\"info\": {\"timeout\": 0, \"xmin\": 5, "
                  "\"xmax\": 9, \"ymin\": 5, \"ymax\": 9}}</Info></RPGObjectInfo></Objects></Database>");
        RPGDatabase::instance().load(dir.file("rpg/database.xml"));
        writeConditions("");
        writeLevels(kRPGWorldForest, kRPGWorldCave);
        RPGWorld::resetProcessValuesForTests();
        RPGObject::resetIdsForTests();
    }
    void TearDown() override {
        world_.reset();
        GameFlow::setInstance(nullptr);
        flow_.reset();
        RPGSoundManager::resetForTests();
        RPGGame::resetForTests();
        RPGDatabase::resetForTests();
        gametest::GameWorldTest::TearDown();
    }
    void writeConditions(const std::string& body) {
        dir.write("rpg/conditions.xml", "<Conditions>" + body + "</Conditions>");
    }
    void writeLevels(const std::string& forest, const std::string& cave) {
        dir.write("aspect/test/rpg/lvl_forest_01.xml", forest);
        dir.write("aspect/test/rpg/lvl_cave_01.xml", cave);
    }
    void enter() {
        world_->prepare();
        world_->activate();
    }
    void leave() { world_->deactivate(); }
    void frame(double ms = 16) { world_->update(ms); }
    std::vector<std::string> layerIds() const {
        std::vector<std::string> ids;
        for (RPGLayer* layer : world_->getLayers()) ids.push_back(layer->getId());
        return ids;
    }
    // The save file as the device keeps it (Base64) and as it reads it.
    void writeSave(const std::string& xml) { gametest::writeFile(RPGSaveInfo::path(), base64Encode(xml)); }
    std::string readSave() {
        std::string text;
        device.readFile(RPGSaveInfo::path(), text);
        return text;
    }
    std::string rawSave() {
        std::ifstream in(RPGSaveInfo::path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The names of the saved root's children, in order.
    std::vector<std::string> savedRootChildren() {
        TiXmlDocument document;
        document.Parse(readSave().c_str());
        std::vector<std::string> names;
        if (!document.RootElement()) return names;
        for (TiXmlElement* child = document.RootElement()->FirstChildElement(); child; child = child->NextSiblingElement())
            names.push_back(child->ValueStr());
        return names;
    }
    static void post(const std::string& name, const std::string& json) {
        JEvent event(name, nullptr, json);
        EventDispatcher::instance().dispatch(&event);
    }

    std::unique_ptr<RPGWorld> world_{new RPGWorld()};
    std::unique_ptr<GameFlow> flow_;
};

// Levels with the hero: the class is registered for these tests only.
class RPGWorldHeroFixture : public RPGWorldFixture {
protected:
    void SetUp() override {
        RPGWorldFixture::SetUp();
        im::FactoryObject::registerCreator("RPGPlayer") = &im::createInstance<RPGPlayer>;
        writeLevels(std::string(kRPGWorldForest).replace(std::string(kRPGWorldForest).find("<Layers>"), 0,
                                                         "<RPGPlayer name='hero' x='300' y='600'/>"),
                    kRPGWorldCave);
    }
    void TearDown() override {
        RPGWorldFixture::TearDown();
        im::FactoryObject::registerCreator("RPGPlayer") = nullptr;
    }
};

TEST_F(RPGWorldFixture, TheLevelLoadsInFileOrderOnlyWhenItChanges) {
    gametest::EventCounter events({"e_change_level", "e_world_loaded"});
    enter();
    EXPECT_EQ(layerIds(), (std::vector<std::string>{"scenery", "road"})) << "non-layers skipped";
    EXPECT_NE(dynamic_cast<RPGHorizontalGenerateLayer*>(world_->findLayer("road")), nullptr);
    EXPECT_EQ(world_->findLayer("nothing"), nullptr);
    EXPECT_EQ(world_->getSaveInfo().lvl, RPGLevelControl::kForest);
    Widget* decor = world_->findChild("decor", false);
    ASSERT_NE(decor, nullptr);
    EXPECT_EQ(events.counts["e_change_level"], 1);
    EXPECT_EQ(events.counts["e_world_loaded"], 1);
    EXPECT_FALSE(RPGGame::instance().paused);
    EXPECT_EQ(world_->getHero(), nullptr);
    leave();
    EXPECT_TRUE(RPGGame::instance().paused);
    EXPECT_FALSE(RPGWorld::worldNotLeft);

    enter();
    EXPECT_EQ(world_->findChild("decor", false), decor) << "the same level is not loaded again";
    EXPECT_EQ(events.counts["e_change_level"], 1);
    leave();

    RPGGame::instance().getLevelControl().nextLevel();
    enter();
    EXPECT_EQ(events.counts["e_change_level"], 2);
    EXPECT_EQ(world_->findChild("decor", false), nullptr) << "the world was emptied";
    EXPECT_NE(world_->findChild("rock", false), nullptr);
    EXPECT_EQ(layerIds(), std::vector<std::string>{"cave"});
    EXPECT_EQ(world_->getSaveInfo().lvl, RPGLevelControl::kCave);
    leave();
}

TEST_F(RPGWorldFixture, FightDustAndBackButtonEvents) {
    enter();
    world_->setPosition(10, 20);
    post("e_dust_set", R"({"state": "show"})");
    frame();
    const ofPoint shaken = world_->getPosition();
    EXPECT_GE(shaken.x, 15.0f);
    EXPECT_LE(shaken.x, 19.0f);
    post("e_dust_set", R"({"state": "still"})");
    EXPECT_TRUE(world_->getShaker().isActive());
    post("e_dust_set", R"({"state": "hide"})");
    EXPECT_EQ(world_->getPosition(), ofPoint(10, 20, 0)) << "back where it stood";

    auto* blackener = dynamic_cast<RectWidget*>(world_->findChild("blackener", true));
    ASSERT_NE(blackener, nullptr);
    EventDispatcher::instance().post("e_rpg_boss_fight_starts", nullptr, int64_t{1});
    EXPECT_TRUE(blackener->isVisible());
    EventDispatcher::instance().post("e_rpg_boss_fight_starts", nullptr, int64_t{0});
    EXPECT_FALSE(blackener->isVisible());

    EXPECT_TRUE(RPGWorld::firstEntry);
    EventDispatcher::instance().post("e_back_button_press", nullptr);
    EXPECT_FALSE(RPGWorld::firstEntry);
    leave();

    // a level without "blackener" is left alone
    RPGGame::instance().getLevelControl().nextLevel();
    enter();
    EventDispatcher::instance().post("e_rpg_boss_fight_starts", nullptr, int64_t{1});
    EXPECT_EQ(world_->findChild("blackener", true), nullptr);
    leave();
    // left: the world hears nothing
    world_->setPosition(1, 2);
    post("e_dust_set", R"({"state": "show"})");
    frame();
    EXPECT_EQ(world_->getPosition(), ofPoint(1, 2, 0));
}

TEST_F(RPGWorldFixture, WhilePausedOnlyTheClockTheWidgetsAndTheCommandsGoOn) {
    writeConditions("<Condition class='initial' id='a'><Action cmd='enable_daily_bonus'/>"
                    "<Action cmd='enable_daily_bonus'/></Condition>"
                    "<Condition class='initial' id='b' cmd='show_layout' param='Elsewhere'/>");
    flow_.reset(new GameFlow);
    GameFlow::setInstance(flow_.get());
    enter();
    RPGPlayerLogic& hero = RPGGame::instance().getHeroLogic();
    hero.setSpeeds(40, 80);
    hero.changeState(RPGEntityLogic::kMoving);
    auto* scenery = dynamic_cast<RPGGenerateLayer*>(world_->findLayer("scenery"));
    ASSERT_NE(scenery, nullptr);
    world_->setPosition(10, 20);
    post("e_dust_set", R"({"state": "show"})");

    RPGGame::instance().paused = true;
    frame(500);
    EXPECT_FLOAT_EQ(RPGWorld::rpgClock, 0.5f);
    EXPECT_EQ(scenery->getSectors().front()->getRect(), ofRectangle(0, 300, 1000, 200)) << "layers stand still";
    EXPECT_EQ(world_->getPosition(), ofPoint(10, 20, 0)) << "no shake";
    // every command that completes at once ran in this frame; the one that does not was handed over
    const LogicCondition& first = *RPGGame::instance().getConditions().at("a");
    EXPECT_TRUE(first.commands[0].completed && first.commands[1].completed);
    EXPECT_TRUE(app.getConfig()->getBool("social_net_db_enabled"));
    Command* waiting = &RPGGame::instance().getConditions().at("b")->commands[0];
    EXPECT_EQ(flow_->getPendingCommand(), waiting);
    for (int i = 0; i < 2; ++i) {
        flow_->setPendingLayout("", "", nullptr);
        frame(500);
        EXPECT_EQ(flow_->getPendingCommand(), waiting) << "handed over again in frame " << i + 2;
    }
    RPGGame::instance().live = 0;
    flow_->setPendingLayout("", "", nullptr);
    frame(500);
    EXPECT_EQ(flow_->getPendingCommand(), nullptr) << "no commands while not live";
    RPGGame::instance().live = 1;

    RPGGame::instance().paused = false;
    frame(25);
    EXPECT_EQ(scenery->getSectors().front()->getRect(), ofRectangle(-1, 300, 1000, 200));
    EXPECT_NE(world_->getPosition(), ofPoint(10, 20, 0)) << "shaking";
    EXPECT_FLOAT_EQ(RPGWorld::rpgClock, 2.025f);
    leave();
}

TEST_F(RPGWorldFixture, AVisitWithoutAHeroSavesAFreshFolderButNeverReplacesASave) {
    RPGGame::instance().getHeroLogic().getLevel().setValue(3);
    enter();
    leave();
    EXPECT_EQ(savedRootChildren(), (std::vector<std::string>{"seed", "game", "layers"})) << readSave();
    EXPECT_NE(readSave().find("lvl=\"/rpg/lvl_forest_01.xml\""), std::string::npos);
    EXPECT_EQ(app.getConfig()->getUInt("rpg_hero_level"), 3u);
    EXPECT_EQ(app.getConfig()->getUInt("rpg_hero_quests"), 0u);

    // the player's save from elsewhere: the next hero-less visit reads nothing and writes nothing
    const std::string players = "<root version=\"1.0\" lvl=\"/rpg/lvl_forest_01.xml\"><seed>5</seed>"
                                "<game><items><item val=\"9\" type=\"1\"/></items></game><hero id=\"hero\"/></root>";
    writeSave(players);
    const std::string before = rawSave();
    enter();
    EventDispatcher::instance().post("event_application_close", nullptr);
    leave();
    EXPECT_EQ(rawSave(), before);
    EXPECT_DOUBLE_EQ(RPGGame::instance().getBottle(1)->getValue(), 1.0) << "nothing read";
}

// The bar over the hero heeds only "e_hero_change_halth"; on its page it is prepared after the
// world, so it misses what the world's entry did to the hero (a replayed time away). The
// world's activation tells it the hero's health.
TEST_F(RPGWorldHeroFixture, ABarBoundToTheHerosHealthShowsItOnceTheWorldIsActivated) {
    dir.write("rpg/database.xml",
              "<Database><Objects><RPGObjectInfo id='hero' class='RPGPlayer'>"
              "<Info>{\"info\": {\"health\": {\"val\": 30, \"max\": 60}}}</Info></RPGObjectInfo></Objects></Database>");
    RPGDatabase::instance().load(dir.file("rpg/database.xml"));
    TiXmlDocument document;
    document.Parse("<ProgressBarWidget width='80' height='10' event='e_hero_change_halth'/>");
    ProgressBarWidget bar;
    bar.loadXml("", document.RootElement());
    world_->prepare();
    bar.prepare();
    bar.setValue(0.2);  // what it showed when its page was left
    world_->activate();
    EXPECT_DOUBLE_EQ(bar.getValue(), 0.5);
    leave();
    bar.deactivate();
}

TEST_F(RPGWorldHeroFixture, TheSaveComesBackInAnyOrderAndSkipsUnknownLayers) {
    gametest::EventCounter events({"e_rpg_deserialize"});
    writeSave("<root version='1.0' lvl='/rpg/lvl_forest_01.xml'><seed>42</seed>"
              "<layers><layer id='nope'><sector><zone>1, 2, 3, 4</zone></sector></layer>"
              "<layer id='road'><sector><zone>5000, 600, 1000, 40</zone></sector></layer></layers>"
              "<game><items><item val='7' type='1'/></items></game><hero id='' objID='3'><pos>-20, 600</pos></hero></root>");
    enter();
    ASSERT_NE(world_->getHero(), nullptr);
    EXPECT_EQ(events.counts["e_rpg_deserialize"], 1);
    EXPECT_EQ(RPGObject::lastObjID(), 42);
    EXPECT_TRUE(RPGObject::assignObjIDs());
    EXPECT_DOUBLE_EQ(RPGGame::instance().getBottle(1)->getValue(), 7.0);
    EXPECT_EQ(world_->getHeroPosition(), ofPoint(300, 600, 0)) << "the hero keeps the level's place";
    auto* road = dynamic_cast<RPGGenerateLayer*>(world_->findLayer("road"));
    auto* scenery = dynamic_cast<RPGGenerateLayer*>(world_->findLayer("scenery"));
    ASSERT_EQ(road->getSectors().size(), 1u);
    EXPECT_EQ(road->getSectors().front()->getRect(), ofRectangle(5000, 600, 1000, 40));
    EXPECT_TRUE(scenery->getSectors().empty()) << "no saved layer of its id";
    leave();
    EXPECT_EQ(savedRootChildren(), (std::vector<std::string>{"seed", "game", "layers", "hero"}));

    // a file with nothing but its attributes: the counter starts again at 0
    writeSave("<root version='1.0' lvl='/rpg/lvl_cave_01.xml'/>");
    enter();
    EXPECT_EQ(RPGObject::lastObjID(), 0);
    ASSERT_TRUE(world_->getSaveInfo().load());
    EXPECT_EQ(world_->getSaveInfo().lvl, RPGLevelControl::kCave);
    leave();
}

TEST_F(RPGWorldHeroFixture, AnUnreadableSaveIsKeptAsideAndThePlayGoesOnFromDefaults) {
    gametest::writeFile(RPGSaveInfo::path(), "this is no save");
    enter();
    EXPECT_DOUBLE_EQ(RPGGame::instance().getBottle(1)->getValue(), 1.0);
    leave();
    EXPECT_EQ(savedRootChildren(), (std::vector<std::string>{"seed", "game", "layers", "hero"}));
    int copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name != "rpg_save.xml" && name.rfind("rpg_save.xml", 0) == 0) ++copies;
    }
    EXPECT_EQ(copies, 1) << "the bad file kept aside";
}

TEST_F(RPGWorldFixture, DestroyingTheWorldLeavesNoObjectWithADeletedGenerator) {
    enter();
    auto* object = new RPGObject();
    object->setOwned(true);
    world_->addChild(object, 0, true);
    object->setOwner(world_->findLayer("scenery"));
    auto* marked = new RPGObject();
    marked->setOwned(true);
    marked->setRemoveLater(true);
    world_->addChild(marked, 0, true);
    marked->setOwner(world_->findLayer("road"));
    world_.reset();  // under the sanitizers: no call into a freed layer
    SUCCEED();
}

}  // namespace

namespace {

// What the shop and the inventory screen change and write into "game" alone (spent skill
// points, experience) is what the world reads on its next entry: the hero's values are kept
// in one place of the file, never also under "hero", where an older copy would win.
TEST_F(RPGWorldHeroFixture, TheHerosValuesWrittenByTheInventoryAreTheOnesTheWorldReads) {
    RPGPlayerLogic& hero = RPGGame::instance().getHeroLogic();
    hero.getSkillPoints().setValue(6);
    hero.getExperience().setValue(150);
    enter();
    leave();
    TiXmlDocument saved;
    saved.Parse(readSave().c_str());
    ASSERT_NE(saved.RootElement(), nullptr);
    EXPECT_EQ(saved.RootElement()->FirstChildElement("hero")->FirstChildElement("logic"), nullptr)
        << "the hero's logic is written once, in \"game\"";

    // the inventory screen: it reads the file, spends a point, writes "game"
    ASSERT_TRUE(RPGGame::instance().loadFromFile());
    hero.getSkillPoints().sub(1);
    ASSERT_TRUE(RPGGame::instance().saveToFile());
    hero.getSkillPoints().setValue(0);  // whatever is in memory, the file tells
    enter();
    EXPECT_EQ(hero.getSkillPoints().getValue(), 5);
    leave();

    // a file of an older version still holding a copy under "hero": the one in "game" counts
    std::string text = readSave();
    const std::size_t hero_at = text.find("<hero");
    const std::size_t close = text.find('>', hero_at);
    ASSERT_NE(close, std::string::npos);
    text.insert(close + 1, "<logic><skillPoint val=\"9\"/><experience val=\"3\"/></logic>");
    writeSave(text);
    enter();
    EXPECT_EQ(hero.getSkillPoints().getValue(), 5);
    EXPECT_EQ(hero.getExperience().getValue(), 150);
    leave();
}

}  // namespace

namespace {

int rpgWorldsBelow(const Widget& widget) {
    int count = 0;
    for (Widget* child : widget.children()) count += (dynamic_cast<RPGWorld*>(child) ? 1 : 0) + rpgWorldsBelow(*child);
    return count;
}

// A level file (or a page) naming a world inside the world: the inner one would load the level
// into itself, which names a world again, until the stack ends. It is dropped when read.
TEST_F(RPGWorldFixture, AWorldNeverLoadsInsideAWorld) {
    writeLevels("<World><Layrs><RPGWorld/></Layrs><Widget name='deep'><Widget><RPGWorld name='inner'/></Widget></Widget>"
                "<Layers><RPGGenerateLayer id='scenery' zone='0 300 1000 200'/></Layers></World>",
                kRPGWorldCave);
    enter();
    EXPECT_EQ(rpgWorldsBelow(*world_), 0);
    EXPECT_NE(world_->findChild("deep", false), nullptr) << "the rest of the level stays";
    EXPECT_EQ(layerIds(), (std::vector<std::string>{"scenery"}));
    frame();
    leave();
}

}  // namespace

namespace {

int64_t g_rpgWorldNow = 0;
int64_t rpgWorldNow() { return g_rpgWorldNow; }

class RPGWorldSavingFixture : public RPGWorldHeroFixture {
protected:
    void SetUp() override {
        RPGWorldHeroFixture::SetUp();
        g_rpgWorldNow = 2000000;
        app.setSecondsClock(&rpgWorldNow);
    }
    void TearDown() override {
        app.setSecondsClock(nullptr);
        RPGWorldHeroFixture::TearDown();
    }
    bool saved() const { return std::filesystem::exists(RPGSaveInfo::path()); }
    // A hero who walks and a run of the time away that walks him a minute a step.
    void useWalkingHero() {
        dir.write("rpg/database.xml",
                  "<Database><Objects><RPGObjectInfo id='hero'><Info>{\"info\": {\"speed\": {\"move\": 10, \"run\": 20}, "
                  "\"health\": {\"val\": 50, \"max\": 50}, \"power\": {\"val\": 30, \"max\": 30}}}</Info></RPGObjectInfo>"
                  "</Objects></Database>");
        RPGDatabase::instance().load(dir.file("rpg/database.xml"));
        app.getConfig()->setUInt("social_net_meeting_gen_min_delay", 10);
        app.getConfig()->setUInt("social_net_meeting_gen_max_delay", 7200);
    }
    void dropSave() { std::filesystem::remove(RPGSaveInfo::path()); }
};

// The moments that matter are kept at the end of the frame that had them, and a minute of
// play at the latest; the replay of the time away asks for nothing (it is written once, at its
// end); on the other screens a moment rewrites the main object's part of the file at once.
TEST_F(RPGWorldSavingFixture, MomentsThatMatterAndEachMinuteOfPlayAreWritten) {
    RPGGame& game = RPGGame::instance();
    enter();
    dropSave();
    game.requestSave();
    EXPECT_FALSE(saved()) << "not in the middle of the work that asked";
    frame();
    ASSERT_TRUE(saved());
    EXPECT_EQ(world_->getSaveInfo().time, 2000000) << "stamped with the time it is current to";
    EXPECT_EQ(savedRootChildren(), (std::vector<std::string>{"seed", "game", "layers", "hero"}));

    dropSave();
    frame(RPGWorld::kAutoSaveMs - 1000);
    EXPECT_FALSE(saved());
    frame(1000);
    EXPECT_TRUE(saved()) << "a minute of play";

    dropSave();
    game.live = 0;
    game.requestSave();
    game.live = 1;
    frame();
    EXPECT_FALSE(saved()) << "nothing asked while the time away is replayed";
    leave();
    ASSERT_TRUE(saved());

    // the shop or the inventory screen: "game" at once, the world's stamp kept
    g_rpgWorldNow += 500;
    game.getBottle(1)->setValue(6);
    game.requestSave();
    EXPECT_NE(readSave().find("<item val=\"6\" type=\"1\""), std::string::npos) << readSave();
    EXPECT_NE(readSave().find("time=\"2000000\""), std::string::npos) << readSave();
}

// A bottle bought with a click on the world's page is in the file before the world's next
// frame: a program killed right after the click keeps it.
TEST_F(RPGWorldSavingFixture, ABottleBoughtInTheWorldIsWrittenBeforeTheNextFrame) {
    registerCommodityClasses();
    registry.loadText("<Commodities><Commodity name='gold'/></Commodities>", "test");
    dir.write("rpg/database.xml",
              "<Database><Objects><RPGObjectInfo id='health' class='RPGItemGameBottle'><Info>{\"info\": "
              "{\"type\": \"health\", \"price\": 8}}</Info></RPGObjectInfo></Objects></Database>");
    RPGDatabase::instance().load(dir.file("rpg/database.xml"));
    RPGGame& game = RPGGame::instance();
    enter();
    dropSave();
    game.purse.add(20);
    RPGBottleControl control;
    TiXmlDocument document;
    document.Parse("<RPGBottleControl bottle='2'/>");
    control.loadXml("", document.RootElement());
    control.buttonClicked(nullptr);
    ASSERT_DOUBLE_EQ(game.getBottle(2)->getValue(), 1);
    ASSERT_TRUE(saved()) << "no frame has passed";
    EXPECT_NE(readSave().find("<item val=\"1\" type=\"2\""), std::string::npos) << readSave();
    EXPECT_EQ(savedRootChildren(), (std::vector<std::string>{"seed", "game", "layers", "hero"})) << "the world's save";
    leave();
}

// An hour away is replayed and written at once; the hero walks on a minute, the program is
// killed (no session end is written), and the next start 100 s later replays those 100 s,
// not the hour again.
TEST_F(RPGWorldSavingFixture, TimeAlreadyReplayedIsNeverReplayedAgainAfterAKill) {
    useWalkingHero();
    Config& config = *app.getConfig();
    RPGPlayerLogic& hero = RPGGame::instance().getHeroLogic();
    // the last use ended with the hero walking
    RPGWorld::firstEntry = false;
    enter();
    hero.changeState(RPGEntityLogic::kMoving);
    leave();
    config.setUInt("social_net_session_end", 2000000);

    // a new run of the program at `now`, after the last one was killed
    auto startAt = [&](int64_t now) {
        world_.reset(new RPGWorld());
        RPGWorld::resetProcessValuesForTests();
        g_rpgWorldNow = now;
        config.setUInt("social_net_session_begin", static_cast<uint32_t>(now));
        enter();
        return RPGGame::instance().getBackgroundStatistic().metres;
    };
    const int32_t hour = startAt(2003600);
    ASSERT_GT(hour, 0);
    EXPECT_EQ(world_->getSaveInfo().time, 2003600) << "written when the replay ended";
    hero.changeState(RPGEntityLogic::kMoving);
    frame(RPGWorld::kAutoSaveMs);  // a minute's save, then kill -9
    // the hour's summary was never closed: it comes again, with what the new replay added
    const int32_t again = startAt(2003700) - hour;
    EXPECT_GT(again, 0);
    EXPECT_LT(again * 10, hour) << "only the 100 s since";
    leave();
}

}  // namespace

namespace {

// The replay of the time away drops what the layers made; its summary then keeps the game
// paused, when no layer would make anything: the scenery comes back at once instead of leaving
// an empty world under the summary.
TEST_F(RPGWorldSavingFixture, TheWorldUnderTheSummaryOfTheTimeAwayIsNotEmpty) {
    useWalkingHero();
    RPGWorld::firstEntry = false;
    enter();
    auto* scenery = dynamic_cast<RPGGenerateLayer*>(world_->findLayer("scenery"));
    ASSERT_NE(scenery, nullptr);
    EXPECT_FALSE(scenery->getSectors().empty());
    RPGGame::instance().getHeroLogic().changeState(RPGEntityLogic::kMoving);
    leave();
    app.getConfig()->setUInt("social_net_session_end", 2000000);
    app.getConfig()->setUInt("social_net_session_begin", 2003600);
    RPGWorld::resetProcessValuesForTests();
    enter();
    ASSERT_GT(RPGGame::instance().getBackgroundStatistic().metres, 0) << "the time away was replayed";
    EXPECT_EQ(RPGGame::instance().getHeroLogic().getState(), RPGEntityLogic::kIdle);
    EXPECT_FALSE(scenery->getSectors().empty());
    EXPECT_FALSE(dynamic_cast<RPGGenerateLayer*>(world_->findLayer("road"))->getSectors().empty());
    leave();
}

}  // namespace

namespace {

// The actors' data base (hero, goblin, troll the boss) and a level with the hero and an enemy
// layer; the save puts the troll (id 394) and a goblin (id 395) in that layer.
class RPGWorldBossFixture : public RPGWorldHeroFixture {
protected:
    static constexpr int kBossId = 394;
    static constexpr int kGoblinId = 395;
    void SetUp() override {
        RPGWorldHeroFixture::SetUp();
        dir.write("rpg/database.xml", rpgactors::kActorDatabase);
        RPGDatabase::instance().load(dir.file("rpg/database.xml"));
        std::string forest = kRPGWorldForest;
        forest.replace(forest.find("<Layers>"), 0, "<RPGPlayer name='hero' x='300' y='600'/>");
        forest.replace(forest.find("</Layers>"), 0, "<RPGEnemyLayer id='enemies' zone='0 600 1000 40' z='600'/>");
        writeLevels(forest, kRPGWorldCave);
    }
    static std::string logic(int state, double health, int target) {
        std::string text = "<logic state='" + std::to_string(state) + "'>";
        if (health >= 0)
            text += "<parameter id='1'><val>" + std::to_string(health) +
                    "</val><max>50</max><modMax>50</modMax></parameter>";
        return text + "<target>" + std::to_string(target) + "</target></logic>";
    }
    // A save of the forest with the hero (id 3) in `heroState` aiming at `heroTarget`, and the
    // troll in `bossState` aiming at `bossTarget`; a health below 0 keeps the prototype's.
    void writeFightSave(int heroState, double heroHealth, int heroTarget, int bossState, double bossHealth,
                        int bossTarget) {
        std::string hero = logic(heroState, heroHealth, heroTarget);
        hero.replace(1, 5, "heroLogic");
        hero.replace(hero.size() - 6, 5, "heroLogic");
        writeSave("<root version='1.0' lvl='/rpg/lvl_forest_01.xml'><seed>500</seed><game>" + hero +
                  "</game><hero id='' objID='3'><pos>0, 600</pos></hero><layers><layer id='enemies'>"
                  "<enemy id='troll' objID='" + std::to_string(kBossId) + "'><pos>30, 600</pos>" +
                  logic(bossState, bossHealth, bossTarget) + "</enemy><enemy id='goblin' objID='" +
                  std::to_string(kGoblinId) + "'><pos>200, 600</pos>" + logic(RPGEntityLogic::kIdle, -1, 0) +
                  "</enemy></layer></layers></root>");
    }
    // The troll of this visit: the one the enemy layer holds.
    RPGEnemyBoss* boss() const {
        auto* layer = dynamic_cast<RPGEnemyLayer*>(world_->findLayer("enemies"));
        if (!layer) return nullptr;
        for (RPGObject* object : layer->getObjects())
            if (auto* found = dynamic_cast<RPGEnemyBoss*>(object))
                if (!found->isRemoveLater()) return found;
        return nullptr;
    }
};

// Every state a boss fight can be saved in, entered as the page enters the world (prepare,
// then activate): a fight with a boss that can fight goes on (both fight, the boss aims at the
// hero, the bar shows and the boss answers a bout), any other ends with the hero at rest and
// no boss left fighting.
TEST_F(RPGWorldBossFixture, ABossFightSavedInAnyStateGoesOnOnlyWithABossToFight) {
    constexpr int kIdle = RPGEntityLogic::kIdle, kWalk = RPGEntityLogic::kMoving, kBoss = RPGEntityLogic::kBossFighting,
                  kDead = RPGEntityLogic::kDead;
    constexpr int kNoAim = 1 << 20;  // with the boss's state: its saved target is 0, not the hero
    struct Case {
        const char* name;
        int heroState;
        double heroHealth;  // below 0: the prototype's
        int heroTarget;
        int bossState;  // with kNoAim: aiming at nobody
        double bossHealth;
        bool enterTwice;  // entered, left (Back) and entered again
        bool goesOn;
        int heroAfter;  // a side read without health is dead at once
        int bossAfter;
    } cases[] = {
        {"hero fighting, boss at rest", kBoss, -1, kBossId, kIdle, -1, false, true, kBoss, kBoss},
        {"both fighting", kBoss, -1, kBossId, kBoss, -1, false, true, kBoss, kBoss},
        {"both fighting, the boss aiming at nobody", kBoss, -1, kBossId, kBoss | kNoAim, -1, false, true, kBoss, kBoss},
        {"target 0", kBoss, -1, 0, kIdle, -1, false, false, kIdle, kIdle},
        {"target not in the save", kBoss, -1, 777, kBoss, -1, false, false, kIdle, kIdle},
        {"target an ordinary enemy", kBoss, -1, kGoblinId, kIdle, -1, false, false, kIdle, kIdle},
        {"boss without health", kBoss, -1, kBossId, kBoss, 0, false, false, kIdle, kDead},
        {"hero without health", kBoss, 0, kBossId, kBoss, -1, false, false, kDead, kIdle},
        {"hero at rest, boss fighting", kIdle, -1, 0, kBoss, -1, false, false, kIdle, kIdle},
        {"hero walking, boss fighting", kWalk, -1, 0, kBoss, -1, false, false, kWalk, kIdle},
        {"entered twice, boss at rest", kBoss, -1, kBossId, kIdle, -1, true, true, kBoss, kBoss},
        {"entered twice, both fighting", kBoss, -1, kBossId, kBoss, -1, true, true, kBoss, kBoss},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world_.reset(new RPGWorld());
        RPGGame::resetForTests();
        RPGWorld::resetProcessValuesForTests();
        RPGObject::resetIdsForTests();
        // a walking hero's time away would be replayed (and the layers cleared) at a start
        RPGWorld::firstEntry = c.heroState != kWalk;
        writeFightSave(c.heroState, c.heroHealth, c.heroTarget, c.bossState & ~kNoAim, c.bossHealth,
                       (c.bossState & kNoAim) ? 0 : 3);
        if (c.enterTwice) {
            enter();
            leave();
        }
        rpgactors::BossFightLog log;
        enter();
        RPGPlayerLogic& hero = RPGGame::instance().getHeroLogic();
        RPGEnemyBoss* troll = boss();
        ASSERT_NE(troll, nullptr);
        ASSERT_NE(troll->getLogic(), nullptr);
        RPGEntityLogic& bossLogic = *troll->getLogic();
        EXPECT_EQ(hero.getState(), c.heroAfter);
        EXPECT_EQ(bossLogic.getState(), c.bossAfter);
        if (c.goesOn) {
            EXPECT_EQ(hero.getTarget().resolve(), &bossLogic) << "the boss read in this visit";
            EXPECT_EQ(bossLogic.getTarget().resolve(), &hero);
            EXPECT_EQ(log.count("e_change_bar boss"), 1);
            EXPECT_GE(log.count("e_boss_fight_begin"), 1);
            // the first frame finds each side's aim: the fight is still on
            frame();
            EXPECT_EQ(hero.getState(), kBoss);
            EXPECT_EQ(bossLogic.getState(), kBoss);
            EXPECT_EQ(bossLogic.getTarget().resolve(), &hero);
        } else {
            if (c.heroState == kBoss && c.heroAfter == kIdle) EXPECT_EQ(hero.getTarget().targetId, 0) << "target cleared";
            EXPECT_EQ(log.count("e_change_bar boss"), 0);
            EXPECT_EQ(log.count("e_boss_fight_begin"), 0);
        }
        // a bout lost by the hero: the boss answers (without skeletons, at once the next tap)
        const int before = log.count("e_boss_fight_begin");
        EventDispatcher::instance().post("e_boss_attack_player", nullptr);
        EXPECT_EQ(log.count("e_boss_fight_begin"), before + (c.goesOn ? 1 : 0));
        leave();
    }
}

}  // namespace

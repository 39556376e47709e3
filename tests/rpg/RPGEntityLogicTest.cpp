// Entity logics: the state pass over behaviours, replacement of behaviours, experience and
// levels with their events, death, the speed factor, the save form, and targets and
// registry entries that must not outlive a destroyed logic.
#include "rpg/RPGEntityLogic.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "../app/SoundFakes.h"
#include "GameWorld.h"
#include "app/SoundTable.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGEntity.h"
#include "rpg/RPGEntityAI.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGSoundManager.h"
#include "rpg/RpgRegistry.h"
#include "utils/json/JsonDocument.h"

namespace {

using namespace rpg;

// A behaviour that writes its starts, stops and updates into a shared journal.
class LogicJournalAI : public RPGEntityAI {
public:
    // The journal is borrowed, not owned, so the vector must outlive the behaviour. Several
    // behaviours write to one journal, which lets a test compare the order of calls across them.
    LogicJournalAI(std::string name, int mask, std::vector<std::string>* journal_, bool restart = false)
        : name_(std::move(name)), mask_(mask), journal_(journal_), restart_(restart) {}
    int stateMask() override { return mask_; }
    // With this set, a state pass stops and starts the behaviour again even when the state stays
    // the same; without it, a behaviour whose mask still matches keeps running.
    bool stopOnStateChange() override { return restart_; }
    void onStart() override { journal_->push_back("start " + name_); }
    void onStop() override { journal_->push_back("stop " + name_); }
    void update(double) override {
        journal_->push_back("update " + name_);
        if (onUpdate) onUpdate();
    }
    // Called after the journal entry is written, so "update idle" comes before whatever the hook
    // sets off.
    std::function<void()> onUpdate;

private:
    std::string name_;
    int mask_;
    std::vector<std::string>* journal_;
    bool restart_;
};

class LogicEventLog : public EventListener {
public:
    // The dispatcher is handed a raw pointer to this log for each name, hence the stopListening
    // call in the destructor.
    explicit LogicEventLog(const std::vector<std::string>& names) {
        for (const std::string& name : names) EventDispatcher::instance().addListener(name, this);
    }
    ~LogicEventLog() override { stopListening(); }
    // The entry is stored before onSeen runs, so it is kept even when the hook destroys the object
    // that posted the event. A text payload replaces a JSON one if an event has both.
    bool onEvent(Event* event) override {
        std::string payload;
        if (JsonDocument* json = event->json()) payload = " " + json->getRoot().toJson();
        if (const std::string* text = event->text()) payload = " " + *text;
        seen.push_back(event->name() + payload);
        if (onSeen) onSeen(event);
        return false;
    }
    std::vector<std::string> seen;
    std::function<void(Event*)> onSeen;
};

// An actor that owns its logic through a public unique_ptr, so a test can destroy the logic alone
// while the actor lives on. From then on getLogic returns null.
class LogicTestEntity : public RPGEntity {
public:
    RPGEntityLogic* getLogic() override { return logic.get(); }
    int getKind() const override { return 1; }
    std::unique_ptr<RPGEntityLogic> logic = std::make_unique<RPGEntityLogic>();
};

class RPGEntityLogicFixture : public gametest::GameWorldTest {
protected:
    // The resource root must be set and the files written before the loads read them. The
    // 'skillpoints' record gives 2 per level, the figure behind the 4 points expected at level 2.
    void SetUp() override {
        setUpWorld(nullptr);
        app.setResourceRoot(dir.path());
        dir.write("rpg/database.xml",
                  "<Database><Objects><RPGObjectInfo id='skillpoints'><Info>{\"info\": {\"level\": 2}}</Info>"
                  "</RPGObjectInfo></Objects></Database>");
        RPGDatabase::instance().load(dir.file("rpg/database.xml"));
        RPGObject::resetIdsForTests();
        dir.write("sounds/sounds.xml", R"(<Sounds><Sound name="level_up" preload="1">level_up.wav</Sound></Sounds>)");
        app.getSoundTable()->load(dir.file("sounds/sounds.xml"));
    }
    // The database, game and sound manager are process-wide, so what one test loads or sets would
    // otherwise leak into the next. The base tear-down comes last because the sound table is
    // reached through app.
    void TearDown() override {
        app.getSoundTable()->clear();
        RPGSoundManager::resetForTests();
        RPGGame::resetForTests();
        RPGDatabase::resetForTests();
        gametest::GameWorldTest::TearDown();
    }
    std::vector<std::string> journal_;
    // Must stay declared before installedSounds_, which is initialised from it: members are
    // initialised in declaration order.
    FakeSoundFactory* sounds_ = new FakeSoundFactory();
    ScopedSoundFactory installedSounds_{sounds_};
};

TEST_F(RPGEntityLogicFixture, TheStatePassStopsThenStartsAndTheSameStateDoesNothing) {
    RPGEntityLogic logic;
    logic.addBehaviour(new LogicJournalAI("idle", 1, &journal_));
    logic.addBehaviour(new LogicJournalAI("move", 2, &journal_));
    // The mask is a set of state bits: 515 = 512 + 2 + 1, so it matches both state 1 and state 2.
    // The behaviour starts at the first change and keeps running through the second, with no stop
    // in the journal.
    logic.addBehaviour(new LogicJournalAI("power", 515, &journal_));
    LogicEventLog events({"e_rpg_entity_change_state"});
    logic.changeState(1);
    logic.changeState(2);
    // Repeats the current state: it must add no journal line and post no event, which is why two
    // events are expected from three calls.
    logic.changeState(2);
    const std::vector<std::string> expected = {"start idle", "start power", "stop idle", "start move"};
    EXPECT_EQ(journal_, expected);
    EXPECT_EQ(events.seen.size(), 2u);
}

TEST_F(RPGEntityLogicFixture, ReapplyAllRestartsBehavioursThatStopOnEveryChange) {
    RPGEntityLogic boss;
    // Mask 16 matches the state both before and after the pass, so the restart flag alone causes
    // the stop and second start. The "dead" behaviour shares no bit with 16 and stays silent.
    boss.addBehaviour(new LogicJournalAI("boss", 16, &journal_, true));
    boss.addBehaviour(new LogicJournalAI("dead", 256, &journal_));
    boss.changeState(16);
    RPGEntityLogic::reapplyAll();
    const std::vector<std::string> expected = {"start boss", "stop boss", "start boss"};
    EXPECT_EQ(journal_, expected);
}

TEST_F(RPGEntityLogicFixture, BehavioursOfTheSameMaskAreReplacedAndNewOnesWaitForThePass) {
    RPGEntityLogic logic;
    // The state is set before any behaviour exists, so the one added next already matches it and
    // still has to wait for a pass.
    logic.changeState(256);
    EXPECT_TRUE(logic.addBehaviour(new LogicJournalAI("enemy dead", 256, &journal_)));
    EXPECT_FALSE(logic.addBehaviour(nullptr));
    logic.update(16);  // not started yet
    EXPECT_TRUE(journal_.empty());
    logic.addBehaviour(new LogicJournalAI("boss dead", 256, &journal_));
    RPGEntityLogic::reapplyAll();
    const std::vector<std::string> expected = {"start boss dead"};  // no stop of the replaced one
    EXPECT_EQ(journal_, expected);
    ASSERT_EQ(logic.getBehaviours().size(), 1u);
    // A pointer the logic already owns. Taking it a second time would give one object two owners
    // and end in a double delete.
    RPGEntityAI* owned = logic.getBehaviours()[0].get();
    EXPECT_FALSE(logic.addBehaviour(owned));  // belongs to a logic already
}

TEST_F(RPGEntityLogicFixture, ABehaviourStartedDuringUpdateRunsLaterInTheSamePass) {
    RPGEntityLogic logic;
    auto* idle = new LogicJournalAI("idle", 1, &journal_);
    logic.addBehaviour(idle);
    logic.addBehaviour(new LogicJournalAI("move", 2, &journal_));
    logic.changeState(1);
    // The hook is set after the first state change, and the journal is then cleared to drop "start
    // idle". During the update, idle switches the state to 2, which stops idle and starts move at
    // once; the same loop then reaches move and updates it. This relies on move having been added
    // after idle.
    idle->onUpdate = [&logic] { logic.changeState(2); };
    journal_.clear();
    logic.update(16);
    const std::vector<std::string> expected = {"update idle", "stop idle", "start move", "update move"};
    EXPECT_EQ(journal_, expected);
}

TEST_F(RPGEntityLogicFixture, ALevelGainPostsPlaysAndGrantsSkillPoints) {
    // Events and skill points must be the same in both rounds; the live flag decides just whether
    // the sound is played.
    for (int live : {1, 0}) {
        SCOPED_TRACE(live);
        RPGGame::instance().live = live;
        // Both rounds share the fixture's sound log, so the sounds of this round are those past
        // this count.
        const std::size_t playedBefore = sounds_->log.snapshot().size();
        RPGEntityLogic logic;
        LogicEventLog events({"e_rpg_show_message", "e_level_up", "e_rpg_skill_point_change_val"});
        // One jump from 0 to 350 crosses two levels but posts a single e_level_up. Its "old" and
        // "new" are experience values, not levels, and the points come as one sum: 2 levels at 2
        // points each make 4.
        logic.getExperience().setValue(350);
        EXPECT_EQ(logic.getLevel().getValue(), 2);
        EXPECT_EQ(logic.getSkillPoints().getValue(), 4);
        const std::vector<std::string> expected = {
            R"(e_rpg_show_message { "type" : "levelup" })",
            R"(e_level_up { "old" : 0, "new" : 350, "level" : 2 })",
            R"(e_rpg_skill_point_change_val { "val" : 4.000000 })"};
        EXPECT_EQ(events.seen, expected);
        const std::vector<std::string> played = sounds_->log.snapshot();
        EXPECT_EQ(std::vector<std::string>(played.begin() + static_cast<long>(playedBefore), played.end()),
                  live ? std::vector<std::string>{dir.file("sounds/level_up.wav")} : std::vector<std::string>{});
    }
}

TEST_F(RPGEntityLogicFixture, HealthAtZeroKillsOnce) {
    RPGEntityLogic logic;
    JsonDocument json(R"({"val": 10, "max": 100})");
    logic.addParameter(json.getRoot(), new TEnemyParamValMax(1));
    LogicEventLog events({"e_rpg_enemy_dies"});
    logic.getParameter(1)->setValue(0);
    // Raising the health again does not bring the logic back: the state stays 256, and the second
    // drop to zero posts no further event.
    logic.getParameter(1)->setValue(5);
    logic.getParameter(1)->setValue(0);
    EXPECT_EQ(logic.getState(), 256);
    const std::vector<std::string> expected = {R"(e_rpg_enemy_dies {"x":0, "y":0, "enemy_level":0})"};
    EXPECT_EQ(events.seen, expected);
}

TEST_F(RPGEntityLogicFixture, AListenerMayDestroyTheLogicDuringItsStatePass) {
    auto logic = std::make_unique<RPGEntityLogic>();
    logic->addBehaviour(new LogicJournalAI("dead", 256, &journal_));
    JsonDocument json(R"({"val": 10})");
    logic->addParameter(json.getRoot(), new TEnemyParamValMax(1));
    LogicEventLog events({"e_rpg_entity_change_state", "e_rpg_enemy_dies"});
    // The state change is posted first, and the hook frees the logic right there. The death event,
    // which would follow for a living logic, must then not be posted, so one entry is expected.
    events.onSeen = [&logic](Event*) { logic.reset(); };
    // This pointer dangles once setValue returns, because the parameter is destroyed with its
    // logic; nothing may use it after that call.
    TEnemyParamValMax* health = static_cast<TEnemyParamValMax*>(logic->getParameter(1));
    health->setValue(0);  // dies; the listener frees the logic, whose parameter it is
    EXPECT_EQ(logic, nullptr);
    const std::vector<std::string> expected = {"e_rpg_entity_change_state"};
    EXPECT_EQ(events.seen, expected);
}

TEST_F(RPGEntityLogicFixture, SpeedFactorPerState) {
    struct Case {
        int state;
        bool running;
        float move;
        // Expected factors: running gives run over move speed, 80 / 40 = 2, and walking gives 1.
        // State 256 gives 4 and state 1 gives 0. A move speed of zero must yield 0 rather than a
        // division by zero.
        float factor;
    } cases[] = {{2, false, 40, 1.0f}, {2, true, 40, 2.0f}, {256, false, 40, 4.0f},
                 {1, false, 40, 0.0f}, {2, false, 0, 0.0f}};
    for (const Case& c : cases) {
        RPGEntityLogic logic;
        logic.setSpeeds(c.move, 80);
        logic.changeState(c.state);
        logic.setRunning(c.running);
        EXPECT_FLOAT_EQ(logic.getSpeedFactor(), c.factor) << c.state << " " << c.running << " " << c.move;
    }
}

TEST_F(RPGEntityLogicFixture, TheLogicElementRoundTripsAndDefaults) {
    RPGEntityLogic logic;
    JsonDocument json(R"({"val": 10, "max": 100})");
    logic.addParameter(json.getRoot(), new TEnemyParamValMax(1));
    logic.getExperience().setValue(120);
    logic.setDirection(1);
    logic.changeState(2);
    TiXmlElement element("logic");
    logic.serialize(&element);

    RPGEntityLogic copy;
    // The parameter is added before loading, under the same id 1 as in the saved logic.
    copy.addParameter(json.getRoot(), new TEnemyParamValMax(1));
    copy.deserialize(&element);
    EXPECT_EQ(copy.getState(), 2);
    EXPECT_EQ(copy.getExperience().getValue(), 120);
    EXPECT_EQ(copy.getLevel().getValue(), 1);
    EXPECT_FLOAT_EQ(copy.getDirection(), 1);
    EXPECT_DOUBLE_EQ(copy.getParameter(1)->getValue(), 10);

    TiXmlDocument bare;
    bare.Parse("<logic state='x'><dir>nan</dir></logic>");
    RPGEntityLogic loaded;
    // A value that neither load below should leave in place, so a direction that was not touched
    // would show up.
    loaded.setDirection(3);
    loaded.deserialize(bare.RootElement());
    EXPECT_EQ(loaded.getState(), 0);
    EXPECT_FLOAT_EQ(loaded.getDirection(), 0);  // not a finite number
    TiXmlDocument none;
    none.Parse("<logic/>");
    // A missing direction element gives -1, unlike an unreadable one, which gives 0. With no
    // target element, nothing is left pending to be looked up later.
    loaded.deserialize(none.RootElement());
    EXPECT_FLOAT_EQ(loaded.getDirection(), -1);
    EXPECT_EQ(loaded.getTarget().resolve(), nullptr);
    EXPECT_FALSE(loaded.getTarget().pending);
}

TEST_F(RPGEntityLogicFixture, TargetsNeverOutliveTheirLogic) {
    RPGEntityLogic hunter;
    auto prey = std::make_unique<LogicTestEntity>();
    hunter.setTarget(prey.get());
    EXPECT_EQ(hunter.getTarget().resolve(), prey->logic.get());
    EXPECT_EQ(hunter.getTarget().targetId, 0);  // the logic has no actor yet
    // Destroys the logic but not its actor, so the target has to notice the logic's own end.
    prey->logic.reset();
    EXPECT_EQ(hunter.getTarget().resolve(), nullptr);

    // saved ids: an actor resolves to its logic; no object, or an actor without logic, to none
    struct Case {
        int id;
        bool found;
    } cases[] = {{prey->getObjID(), false}, {9999, false}, {-1, false}};
    // Each row expects no target, and the same hunter is loaded again each time. The id that does
    // resolve is tested after the loop with a second actor that still has its logic.
    for (const Case& c : cases) {
        TiXmlDocument document;
        document.Parse(("<logic><target>" + std::to_string(c.id) + "</target></logic>").c_str());
        hunter.deserialize(document.RootElement());
        EXPECT_EQ(hunter.getTarget().resolve() != nullptr, c.found) << c.id;
    }
    auto other = std::make_unique<LogicTestEntity>();
    TiXmlDocument document;
    document.Parse(("<logic><target>" + std::to_string(other->getObjID()) + "</target></logic>").c_str());
    hunter.deserialize(document.RootElement());
    EXPECT_EQ(hunter.getTarget().resolve(), other->logic.get());
    // Here the actor and its logic go together, and a target restored from a saved id must be
    // cleared just like one set directly.
    other.reset();
    EXPECT_EQ(hunter.getTarget().resolve(), nullptr);
}

}  // namespace

namespace {

// Counts the notifications that reach the actor, to tell its own logic's state changes from those
// of other logics.
class StateCountingEntity : public LogicTestEntity {
public:
    void onStateChanged() override { ++stateChanges; }
    int stateChanges = 0;
};

TEST_F(RPGEntityLogicFixture, AnActorHandsItsPrototypeStateAndSaveToItsLogic) {
    registerRpgClasses();
    dir.write("rpg/database.xml",
              "<Database><Objects><RPGObjectInfo id='runner'><Info>{\"info\": {\"level\": 3.9, \"speed\": "
              "{\"move\": 20, \"run\": 50}}}</Info></RPGObjectInfo></Objects></Database>");
    RPGDatabase::instance().load(dir.file("rpg/database.xml"));
    StateCountingEntity entity;
    // Passes the prototype's values on to the logic. The level 3.9 is cut to 3, not rounded to 4.
    entity.setInfo(RPGDatabase::instance().getObject("runner"));
    RPGEntityLogic& logic = *entity.logic;
    EXPECT_EQ(logic.getLevel().getValue(), 3);
    EXPECT_FLOAT_EQ(logic.getMoveSpeed(), 20);
    EXPECT_FLOAT_EQ(logic.getRunSpeed(), 50);
    EXPECT_EQ(logic.getGraphObject(), &entity);

    entity.prepare();
    RPGEntityLogic stranger;
    stranger.changeState(1);  // another logic's change is not the actor's
    logic.changeState(2);
    EXPECT_EQ(entity.stateChanges, 1);

    TiXmlElement saved("hero");
    entity.serialize(&saved);
    ASSERT_NE(saved.FirstChildElement("logic"), nullptr);
    StateCountingEntity copy;
    // The copy was given no prototype. The experience was never raised, so the loaded value of 0
    // yields level 0, although the saved actor stood at level 3. The object id is taken from the
    // save, even while the first actor still lives.
    copy.deserialize(&saved);
    EXPECT_EQ(copy.logic->getState(), 2);
    EXPECT_EQ(copy.logic->getLevel().getValue(), 0);  // the loaded experience sets the level
    EXPECT_EQ(copy.getObjID(), entity.getObjID());
}

}  // namespace

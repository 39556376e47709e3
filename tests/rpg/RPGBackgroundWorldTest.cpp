// The world's replay of the time away on entering: which entries replay, what they replay,
// how the statistics box holds the game until it is closed, and how a summary not closed
// survives the program's stop.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "GameWorld.h"
#include "app/Config.h"
#include "core/EventDispatcher.h"
#include "game/GameRegistry.h"
#include "gui/DialogManager.h"
#include "rpg/RPGBackgroundStatictic.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGGenerateLayer.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGObject.h"
#include "rpg/RPGPlayer.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGSaveInfo.h"
#include "rpg/RPGSoundManager.h"
#include "rpg/RPGWorld.h"
#include "rpg/RpgRegistry.h"
#include "utils/Base64.h"

namespace {

using namespace rpg;

class RPGBackgroundWorldFixture : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        setUpWorld(nullptr);
        registerConditionClasses();
        registerRpgClasses();
        im::FactoryObject::registerCreator("RPGPlayer") = &im::createInstance<RPGPlayer>;
        app.setResourceRoot(dir.path());
        app.setAspectFolder("test");
        Config& config = *app.getConfig();
        config.setUInt("time_level_change_delay", 10800);
        config.setUInt("time_level_change_duration", 3600);
        // the previous use ended an hour before this one began
        config.setUInt("social_net_session_end", 1000000);
        config.setUInt("social_net_session_begin", 1003600);
        config.setUInt("last_generation_session", 7);
        config.setUInt("social_net_meeting_gen_min_delay", 10);
        config.setUInt("social_net_meeting_gen_max_delay", 7200);
        // no sets: every step of a run is a minute of walking (24 metres at speed 40)
        dir.write("rpg/database.xml",
                  "<Database><Objects><RPGObjectInfo id='hero' tag='hero' class='RPGPlayer' group='1'>"
                  "<Body>-15, -110, 30, 110</Body><Info>{\"info\": {\"speed\": {\"move\": 40, \"run\": 80}, "
                  "\"health\": {\"val\": 50, \"max\": 50}, \"power\": {\"val\": 30, \"max\": 30}}}</Info>"
                  "</RPGObjectInfo></Objects></Database>");
        RPGDatabase::instance().load(dir.file("rpg/database.xml"));
        dir.write("rpg/conditions.xml", "<Conditions/>");
        const std::string level = "<World width='1366' height='768'><RPGPlayer name='hero' x='300' y='600'/>"
                                  "<Layers><RPGGenerateLayer id='scenery' zone='0 300 1000 200'/></Layers></World>";
        dir.write("aspect/test/rpg/lvl_forest_01.xml", level);
        dir.write("aspect/test/rpg/lvl_cave_01.xml", level);
        dir.write("aspect/test/message_box/message_box_bkg_statistics.xml",
                  "<Dialog width='600' height='300'><Widget name='message_field'><Text name='message' width='500'/>"
                  "</Widget><Button name='middle' width='100' height='40'/></Dialog>");
        RPGWorld::resetProcessValuesForTests();
        RPGObject::resetIdsForTests();
    }
    void TearDown() override {
        while (DialogEntry* entry = app.getDialogManager().takeNext()) delete entry;
        world_.reset();
        im::FactoryObject::registerCreator("RPGPlayer") = nullptr;
        RPGSoundManager::resetForTests();
        RPGGame::resetForTests();
        RPGDatabase::resetForTests();
        RPGWorld::resetProcessValuesForTests();
        gametest::GameWorldTest::TearDown();
    }
    // A save whose hero logic was last in that state.
    static void writeSave(int state) {
        gametest::writeFile(RPGSaveInfo::path(),
                            base64Encode("<root version='1.0' lvl='/rpg/lvl_forest_01.xml'><game><heroLogic state='" +
                                         std::to_string(state) + "'/></game><hero id='hero'/></root>"));
    }
    void enter() {
        world_->prepare();
        world_->activate();
    }
    void leave() { world_->deactivate(); }
    static RPGPlayerLogic& hero() { return RPGGame::instance().getHeroLogic(); }
    static RPGBackgroundStatictic& statistic() { return RPGGame::instance().getBackgroundStatistic(); }
    uint32_t lastRun() { return app.getConfig()->getUInt("last_generation_session"); }
    std::size_t boxes() { return app.getDialogManager().waitingCount(); }

    std::unique_ptr<RPGWorld> world_{new RPGWorld()};
};

TEST_F(RPGBackgroundWorldFixture, ABusyHeroReplaysTheTimeAwayOnceAndTheBoxHoldsTheGame) {
    writeSave(RPGEntityLogic::kMoving);
    enter();
    ASSERT_NE(world_->getHero(), nullptr);
    // an hour: 60 minutes of walking
    EXPECT_EQ(statistic().metres, 60 * 24);
    EXPECT_EQ(lastRun(), 1003600u);
    EXPECT_TRUE(world_->isStatisticsShown());
    EXPECT_EQ(boxes(), 1u);
    EXPECT_EQ(RPGGame::instance().live, 1);
    EXPECT_TRUE(RPGGame::instance().paused) << "the game stands still behind the box";
    EXPECT_EQ(hero().getState(), RPGEntityLogic::kIdle) << "nobody met: he stood where the run left him";
    EXPECT_FALSE(RPGWorld::firstEntry);
    std::unique_ptr<DialogEntry> entry(app.getDialogManager().takeNext());
    ASSERT_NE(entry, nullptr);
    entry->delegate->dialogShown(entry->dialog.get(), 0);
    EXPECT_TRUE(RPGGame::instance().paused);
    entry->delegate->dialogClosed(entry->dialog.get(), 0);
    EXPECT_FALSE(RPGGame::instance().paused);

    // later entries of this program run replay nothing
    hero().changeState(RPGEntityLogic::kMoving);
    leave();
    app.getConfig()->setUInt("last_generation_session", 8);
    enter();
    EXPECT_EQ(lastRun(), 8u);
    EXPECT_EQ(boxes(), 0u);
    EXPECT_FALSE(world_->isStatisticsShown());
    EXPECT_FALSE(RPGGame::instance().paused);
    leave();
}

TEST_F(RPGBackgroundWorldFixture, AnIdleHeroOrTheBackButtonMeanNoReplay) {
    // idle at the last save: no run, no box, nothing recorded
    writeSave(RPGEntityLogic::kIdle);
    enter();
    EXPECT_EQ(lastRun(), 7u);
    EXPECT_EQ(boxes(), 0u);
    EXPECT_EQ(statistic().metres, 0);
    EXPECT_FALSE(RPGGame::instance().paused);
    EXPECT_TRUE(RPGWorld::firstEntry) << "a later entry may still replay";
    // the back button, then an entry with a busy hero
    EventDispatcher::instance().post("e_back_button_press", nullptr);
    hero().changeState(RPGEntityLogic::kMoving);
    leave();
    enter();
    EXPECT_EQ(lastRun(), 7u);
    EXPECT_EQ(boxes(), 0u);
    leave();
}

TEST_F(RPGBackgroundWorldFixture, UnderAMetreNoBoxComesAndTheGameStartsAsUsual) {
    // the previous use ended when this one began: nothing to replay
    app.getConfig()->setUInt("social_net_session_end", 1003600);
    writeSave(RPGEntityLogic::kMoving);
    enter();
    EXPECT_EQ(statistic().metres, 0);
    EXPECT_EQ(boxes(), 0u);
    EXPECT_FALSE(world_->isStatisticsShown());
    EXPECT_FALSE(RPGGame::instance().paused);
    EXPECT_EQ(RPGGame::instance().live, 1);
    EXPECT_EQ(lastRun(), 1003600u) << "the run took place";
    EXPECT_FALSE(RPGWorld::firstEntry);
    leave();
}

TEST_F(RPGBackgroundWorldFixture, AfterAnIdleFirstEntryOnlyTheTimeElsewhereIsReplayed) {
    writeSave(RPGEntityLogic::kIdle);
    enter();
    hero().changeState(RPGEntityLogic::kMoving);
    leave();
    // five minutes elsewhere in the program
    app.setLoaded(true);
    double ms = 300000;
    app.update(ms);
    enter();
    EXPECT_FLOAT_EQ(RPGWorld::outsideTime, 300.0f);
    EXPECT_EQ(statistic().metres, 5 * 24) << "not the hour the program was closed";
    EXPECT_EQ(lastRun(), 1003600u);
    EXPECT_EQ(boxes(), 1u);
    leave();
}

// The program stopped while the summary was up (or during the replay, whose end writes the
// file): the next start shows the same summary, although its own replay has nothing to add;
// once closed, the file forgets it and no later start shows it again.
TEST_F(RPGBackgroundWorldFixture, ASummaryNotClosedComesBackAtTheNextStartUntilItIsClosed) {
    writeSave(RPGEntityLogic::kMoving);
    enter();
    ASSERT_EQ(boxes(), 1u);
    const std::string text = statistic().buildText();
    ASSERT_EQ(statistic().metres, 60 * 24);
    EventDispatcher::instance().post("event_application_close", nullptr);

    // a new program run, right after: nothing more to replay
    auto restart = [&]() {
        while (DialogEntry* entry = app.getDialogManager().takeNext()) delete entry;
        world_.reset(new RPGWorld());
        RPGGame::resetForTests();
        RPGWorld::resetProcessValuesForTests();
        app.getConfig()->setUInt("social_net_session_end", 1003600);
        enter();
    };
    restart();
    EXPECT_EQ(boxes(), 1u) << "the summary is lost";
    EXPECT_EQ(statistic().buildText(), text);
    EXPECT_TRUE(RPGGame::instance().paused) << "the game waits behind it";
    std::unique_ptr<DialogEntry> entry(app.getDialogManager().takeNext());
    ASSERT_NE(entry, nullptr);
    entry->delegate->dialogShown(entry->dialog.get(), 0);
    entry->delegate->dialogClosed(entry->dialog.get(), 0);
    double ms = 16;
    world_->update(ms);
    restart();
    EXPECT_EQ(boxes(), 0u) << "closed, and shown again";
    leave();
}

// A summary waiting in the save comes at the entry also without a replay (the hero stands),
// over a world whose scenery is there although the box keeps every frame from making it.
TEST_F(RPGBackgroundWorldFixture, ASummaryWaitingInTheSaveComesOverAFilledWorld) {
    gametest::writeFile(RPGSaveInfo::path(),
                        base64Encode("<root version='1.0' lvl='/rpg/lvl_forest_01.xml'><game><heroLogic state='1'/>"
                                     "<away metres='250' paid='90'/></game><hero id='hero'/></root>"));
    enter();
    EXPECT_EQ(boxes(), 1u);
    EXPECT_TRUE(RPGGame::instance().paused);
    EXPECT_EQ(statistic().buildText(), "PLAYER_RAN_METERS 250\nPLAYER_PAID_GOLD 90\n");
    auto* scenery = dynamic_cast<RPGGenerateLayer*>(world_->findLayer("scenery"));
    ASSERT_NE(scenery, nullptr);
    EXPECT_FALSE(scenery->getSectors().empty()) << "an empty world under the box";
    leave();
}

// The summary kept in the save: its counters, and pending only with a metre walked.
TEST_F(RPGBackgroundWorldFixture, ASavedSummaryIsReadSafely) {
    struct Case {
        const char* away;
        bool pending;
        int32_t metres;
        int32_t paid;
    } cases[] = {
        {"<away metres='250' kills='2' gold='30' paid='60'/>", true, 250, 60},
        {"<away metres='0.7' paid='60'/>", false, 0, 60},
        {"<away metres='-40' kills='2'/>", false, 0, 0},
        {"<away metres='many' paid='-5'/>", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.away);
        statistic().pending = true;
        TiXmlDocument document;
        document.Parse((std::string("<game>") + c.away + "</game>").c_str());
        RPGGame::instance().deserialize(document.RootElement());
        EXPECT_EQ(statistic().pending, c.pending);
        if (*c.away) {
            EXPECT_EQ(statistic().metres, c.metres);
            EXPECT_EQ(statistic().paid, c.paid);
        }
        TiXmlDocument written;
        written.LinkEndChild(new TiXmlElement("game"));
        RPGGame::instance().serialize(written.RootElement());
        EXPECT_EQ(written.RootElement()->FirstChildElement("away") != nullptr, c.pending) << "written while pending";
    }
}

}  // namespace

// Spending hints through the game flow: the hint commodities, the main game's "HINT_USED"
// count, the hint event and the reaction a hint would show.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "GameWorld.h"
#include "TempDir.h"
#include "app/Application.h"
#include "app/Config.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicReactionInfo.h"
#include "game/Notifications.h"
#include "title/TitleRegistry.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "desktop/SteamDevice.h"
#include "game/GameRegistry.h"

namespace {

using gametest::writeFile;

// The time is constant, so results do not depend on when the tests run.
int64_t testClock() { return 1700000000; }

// Counts the hint events posted while it exists and keeps the commodity of the last one. It must
// leave the dispatcher on destruction, because the dispatcher outlives this local object.
class HintEvents : public EventListener {
public:
    HintEvents() { EventDispatcher::instance().addListener("event_hint_use", this); }
    ~HintEvents() override { stopListening(); }
    bool onEvent(Event* event) override {
        ++count;
        // The cast gives null when the event carries something other than a commodity.
        commodity = dynamic_cast<Commodity*>(event->object());
        return false;
    }
    int count = 0;
    Commodity* commodity = nullptr;
};

// Each game needs its own save name, or the two would share one file. Elements a and b are there
// from the start, so the reaction a,b,c can be done at once.
std::string episode(const std::string& save, const std::string& type) {
    return "<Episode version='2'><GameType>" + type +
           "</GameType><Elements>elements.xml</Elements><Reactions type='csv'>reactions.csv</Reactions><Save>" + save +
           "</Save><Start><Element>a</Element><Element>b</Element></Start></Episode>";
}

class GameFlowHints : public gametest::GameWorldTest {
protected:
    // The classes and the world come first, then the files, and only then init, which needs the
    // list already on disk.
    void SetUp() override {
        registerGameClasses();
        registerCommodityClasses();
        setUpWorld(&testClock);
        // There is no hint2 here, and the tests for a missing commodity depend on that.
        registry.loadText("<Commodities><Commodity name='hint1'/><Commodity name='hint3'/></Commodities>", "test");
        writeFile(dir.path() + "/elements.xml",
                  "<Elements><Element group='g'>a</Element><Element group='g'>b</Element><Element group='g'>c</Element></Elements>");
        writeFile(dir.path() + "/reactions.csv", "a,b,c\n");
        writeFile(dir.path() + "/list.xml",
                  "<Game><Package name='main_a' file='m.xml' unlocked='1'/><Package name='quest_q' file='q.xml' unlocked='1'/></Game>");
        writeFile(dir.path() + "/m.xml", episode("m_save.xml", "main"));
        writeFile(dir.path() + "/q.xml", episode("q_save.xml", "quest"));
        flow.reset(new GameFlow);
        GameFlow::setInstance(flow.get());
        flow->init(dir.path() + "/list.xml");
        // The flag selects the free amount: two bought hints and one free one make the total of 3.
        hint1()->setValue(2, false);
        hint1()->setValue(1, true);
    }
    // The flow is destroyed before the base class takes down the world it was working in.
    void TearDown() override {
        flow.reset();
        GameWorldTest::TearDown();
    }
    // Gives null if hint1 is missing or of another class, so the tests rely on the registry text
    // in SetUp.
    CommodityInConfig* hint1() { return dynamic_cast<CommodityInConfig*>(registry.get("hint1")); }

    std::unique_ptr<GameFlow> flow;
};

TEST_F(GameFlowHints, AmountsComeFromTheHintCommodities) {
    EXPECT_EQ(flow->getHintAmount(1), 3u);
    // hint3 is registered but was never given an amount, unlike hint2 below, which does not exist;
    // both read as 0.
    EXPECT_EQ(flow->getHintAmount(3), 0u);
    EXPECT_EQ(flow->getHintAmount(2), 0u) << "no commodity hint2";
    EXPECT_EQ(flow->getHintAmount(-7), 0u);
}

TEST_F(GameFlowHints, UsingAHintInTheMainGameSpendsTheFreeOneFirstAndCountsIt) {
    flow->setCurrentGame("main_a");
    HintEvents events;
    // The first use takes the free amount from 1 to 0, the second the bought amount from 2 to 1.
    flow->useHint(1);
    flow->useHint(1);
    EXPECT_EQ(hint1()->getFreeAmount(), 0u);
    EXPECT_EQ(hint1()->getBoughtAmount(), 1u);
    // The count is kept as text among the game's values, hence the comparison with a string.
    EXPECT_EQ(flow->getGame("main_a")->getOr("HINT_USED", ""), "2");
    EXPECT_EQ(events.count, 2);
    EXPECT_EQ(events.commodity, registry.get("hint1"));
}

TEST_F(GameFlowHints, AQuestSpendsTheHintWithoutCountingIt) {
    flow->setCurrentGame("quest_q");
    HintEvents events;
    flow->useHint(1);
    // The total still falls from 3 to 2 and the event is still posted; only the count is left out.
    EXPECT_EQ(flow->getHintAmount(1), 2u);
    EXPECT_EQ(events.count, 1);
    // The fallback "none" tells a value that was never set from one that is empty or 0.
    EXPECT_EQ(flow->getGame("quest_q")->getOr("HINT_USED", "none"), "none");
}

TEST_F(GameFlowHints, WithoutTheCommodityOrACurrentGameNothingIsSpentOrPosted) {
    HintEvents events;
    // Without a commodity to spend, the call ends without an event.
    flow->useHint(2);
    EXPECT_EQ(events.count, 0);
    // no current game: the hint is still spent, nothing is counted
    flow->useHint(1);
    EXPECT_EQ(flow->getHintAmount(1), 2u);
    EXPECT_EQ(events.count, 1);
    EXPECT_EQ(flow->getGame("main_a")->getOr("HINT_USED", "none"), "none");
}

TEST_F(GameFlowHints, AHintCountThatIsNotANumberStartsAgainFromOne) {
    flow->setCurrentGame("main_a");
    // Text that is no number counts as 0, so the next use stores 1 instead of failing or keeping
    // the text.
    flow->getGame("main_a")->set("HINT_USED", "many");
    flow->useHint(1);
    EXPECT_EQ(flow->getGame("main_a")->getOr("HINT_USED", ""), "1");
}

TEST_F(GameFlowHints, TheHintReactionIsOneTheCurrentGameCanDo) {
    LogicReactionInfo record;
    // An empty list of source names is how the answer says that there is no hint.
    EXPECT_TRUE(flow->findHintInMainGame(record).sources.names.empty()) << "no current game";
    flow->setCurrentGame("main_a");
    LogicReactionInfo& answer = flow->findHintInMainGame(record);
    // The caller's record is filled in and returned by reference, so the answer lives only as long
    // as the record.
    EXPECT_EQ(&answer, &record);
    EXPECT_EQ(record.toString(), "a,b = c");
}

}  // namespace

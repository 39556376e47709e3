// The full-screen promotion's stand-in: one object, made on first use, that the game flow's
// promotion after a completed quest reaches once it is installed, and that offers nothing.
#include "online/FullscreenPromoOperator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameWorld.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "gui/Command.h"
#include "playfield/PlayfieldClasses.h"

namespace {

int64_t promoTestClock() { return 1700000000; }

class FullscreenPromoOperatorTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        registerGameClasses();
        registerConditionClasses();
        registerCommodityClasses();
        setUpWorld(&promoTestClock);
        registry.loadText("<Commodities><Commodity name='mana'/></Commodities>", "test");
        const std::string episode =
            "<Episode version='1'><GameType>%s</GameType><Elements>elements.xml</Elements>"
            "<Reactions type='csv'>reactions.csv</Reactions><Save>%s_save.xml</Save>"
            "<Start><Element>a</Element></Start></Episode>";
        gametest::writeFile(dir.path() + "/elements.xml", "<Elements><Element group='g'>a</Element></Elements>");
        gametest::writeFile(dir.path() + "/reactions.csv", "");
        for (const char* type : {"quest", "main"}) {
            std::string text = episode;
            text.replace(text.find("%s"), 2, type);
            text.replace(text.find("%s"), 2, type);
            gametest::writeFile(dir.path() + "/" + type + ".xml", text);
        }
        gametest::writeFile(dir.path() + "/list.xml",
                            "<Game><Package name='main' file='main.xml' unlocked='1'/>"
                            "<Package name='quest' file='quest.xml' unlocked='1'/></Game>");
        flow.reset(new GameFlow);
        GameFlow::setInstance(flow.get());
        flow->init(dir.path() + "/list.xml");
    }
    void TearDown() override {
        GameFlow::setPromotionShower(nullptr);
        GameFlow::setInstance(nullptr);
        flow.reset();
        GameWorldTest::TearDown();
    }
    std::unique_ptr<GameFlow> flow;
};

TEST_F(FullscreenPromoOperatorTest, TheGameFlowOffersThePromotionThroughTheOneOperatorAfterAQuestOnly) {
    FullscreenPromoOperator& promotions = FullscreenPromoOperator::instance();
    EXPECT_EQ(&promotions, &FullscreenPromoOperator::instance());
    FullscreenPromoOperator::installAsPromotionShower();
    struct Case {
        const char* game;
        uint32_t offers;
    } cases[] = {{"main", 0}, {"quest", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        promotions.resetOfferCount();
        flow->setCurrentGame(c.game);
        Command complete("complete", {}, "");
        EXPECT_TRUE(flow->handleCommand(&complete));
        EXPECT_TRUE(flow->getCurrentGame()->isCompleted());
        EXPECT_EQ(promotions.offerCount(), c.offers);
    }
    // no promotion is ever due in this build: nothing is shown
    EXPECT_FALSE(promotions.showPromo());
}

}  // namespace

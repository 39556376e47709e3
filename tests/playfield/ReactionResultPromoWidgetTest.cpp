// The reaction-result promotion: its operator's period and countdown over result pages and
// returns to the game, and the result page's button that shows a campaign in place of another
// button, reports shows and clicks, and gives back exactly the hold it took.
#include "playfield/ReactionResultPromoWidget.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "core/EventDispatcher.h"
#include "online/PromoManager.h"
#include "online/ReactionResultPromoOperator.h"
#include "platform/linux/Launcher.h"
#include "title/TitleRegistry.h"
#include "utils/XmlUtils.h"

namespace {

// The same second comes back on each call, so the world's clock stands still for the whole test.
int64_t reactionResultPromoClock() { return 1700000000; }

// Builds the JSON of one campaign. The link is present in both variants; the banner entry is added
// only with withPicture, and a campaign without it is one the operator will not hand out. Both
// priorities are fixed at 1, so campaigns made here differ only in id, link and picture.
std::string reactionResultPromoCampaign(int id, bool withPicture) {
    std::string content = "{\"type\":\"url\",\"name\":\"promo_link\",\"url\":\"https://games.test/" + std::to_string(id) +
                          "\",\"platform\":\"linux\"}";
    if (withPicture)
        content += ",{\"type\":\"file\",\"name\":\"reactionresult_promo_image\",\"path\":\"https://127.0.0.1:8443/r" +
                   std::to_string(id) + "/\",\"filename\":\"banner.png\",\"version\":1}";
    return "{\"id\":" + std::to_string(id) +
           ",\"promo_type\":\"reactionresult\",\"vertical_priority\":1,\"horizontal_priority\":1,\"content\":[" +
           content + "]}";
}

class ReactionResultPromoTest : public gametest::GameWorldTest {
protected:
    // The world comes first because the manager is given its temporary folder, and the classes
    // must be registered before makePage can create widgets by name. The sink keeps only the name
    // of a statistic and drops its second argument.
    void SetUp() override {
        registerAllClasses();
        setUpWorld(&reactionResultPromoClock);
        promos.reset(new PromoManager(dir.path(), "https://promo.test/api/?cmd=get_promo&"));
        promos->setStatisticSink([this](const std::string& name, const std::string&) { stats.push_back(name); });
        device.setLauncher(&launcher);
    }
    // Takes things down against their dependencies: the widget class lets go of the operator
    // before it is deleted, and the operator goes before the manager it was built on. The launcher
    // is a member of the fixture, so the device must forget it before the fixture ends.
    void TearDown() override {
        ReactionResultPromoWidget::useOperator(nullptr);
        promotions.reset();
        promos.reset();
        device.setLauncher(nullptr);
        GameWorldTest::TearDown();
    }
    // Answers with the campaigns; the pictures of those that have one are in the cache.
    void answer(const std::vector<std::string>& campaigns) {
        std::string text = "{\"promo\":[";
        for (std::size_t i = 0; i < campaigns.size(); ++i) text += (i ? "," : "") + campaigns[i];
        promos->applyServerAnswer(200, text + "]}");
        // The three bytes written are no real picture; here it is enough that a file lies at the
        // path where the campaign expects it.
        for (Promo* promo : promos->getPromos("reactionresult"))
            for (const auto& file : promo->contents) dir.write(file->getLocalPath(), "png");
    }
    // Puts both numbers into the settings before the operator is built on them, then hands the new
    // operator to the widget class at once, so that pages made or prepared afterwards use it and
    // not the one just replaced.
    void makeOperator(uint32_t period, uint32_t countdown = 0) {
        settings.setUInt(ReactionResultPromoOperator::kPeriodKey, period);
        settings.setUInt(ReactionResultPromoOperator::kCountdownKey, countdown);
        promotions.reset(new ReactionResultPromoOperator(*promos, &settings));
        ReactionResultPromoWidget::useOperator(promotions.get());
    }
    void returnToGame() { EventDispatcher::instance().post(ReactionResultPromoOperator::kReturnEvent, this); }
    // Reads the stored value and not the operator's own state, so the tests also prove that the
    // countdown is written back to the settings.
    uint32_t countdown() const { return settings.getUInt(ReactionResultPromoOperator::kCountdownKey); }

    // The result page: its "wiki" button and the promotion button standing in for it.
    std::unique_ptr<Widget> makePage() {
        // Both buttons cover the same rectangle, and replace_button_with_name ties the promotion
        // to its neighbour by name. The page is only loaded here; the tests call prepare, activate
        // and unload themselves.
        TiXmlDocument document;
        EXPECT_TRUE(parseXmlText(
            "<Widget name='page' width='1366' height='768'>"
            "<Button name='wiki' x='1166' y='690' width='180' height='64'/>"
            "<ReactionResultPromoWidget name='promo' x='1166' y='690' width='180' height='64' tap=''"
            " replace_button_with_name='wiki'><Image name='promo_image' width='180' height='64'/>"
            "</ReactionResultPromoWidget></Widget>",
            &document));
        std::unique_ptr<Widget> page(createWidget("Widget"));
        page->loadXml("", document.RootElement());
        return page;
    }
    // Null when the child is missing or of another class.
    static ReactionResultPromoWidget* promoOf(Widget& page) {
        return dynamic_cast<ReactionResultPromoWidget*>(page.findChild("promo", true));
    }

    // Declared before the operator, which keeps a pointer to it.
    Config settings;
    RecordingLauncher launcher;
    std::unique_ptr<PromoManager> promos;
    std::unique_ptr<ReactionResultPromoOperator> promotions;
    std::vector<std::string> stats;
};

TEST_F(ReactionResultPromoTest, OnePageInEveryPShowsAPromotionCountedDownByTheReturns) {
    answer({reactionResultPromoCampaign(1, true)});
    struct Case {
        // With a period of 3 and a countdown of 0, page 1 is due and the wait starts again at 3;
        // the returns after pages 1, 2 and 3 bring it to 2, 1 and 0, so page 4 is due, then page
        // 7. A period of 1 makes each page due, and 0 switches the promotion off.
        uint32_t period;
        std::vector<int> shownOn;
    } cases[] = {{3, {1, 4, 7}}, {1, {1, 2, 3, 4, 5, 6, 7}}, {0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        makeOperator(c.period, 0);
        std::vector<int> shownOn;
        for (int page = 1; page <= 7; ++page) {
            if (promotions->takeNextItem()) shownOn.push_back(page);
            returnToGame();
            if (c.period == 0) EXPECT_EQ(countdown(), 0u);
        }
        EXPECT_EQ(shownOn, c.shownOn);
    }
    // the period lowered from 10 to 2 while the countdown is 7: the next return makes it 1
    makeOperator(2, 7);
    returnToGame();
    // Plain counting from 7 would leave 6, a longer wait than the new period allows.
    EXPECT_EQ(countdown(), 1u);
    // due without a usable campaign: none, and the next one waits the period again
    answer({reactionResultPromoCampaign(2, false)});
    makeOperator(3, 0);
    EXPECT_EQ(promotions->takeNextItem(), nullptr);
    EXPECT_EQ(countdown(), 3u);
}

// With a period of 2 the three visits are due, not due and due again. One page object serves all
// of them, so the second visit also proves that the replaced button comes back.
TEST_F(ReactionResultPromoTest, TheButtonStandsInForTheNamedOneAndReportsItsShowsAndClicks) {
    answer({reactionResultPromoCampaign(1, true), reactionResultPromoCampaign(2, true)});
    makeOperator(2, 0);
    std::unique_ptr<Widget> page = makePage();
    ReactionResultPromoWidget* promo = promoOf(*page);
    ASSERT_NE(promo, nullptr);
    EXPECT_EQ(promo->replacedName(), "wiki");
    Widget* wiki = page->findChild("wiki", true);
    struct Case {
        bool shows;
    } pages[] = {{true}, {false}, {true}};
    for (const Case& c : pages) {
        SCOPED_TRACE(c.shows);
        // Cleared per visit, so the comparison below sees only what this visit reported and would
        // catch a show counted twice.
        stats.clear();
        page->prepare();
        page->activate();
        EXPECT_EQ(promo->isVisible(), c.shows);
        EXPECT_EQ(wiki->isVisible(), !c.shows);
        EXPECT_EQ(promos->holdCount(), c.shows ? 1 : 0);
        EXPECT_EQ(stats, c.shows ? std::vector<std::string>{"promo_2_0_reactionresult_promo_shown"}
                                 : std::vector<std::string>{});
        if (c.shows) {
            // a tap inside opens the link and counts the click
            const std::string link = promo->item()->link;
            promo->touchDown(ofPoint(1200, 700));
            promo->touchUp(ofPoint(1200, 700));
            ASSERT_FALSE(launcher.addresses().empty());
            EXPECT_EQ(launcher.addresses().back(), link);
            EXPECT_EQ(stats.back(), "promo_2_0_reactionresult_promo_click");
        }
        // Unloading must give the hold back, and the return to the game then moves the countdown
        // on for the next visit.
        page->unload();
        EXPECT_EQ(promos->holdCount(), 0);
        returnToGame();
    }
}

TEST_F(ReactionResultPromoTest, APageWithoutAPromotionLeavesAnotherHoldAndItsPendingAnswerAlone) {
    answer({reactionResultPromoCampaign(1, true)});
    // A countdown of 2 means this page is not due, so it takes no hold of its own.
    makeOperator(3, 2);
    std::unique_ptr<Widget> page = makePage();
    // another promotion on screen holds the campaigns; an answer waits for it
    promos->hold();
    answer({reactionResultPromoCampaign(5, true)});
    ASSERT_TRUE(promos->hasPending());
    page->prepare();
    page->activate();
    EXPECT_FALSE(promoOf(*page)->isVisible());
    page->unload();
    // Had the page released a hold it never took, the count would be 0 and the waiting answer
    // would already have replaced campaign 1.
    EXPECT_EQ(promos->holdCount(), 1);
    EXPECT_TRUE(promos->hasPending());
    EXPECT_EQ(promotions->items().at(0)->promo->id, 1);
    // This is the last hold, so the waiting answer is applied now and the operator's list follows
    // it to campaign 5.
    promos->release();
    EXPECT_EQ(promotions->items().at(0)->promo->id, 5);
}

}  // namespace

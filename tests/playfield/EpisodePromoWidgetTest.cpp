// The episode promotion: the operator's campaigns for each kind of menu in turn, and the menu
// banner that shows one (its picture, header, body and link), reports its show once after
// half a second on screen, and gives back exactly the hold it took.
#include "playfield/EpisodePromoWidget.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "ScopedScreen.h"
#include "gui/Label.h"
#include "online/EpisodePromoOperator.h"
#include "online/PromoManager.h"
#include "platform/linux/Launcher.h"
#include "title/TitleRegistry.h"
#include "utils/XmlUtils.h"

namespace {

int64_t episodePromoClock() { return 1700000000; }

std::string episodePromoCampaign(int id, const std::string& type, const std::string& header, bool withPicture = true,
                                 int vertical = 1) {
    std::string content = "{\"type\":\"url\",\"name\":\"promo_link\",\"url\":\"https://games.test/" + std::to_string(id) +
                          "\"},{\"type\":\"text\",\"name\":\"episode_promo_header\",\"text\":\"" + header +
                          "\"},{\"type\":\"text\",\"name\":\"episode_promo_body\",\"text\":\"Body " + std::to_string(id) +
                          "\"}";
    if (withPicture)
        content += ",{\"type\":\"file\",\"name\":\"episode_promo_image\",\"path\":\"https://127.0.0.1:8443/e" +
                   std::to_string(id) + "/\",\"filename\":\"banner.png\",\"version\":1}";
    return "{\"id\":" + std::to_string(id) + ",\"promo_type\":\"" + type +
           "\",\"vertical_priority\":" + std::to_string(vertical) + ",\"horizontal_priority\":1,\"content\":[" +
           content + "]}";
}

class EpisodePromoTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        registerAllClasses();
        setUpWorld(&episodePromoClock);
        promos.reset(new PromoManager(dir.path(), "https://promo.test/api/?cmd=get_promo&"));
        promos->setStatisticSink([this](const std::string& name, const std::string&) { stats.push_back(name); });
        device.setLauncher(&launcher);
    }
    void TearDown() override {
        EpisodePromoWidget::useOperator(nullptr);
        promotions.reset();
        promos.reset();
        device.setLauncher(nullptr);
        GameWorldTest::TearDown();
    }
    // Answers with the campaigns (their pictures in the cache) and makes the operator; the
    // turn order is the answer's (one vertical priority, and a draw that keeps the order).
    void answer(const std::vector<std::string>& campaigns) {
        std::string text = "{\"promo\":[";
        for (std::size_t i = 0; i < campaigns.size(); ++i) text += (i ? "," : "") + campaigns[i];
        promos->applyServerAnswer(200, text + "]}");
        for (Promo* promo : promos->getPromos(""))
            for (const auto& file : promo->contents) dir.write(file->getLocalPath(), "png");
        promotions.reset(new EpisodePromoOperator(*promos));
        EpisodePromoWidget::useOperator(promotions.get());
    }
    std::vector<int> turnOrder() const {
        std::vector<int> out;
        for (const auto& item : promotions->items()) out.push_back(item->promo->id);
        return out;
    }
    // A menu page with the banners (their XML), each with a picture, a header, a body and a button.
    std::unique_ptr<Widget> makePage(const std::vector<std::string>& banners) {
        std::string xml = "<Widget name='page' width='1366' height='768'>";
        for (const std::string& banner : banners)
            xml += banner + "<Image name='promo_image' width='300' height='200'/>"
                            "<Text name='promo_header' width='300' height='30' text='LAYOUT_HEADER'/>"
                            "<Text name='promo_body' y='30' width='300' height='30' text='LAYOUT_BODY'/>"
                            "<Button name='promo_button' width='300' height='200'/></EpisodePromoWidget>";
        TiXmlDocument document;
        EXPECT_TRUE(parseXmlText(xml + "</Widget>", &document));
        std::unique_ptr<Widget> page(createWidget("Widget"));
        page->loadXml("", document.RootElement());
        return page;
    }
    static std::string text(Widget* banner, const char* name) {
        Label* label = Widget::findLabel(banner, name, true);
        return label ? label->getText() : "(none)";
    }

    ScopedScreen screen{1366, 768};
    RecordingLauncher launcher;
    std::unique_ptr<PromoManager> promos;
    std::unique_ptr<EpisodePromoOperator> promotions;
    std::vector<std::string> stats;
};

TEST_F(EpisodePromoTest, AMenuTakesItsOwnKindAndEveryMenusInTurnWhileOthersKeepTheirPlace) {
    // by vertical priority: the puzzle campaign first, then every menu's, then the quest's
    answer({episodePromoCampaign(1, "episodes_all", "One", true, 2), episodePromoCampaign(2, "episodes_puzzles", "Two", true, 3),
            episodePromoCampaign(3, "episodes_quests", "Three", true, 1)});
    ASSERT_EQ(turnOrder(), (std::vector<int>{2, 1, 3}));
    struct Case {
        int32_t kind;
        int taken;
        std::vector<int> order;
    } cases[] = {
        {kEpisodePromoQuests, 1, {2, 3, 1}},
        // the end of the round: ordered again
        {kEpisodePromoQuests, 3, {2, 1, 3}},
        {kEpisodePromoEpisodes, 1, {2, 3, 1}},
        // a banner without a kind shows only every menu's campaigns
        {kEpisodePromoNone, 1, {2, 3, 1}},
        {kEpisodePromoPuzzles, 2, {3, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EpisodePromoItem* item = promotions->takeNextItem(c.kind);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->promo->id, c.taken);
        EXPECT_EQ(turnOrder(), c.order);
    }
}

TEST_F(EpisodePromoTest, TwoBannersShowTwoCampaignsAndGiveBackTheirHolds) {
    answer({episodePromoCampaign(1, "episodes_all", "One"), episodePromoCampaign(2, "episodes_all", "")});
    std::unique_ptr<Widget> page =
        makePage({"<EpisodePromoWidget name='a' width='300' height='200'>",
                  "<EpisodePromoWidget name='b' x='400' width='300' height='200' promo_type='episodes_quests'>"});
    page->prepare();
    auto* a = dynamic_cast<EpisodePromoWidget*>(page->findChild("a", false));
    auto* b = dynamic_cast<EpisodePromoWidget*>(page->findChild("b", false));
    ASSERT_TRUE(a && b && a->item() && b->item());
    EXPECT_EQ(b->screenKind(), kEpisodePromoQuests);
    EXPECT_NE(a->item()->promo->id, b->item()->promo->id);
    EXPECT_EQ(promos->holdCount(), 2);
    // an empty header keeps the layout's text; the body is the campaign's
    EpisodePromoWidget* second = a->item()->promo->id == 2 ? a : b;
    EpisodePromoWidget* first = second == a ? b : a;
    EXPECT_EQ(text(second, "promo_header"), "LAYOUT_HEADER");
    EXPECT_EQ(text(first, "promo_header"), "One");
    EXPECT_EQ(text(second, "promo_body"), "Body 2");
    // the button opens the link and counts the click
    first->buttonClicked(nullptr);
    ASSERT_EQ(launcher.addresses().size(), 1u);
    EXPECT_EQ(launcher.addresses()[0], "https://games.test/1");
    EXPECT_EQ(stats.back(), "promo_2_0_episode_promo_click");
    page->unload();
    EXPECT_EQ(promos->holdCount(), 0);

    // no usable campaign: hidden, nothing held, another holder's count untouched
    answer({episodePromoCampaign(5, "episodes_all", "Five", false)});
    promos->hold();
    page->prepare();
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(a->item(), nullptr);
    page->unload();
    EXPECT_EQ(promos->holdCount(), 1);
    promos->release();
}

TEST_F(EpisodePromoTest, TheShowIsReportedOnceAfterHalfASecondOnScreen) {
    answer({episodePromoCampaign(1, "episodes_all", "One")});
    struct Case {
        const char* banner;
        std::vector<double> frames;
        int reports;
    } cases[] = {
        {"<EpisodePromoWidget name='a' x='100' y='100' width='300' height='200'>", {200, 200}, 0},
        {"<EpisodePromoWidget name='a' x='100' y='100' width='300' height='200'>", {200, 200, 100, 500, 500}, 1},
        {"<EpisodePromoWidget name='a' x='100' y='100' width='300' height='200'>",
         {-1000, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 400}, 0},
        // the centre below the screen's edge
        {"<EpisodePromoWidget name='a' x='100' y='700' width='300' height='200'>", {600, 600, 600}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.banner);
        stats.clear();
        std::unique_ptr<Widget> page = makePage({c.banner});
        page->prepare();
        for (double frame : c.frames) page->update(frame);
        EXPECT_EQ(std::count(stats.begin(), stats.end(), "promo_2_0_episode_promo_showed"), c.reports);
        page->unload();
    }
    // moving off screen restarts the half second; a new preparation allows one more report
    std::unique_ptr<Widget> page = makePage({"<EpisodePromoWidget name='a' x='100' y='100' width='300' height='200'>"});
    Widget* banner = page->findChild("a", false);
    stats.clear();
    page->prepare();
    double step = 400;
    page->update(step);
    banner->setPosition(ofPoint(100, 900));
    step = 400;
    page->update(step);
    banner->setPosition(ofPoint(100, 100));
    step = 400;
    page->update(step);
    EXPECT_TRUE(stats.empty());
    step = 100;
    page->update(step);
    EXPECT_EQ(stats, std::vector<std::string>{"promo_2_0_episode_promo_showed"});
    page->unload();
    page->prepare();
    step = 600;
    page->update(step);
    EXPECT_EQ(stats.size(), 2u);
    page->unload();
}

}  // namespace

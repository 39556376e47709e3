// The main-menu promotion: the operator's turn of the "main_menu" campaigns, and the sliding
// banner's cycle (wait, slide in, stay, pulse, stay, slide out), its positions, its taps and
// the hold it gives back.
#include "playfield/MainMenuPromoWidget.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "ScopedScreen.h"
#include "gui/JImage.h"
#include "online/MainMenuPromoOperator.h"
#include "online/PromoManager.h"
#include "platform/linux/Launcher.h"
#include "title/TitleRegistry.h"
#include "utils/XmlUtils.h"

namespace {

int64_t mainMenuPromoClock() { return 1700000000; }

// Builds the JSON of one campaign. The id is repeated in the link, the game id and the picture
// folder, so a test can tell which campaign an item came from. Without a picture the campaign
// keeps its link but cannot be taken.
std::string mainMenuPromoCampaign(int id, int horizontal = 1, bool withPicture = true, int vertical = 1) {
    std::string content = "{\"type\":\"url\",\"name\":\"promo_link\",\"url\":\"https://games.test/" +
                          std::to_string(id) + "\",\"platform\":\"linux\",\"game_id\":\"g" + std::to_string(id) + "\"}";
    if (withPicture)
        content += ",{\"type\":\"file\",\"name\":\"main_menu_promo_image\",\"path\":\"https://127.0.0.1:8443/m" +
                   std::to_string(id) + "/\",\"filename\":\"banner.png\",\"version\":1}";
    return "{\"id\":" + std::to_string(id) + ",\"promo_type\":\"main_menu\",\"vertical_priority\":" +
           std::to_string(vertical) + ",\"horizontal_priority\":" + std::to_string(horizontal) + ",\"content\":[" +
           content + "]}";
}

// Sets up the chain a banner depends on: the manager holds the campaigns, the operator orders
// them, and the banner reaches the operator through a pointer set on its class. The operator
// exists only after answer has run.
class MainMenuPromoTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        registerAllClasses();
        setUpWorld(&mainMenuPromoClock);
        promos.reset(new PromoManager(dir.path(), "https://promo.test/api/?cmd=get_promo&"));
        promos->setStatisticSink([this](const std::string& name, const std::string&) { stats.push_back(name); });
        device.setLauncher(&launcher);
    }
    void TearDown() override {
        // The order matters. The banner class lets go of the operator before it is destroyed, the
        // operator goes before the manager it was built on, and the device drops the launcher
        // before that member's lifetime ends. The base class is torn down last.
        MainMenuPromoWidget::useOperator(nullptr);
        promotions.reset();
        promos.reset();
        device.setLauncher(nullptr);
        GameWorldTest::TearDown();
    }
    // Answers with the campaigns (their pictures in the cache) and makes the operator.
    void answer(const std::vector<std::string>& campaigns, PromoDraw draw = PromoDraw()) {
        std::string text = "{\"promo\":[";
        for (std::size_t i = 0; i < campaigns.size(); ++i) text += (i ? "," : "") + campaigns[i];
        // The manager must know the campaigns first, since the paths to write come from them. The
        // files hold only the text png; they have to exist for their campaigns to count as usable.
        promos->applyServerAnswer(200, text + "]}");
        for (Promo* promo : promos->getPromos(""))
            for (const auto& file : promo->contents) dir.write(file->getLocalPath(), "png");
        // Emptied first, so the old operator is gone before the new one is built; a single reset
        // would have both alive for a moment.
        promotions.reset();
        promotions.reset(new MainMenuPromoOperator(*promos));
        // The constructor has run before the draw is set, so the list is refreshed to be ordered
        // with it.
        if (draw) {
            promotions->setDraw(draw);
            promotions->refresh();
        }
        MainMenuPromoWidget::useOperator(promotions.get());
    }
    std::vector<int> turnOrder() const {
        std::vector<int> out;
        for (const auto& item : promotions->items()) out.push_back(item->promo->id);
        return out;
    }
    // A main menu with one banner (its opening tag) holding a picture.
    std::unique_ptr<Widget> makeMenu(const std::string& banner) {
        // The banner argument must be an open tag, since the closing tag is added here after the
        // picture.
        const std::string xml = "<Widget name='page' width='1366' height='768'>" + banner +
                                "<Image name='promo_image' width='300' height='100'/></MainMenuPromoWidget></Widget>";
        TiXmlDocument document;
        // EXPECT is used because a failing ASSERT returns without a value and so needs a void
        // function.
        EXPECT_TRUE(parseXmlText(xml, &document));
        std::unique_ptr<Widget> page(createWidget("Widget"));
        page->loadXml("", document.RootElement());
        return page;
    }
    static MainMenuPromoWidget* bannerOf(Widget* page) {
        return dynamic_cast<MainMenuPromoWidget*>(page->findChild("banner", false));
    }
    // Runs equal frames, so the simulated time is milliseconds times frames: 250 and 12 make 3
    // seconds. The copy keeps a change made by update out of the next frame.
    static void run(Widget* page, double milliseconds, int frames) {
        for (int i = 0; i < frames; ++i) {
            double step = milliseconds;
            page->update(step);
        }
    }

    ScopedScreen screen{1366, 768};
    RecordingLauncher launcher;
    std::unique_ptr<PromoManager> promos;
    std::unique_ptr<MainMenuPromoOperator> promotions;
    std::vector<std::string> stats;
};

// No show_animation is given. The centre is at x 100 + 150 = 250, left of the page's middle at
// 683, so this banner slides in from the left.
const char* const kMainMenuBanner = "<MainMenuPromoWidget name='banner' x='100' y='50' width='300' height='100'>";

TEST_F(MainMenuPromoTest, TheOperatorReadsTheCampaignsAndTakesTheUsableOnesInTurn) {
    // The higher vertical priority goes first, so 3, 2 and 1 fix the order and no draw decides it.
    answer({mainMenuPromoCampaign(1, 1, true, 3), mainMenuPromoCampaign(2, 1, false, 2),
            mainMenuPromoCampaign(3, 1, true, 1)});
    ASSERT_EQ(turnOrder(), (std::vector<int>{1, 2, 3}));
    const MainMenuPromoItem& first = *promotions->items()[0];
    EXPECT_EQ(first.link, "https://games.test/1");
    EXPECT_EQ(first.target.platform, "linux");
    EXPECT_EQ(first.target.gameId, "g1");
    EXPECT_EQ(first.verticalPriority, 3);
    EXPECT_TRUE(first.isUsable());
    EXPECT_FALSE(promotions->items()[1]->isUsable());
    // the campaign without a picture is passed over and keeps its place; after the round's
    // last campaign the list is ordered again
    struct Case {
        int taken;
        std::vector<int> order;
    } cases[] = {{1, {2, 3, 1}}, {3, {1, 2, 3}}, {1, {2, 3, 1}}};
    // The first take moves 1 to the back. The second passes over 2, takes 3 and ends the round, so
    // the order by priority returns, and the third take repeats the first.
    for (const Case& c : cases) {
        MainMenuPromoItem* item = promotions->takeNextItem();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->promo->id, c.taken);
        EXPECT_EQ(turnOrder(), c.order);
    }
    // none usable: none taken, the list unchanged
    answer({mainMenuPromoCampaign(4, 1, false), mainMenuPromoCampaign(5, 1, false)});
    // Both campaigns have the same priorities, so their order is drawn and has to be read here,
    // not written as a constant.
    const std::vector<int> before = turnOrder();
    EXPECT_EQ(promotions->takeNextItem(), nullptr);
    EXPECT_EQ(turnOrder(), before);
}

TEST_F(MainMenuPromoTest, HorizontalPrioritiesOneAndThreePutTheSecondFirstInAboutThreeOfFourOrderings) {
    // A fixed seed gives the same sequence on each run. The mask below clears the top bit, so the
    // conversion to int stays non-negative.
    std::mt19937 generator(20261214u);
    answer({mainMenuPromoCampaign(1, 1), mainMenuPromoCampaign(2, 3)},
           [&generator]() { return static_cast<int>(generator() & 0x7fffffffu); });
    int secondFirst = 0;
    const int rounds = 400;
    for (int i = 0; i < rounds; ++i) {
        // a round takes both; the second take ends it and orders the list again
        if (promotions->items().front()->promo->id == 2) ++secondFirst;
        ASSERT_NE(promotions->takeNextItem(), nullptr);
        ASSERT_NE(promotions->takeNextItem(), nullptr);
    }
    // The weights 1 and 3 give the second campaign 3 / (1 + 3) = 0.75. Over 400 rounds the
    // standard deviation is about 0.022, so 0.08 leaves room for more than three of them.
    EXPECT_NEAR(static_cast<double>(secondFirst) / rounds, 0.75, 0.08);
}

TEST_F(MainMenuPromoTest, OneCycleWaitsSlidesInStaysPulsesStaysAndSlidesOut) {
    answer({mainMenuPromoCampaign(1)});
    std::unique_ptr<Widget> page = makeMenu(kMainMenuBanner);
    MainMenuPromoWidget* banner = bannerOf(page.get());
    ASSERT_NE(banner, nullptr);
    page->prepare();
    EXPECT_EQ(banner->state(), MainMenuPromoWidget::kIdle);
    EXPECT_FALSE(banner->isVisible());
    // the first frame takes the campaign; frame times that are negative or not finite count 0
    run(page.get(), 100, 1);
    ASSERT_EQ(banner->state(), MainMenuPromoWidget::kWaiting);
    // A NaN added to the timer would stay there and make later comparisons false, so the banner
    // would never leave this state.
    for (double odd : {-5000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        page->update(odd);
        EXPECT_EQ(banner->timer(), 0.0f);
    }
    // (seconds after the campaign was taken, state, visible, "showed" reports so far)
    struct Step {
        double at;
        int32_t state;
        bool visible;
        long shows;
    } steps[] = {
        {1.75, MainMenuPromoWidget::kWaiting, false, 0},  {2.0, MainMenuPromoWidget::kSlidingIn, false, 0},
        {2.5, MainMenuPromoWidget::kSlidingIn, true, 0}, {3.0, MainMenuPromoWidget::kShown, true, 1},
        {5.75, MainMenuPromoWidget::kShown, true, 1},     {6.0, MainMenuPromoWidget::kPulsing, true, 1},
        {9.0, MainMenuPromoWidget::kShownAgain, true, 1}, {15.75, MainMenuPromoWidget::kShownAgain, true, 1},
        {16.0, MainMenuPromoWidget::kSlidingOut, true, 1}, {17.0, MainMenuPromoWidget::kIdle, false, 1},
    };
    // (the campaign is held from its taking to the end of its slide-out)
    double now = 0;
    // The stages last 2, 1, 3, 3, 7 and 1 seconds, 17 in total, and the frame that reaches a limit
    // changes the state. At 2.0 the slide has begun but the banner is still hidden; by 2.5 it can
    // be seen. The report is sent on arrival at 3.0, not during the slide.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        // Four frames make a second. Quarters are exact in binary, so the summed times land on the
        // limits without rounding error.
        const int frames = static_cast<int>(std::lround((s.at - now) * 4));
        run(page.get(), 250, frames);
        now = s.at;
        EXPECT_EQ(banner->state(), s.state);
        EXPECT_EQ(banner->isVisible(), s.visible);
        EXPECT_EQ(std::count(stats.begin(), stats.end(), "promo_2_0_main_menu_promo_showed"), s.shows);
        EXPECT_EQ(promos->holdCount(), s.state == MainMenuPromoWidget::kIdle ? 0 : 1);
    }
    // the one usable campaign returns: the next frame takes it again, and it shows 17 s later
    run(page.get(), 100, 1);
    EXPECT_EQ(banner->state(), MainMenuPromoWidget::kWaiting);
    run(page.get(), 250, 12);
    EXPECT_EQ(std::count(stats.begin(), stats.end(), "promo_2_0_main_menu_promo_showed"), 2);
    page->unload();
    EXPECT_EQ(promos->holdCount(), 0);
}

TEST_F(MainMenuPromoTest, ThePulseSwingsFivePercentAndFadesInAndOut) {
    // The full swing is 1 plus 0.05 times sin(2 pi t), one swing per second: 0.25 gives 1.05 and
    // 0.75 gives 0.95. Near both ends it is reduced; at 0.05 and 2.85 a third of it is left. From
    // 3.0 on the scale is 1.
    struct Case {
        double at;
        double scale;
    } cases[] = {
        {0.0, 1.0},
        {0.05, 1.0 + 0.05 * std::sin(0.1 * M_PI) / 3},
        {0.25, 1.05},
        {0.75, 0.95},
        {1.25, 1.05},
        {2.85, 1.0 + 0.05 * std::sin(5.7 * M_PI) / 3},
        {3.0, 1.0},
        {4.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        EXPECT_NEAR(MainMenuPromoWidget::pulseScale(c.at), c.scale, 1e-5);
    }
    // the picture is scaled in the pulsing state and set back to 1 after it
    answer({mainMenuPromoCampaign(1)});
    std::unique_ptr<Widget> page = makeMenu(kMainMenuBanner);
    MainMenuPromoWidget* banner = bannerOf(page.get());
    JImage* image = Widget::findImage(banner, "promo_image", true);
    ASSERT_NE(image, nullptr);
    page->prepare();
    run(page.get(), 100, 1);
    // 24 frames are 6 s: 2 of waiting, 1 of sliding and 3 of staying. The next frame is 0.25 s
    // into the pulse, at its peak, and 11 more complete its 3 s.
    run(page.get(), 250, 24);
    ASSERT_EQ(banner->state(), MainMenuPromoWidget::kPulsing);
    run(page.get(), 250, 1);
    EXPECT_NEAR(image->transform().getScale().x, 1.05, 1e-4);
    run(page.get(), 250, 11);
    EXPECT_EQ(banner->state(), MainMenuPromoWidget::kShownAgain);
    EXPECT_FLOAT_EQ(image->transform().getScale().x, 1.0f);
    page->unload();
}

TEST_F(MainMenuPromoTest, TheBannerSlidesFromItsEdgeToItsLayoutPosition) {
    answer({mainMenuPromoCampaign(1)});
    // A hidden banner lies just outside the 1366 by 768 page: at minus its own width or height, or
    // at the page's width or height. The other coordinate stays that of the layout. The unknown
    // name Spin gives the left side here. Without the attribute the centre decides: 540 + 150 =
    // 690 is right of 683, while 520 + 150 = 670 is left of it.
    struct Case {
        const char* banner;
        float hiddenX, hiddenY;
    } cases[] = {
        {"<MainMenuPromoWidget name='banner' x='100' y='50' width='300' height='100' show_animation='SlideFromLeft'>",
         -300, 50},
        {"<MainMenuPromoWidget name='banner' x='100' y='50' width='300' height='100' show_animation='SlideFromRight'>",
         1366, 50},
        {"<MainMenuPromoWidget name='banner' x='100' y='50' width='300' height='100' show_animation='SlideFromTop'>",
         100, -100},
        {"<MainMenuPromoWidget name='banner' x='100' y='50' width='300' height='100' show_animation='SlideFromBottom'>",
         100, 768},
        {"<MainMenuPromoWidget name='banner' x='100' y='50' width='300' height='100' show_animation='Spin'>", -300, 50},
        // without the attribute: by the side the layout rectangle's centre lies on
        {"<MainMenuPromoWidget name='banner' x='100' y='50' width='300' height='100'>", -300, 50},
        {"<MainMenuPromoWidget name='banner' x='540' y='50' width='300' height='100'>", 1366, 50},
        {"<MainMenuPromoWidget name='banner' x='520' y='50' width='300' height='100'>", -300, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.banner);
        std::unique_ptr<Widget> page = makeMenu(c.banner);
        MainMenuPromoWidget* banner = bannerOf(page.get());
        ASSERT_NE(banner, nullptr);
        page->prepare();
        const ofPoint shown = banner->shownPosition();
        EXPECT_EQ(banner->hiddenPosition(), ofPoint(c.hiddenX, c.hiddenY, 0));
        run(page.get(), 100, 1);
        run(page.get(), 500, 5);  // 2 s of waiting, then half the slide
        ASSERT_EQ(banner->state(), MainMenuPromoWidget::kSlidingIn);
        EXPECT_NEAR(banner->getPosition().x, (c.hiddenX + shown.x) / 2, 0.01);
        EXPECT_NEAR(banner->getPosition().y, (c.hiddenY + shown.y) / 2, 0.01);
        run(page.get(), 500, 1);
        EXPECT_EQ(banner->getPosition(), shown);
        // 3 s have passed; 27 frames add 13.5 and reach 16.5, half a second into the slide that
        // starts at 16.
        run(page.get(), 500, 27);  // to the middle of the slide out
        ASSERT_EQ(banner->state(), MainMenuPromoWidget::kSlidingOut);
        EXPECT_NEAR(banner->getPosition().x, (c.hiddenX + shown.x) / 2, 0.01);
        page->unload();
    }
}

TEST_F(MainMenuPromoTest, OnlyATapThatBeginsAndEndsInsideOpensTheLink) {
    answer({mainMenuPromoCampaign(1)});
    std::unique_ptr<Widget> page = makeMenu(kMainMenuBanner);
    MainMenuPromoWidget* banner = bannerOf(page.get());
    page->prepare();
    run(page.get(), 100, 1);
    run(page.get(), 500, 6);
    ASSERT_EQ(banner->state(), MainMenuPromoWidget::kShown);
    const ofPoint inside(200, 80), outside(20, 20);
    struct Case {
        ofPoint down, up;
        bool taken;
        std::size_t opened;
    } cases[] = {{outside, inside, false, 0}, {inside, outside, true, 0}, {inside, inside, true, 1}};
    // touchDown claims a touch that begins on the banner, and touchUp opens the link only if the
    // touch was claimed and also ends there. Addresses pile up across the cases, so their growth
    // is checked.
    for (const Case& c : cases) {
        const std::size_t before = launcher.addresses().size();
        stats.clear();
        EXPECT_EQ(banner->touchDown(c.down), c.taken);
        banner->touchUp(c.up);
        EXPECT_EQ(launcher.addresses().size() - before, c.opened);
        EXPECT_EQ(std::count(stats.begin(), stats.end(), "promo_2_0_main_menu_promo_click"),
                  static_cast<long>(c.opened));
    }
    EXPECT_EQ(launcher.addresses().back(), "https://games.test/1");

    // the cache clean-up removes the picture while it shows: the next state change goes back
    // to idle and hides the banner, and a tap does nothing
    ASSERT_EQ(std::remove(promos->fullPath(banner->item()->image->getLocalPath()).c_str()), 0);
    // Six frames use up the 3 s stay. The pulse would begin here, and the missing file is noticed
    // at this change.
    run(page.get(), 500, 6);
    EXPECT_EQ(banner->state(), MainMenuPromoWidget::kIdle);
    EXPECT_FALSE(banner->isVisible());
    stats.clear();
    banner->touchDown(inside);
    banner->touchUp(inside);
    EXPECT_TRUE(stats.empty());
    page->unload();
}

TEST_F(MainMenuPromoTest, TheBannerHoldsTheCampaignsOnlyWhileOneIsOnShow) {
    answer({mainMenuPromoCampaign(1), mainMenuPromoCampaign(2)});
    std::unique_ptr<Widget> page = makeMenu(kMainMenuBanner);
    MainMenuPromoWidget* banner = bannerOf(page.get());
    page->prepare();
    EXPECT_EQ(promos->holdCount(), 0);
    run(page.get(), 100, 1);
    EXPECT_EQ(promos->holdCount(), 1);
    run(page.get(), 500, 5);
    ASSERT_EQ(banner->state(), MainMenuPromoWidget::kSlidingIn);
    const std::vector<int> order = turnOrder();
    // an answer that comes while a campaign is on show waits
    promos->applyServerAnswer(200, "{\"promo\":[" + mainMenuPromoCampaign(7) + "]}");
    EXPECT_TRUE(promos->hasPending());
    EXPECT_EQ(turnOrder(), order);
    // preparing again restarts idle without taking a campaign, and gives the hold back
    page->prepare();
    // Giving back the last hold lets the waiting answer in, so the operator's list becomes 7
    // without a refresh call in the test.
    EXPECT_EQ(banner->state(), MainMenuPromoWidget::kIdle);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(banner->item(), nullptr);
    EXPECT_EQ(promos->holdCount(), 0);
    EXPECT_FALSE(promos->hasPending());
    EXPECT_EQ(turnOrder(), std::vector<int>{7});
    // the new campaign has no picture yet: nothing is taken or held
    run(page.get(), 100, 3);
    EXPECT_EQ(banner->state(), MainMenuPromoWidget::kIdle);
    EXPECT_EQ(promos->holdCount(), 0);
    // unloading gives back nothing it did not take
    promos->hold();
    // The hold taken above belongs to the test. The idle banner has none, so neither unload may
    // lower the count; an unconditional release would bring it to 0.
    page->unload();
    page->unload();
    EXPECT_EQ(promos->holdCount(), 1);
    promos->release();
}

}  // namespace

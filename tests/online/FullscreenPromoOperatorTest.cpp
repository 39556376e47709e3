// The full-screen promotion: the one operator the game flow reaches after a completed quest,
// the reaction trigger's countdown, the stored turn order, the box's callbacks and the video
// events.
#include "online/FullscreenPromoOperator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "core/Command.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameRegistry.h"
#include "gui/JMessageBox.h"
#include "online/PromoManager.h"
#include "platform/linux/FileOps.h"
#include "title/TitleRegistry.h"

namespace {

// Checks the full-screen promotion operator from two sides: the process-wide instance as the game
// flow calls it, and operators built by the tests over a PromoManager that is fed hand-written
// server answers. The campaign fixture extends the game-flow fixture. Its tests usually call
// answer(), then makeOperator(), then raise a box with showPromo() or a posted reaction event and
// end it with dialogClosed(). Callbacks record shown ids, opened links and statistics, and the
// tests compare those lists instead of looking at a screen.
int64_t promoTestClock() { return 1700000000; }

// A world with two small games that differ in type and save name but share elements and reactions,
// so a difference in behaviour between them comes from the game type.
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
            // Each call replaces the first "%s" still left, so the same line twice fills the game
            // type and then the save name: "quest" gives the type quest and the file
            // quest_save.xml. Separate save names keep one game's progress out of the other.
            text.replace(text.find("%s"), 2, type);
            text.replace(text.find("%s"), 2, type);
            gametest::writeFile(dir.path() + "/" + type + ".xml", text);
        }
        // The package names listed here are the ones the tests pass to setCurrentGame().
        gametest::writeFile(dir.path() + "/list.xml",
                            "<Game><Package name='main' file='main.xml' unlocked='1'/>"
                            "<Package name='quest' file='quest.xml' unlocked='1'/></Game>");
        flow.reset(new GameFlow);
        GameFlow::setInstance(flow.get());
        flow->init(dir.path() + "/list.xml");
    }
    void TearDown() override {
        // The shower and the flow instance are process-wide and would outlive this test. Both are
        // cleared before the flow is destroyed, so neither leads to a dead object.
        GameFlow::setPromotionShower(nullptr);
        GameFlow::setInstance(nullptr);
        flow.reset();
        GameWorldTest::TearDown();
    }
    std::unique_ptr<GameFlow> flow;
};

// Both games are completed by the same command, so the offer count of 0 against 1 shows that the
// kind of game decides. The count is kept by the shared operator, hence the reset before each
// case.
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
    // showing never answers true (the box comes later, from the queue)
    EXPECT_FALSE(promotions.showPromo());
}


std::string fullscreenPromoCampaign(int id, int vertical, int horizontal, bool withFiles = true) {
    const std::string path = "https://127.0.0.1:8443/c" + std::to_string(id) + "/";
    // The id is worked into the link, the body text and the file paths, so a recorded link tells
    // which campaign it came from. Id 7, for example, ends the link in 7 and puts the files under
    // c7.
    std::string content =
        "{\"type\":\"url\",\"name\":\"promo_link\",\"url\":\"https://games.test/" + std::to_string(id) +
        "\",\"platform\":\"linux\"},{\"type\":\"text\",\"name\":\"body\",\"text\":\"Play " +
        std::to_string(id) + "\"}";
    // Without the two images the campaign is still listed but does not count as ready to show,
    // which the countdown test with no ready item relies on.
    if (withFiles)
        content += ",{\"type\":\"file\",\"name\":\"fullscreen_promo_background_image\",\"path\":\"" + path +
                   "\",\"filename\":\"bg.png\",\"version\":1},{\"type\":\"file\",\"name\":"
                   "\"fullscreen_promo_logo_image\",\"path\":\"" + path +
                   "\",\"filename\":\"logo.png\",\"version\":1}";
    // The text must end in exactly "]}", because the video test splices another content entry in
    // just before those two characters.
    return "{\"id\":" + std::to_string(id) + ",\"promo_type\":\"fullscreen\",\"vertical_priority\":" +
           std::to_string(vertical) + ",\"horizontal_priority\":" + std::to_string(horizontal) +
           ",\"content\":[" + content + "]}";
}

// Adds a promotion manager and an operator of the test's own, with recorders in place of the box,
// the browser and the statistics server.
class FullscreenPromoCampaignTest : public FullscreenPromoOperatorTest {
protected:
    void SetUp() override {
        FullscreenPromoOperatorTest::SetUp();
        promos.reset(new PromoManager(dir.path(), "https://promo.test/api/?cmd=get_promo&"));
        // Name and parameters are joined by one space, and the tests cut at the first space to get
        // the bare statistic name back.
        promos->setStatisticSink([this](const std::string& name, const std::string& amount) {
            stats.push_back(name + " " + amount);
        });
    }
    void TearDown() override {
        // The operator works on the manager and takes holds on it, so it has to go before the
        // manager, and both go before the game flow underneath.
        promotions.reset();
        promos.reset();
        FullscreenPromoOperatorTest::TearDown();
    }
    // Answers with the campaigns; the files of those with files are in the cache.
    void answer(const std::vector<std::string>& campaigns) {
        std::string text = "{\"promo\":[";
        for (std::size_t i = 0; i < campaigns.size(); ++i) text += (i ? "," : "") + campaigns[i];
        promos->applyServerAnswer(200, text + "]}");
        // The local paths are known only after the answer has been read, so the stub files are
        // written last. Their content is no real image; being present is enough for these tests.
        for (Promo* promo : promos->getPromos("fullscreen"))
            for (const auto& file : promo->contents) dir.write(file->getLocalPath(), "png");
    }
    // The game's package is open (the trigger counts only there) and it is the current one.
    void playIn(const char* game) {
        flow->setCurrentGame(game);
        // Works on the current game, so it has to follow setCurrentGame().
        flow->getCurrentGame()->unlock();
    }
    void makeOperator() {
        // The new operator is constructed before reset() destroys the old one. A test that needs
        // the old one gone first, as the playlist tests do, resets promotions itself.
        promotions.reset(new FullscreenPromoOperator(*promos, &settings));
        promotions->setBoxPresenter([this](FullscreenPromoOperator& op) {
            // Records -1 when a box is asked for without a current item, so such a call would show
            // up in the list as a wrong id instead of crashing.
            shownIds.push_back(op.currentItem() ? op.currentItem()->promo->id : -1);
        });
        promotions->setLinkOpener([this](const std::string& link) { opened.push_back(link); });
    }
    // Gives the ids in turn order: the front item is the next to be shown, and a closed one moves
    // to the back.
    std::vector<int> turnOrder() const {
        std::vector<int> out;
        for (const auto& item : promotions->items()) out.push_back(item->promo->id);
        return out;
    }
    // settings of their own: the process-wide operator hears the same events
    Config& config() { return settings; }
    // Returns from the reaction page; true when a box was asked for.
    bool returnFromReaction() {
        const std::size_t before = shownIds.size();
        // The event is handled during post(), so a longer shownIds right afterwards means this
        // return asked for a box.
        EventDispatcher::instance().post(FullscreenPromoOperator::kReactionEvent, this);
        if (shownIds.size() == before) return false;
        // Ends the showing at once so that the next return starts without a box on screen. No box
        // object is passed, so there is no button result to read.
        promotions->dialogClosed(nullptr, 0);
        return true;
    }

    Config settings;
    std::unique_ptr<PromoManager> promos;
    std::unique_ptr<FullscreenPromoOperator> promotions;
    std::vector<std::string> stats;
    std::vector<int> shownIds;
    std::vector<std::string> opened;
};

// A change of game sets the countdown to the period minus one, and a return that finds it at zero
// shows a box. With period 3 the first return sets 2, the next two count to 1 and 0, and the
// fourth shows; then the 7th and 10th follow. Period 1 starts at zero and shows from the second
// return on, and period 0 turns the trigger off.
TEST_F(FullscreenPromoCampaignTest, TheReactionTriggerShowsAtEveryNthReturnWithinOneGame) {
    answer({fullscreenPromoCampaign(1, 1, 1)});
    makeOperator();
    struct Case {
        uint32_t period;
        int returns;
        std::vector<int> shownAt;
    } cases[] = {
        {3, 10, {4, 7, 10}},
        {1, 4, {2, 3, 4}},
        {0, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        config().setUInt(FullscreenPromoOperator::kPeriodKey, c.period);
        // A stored name that matches neither game makes the first return of each case count as a
        // change of game, so no case inherits the countdown of the one before.
        config().setString(FullscreenPromoOperator::kGameNameKey, "another game");
        playIn("main");
        std::vector<int> shownAt;
        for (int r = 1; r <= c.returns; ++r)
            if (returnFromReaction()) shownAt.push_back(r);
        EXPECT_EQ(shownAt, c.shownAt);
    }
    // switching games starts the countdown again without a box
    config().setUInt(FullscreenPromoOperator::kPeriodKey, 2);
    // Zero would mean a box at the next return in the same game. The change to "quest" has to win
    // over it, which leaves 2 - 1 = 1.
    config().setUInt(FullscreenPromoOperator::kCountdownKey, 0);
    playIn("quest");
    EXPECT_FALSE(returnFromReaction());
    EXPECT_EQ(config().getUInt(FullscreenPromoOperator::kCountdownKey), 1u);
    // a countdown of 5 with the period lowered to 2 becomes 1
    config().setUInt(FullscreenPromoOperator::kCountdownKey, 5);
    EXPECT_FALSE(returnFromReaction());
    EXPECT_EQ(config().getUInt(FullscreenPromoOperator::kCountdownKey), 1u);
    // The first statistic belongs to the first showing and is sent without dialogShown() being
    // called. The link is percent-encoded, and targets the campaign leaves out are sent as empty
    // values.
    EXPECT_EQ(stats.front(), "promo_2_0_fullscreen_promo_shown link=https%3A%2F%2Fgames.test%2F1"
                             "&promo_target_platform=linux&promo_target_store=&promo_target_gameType="
                             "&promo_target_gameID=");
}

TEST_F(FullscreenPromoCampaignTest, WithNoReadyItemTheCountdownStaysAtZeroAndTheNextReturnTriesAgain) {
    answer({fullscreenPromoCampaign(1, 1, 1, false)});
    makeOperator();
    config().setUInt(FullscreenPromoOperator::kPeriodKey, 2);
    // The stored name equals the current game, so this return is not taken for a change of game
    // and really reaches the zero countdown.
    config().setString(FullscreenPromoOperator::kGameNameKey, "main");
    config().setUInt(FullscreenPromoOperator::kCountdownKey, 0);
    playIn("main");
    EXPECT_FALSE(returnFromReaction());
    EXPECT_EQ(config().getUInt(FullscreenPromoOperator::kCountdownKey), 0u);
    EXPECT_TRUE(stats.empty());
    // The operator is not rebuilt here: it has to pick up the new answer by itself. The countdown
    // is still zero, so the very next return shows the box.
    answer({fullscreenPromoCampaign(1, 1, 1)});
    EXPECT_TRUE(returnFromReaction());
}

// The stored order is kept while its first entry still has a campaign and the priorities match. In
// the first case 12 goes last in spite of its vertical priority of 9. In the other two the stored
// order is dropped, and 5 before 1 gives 12, 9, while 4 before 1 gives 9, 7.
TEST_F(FullscreenPromoCampaignTest, TheStoredTurnOrderHoldsAndNewCampaignsFollowIt) {
    const std::string playlist = "fullscreen_promo_playlist.xml";
    const std::string stored = "<FullscreenPromoPlaylist><PromoItem id=\"7\" verticalPriority=\"1\" "
                               "horizontalPriority=\"1\"/><PromoItem id=\"9\" verticalPriority=\"1\" "
                               "horizontalPriority=\"1\"/></FullscreenPromoPlaylist>";
    struct Case {
        const char* what;
        std::vector<std::string> campaigns;
        std::vector<int> order;
    } cases[] = {
        // 12 is new: it follows the stored order and takes its turns
        {"new campaign", {fullscreenPromoCampaign(12, 9, 1), fullscreenPromoCampaign(9, 1, 1),
                          fullscreenPromoCampaign(7, 1, 1)}, {7, 9, 12}},
        // the first entry names no campaign: ordered afresh by vertical priority
        {"first entry gone", {fullscreenPromoCampaign(9, 1, 1), fullscreenPromoCampaign(12, 5, 1)}, {12, 9}},
        {"priority changed", {fullscreenPromoCampaign(7, 1, 1), fullscreenPromoCampaign(9, 4, 1)}, {9, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, since the operator rewrites this file with its own order.
        dir.write(playlist, stored);
        answer(c.campaigns);
        makeOperator();
        EXPECT_EQ(turnOrder(), c.order);
        // An operator follows new answers too, so the old one must be gone before the next case
        // writes its playlist and answers.
        promotions.reset();
    }
    // the rewritten order is read back at the next start
    dir.write(playlist, stored);
    answer({fullscreenPromoCampaign(12, 1, 1), fullscreenPromoCampaign(9, 1, 1), fullscreenPromoCampaign(7, 1, 1)});
    makeOperator();
    // The left side runs first, so the size is checked after the call: the presenter was asked
    // once although showPromo() returned false.
    ASSERT_TRUE(promotions->showPromo() == false && shownIds.size() == 1u);
    EXPECT_EQ(shownIds[0], 7);
    promotions->dialogClosed(nullptr, 1);
    // Closing sends the shown item to the back: 7, 9, 12 becomes 9, 12, 7.
    EXPECT_EQ(turnOrder(), (std::vector<int>{9, 12, 7}));
    promotions.reset();
    // The server listed 12, 9, 7 with equal priorities, so 9, 12, 7 can come only from the file
    // the previous operator left.
    makeOperator();
    EXPECT_EQ(turnOrder(), (std::vector<int>{9, 12, 7}));
    EXPECT_NE(dir.read(playlist).find("\t<PromoItem id=\"9\" verticalPriority=\"1\" horizontalPriority=\"1\" />"),
              std::string::npos);
}

// The stored order is a file of the writable folder, read through the safe reader: a file
// nested too deep for the stack is no order (ordered afresh); one cut inside a character is
// read within its end (the sanitizer build sees any step past it).
TEST_F(FullscreenPromoCampaignTest, AHostilePlaylistFileIsNoOrder) {
    const std::string playlist = "fullscreen_promo_playlist.xml";
    // The ids and priorities match the campaigns answered below, so this order would be accepted
    // if it were read: 7, 9 from the file against 9, 7 when ordered afresh. The root is left open
    // for the cases to continue.
    const std::string items = "<FullscreenPromoPlaylist><PromoItem id=\"7\" verticalPriority=\"1\" "
                              "horizontalPriority=\"1\"/><PromoItem id=\"9\" verticalPriority=\"4\" "
                              "horizontalPriority=\"1\"/>";
    std::string deep = items;
    for (int i = 0; i < 50000; ++i) deep += "<PromoItem>";
    // In UTF-8 the byte E2 opens a sequence of three bytes and F0 one of four, so both texts end
    // where a decoder expects more.
    const struct {
        const char* what;
        std::string text;
        bool freshOrder;
    } cases[] = {
        {"50,000 nested elements", deep, true},
        {"cut inside a character", "<?xml version=\"1.0\"?>" + items + "</FullscreenPromoPlaylist><!--\xE2", false},
        {"a declaration cut inside a character", "<?xml\xF0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write(playlist, c.text);
        answer({fullscreenPromoCampaign(7, 1, 1), fullscreenPromoCampaign(9, 4, 1)});
        makeOperator();
        // For the cut comment either order is accepted; what matters is that both campaigns are
        // still there.
        if (c.freshOrder)
            EXPECT_EQ(turnOrder(), (std::vector<int>{9, 7}));
        else
            EXPECT_EQ(turnOrder().size(), 2u);
        promotions.reset();
    }
}

TEST_F(FullscreenPromoCampaignTest, OnlyTheMiddleButtonSendsTheClickAndOpensTheLink) {
    // Two campaigns make the turn visible: each close sends the shown one to the back, so the next
    // round shows the other.
    answer({fullscreenPromoCampaign(1, 2, 1), fullscreenPromoCampaign(2, 1, 1)});
    makeOperator();
    // the box's button is its result; the queue hands the delegate the box's tag (0)
    JMessageBox box(FullscreenPromoOperator::kLayout);
    // The clicking result comes last, after four that must send nothing beyond the shown
    // statistic.
    for (int result : {0, 1, 3, 4, 2}) {
        SCOPED_TRACE(result);
        stats.clear();
        opened.clear();
        promotions->showPromo();
        const int shown = shownIds.back();
        promotions->dialogShown(nullptr, 0);
        // The hold on the manager lasts from dialogShown() to dialogClosed(), whichever button
        // ended the box.
        EXPECT_EQ(promos->holdCount(), 1);
        box.result = result;
        // The tag stays 0 in each round, so a click taken from the tag instead of the box's result
        // would fail here.
        promotions->dialogClosed(&box, 0);
        EXPECT_EQ(promos->holdCount(), 0);
        EXPECT_EQ(turnOrder().back(), shown);
        const bool click = result == FullscreenPromoOperator::kClickResult;
        EXPECT_EQ(opened, click ? std::vector<std::string>{"https://games.test/" + std::to_string(shown)}
                                : std::vector<std::string>{});
        // The shown statistic comes first and the click second. The size is asserted because
        // stats[1] is read next.
        ASSERT_EQ(stats.size(), click ? 2u : 1u);
        if (click) EXPECT_EQ(stats[1].rfind("promo_2_0_fullscreen_promo_click link=", 0), 0u);
    }
}

TEST_F(FullscreenPromoCampaignTest, AVideoPlayerReportsStartedAndWatchedButNotAnEarlyClose) {
    answer({fullscreenPromoCampaign(1, 1, 1)});
    makeOperator();
    struct Case {
        const char* event;
        const char* stat;
    } cases[] = {
        {"event_video_playback_started", "promo_2_0_fullscreen_promo_video_started"},
        {"event_video_playback_ended", "promo_2_0_fullscreen_promo_video_watched"},
        {"event_video_playback_closed", nullptr},
    };
    // One box stays on screen for all three events, since video statistics are sent only while a
    // box is up.
    promotions->showPromo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        stats.clear();
        Event event(c.event, nullptr);
        // False leaves the event unconsumed, so other listeners on the bus still get it.
        EXPECT_FALSE(promotions->onEvent(&event));
        ASSERT_EQ(stats.size(), c.stat ? 1u : 0u);
        if (c.stat) EXPECT_EQ(stats[0].substr(0, stats[0].find(' ')), c.stat);
    }
    // without a box on screen nothing is sent
    promotions->dialogClosed(nullptr, 0);
    stats.clear();
    Event started("event_video_playback_started", nullptr);
    promotions->onEvent(&started);
    EXPECT_TRUE(stats.empty());
}

}  // namespace

namespace {

// A video player that tells the given events on the bus as soon as it is asked to play.
class FullscreenPromoFakePlayer : public VideoPlayer {
public:
    bool playVideo(const std::string& path, bool, bool) override {
        played.push_back(path);
        // The events go out before this call returns, so the operator hears "started" while it is
        // still inside its own showPromo(). It must already count the box as on screen by then.
        for (const char* name : tells) EventDispatcher::instance().post(name, nullptr);
        return takes;
    }
    std::vector<const char*> tells;
    // What playVideo() answers; false stands for a player that declines the clip.
    bool takes = true;
    std::vector<std::string> played;
};

TEST_F(FullscreenPromoCampaignTest, AFakeVideoPlayerSendsStartedAndWatchedAndNothingWhenClosedEarly) {
    std::string campaign = fullscreenPromoCampaign(1, 1, 1);
    // Two characters from the end is the spot before the closing "]}", so the leading comma makes
    // the clip one more content entry.
    campaign.insert(campaign.size() - 2, ",{\"type\":\"file\",\"name\":\"fullscreen_promo_video\",\"path\":"
                                         "\"https://127.0.0.1:8443/c1/\",\"filename\":\"clip.webm\",\"version\":1}");
    answer({campaign});
    makeOperator();
    FullscreenPromoFakePlayer player;
    device.setVideoPlayer(&player);
    struct Case {
        const char* what;
        std::vector<const char*> tells;
        bool takes;
        std::vector<std::string> sent;
    } cases[] = {
        {"watched", {"event_video_playback_started", "event_video_playback_ended"}, true,
         {"promo_2_0_fullscreen_promo_video_started", "promo_2_0_fullscreen_promo_video_watched"}},
        {"closed early", {"event_video_playback_started", "event_video_playback_closed"}, true,
         {"promo_2_0_fullscreen_promo_video_started"}},
        {"declined", {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player.tells = c.tells;
        player.takes = c.takes;
        stats.clear();
        promotions->showPromo();
        ASSERT_FALSE(player.played.empty());
        // The path is made of the writable folder, the campaign id, the file version and the file
        // name. It is recorded even when the player declines.
        EXPECT_EQ(player.played.back(), dir.path() + "/promo_resources/1/1/clip.webm");
        std::vector<std::string> sent;
        // Leaves out the shown statistic, which each showPromo() here sends as well.
        for (const std::string& stat : stats)
            if (stat.find("_video_") != std::string::npos) sent.push_back(stat.substr(0, stat.find(' ')));
        EXPECT_EQ(sent, c.sent);
        promotions->dialogClosed(nullptr, 0);
        // once the box is gone the player's late word is not counted
        stats.clear();
        EventDispatcher::instance().post("event_video_playback_ended", nullptr);
        EXPECT_TRUE(stats.empty());
    }
    // The device was given a pointer to a local player, so it is taken back before the player goes
    // out of scope.
    device.setVideoPlayer(nullptr);
}

}  // namespace

namespace {

TEST_F(FullscreenPromoCampaignTest, OnlyAWebLinkIsOpenedAndTheClickCountsEither) {
    struct Case {
        const char* link;
        bool opens;
    } cases[] = {
        {"https://games.test/a", true},   {"HTTP://games.test/b", true}, {"mailto:someone@games.test", false},
        {"file:///etc/passwd", false},    {"javascript:alert(1)", false}, {"", false},
    };
    JMessageBox box(FullscreenPromoOperator::kLayout);
    box.result = JMessageBox::ResultMiddle;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        std::string campaign = fullscreenPromoCampaign(1, 1, 1);
        // The link is the first and only match, as the image paths use another host.
        campaign.replace(campaign.find("https://games.test/1"), std::strlen("https://games.test/1"), c.link);
        answer({campaign});
        makeOperator();
        stats.clear();
        opened.clear();
        promotions->showPromo();
        promotions->dialogClosed(&box, 0);
        // The scheme is compared without regard to case, and the link is handed on exactly as the
        // campaign wrote it.
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.link} : std::vector<std::string>{});
        // Shown and click are both sent even when the link is refused or empty.
        ASSERT_EQ(stats.size(), 2u);
        EXPECT_EQ(stats[1].rfind("promo_2_0_fullscreen_promo_click", 0), 0u);
    }
}

}  // namespace

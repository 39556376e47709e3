// The demo's achievements against the demo's content: every one is earned by a rule of this
// title whose condition names only games, elements and mini-game values the demo holds, and
// the achievements page of every window shape has its entry; and one of them earned by play.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <set>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "game/Achievements.h"
#include "game/ConditionClasses.h"
#include "game/Game.h"
#include "game/GameRegistry.h"
#include "game/GameFlow.h"
#include "rpg/AchievementsCheckerTesselHalvern.h"
#include "rpg/Experience.h"
#include "rpg/RPGDatabase.h"
#include "title/TitleRegistry.h"

namespace {

const std::string kData = std::string(QZ_SOURCE_DIR) + "/data";

// The ids in file order, duplicates kept. An entry without the attribute gives "" instead of being
// dropped, so the first test still looks for a rule for it.
std::vector<std::string> definedIds() {
    TiXmlDocument document;
    EXPECT_TRUE(document.LoadFile((kData + "/achievements.xml").c_str()));
    std::vector<std::string> ids;
    const TiXmlElement* root = document.RootElement();
    for (const TiXmlElement* e = root ? root->FirstChildElement("Achievement") : nullptr; e;
         e = e->NextSiblingElement("Achievement"))
        ids.push_back(e->Attribute("openfeintid") ? e->Attribute("openfeintid") : "");
    return ids;
}

// The names of the widgets "a" + id of an achievements page.
std::set<std::string> pageEntries(const std::string& aspect) {
    TiXmlDocument document;
    EXPECT_TRUE(document.LoadFile((kData + "/aspect/" + aspect + "/achievements.xml").c_str())) << aspect;
    std::set<std::string> names;
    const TiXmlElement* root = document.RootElement();
    // Direct children of the root only: an entry nested deeper would count as missing from the
    // page.
    for (const TiXmlElement* e = root ? root->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
        const char* name = e->Attribute("name");
        // An "a" followed by digits alone: "a701332" gives 701332, while "achi_percent" is passed
        // over at its c.
        if (name && name[0] == 'a' && std::string(name).find_first_not_of("0123456789", 1) == std::string::npos)
            names.insert(name + 1);
    }
    return names;
}

class DemoAchievements : public gametest::GameWorldTest {
protected:
    // The same second at each call, so time read through it stands still during a test.
    static int64_t clock() { return 1798761600; }
    void SetUp() override {
        registerAllClasses();
        registerConditionClasses();
        registerGameClasses();
        setUpWorld(&clock);
        app.setResourceRoot(kData);
        flow.init(kData + "/tessel_zorvan.xml");
        flow.createGames();
        GameFlow::setInstance(&flow);
    }
    // The global pointer is cleared first: flow is a member and dies with the fixture, so the
    // instance must not outlast it.
    void TearDown() override {
        GameFlow::setInstance(nullptr);
        GameWorldTest::TearDown();
    }
    // The demo game that holds every one of the elements, or none.
    std::string gameHolding(const std::vector<std::string>& elements) {
        // One game must hold the whole list; elements spread over two games give "".
        for (const std::string& name : flow.getPackageList().copyNames()) {
            Game* game = flow.getGame(name);
            bool all = game != nullptr;
            // A missing game makes `all` false from the start, and the && then keeps findElement
            // from being called on null. An empty list would accept the first game that exists, so
            // the caller asks only for lists with elements.
            for (const std::string& element : elements) all = all && game->findElement(element);
            if (all) return name;
        }
        return std::string();
    }
    GameFlow flow;
};

TEST_F(DemoAchievements, EveryAchievementIsEarnedByARuleTheDemosContentReaches) {
    ASSERT_TRUE(rpg::RPGDatabase::instance().load(kData + "/rpg/database.xml"));
    const int shopItems = rpg::RPGDatabase::instance().getShopItems().childCount();
    const std::vector<std::string> ids = definedIds();
    ASSERT_FALSE(ids.empty());
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        // the manager's own: five discoveries in a row (the second test earns it)
        if (id == "701332") continue;
        const AchievementsCheckerTesselHalvern::Rule* rule = nullptr;
        // Without a break the last rule with the id is the one checked. The assertion after the
        // loop is fatal because the rule is dereferenced below it.
        for (const auto& candidate : AchievementsCheckerTesselHalvern::rules())
            if (candidate.id == id) rule = &candidate;
        ASSERT_NE(rule, nullptr) << "no rule of this title earns it (an arrival in a book announces itself but "
                                    "never stays earned)";
        if (!rule->elements.empty()) EXPECT_NE(gameHolding(rule->elements), "") << "elements no demo game holds";
        if (!rule->games.empty()) {
            int held = 0;
            // With three games named and one of them in the demo, held is 1: enough for a rule
            // that takes any game, a failure (1 against 3) for one that needs them all.
            for (const std::string& game : rule->games) held += flow.getGame(game) ? 1 : 0;
            if (rule->anyGame)
                EXPECT_GT(held, 0) << "none of its games is in the demo";
            else
                EXPECT_EQ(held, static_cast<int>(rule->games.size())) << "a game the demo does not have";
        }
        // A level or an item count of 0 is taken as no such condition and skipped.
        if (rule->level != 0) EXPECT_LE(rule->level, rpg::Experience::kMaxLevel) << "a level the hero never reaches";
        if (rule->items != 0) EXPECT_LE(rule->items, static_cast<uint32_t>(shopItems)) << "more items than the shop sells";
        EXPECT_EQ(rule->word, "") << "an outside action (following, a review) the demo does not offer";
    }
    // and every window shape's page shows exactly these
    const std::set<std::string> defined(ids.begin(), ids.end());
    // Comparing whole sets catches both an achievement without a widget and a widget whose id is
    // not defined.
    for (const char* aspect : {"1366x768", "1024x768", "768x1366"}) EXPECT_EQ(pageEntries(aspect), defined) << aspect;
}

TEST_F(DemoAchievements, FiveNewElementsInARowOfTheFirstBookEarnTheStreak) {
    AchievementsMng manager(nullptr);
    ASSERT_NE(manager.find("701332"), nullptr);
    flow.setCurrentGame("main_game_1");
    Game* game = flow.getGame("main_game_1");
    ASSERT_NE(game, nullptr);
    auto react = [game](const char* a, const char* b) {
        ReactionSource sources;
        sources.add(a);
        sources.add(b);
        game->applyReaction(sources);
    };
    react("fire", "water");   // steam
    react("fire", "water");   // steam again: nothing new, the streak neither grows nor breaks
    react("air", "water");    // cloud
    react("earth", "water");  // mud
    react("earth", "fire");   // lava
    EXPECT_FALSE(manager.find("701332")->done) << "four new elements";
    // Uses the lava made just before. This is the sixth reaction but the fifth discovery (steam,
    // cloud, mud, lava, stone).
    react("air", "lava");     // stone
    EXPECT_TRUE(manager.find("701332")->done);
    std::string state;
    ASSERT_TRUE(device.readFile(app.documentPath(AchievementsMng::kStateFile), state));
    // Matched as one run of text, so the order of the attributes in the state file matters too.
    EXPECT_NE(state.find("done=\"1\" animationComplete=\"1\" openfeintid=\"701332\""), std::string::npos) << state;
    // Fatal, so that the [0] below never reads an empty list; it also rules out a second
    // notification from the six reactions.
    ASSERT_EQ(notifications.getNotifications().size(), 1u);
    EXPECT_EQ(notifications.getNotifications()[0]->clickParam, "Achievements");
}

}  // namespace

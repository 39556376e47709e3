// The install-game offers: what an offer reads from its campaign, the offer key, the turn of
// the current offer and its survival of a new promotion answer.
#include "online/InstallGamePromo.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TempDir.h"
#include "app/Config.h"
#include "app/Device.h"

namespace {

// Checks how install-game campaigns become offers and how one of them is chosen as the current
// offer. Campaign texts go through a PromoManager into an InstallGamePromo, which reads rewarded
// flags from the settings and asks a callback whether a game is installed. selectCurrentOffer()
// moves the turn, and openCurrentOffer() opens the link and counts the click. Later answers reach
// offers that already exist, so the tests also follow the current offer through a change of
// campaigns. The last test covers the manager's own filter for the running game.
std::string installOfferCampaign(int id, const std::string& reward, const std::string& store = "shop") {
    // The reward goes into the JSON as it stands, so the caller chooses its type: 250 becomes a
    // number, while 75 with its own quotes becomes a string.
    return "{\"id\":" + std::to_string(id) +
           ",\"promo_type\":\"install_game_offer\",\"vertical_priority\":1,\"horizontal_priority\":0,"
           "\"content\":[{\"type\":\"url\",\"name\":\"promo_link\",\"url\":\"https://games.test/" +
           std::to_string(id) + "\",\"platform\":\"linux\",\"store\":\"" + store +
           "\",\"game_type\":\"full\",\"game_id\":\"g" + std::to_string(id) +
           "\"},{\"type\":\"text\",\"name\":\"game_name\",\"text\":\"Game " + std::to_string(id) +
           "\"},{\"type\":\"param\",\"name\":\"game_platform_id\",\"value\":\"org.game" + std::to_string(id) +
           "\"},{\"type\":\"param\",\"name\":\"game_mana_reward\",\"value\":" + reward +
           "},{\"type\":\"file\",\"name\":\"shop_icon\",\"path\":\"https://127.0.0.1:8443/i/\",\"filename\":\"icon" +
           std::to_string(id) + ".png\",\"version\":1}]}";
}

class InstallGamePromoTest : public ::testing::Test {
protected:
    void SetUp() override {
        promos.reset(new PromoManager(dir.path(), "https://promo.test/api/?cmd=get_promo&"));
        promos->setStatisticSink([this](const std::string& name, const std::string& amount) {
            stats.push_back(name + " " + amount);
        });
    }
    void answer(const std::vector<std::string>& campaigns) {
        std::string text = "{\"promo\":[";
        for (std::size_t i = 0; i < campaigns.size(); ++i) text += (i ? "," : "") + campaigns[i];
        // No files are written here, so an offer's icon stays missing until a test puts it in the
        // folder.
        promos->applyServerAnswer(200, text + "]}");
    }
    void makeOffers() {
        offers.reset(new InstallGamePromo(*promos, &settings));
        // A game counts as installed when its platform id is in the set, so tests change the
        // answer by editing the set, even after the offers are made.
        offers->setInstalledCheck([this](const std::string& id) { return installed.count(id) > 0; });
        offers->setLinkOpener([this](const std::string& link) { opened.push_back(link); });
    }
    std::string currentName() const {
        InstallGameOffer* offer = offers->currentOffer();
        return offer ? offer->gameName : std::string("none");
    }

    // Members are destroyed from last to first, so the offers go before the manager and settings
    // they were built on. This order takes the place of a TearDown().
    TempDir dir;
    Config settings;
    std::unique_ptr<PromoManager> promos;
    std::unique_ptr<InstallGamePromo> offers;
    std::set<std::string> installed;
    std::vector<std::string> stats;
    std::vector<std::string> opened;
};

// A reward of 0 is raised to 1, and a reward written as a string is read as a number. The key is
// the prefix followed by store, platform, game id and game type with underscores between them;
// "big store" loses its blank there.
TEST_F(InstallGamePromoTest, AnOfferReadsItsCampaignWithARewardOfAtLeastOneAndAKeyWithoutBlanks) {
    answer({installOfferCampaign(1, "0"), installOfferCampaign(2, "1"), installOfferCampaign(3, "250", "big store"),
            installOfferCampaign(4, "\"75\"")});
    makeOffers();
    ASSERT_EQ(offers->offers().size(), 4u);
    struct Case {
        int id;
        int reward;
        const char* key;
    } cases[] = {
        {1, 1, "installed_dshop_linux_g1_full"},
        {2, 1, "installed_dshop_linux_g2_full"},
        {3, 250, "installed_dbigstore_linux_g3_full"},
        {4, 75, "installed_dshop_linux_g4_full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The offers keep the order of the answer, as their priorities are equal, so campaign 3
        // sits at index 2.
        const InstallGameOffer& offer = *offers->offers()[c.id - 1];
        EXPECT_EQ(offer.promo->id, c.id);
        EXPECT_EQ(offer.reward, c.reward);
        EXPECT_EQ(InstallGamePromo::offerKey(offer, InstallGamePromo::kInstalledPrefix), c.key);
        EXPECT_EQ(offer.platformId, "org.game" + std::to_string(c.id));
        ASSERT_NE(offer.shopIcon, nullptr);
        EXPECT_EQ(offer.shopIcon->getLocalPath(), "promo_resources/" + std::to_string(c.id) + "/1/icon" +
                                                      std::to_string(c.id) + ".png");
    }
}

TEST_F(InstallGamePromoTest, OffersTakeTurnsSkippingRewardedAndInstalledGames) {
    answer({installOfferCampaign(1, "10"), installOfferCampaign(2, "10"), installOfferCampaign(3, "10")});
    makeOffers();
    std::vector<std::string> turns;
    for (int i = 0; i < 4; ++i) {
        offers->selectCurrentOffer();
        turns.push_back(currentName());
    }
    // The first call picks the first offer, and after the last one the turn wraps around to the
    // start.
    EXPECT_EQ(turns, (std::vector<std::string>{"Game 1", "Game 2", "Game 3", "Game 1"}));
    // Game 2 is now installed and game 3 is flagged as rewarded. From game 1 the search passes
    // both and comes back to game 1, so a lone remaining offer keeps its turn.
    installed.insert("org.game2");
    settings.setBool(InstallGamePromo::offerKey(*offers->offers()[2], InstallGamePromo::kInstalledPrefix), true);
    offers->selectCurrentOffer();
    EXPECT_EQ(currentName(), "Game 1");
    // With the last open offer flagged as well, a full round finds nothing and there is no current
    // offer.
    settings.setBool(InstallGamePromo::offerKey(*offers->offers()[0], InstallGamePromo::kInstalledPrefix), true);
    offers->selectCurrentOffer();
    EXPECT_EQ(currentName(), "none");

    // the current offer's link opens and the click is counted
    installed.clear();
    // Game 3 keeps its flag, so game 1 or game 2 may be chosen here. The checks below therefore
    // stop short of the number in the link.
    settings.setBool(InstallGamePromo::offerKey(*offers->offers()[0], InstallGamePromo::kInstalledPrefix), false);
    offers->selectCurrentOffer();
    ASSERT_NE(offers->currentOffer(), nullptr);
    EXPECT_FALSE(offers->isCurrentOfferReady());
    // The icon's arrival on disk is all that changes between the two readiness checks.
    dir.write(offers->currentOffer()->shopIcon->getLocalPath(), "png");
    EXPECT_TRUE(offers->isCurrentOfferReady());
    offers->openCurrentOffer();
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].rfind("promo_2_0_installgame_promo_click link=https%3A%2F%2Fgames.test%2F", 0), 0u);
}

// An offer is recognised by its key, which holds neither reward nor position. Game 2 therefore
// stays current although the new answer lists it first and with a reward of 20 instead of 10.
TEST_F(InstallGamePromoTest, ANewAnswerKeepsTheCurrentOfferByItsKeyOrDropsIt) {
    answer({installOfferCampaign(1, "10"), installOfferCampaign(2, "10")});
    makeOffers();
    offers->selectCurrentOffer();
    offers->selectCurrentOffer();
    ASSERT_EQ(currentName(), "Game 2");
    // the same offer in a new answer is still the current one
    answer({installOfferCampaign(2, "20"), installOfferCampaign(3, "10")});
    ASSERT_NE(offers->currentOffer(), nullptr);
    // The new reward shows that the current offer now points at the newly read data, not at the
    // offer from the earlier answer.
    EXPECT_EQ(offers->currentOffer()->reward, 20);
    // gone from the answer: no current offer, and nothing reaches the old one
    answer({installOfferCampaign(3, "10")});
    EXPECT_EQ(offers->currentOffer(), nullptr);
    EXPECT_FALSE(offers->isCurrentOfferReady());
    // Without a current offer the call does nothing, so no link is recorded.
    offers->openCurrentOffer();
    EXPECT_TRUE(opened.empty());
}

}  // namespace

namespace {

// The game as it names itself in its own requests.
class InstallOfferOwnDevice : public Device {
public:
    std::string getGameID() override { return "TesselHalvern"; }
};

// A campaign of the type whose link names the game id.
std::string installOfferFor(int id, const std::string& type, const std::string& gameId) {
    // Has no reward, name or icon, and an offer is still made from it. The type is a parameter
    // because the filter has to work for full-screen campaigns too.
    return "{\"id\":" + std::to_string(id) + ",\"promo_type\":\"" + type +
           "\",\"vertical_priority\":1,\"horizontal_priority\":1,\"content\":[{\"type\":\"url\",\"name\":"
           "\"promo_link\",\"url\":\"https://games.test/" +
           std::to_string(id) + "\",\"platform\":\"linux\",\"store\":\"shop\",\"game_type\":\"full\",\"game_id\":\"" +
           gameId + "\"}]}";
}

}  // namespace

// The game never offers a bonus for installing itself, nor shows any other campaign for
// itself: a campaign whose link names the running game's id (in any case, with blanks around)
// is left out where the campaigns are read; other games, and campaigns that name no game, stay.
TEST_F(InstallGamePromoTest, CampaignsForTheRunningGameItselfAreLeftOut) {
    InstallOfferOwnDevice device;
    // Set before the answer, because the running game's id is compared while the campaigns are
    // read.
    Device::setInstance(&device);
    // Clears the global device on leaving the test, also when an assertion ends it early. It is
    // declared after the device and so runs before the device is destroyed.
    struct Back {
        ~Back() { Device::setInstance(nullptr); }
    } back;
    answer({installOfferCampaign(1, "100"), installOfferFor(2, "install_game_offer", "tesselhalvern"),
            installOfferFor(3, "install_game_offer", "TesselHalvern"),
            installOfferFor(4, "install_game_offer", " TESSELHALVERN "),
            installOfferFor(5, "install_game_offer", "tesselhalvernplus"),
            installOfferFor(6, "install_game_offer", ""), installOfferFor(7, "fullscreen", "tesselhalvern"),
            installOfferFor(8, "fullscreen", "tesselbrixt")});
    std::vector<int> ids;
    // An empty type asks for campaigns of all types, so the full-screen ones are in the list as
    // well.
    for (Promo* promo : promos->getPromos(std::string())) ids.push_back(promo->id);
    // Campaigns 2, 3, 4 and 7 name the running game. Number 5 only begins with its id and stays,
    // so the whole id has to match.
    EXPECT_EQ(ids, (std::vector<int>{1, 5, 6, 8}));
    makeOffers();
    std::set<std::string> games;
    for (const auto& offer : offers->offers()) games.insert(offer->target.gameId);
    // Campaign 8 also passed the filter but is a full-screen one, so three offers remain.
    EXPECT_EQ(games, (std::set<std::string>{"g1", "tesselhalvernplus", ""}));
}

// What the online services install below themselves: the game model's social posts and
// connection requests go to the social manager, and without installed operations the game
// posts nothing.
#include "online/OnlineModule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameSocial.h"
#include "online/SocialManager.h"
#include "utils/json/JsonDocument.h"

namespace {

// A queue that keeps the requests instead of running them.
class KeptSocialRequests : public SocialManager {
public:
    void perform(const SocialAction& action, SocialCallback) override { kept.push_back(action); }
    std::vector<SocialAction> kept;
};

class OnlineModuleTest : public ::testing::Test {
protected:
    void SetUp() override { SocialManager::setInstance(&requests); }
    void TearDown() override {
        installOnlineHooks();
        SocialManager::setInstance(nullptr);
    }
    KeptSocialRequests requests;
};

TEST_F(OnlineModuleTest, TheGamesPostsAndConnectionsGoToTheSocialManagerAndNowhereWithoutTheHooks) {
    GameSocial::postAchievement("801422");
    GameSocial::postCompletion("quest", "lost_trail");
    GameSocial::connect("facebook");
    ASSERT_EQ(requests.kept.size(), 3u);
    const auto openGraph = [this](std::size_t index, const char* action, const char* member) {
        EXPECT_EQ(requests.kept[index].action, "opengraph");
        JsonDocument message(requests.kept[index].message);
        EXPECT_EQ(message.getMember("action").asString(), action);
        return message.getMember("params").getMember(member).asString();
    };
    EXPECT_NE(openGraph(0, "achievements", "achievement").find("?type=game.achievement&id=801422"), std::string::npos);
    EXPECT_NE(openGraph(1, "tessel-zorvan:complete", "quest").find("?type=quest&id=lost_trail"), std::string::npos);
    EXPECT_EQ(requests.kept[2].action, "connect");
    EXPECT_EQ(requests.kept[2].network, "facebook");

    // the game layer on its own
    GameSocial::install(nullptr, nullptr, nullptr);
    GameSocial::postAchievement("801422");
    GameSocial::postCompletion("quest", "lost_trail");
    GameSocial::connect("facebook");
    EXPECT_EQ(requests.kept.size(), 3u);
}

}  // namespace

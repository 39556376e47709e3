// What the shop installs below itself: the bonus checker is the game's reward box (a random
// bonus pack, the game server's reward, a remote notification's present go through it), and
// without an installed box the game shows and grants nothing.
#include "shop/ShopModule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/Application.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/GameModule.h"
#include "game/RewardBox.h"
#include "shop/BonusChecker.h"

namespace {

// One recorded call, with the pack's items copied into pairs so the test can check them after the
// call has returned.
struct ShownReward {
    const BonusPack* bought = nullptr;
    std::string stat;
    std::vector<std::pair<Commodity*, int32_t>> items;
    // Starts as true so that the test's EXPECT_FALSE can pass only if a bonus pack really arrived
    // and carried false.
    bool needApply = true;
    std::string message;
};

// recordReward is a free function and cannot reach the fixture, so both share this static list; it
// outlives each test, hence the clear in SetUp.
std::vector<ShownReward>& shownRewards() {
    static std::vector<ShownReward> shown;
    return shown;
}

void recordReward(const BonusPack* bought, const BonusPack* bonus, const std::string& messageKey, DialogDelegate*) {
    ShownReward reward;
    reward.bought = bought;
    reward.message = messageKey;
    if (bonus) {
        reward.stat = bonus->stat;
        reward.needApply = bonus->needApply;
        for (const BonusPackItem& item : bonus->items) reward.items.emplace_back(item.commodity, item.amount);
    }
    shownRewards().push_back(reward);
}

class ShopModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        shownRewards().clear();
        BonusChecker::setRewardShower(&recordReward);
        GameModule::of(app).getCommodities().loadText("<Commodities><Commodity name='mana'/></Commodities>",
                                                      "shop_module_test.xml");
    }
    void TearDown() override {
        // The test body removes the reward box, which is not part of the fixture; putting it back
        // here also covers a body that a failed ASSERT ended early.
        installShopHooks();
        BonusChecker::setRewardShower(nullptr);
    }
    Application app;
};

TEST_F(ShopModuleTest, TheGamesRewardBoxIsTheBonusCheckersAndNothingWithoutOne) {
    GameServices& services = GameModule::of(app);
    // SetUp installs no box itself, so this call relies on one already being in place.
    ASSERT_TRUE(services.showCommodityReward("SERVER_REWARD", "mana", 7));
    ASSERT_EQ(shownRewards().size(), 1u);
    // This reference points into the vector, so it must not be used after the next recorded
    // reward, whose push_back may reallocate.
    const ShownReward& reward = shownRewards()[0];
    EXPECT_EQ(reward.bought, nullptr);
    EXPECT_EQ(reward.message, "SERVER_REWARD");
    EXPECT_EQ(reward.stat, "serverreward");
    EXPECT_FALSE(reward.needApply);
    ASSERT_EQ(reward.items.size(), 1u);
    EXPECT_EQ(reward.items[0].first, GameModule::of(app).getCommodities().get("mana"));
    EXPECT_EQ(reward.items[0].second, 7);
    // An unknown commodity gives false and records nothing, so the count stays at 1.
    EXPECT_FALSE(services.showCommodityReward("SERVER_REWARD", "unknown", 7));
    EXPECT_EQ(shownRewards().size(), 1u);

    // the game layer on its own: no box, nothing granted, no failure
    RewardBox::install(nullptr);
    // True here does not mean that a reward was shown: without a box the call still succeeds,
    // unlike the unknown name above.
    EXPECT_TRUE(services.showCommodityReward("SERVER_REWARD", "mana", 7));
    BonusPack pack;
    RewardBox::show(nullptr, &pack, "SHOP_INAPP_SUCCESS_MESSAGE");
    EXPECT_EQ(shownRewards().size(), 1u);

    // The recorder set in SetUp is still in use, so the same show call that left the count at 1
    // now raises it to 2.
    installShopHooks();
    RewardBox::show(nullptr, &pack, "SHOP_INAPP_SUCCESS_MESSAGE");
    ASSERT_EQ(shownRewards().size(), 2u);
    EXPECT_EQ(shownRewards()[1].message, "SHOP_INAPP_SUCCESS_MESSAGE");
}

}  // namespace

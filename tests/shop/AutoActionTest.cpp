// The automatic actions: a purchase answer gives the next priced mana product a time-limited
// mana bonus ("<id>_auto"), reported by the purchase manager, kept across restarts and
// withdrawn on the first frame after its time.
#include <gtest/gtest.h>

#include <filesystem>

#include "OddFiles.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "OffersWorld.h"
#include "core/EventDispatcher.h"
#include "game/Commodities.h"

namespace {

using offerstest::offersWorldNow;

class AutoActionTest : public offerstest::OffersWorldTest {
protected:
    void SetUp() override {
        OffersWorldTest::SetUp();
        app.getConfig()->setString("auto_action_enable", "1");
    }
    // New actions as the loading makes them, published for the purchase manager.
    AutoAction& makeActions() {
        actions_.reset();
        actions_.reset(new AutoAction());
        AutoAction::setInstance(actions_.get());
        return *actions_;
    }
    int autoMana(const std::string& productId) {
        BonusPack* pack = registry.getBonusPack(productId + "_auto");
        return pack ? pack->getAmountOf("mana") : -1;
    }
    // The save file as the device reads it back (it stores the file Base64-encoded).
    std::string savedFile() {
        std::string text;
        store_.readFile(AutoAction::filePath(), text);
        return text;
    }
    // No saved actions: the next ones made start empty.
    void forgetSaved() { std::remove(AutoAction::filePath().c_str()); }
    std::unique_ptr<AutoAction> actions_;
};

}  // namespace

TEST_F(AutoActionTest, AnAnswerGivesTheNextPricedManaProductAFifthOfItsManaForTwoHours) {
    InAppManager& manager = makeManager();
    AutoAction& actions = makeActions();
    gametest::EventCounter updates({"e_update_inapp_widget"});
    actions.onPurchaseAnswer("mana200");
    const AutoAction::ActionData* action = actions.findAction("mana450");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->infoID, "inapp2");
    EXPECT_EQ(action->startTime, offersWorldNow());
    EXPECT_EQ(action->bonusPackName(), "mana450_auto");
    EXPECT_EQ(autoMana("mana450"), 90);
    EXPECT_EQ(updates.counts["e_update_inapp_widget"], 1);
    // the purchase manager reports the pack as the product's bonus, ending with the action
    const InAppManager::ProductBonus bonus = manager.getProductBonus(*manager.getProductById("mana450"));
    ASSERT_NE(bonus.pack, nullptr);
    EXPECT_EQ(bonus.pack->name, "mana450_auto");
    EXPECT_EQ(bonus.endTime, offersWorldNow() + 7200);
    // the file keeps it
    const std::string saved = savedFile();
    EXPECT_NE(saved.find("<Action id=\"mana450\" infoID=\"inapp2\">"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<StartTime>1700000000</StartTime>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("mana450_auto"), std::string::npos) << saved;
}

TEST_F(AutoActionTest, ThePurchaseManagerTellsTheActionsOfEveryAnsweredPurchase) {
    InAppManager& manager = makeManager();
    makeActions();
    EXPECT_TRUE(manager.buy("mana1000"));
    ASSERT_NE(AutoAction::instance()->findAction("mana3000"), nullptr);
    EXPECT_EQ(autoMana("mana3000"), 600);
}

TEST_F(AutoActionTest, TheBonusIsTruncatedFromTheFirstItemOfTheProductsPack) {
    makeManager();
    struct Case {
        int first;
        int percent;
        int expected;
    };
    for (const Case& c : {Case{1000, 20, 200}, Case{999, 20, 199}, Case{1, 20, 0}, Case{999, 50, 499}}) {
        SCOPED_TRACE(std::to_string(c.first) + " at " + std::to_string(c.percent) + "%");
        registry.getBonusPack("mana1000")->items.at(0).amount = c.first;
        forgetSaved();
        app.getConfig()->setString("auto_action_bonus_percent", std::to_string(c.percent));
        AutoAction& actions = makeActions();
        actions.onPurchaseAnswer("mana450");
        ASSERT_NE(actions.findAction("mana1000"), nullptr);
        EXPECT_EQ(autoMana("mana1000"), c.expected);
        registry.removeBonusPack("mana1000_auto");
    }
}

TEST_F(AutoActionTest, TheProductWalkChoosesOnlyPricedManaProductsWithoutABonus) {
    struct Case {
        const char* answered;
        const char* chosen;  // "" for none
        const char* why;
    };
    const Case cases[] = {
        {"inappStarterKit", "mana200", "a starter kit starts at the first priced product"},
        {"mana30000", "", "after the last mana product come only unlimited and other goods"},
        {"", "", "an empty answer chooses nothing"},
        {"no_such_product", "", "an unknown answer starts past the end"},
        {"mana3000", "mana10000", "the next one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        forgetSaved();
        makeManager();
        AutoAction& actions = makeActions();
        actions.onPurchaseAnswer(c.answered);
        if (*c.chosen) {
            ASSERT_EQ(actions.getActions().size(), 1u);
            EXPECT_EQ(actions.getActions()[0].id, c.chosen);
        } else {
            EXPECT_TRUE(actions.getActions().empty());
        }
        for (const AutoAction::ActionData& action : actions.getActions()) registry.removeBonusPack(action.bonusPackName());
    }

    // an unpriced product is passed over
    store_.prices.erase("mana450");
    forgetSaved();
    makeManager();
    makeActions().onPurchaseAnswer("mana200");
    ASSERT_EQ(actions_->getActions().size(), 1u);
    EXPECT_EQ(actions_->getActions()[0].id, "mana1000");
}

TEST_F(AutoActionTest, NoProductGetsASecondActionNorOneBesideABonusOfItsOwn) {
    makeManager();
    AutoAction& actions = makeActions();
    actions.onPurchaseAnswer("mana200");
    actions.onPurchaseAnswer("mana200");
    EXPECT_EQ(actions.getActions().size(), 1u) << "the walk stops at the product that has one";

    // the table decides alone, and still gives no second action to one product
    app.getConfig()->setString("auto_action_info", "{\"mana200\":\"mana450\",\"mana1000\":\"mana450\"}");
    AutoAction& table = makeActions();
    table.onPurchaseAnswer("mana200");
    table.onPurchaseAnswer("mana1000");
    table.onPurchaseAnswer("mana3000");
    ASSERT_EQ(table.getActions().size(), 1u);
    EXPECT_EQ(table.getActions()[0].id, "mana450");
    offersWorldNow() += 7201;
    table.update();
    EXPECT_EQ(registry.getBonusPack("mana450_auto"), nullptr);

    // a bonus the purchase manager reports stops the walk
    app.getConfig()->setString("auto_action_info", "");
    app.getConfig()->setString("inapp2", "{\"id\":\"mana450\",\"what\":\"mana450\",\"bonus\":\"surprise_chest_mana\"}");
    makeManager();
    AutoAction& walk = makeActions();
    walk.onPurchaseAnswer("mana200");
    EXPECT_TRUE(walk.getActions().empty());
}

TEST_F(AutoActionTest, AnActionLastsItsTimeoutInclusiveAndGoesOnTheFirstFrameAfter) {
    InAppManager& manager = makeManager();
    AutoAction& actions = makeActions();
    actions.onPurchaseAnswer("mana200");
    gametest::EventCounter updates({"e_update_inapp_widget"});
    offersWorldNow() += 7200;
    actions.update();
    EXPECT_NE(actions.findAction("mana450"), nullptr);
    EXPECT_EQ(updates.counts["e_update_inapp_widget"], 0);
    offersWorldNow() += 1;
    actions.update();
    EXPECT_EQ(actions.findAction("mana450"), nullptr);
    EXPECT_EQ(registry.getBonusPack("mana450_auto"), nullptr);
    EXPECT_EQ(manager.getProductBonus(*manager.getProductById("mana450")).pack, nullptr);
    EXPECT_EQ(updates.counts["e_update_inapp_widget"], 1);
    EXPECT_EQ(savedFile().find("mana450"), std::string::npos);
}

// A clock set back counts as no time passed: a running action goes on from the time the clock
// went back to, with its pack, for its whole timeout and no longer; the moved start is saved.
TEST_F(AutoActionTest, AClockSetBackNeitherEndsNorLengthensARunningAction) {
    InAppManager& manager = makeManager();
    for (int64_t back : {int64_t(1), int64_t(3600), int64_t(31536000)}) {
        SCOPED_TRACE("back " + std::to_string(back) + " s");
        offersWorldNow() = 1700000000;
        forgetSaved();
        AutoAction& actions = makeActions();
        actions.onPurchaseAnswer("mana200");
        offersWorldNow() += 100;
        actions.update();
        offersWorldNow() -= 100 + back;
        actions.update();
        ASSERT_NE(actions.findAction("mana450"), nullptr);
        EXPECT_EQ(actions.findAction("mana450")->startTime, offersWorldNow());
        EXPECT_EQ(autoMana("mana450"), 90);
        EXPECT_TRUE(manager.isBonusActive(*manager.getProductById("mana450")));
        EXPECT_NE(savedFile().find("<StartTime>" + std::to_string(offersWorldNow()) + "</StartTime>"), std::string::npos);
        offersWorldNow() += 7200;
        actions.update();
        EXPECT_NE(actions.findAction("mana450"), nullptr);
        offersWorldNow() += 1;
        actions.update();
        EXPECT_EQ(actions.findAction("mana450"), nullptr);
        EXPECT_EQ(registry.getBonusPack("mana450_auto"), nullptr);
    }
}

// The start is kept in 64 bits: an action runs on across the end of 32-bit seconds (2106),
// also through a restart.
TEST_F(AutoActionTest, AnActionRunsOnAcrossTheEndOf32BitSeconds) {
    makeManager();
    offersWorldNow() = (int64_t(1) << 32) - 100;
    const int64_t start = offersWorldNow();
    makeActions().onPurchaseAnswer("mana200");
    offersWorldNow() = start + 7200;
    actions_->update();
    ASSERT_NE(actions_->findAction("mana450"), nullptr);
    registry.removeBonusPack("mana450_auto");
    AutoAction& again = makeActions();
    ASSERT_NE(again.findAction("mana450"), nullptr);
    EXPECT_EQ(again.findAction("mana450")->startTime, start);
    EXPECT_EQ(autoMana("mana450"), 90);
    offersWorldNow() += 1;
    again.update();
    EXPECT_EQ(again.findAction("mana450"), nullptr);
}

TEST_F(AutoActionTest, SwitchedOffNoneStartsAndRunningOnesStillExpire) {
    makeManager();
    AutoAction& actions = makeActions();
    actions.onPurchaseAnswer("mana200");
    app.getConfig()->setString("auto_action_enable", "0");
    actions.onPurchaseAnswer("mana1000");
    EXPECT_EQ(actions.getActions().size(), 1u);
    offersWorldNow() += 8000;
    actions.update();
    EXPECT_TRUE(actions.getActions().empty());
    EXPECT_EQ(registry.getBonusPack("mana450_auto"), nullptr);
}

TEST_F(AutoActionTest, ARestartKeepsTheActiveActionsOnly) {
    makeManager();
    {
        AutoAction& first = makeActions();
        first.onPurchaseAnswer("mana200");  // mana450 at T
        offersWorldNow() += 5000;
        first.onPurchaseAnswer("mana1000");  // mana3000 at T + 5000
        ASSERT_EQ(first.getActions().size(), 2u);
    }
    offersWorldNow() += 3000;  // the first is over, the second runs
    registry.removeBonusPack("mana450_auto");
    registry.removeBonusPack("mana3000_auto");
    AutoAction& again = makeActions();
    ASSERT_EQ(again.getActions().size(), 1u);
    EXPECT_EQ(again.getActions()[0].id, "mana3000");
    EXPECT_EQ(again.getActions()[0].infoID, "inapp4");
    EXPECT_EQ(autoMana("mana3000"), 600);
    EXPECT_EQ(registry.getBonusPack("mana450_auto"), nullptr);

    // switched off, nothing is loaded
    app.getConfig()->setString("auto_action_enable", "0");
    EXPECT_TRUE(makeActions().getActions().empty());
}

TEST_F(AutoActionTest, ARestartDropsForGoodWhatItDoesNotKeepAndKeepsTheFirstRecordsPack) {
    const std::string now = std::to_string(offersWorldNow());
    const std::string expired = std::to_string(offersWorldNow() - 8000);
    auto action = [](const std::string& id, const std::string& start, int amount) {
        return "<Action id=\"" + id + "\" infoID=\"inapp2\"><StartTime>" + start + "</StartTime><Bonus>{\"name\":\"" +
               id + "_auto\",\"items\":[{\"name\":\"mana\",\"amount\":" + std::to_string(amount) + "}]}</Bonus></Action>";
    };
    struct Case {
        std::string actions;
        int mana450;  // the mana of "mana450_auto" after the restart, -1 for no pack
        bool rewritten;
    };
    const Case cases[] = {
        {action("mana450", now, 90), 90, false},
        {action("mana450", now, 90) + action("mana450", now, 7), 90, true},  // a second record of the product
        {action("mana450", expired, 90), -1, true},                          // over before the restart
        {action("mana450", expired, 90) + action("mana450", now, 7), 7, true},
    };
    for (const Case& c : cases) {
        const std::string file = "<Actions>" + c.actions + "</Actions>";
        store_.writeFile(AutoAction::filePath(), file);
        AutoAction& actions = makeActions();
        EXPECT_EQ(autoMana("mana450"), c.mana450) << c.actions;
        EXPECT_EQ(actions.getActions().size(), c.mana450 < 0 ? 0u : 1u) << c.actions;
        // what was dropped is not read again, even with the clock set back to its time; what
        // was kept runs on from the time the clock went back to
        EXPECT_EQ(savedFile() != file, c.rewritten) << c.actions;
        offersWorldNow() -= 7200;
        EXPECT_EQ(makeActions().getActions().size(), c.mana450 < 0 ? 0u : 1u) << c.actions;
        EXPECT_EQ(autoMana("mana450"), c.mana450) << c.actions;
        offersWorldNow() += 7200;
        registry.removeBonusPack("mana450_auto");
    }
}

TEST_F(AutoActionTest, TheStarterKitTimeLeftIsThatOfTheAdvertisedBonus) {
    makeManager();
    makeActions();
    EXPECT_EQ(getStarterKitTimeLeft(), 0) << "nothing advertised";
    app.getConfig()->setString("notify_first_run_time", std::to_string(offersWorldNow() - 100));
    EXPECT_EQ(getStarterKitTimeLeft(), 172800 - 100);
    // a first run after now (the clock was set back) leaves the whole time, never more
    for (int64_t ahead : {int64_t(1), int64_t(3600), int64_t(31536000)}) {
        app.getConfig()->setString("notify_first_run_time", std::to_string(offersWorldNow() + ahead));
        EXPECT_EQ(getStarterKitTimeLeft(), 172800) << ahead;
    }
    app.getConfig()->setString("notify_first_run_time", std::to_string(offersWorldNow() - 100));
    app.getConfig()->setString("disable_starter_kit_inapp", "1");
    AutoAction::instance()->onPurchaseAnswer("mana200");
    offersWorldNow() += 200;
    EXPECT_EQ(getStarterKitTimeLeft(), 7000) << "the automatic action's bonus on mana450";
    offersWorldNow() += 7000;
    EXPECT_EQ(getStarterKitTimeLeft(), 0);
}

// A record read back may only create or change its own "<id>_auto" pack: one whose bonus names
// another pack (here the product's own goods) is dropped, and that pack stays as it was.
TEST_F(AutoActionTest, ARecordWhoseBonusNamesAnotherPackIsDroppedAndThatPackStays) {
    BonusPack* goods = registry.getBonusPack("mana200");
    ASSERT_NE(goods, nullptr);
    const int before = goods->getAmountOf("mana");
    const std::string now = std::to_string(offersWorldNow());
    const std::string file = "<Actions><Action id=\"mana450\" infoID=\"inapp2\"><StartTime>" + now +
                             "</StartTime><Bonus>{\"name\":\"mana200\",\"items\":[{\"name\":\"mana\",\"amount\":"
                             "1000000}]}</Bonus></Action></Actions>";
    store_.writeFile(AutoAction::filePath(), file);
    AutoAction& actions = makeActions();
    EXPECT_TRUE(actions.getActions().empty());
    ASSERT_NE(registry.getBonusPack("mana200"), nullptr);
    EXPECT_EQ(registry.getBonusPack("mana200")->getAmountOf("mana"), before);
    EXPECT_EQ(registry.getBonusPack("mana450_auto"), nullptr);
    EXPECT_EQ(savedFile().find("mana200"), std::string::npos) << "written again without it";
}

// A named pipe in the file's place is never waited on and a file over the bound is never read
// nor copied: both are moved aside whole before the next action is written.
TEST_F(AutoActionTest, APipeOrAHugeFileIsMovedAsideAndNeverRead) {
    makeManager();
    const std::string path = AutoAction::filePath();
    const struct {
        const char* what;
        bool pipe;
    } cases[] = {{"a named pipe", true}, {"a huge sparse file", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        std::filesystem::remove(path + ".bad");
        ASSERT_TRUE(c.pipe ? oddfiles::makePipe(path) : oddfiles::makeSparse(path, 256ull << 20));
        const std::uint64_t inode = oddfiles::inodeOf(path);
        oddfiles::PipeUnblocker unblock(path);
        AutoAction& actions = makeActions();
        EXPECT_TRUE(actions.getActions().empty());
        EXPECT_EQ(oddfiles::inodeOf(path + ".bad"), inode) << "moved, not copied";
        actions.onPurchaseAnswer("mana200");
        ASSERT_EQ(actions.getActions().size(), 1u);
        EXPECT_TRUE(oddfiles::isRegular(path));
        EXPECT_NE(savedFile().find("mana450"), std::string::npos) << savedFile();
    }
}

TEST_F(AutoActionTest, AnUnreadableFileIsKeptAsideBeforeTheNextActionIsWritten) {
    makeManager();
    store_.writeFile(AutoAction::filePath(), "<Actions><Action id=\"mana450\" infoID=\"inapp2\"><Start");
    std::ifstream raw(AutoAction::filePath());
    const std::string damaged((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(damaged.empty());
    AutoAction& actions = makeActions();
    EXPECT_TRUE(actions.getActions().empty());
    actions.onPurchaseAnswer("mana200");
    ASSERT_EQ(actions.getActions().size(), 1u);
    std::ifstream kept(AutoAction::filePath() + ".bad");
    const std::string copy((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(copy, damaged);
    EXPECT_NE(savedFile().find("mana450"), std::string::npos) << savedFile();
}

// What the platform device brings by itself: a bonus of its own for a product (taken only
// for a product without one), and outcomes it reports without being asked, through the
// completions the purchase manager hands it; they count as answers, on any thread, and do
// nothing once the manager is gone.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "GameWorld.h"
#include "shop/InAppManager.h"

namespace {

int64_t deviceReportsClock() { return 1700000000; }

class DeviceReportsDevice : public SteamDevice {
public:
    bool hasInApp() override { return true; }
    InAppBonus getInAppBonus(const std::string& productId) override {
        InAppBonus bonus;
        if (productId == "mana200" || productId == "mana1000") {
            bonus.pack = "device_gift";
            bonus.endTime = 1700000500;
        }
        if (productId == "mana450") bonus.pack = "no_such_pack";
        return bonus;
    }
};

class InAppDeviceReportsTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        setUpWorld(&deviceReportsClock);
        Device::setInstance(&device_);
        app.getConfig()->setDefaults("1", "reagent");
        registry.loadFolder(std::string(QZ_SOURCE_DIR) + "/data/shop");
        registry.addBonusPackJson(R"({"name":"device_gift","items":[{"name":"gold","amount":5}]})");
        app.getConfig()->setString("inapp3", R"({"id":"mana1000","what":"mana1000","bonus":"starter"})");
    }
    DeviceReportsDevice device_;
};

}  // namespace

TEST_F(InAppDeviceReportsTest, TheDevicesBonusGoesWithAProductWithoutOneOfItsOwn) {
    InAppManager manager;
    manager.loadProducts(*app.getConfig());
    const struct {
        const char* id;
        const char* pack;  // "" for none
        int64_t end;
    } cases[] = {
        {"mana200", "device_gift", 1700000500},
        {"mana1000", "starter", 0},  // its own bonus stays
        {"mana450", "", 0},          // the device names a pack the registry does not have
        {"mana3000", "", 0},
    };
    for (const auto& c : cases) {
        const InAppManager::Product* product = manager.getProductById(c.id);
        ASSERT_NE(product, nullptr) << c.id;
        const InAppManager::ProductBonus bonus = manager.getProductBonus(*product);
        EXPECT_EQ(bonus.pack ? bonus.pack->name : std::string(), c.pack) << c.id;
        EXPECT_EQ(bonus.endTime, c.end) << c.id;
    }
}

TEST_F(InAppDeviceReportsTest, TheStoredCompletionsActAsAnswersAndFallSilentWithTheManager) {
    {
        InAppManager manager;
        manager.setFilePath(dir.path() + "/purchases.xml");
        manager.storeDeviceCompletions(device_);
        ASSERT_TRUE(device_.purchaseCompletion());
        ASSERT_TRUE(device_.consumeCompletion());
        std::thread store([this] { device_.purchaseCompletion()("mana200", "late-1", 1, std::string()); });
        store.join();
        EXPECT_TRUE(manager.records().empty()) << "handed to the main thread first";
        double frame = 16;
        app.update(frame);
        ASSERT_EQ(manager.records().size(), 1u);
        EXPECT_EQ(manager.records()[0].second.status, InAppManager::kBought);
        // a consumption the platform reports for a purchase without record changes nothing
        device_.consumeCompletion()("mana200", "unknown", 1, std::string());
        ASSERT_EQ(manager.records().size(), 1u);
        EXPECT_EQ(manager.records()[0].second.status, InAppManager::kBought);
    }
    device_.purchaseCompletion()("mana200", "late-2", 1, std::string());
    device_.consumeCompletion()("mana200", "late-2", 1, std::string());
}

// The purchase manager: a product is bought once at a time, and the device's answers may come
// late (after the manager is gone) or from another thread.
#include <gtest/gtest.h>

#include <thread>

#include "app/Device.h"
#include "shop/InAppManager.h"

namespace {

class LateDevice : public Device {
public:
    bool buyInApp(const std::string& product, BuyInAppCallback callback) override {
        answers.push_back(callback);
        products.push_back(product);
        return true;
    }
    std::vector<BuyInAppCallback> answers;
    std::vector<std::string> products;
};

class InAppManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = Device::instance();
        Device::setInstance(&device);
    }
    void TearDown() override { Device::setInstance(saved); }
    LateDevice device;
    Device* saved = nullptr;
};

}  // namespace

TEST_F(InAppManagerTest, APendingPurchaseIsRefusedUntilTheDeviceAnswersOnAnyThread) {
    InAppManager manager;
    EXPECT_TRUE(manager.buy("inapp1"));
    EXPECT_FALSE(manager.buy("inapp1"));
    EXPECT_FALSE(manager.buy(""));
    EXPECT_TRUE(manager.isPending("inapp1"));
    std::thread answer([&] { device.answers[0]("inapp1", "t1", 1, ""); });
    answer.join();
    EXPECT_FALSE(manager.isPending("inapp1"));
    EXPECT_TRUE(manager.buy("inapp1"));
    EXPECT_EQ(device.products, (std::vector<std::string>{"inapp1", "inapp1"}));
}

TEST_F(InAppManagerTest, AnswersAfterTheManagerIsGoneAreDropped) {
    std::function<void(bool)> restored;
    {
        InAppManager manager;
        manager.buy("inapp2");
        restored = manager.completionCallback();
        restored(true);
        EXPECT_EQ(manager.getRetrievals(), 1);
    }
    device.answers[0]("inapp2", "t", 1, "");
    restored(true);
}

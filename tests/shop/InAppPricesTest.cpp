// The purchase manager's prices: the cheapest mana product is chosen from the prices the device
// reports, and while it reports none the product lists are rebuilt every 10 seconds.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <thread>

#include "GameWorld.h"
#include "app/Device.h"
#include "shop/InAppManager.h"

namespace {

int64_t inAppPricesClock() { return 1700000000; }

// A device whose price answer the test controls: it fills the texts it knows and answers at
// once, or keeps the answer for later.
class InAppPricesDevice : public Device {
public:
    bool hasInApp() override { return true; }
    void retrievePriceList(PriceList& products, Mutex* lock, CompletionCallback completion) override {
        ++requests;
        if (!prices.empty()) {
            ScopedLock guard(lock);
            for (PriceListEntry& entry : products) {
                std::map<std::string, std::string>::const_iterator it = prices.find(entry.name);
                if (it != prices.end()) entry.price = it->second;
            }
        }
        if (answerLater) later = completion;
        else if (completion) completion();
    }
    int32_t isPriceListRetrived() override { return prices.empty() ? 2 : 0; }

    std::map<std::string, std::string> prices;
    bool answerLater = false;
    CompletionCallback later;
    int requests = 0;
};

class InAppPricesTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        setUpWorld(&inAppPricesClock);
        Device::setInstance(&prices);
        Config& config = *app.getConfig();
        config.setString("inapp1", R"({"id":"mana200","what":"mana200"})");
        config.setString("inapp2", R"({"id":"mana450","what":"mana450"})");
        config.setString("inapp3", R"({"id":"mana1000","what":"mana1000"})");
        config.setString("inapp7", R"({"id":"mana_unlimited","what":"mana_unlimited"})");
        config.setString("inappStarterKit", R"({"id":"inappStarterKit","what":"starterKit"})");
    }
    void TearDown() override {
        manager.reset();
        setCheapestManaProduct("mana200");
        GameWorldTest::TearDown();
    }
    void build() {
        manager.reset(new InAppManager());
        manager->loadProducts(*app.getConfig());
    }

    InAppPricesDevice prices;
    std::unique_ptr<InAppManager> manager;
};

TEST_F(InAppPricesTest, TheCheapestManaProductComesFromTheReportedPrices) {
    struct Case {
        std::map<std::string, std::string> prices;
        const char* cheapest;
    };
    const Case cases[] = {
        // a shorter id that sorts later stays ahead of a longer one that sorts first
        {{{"mana450", "$2.99"}, {"mana1000", "$6.99"}, {"mana_unlimited", "$0.99"}}, "mana450"},
        {{{"mana200", "$1.99"}, {"mana450", "$2.99"}, {"mana1000", "$6.99"}}, "mana200"},
        {{{"mana1000", "$6.99"}, {"inappStarterKit", "$0.99"}}, "mana1000"},
        // reported, but no mana product has a price
        {{{"inappStarterKit", "$0.99"}}, ""},
    };
    for (const Case& c : cases) {
        prices.prices = c.prices;
        build();
        EXPECT_EQ(cheapestManaProduct(), c.cheapest);
        EXPECT_FALSE(manager->isPriceRetryScheduled());
        if (!c.prices.empty()) EXPECT_EQ(manager->getProductById(c.prices.begin()->first)->price, c.prices.begin()->second);
    }
}

TEST_F(InAppPricesTest, WithoutPricesTheListsAreRebuiltEveryTenSeconds) {
    build();
    EXPECT_EQ(prices.requests, 1);
    EXPECT_EQ(cheapestManaProduct(), "mana200");
    EXPECT_TRUE(manager->isPriceRetryScheduled());
    app.getScheduler().update(9000);
    EXPECT_EQ(prices.requests, 1);
    app.getScheduler().update(1000);
    EXPECT_EQ(prices.requests, 2);
    EXPECT_TRUE(manager->isPriceRetryScheduled());
    app.getScheduler().update(10000);
    EXPECT_EQ(prices.requests, 3);
    EXPECT_EQ(cheapestManaProduct(), "mana200");

    // the device reports them at last: the retries stop
    prices.prices = {{"mana450", "$2.99"}};
    app.getScheduler().update(10000);
    EXPECT_EQ(prices.requests, 4);
    EXPECT_EQ(cheapestManaProduct(), "mana450");
    EXPECT_FALSE(manager->isPriceRetryScheduled());
    app.getScheduler().update(20000);
    EXPECT_EQ(prices.requests, 4);

    // a manager that goes while a retry is scheduled takes its timer with it
    prices.prices.clear();
    manager->loadProducts(*app.getConfig());
    EXPECT_TRUE(manager->isPriceRetryScheduled());
    manager.reset();
    app.getScheduler().update(10000);
    EXPECT_EQ(prices.requests, 5);
}

// The lists are first built on the loading thread: the retry reaches the main thread's scheduler
// through the application's next frame.
TEST_F(InAppPricesTest, ARetryAskedForOnTheLoadingThreadIsScheduledOnTheMainThread) {
    manager.reset(new InAppManager());
    std::thread loading([this] { manager->loadProducts(*app.getConfig()); });
    loading.join();
    EXPECT_EQ(prices.requests, 1);
    EXPECT_FALSE(manager->isPriceRetryScheduled());
    double frame = 16;
    app.update(frame);
    EXPECT_TRUE(manager->isPriceRetryScheduled());
    app.getScheduler().update(10000);
    EXPECT_EQ(prices.requests, 2);
}

// A device that answers after the request returned: the texts it wrote into its list reach the
// products then, and a rebuild meanwhile turns the cheapest product back to "mana200".
TEST_F(InAppPricesTest, ALateAnswerIsTakenWhenItComes) {
    prices.answerLater = true;
    prices.prices = {{"mana450", "$2.99"}};
    build();
    EXPECT_EQ(cheapestManaProduct(), "mana200");
    ASSERT_TRUE(prices.later);
    CompletionCallback first = prices.later;
    first();
    EXPECT_EQ(cheapestManaProduct(), "mana450");
    EXPECT_EQ(manager->getProductById("mana450")->price, "$2.99");

    manager->loadProducts(*app.getConfig());
    EXPECT_EQ(cheapestManaProduct(), "mana200");
    // the answer to an earlier request changes nothing; one after the manager went neither
    first();
    EXPECT_EQ(cheapestManaProduct(), "mana200");
    CompletionCallback second = prices.later;
    manager.reset();
    second();
    EXPECT_EQ(cheapestManaProduct(), "mana200");
}

}  // namespace

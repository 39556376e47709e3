// The purchase manager: a product is bought once at a time, and the device's answers may come
// late (after the manager is gone) or from another thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <thread>

#include "GameWorld.h"
#include "app/Device.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/JEvent.h"
#include "game/Commodities.h"
#include "shop/InAppManager.h"
#include "utils/json/JsonDocument.h"

namespace {

// Checks the purchase manager with two kinds of device. The first keeps the purchase callbacks, so
// a test can answer late, from another thread or after the manager is gone. The second answers at
// once and prices products from a table, inside a full game world. There the settings feed
// loadProducts, which asks the device for prices and builds the products that the lookups, the
// bonus checks and the advertised offer work on. A successful purchase ends as an event on the
// main thread.
class LateDevice : public Device {
public:
    // Accepts the purchase but does not call back, so it stays pending until a test invokes the
    // stored callback.
    bool buyInApp(const std::string& product, BuyInAppCallback callback) override {
        answers.push_back(callback);
        products.push_back(product);
        return true;
    }
    // Filled together with the product names, so one index in both lists refers to the same
    // purchase.
    std::vector<BuyInAppCallback> answers;
    std::vector<std::string> products;
};

class InAppManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The device instance is global while this device dies with the fixture, so the previous
        // one is kept and put back in TearDown.
        saved = Device::instance();
        Device::setInstance(&device);
    }
    void TearDown() override { Device::setInstance(saved); }
    LateDevice device;
    Device* saved = nullptr;
};

}  // namespace

// The pending mark is kept per product and is cleared directly on the answering thread, with no
// frame update in between. No products are loaded here, so buy() does not depend on the product
// list.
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
    // Two entries for four calls: the repeated and the empty purchase were refused before they
    // reached the device.
    EXPECT_EQ(device.products, (std::vector<std::string>{"inapp1", "inapp1"}));
}

TEST_F(InAppManagerTest, AnswersAfterTheManagerIsGoneAreDropped) {
    // Declared outside the block so that the callback outlives the manager.
    std::function<void(bool)> restored;
    {
        InAppManager manager;
        manager.buy("inapp2");
        restored = manager.completionCallback();
        restored(true);
        EXPECT_EQ(manager.getRetrievals(), 1);
    }
    // Nothing is compared after this point. The test holds if both callbacks can run without
    // reaching into the destroyed manager.
    device.answers[0]("inapp2", "t", 1, "");
    restored(true);
}

// --- products from the settings, their bonuses and the product to advertise ---------------------

namespace {

int64_t g_inAppNow = 1700000000;
int64_t inAppTestClock() { return g_inAppNow; }

// A device that prices the products from a table and answers purchases with success at once.
class InAppPricingDevice : public SteamDevice {
public:
    bool hasInApp() override { return inApp; }
    // Answers before it returns, so prices are in place when loadProducts is done. A product
    // without a table entry gets an empty text, and the count check keeps the lookup from adding
    // entries to the table.
    void retrievePriceList(PriceList& products, Mutex*, CompletionCallback completion) override {
        ++priceRequests;
        for (PriceListEntry& entry : products) entry.price = prices.count(entry.name) ? prices[entry.name] : "";
        if (completion) completion();
    }
    // The callback runs inside buy(), on the thread that called it. That lets a test choose the
    // answering thread by choosing where it calls buy().
    bool buyInApp(const std::string& product, BuyInAppCallback callback) override {
        if (callback) callback(product, "ticket-" + product, 1, std::string());
        return true;
    }
    std::map<std::string, std::string> prices;
    bool inApp = true;
    int priceRequests = 0;
};

class InAppProductsTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        g_inAppNow = 1700000000;
        setUpWorld(&inAppTestClock);
        // Set before any test calls loadProducts, so that the price requests reach this device and
        // are counted.
        Device::setInstance(&pricing);
        app.getConfig()->setDefaults("1", "reagent");
        registry.loadFolder(std::string(QZ_SOURCE_DIR) + "/data/shop");
        pricing.prices = {{"mana200", "$1.99"}, {"mana450", "$4.99"}, {"mana1000", "$6.99"}, {"inappStarterKit", "$1.99"}};
    }
    // Only writes the setting; a test must call loadProducts before the sale shows. For example,
    // an end of g_inAppNow + 60 is stored as 1700000060, one minute ahead of the clock. The id
    // also serves as the pack name.
    void sale(const std::string& key, const std::string& id, int64_t end) {
        app.getConfig()->setString(key, "{\"id\":\"" + id + "\",\"what\":\"" + id +
                                            "\",\"bonus\":\"starter\",\"bonusEndTime\":" + std::to_string(end) + "}");
    }
    InAppPricingDevice pricing;
};

class InAppBuyRecorder : public EventListener {
public:
    InAppBuyRecorder() { EventDispatcher::instance().addListener("event_inapp_buy", this); }
    // Leaves the shared dispatcher before the object and its list are destroyed.
    ~InAppBuyRecorder() override { stopListening(); }
    bool onEvent(Event* event) override {
        JsonDocument* data = event->json();
        // An event without data is recorded as "?", so it fails the comparison instead of going
        // unnoticed.
        seen.push_back(data ? data->getMember("id").asString() + " " + data->getMember("ticket").asString() : "?");
        return false;
    }
    std::vector<std::string> seen;
};

}  // namespace

TEST_F(InAppProductsTest, ProductsComeFromTheSettingsWithTheDevicesPriceTexts) {
    // Neither unreadable text nor an empty id makes a product, and the other settings must still
    // load beside them.
    app.getConfig()->setString("inapp_broken", "not json");
    app.getConfig()->setString("inapp_empty", "{\"id\":\"\"}");
    InAppManager manager;
    manager.loadProducts(*app.getConfig());
    const InAppManager::Product* product = manager.getProductByKey("inapp1");
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->id, "mana200");
    EXPECT_EQ(product->what, "mana200");
    EXPECT_EQ(product->price, "$1.99");
    // Compares pointers: both lookups must return the same stored product, not equal copies.
    EXPECT_EQ(manager.getProductById("mana200"), product);
    EXPECT_EQ(manager.getProductById("inappStarterKit")->key, "inappStarterKit");
    for (const char* missing : {"", "inapp_broken", "inapp_empty", "no_such_key"})
        EXPECT_EQ(manager.getProductByKey(missing), nullptr) << missing;
    EXPECT_EQ(manager.getProductById(""), nullptr);
}

TEST_F(InAppProductsTest, TheCheapestProductWithABonusIsAdvertisedAndTheStarterKitFirstWhileItsOfferIsOpen) {
    InAppManager manager;
    manager.loadProducts(*app.getConfig());
    EXPECT_EQ(manager.getBonusOfferProduct(true), "") << "no bonus runs, the starter kit's offer is closed";

    sale("inapp3", "mana1000", g_inAppNow + 60);
    // Prices are compared as numbers taken from the texts, so $4.99 becomes 499 and beats the 699
    // of mana1000. A past end time makes isBonusActive false but does not take the product out of
    // the choice.
    sale("inapp2", "mana450", g_inAppNow - 60);  // ended, still advertised; its bonus is not active
    manager.loadProducts(*app.getConfig());
    EXPECT_EQ(manager.getBonusOfferProduct(true), "mana450") << "499 is less than 699";
    EXPECT_FALSE(manager.isBonusActive(*manager.getProductById("mana450")));
    EXPECT_TRUE(manager.isBonusActive(*manager.getProductById("mana1000")));
    EXPECT_EQ(manager.getProductBonus(*manager.getProductById("mana1000")).endTime, g_inAppNow + 60);

    // the starter kit: open within the timeout of the first run; a first run ahead (the clock
    // was set back) counts as running
    app.getConfig()->setString("notify_first_run_time", std::to_string(g_inAppNow + 5000));
    EXPECT_TRUE(isStarterKitOfferOpen());
    EXPECT_TRUE(manager.isBonusActive(*manager.getProductById("inappStarterKit")));
    // The first run was 100 seconds ago, at 1699999900. The offer lasts 172800 seconds, which is
    // 48 hours, so it ends at 1700172700. No reload is needed, because the first run time is read
    // when the offer is asked for.
    const int64_t firstRun = g_inAppNow - 100;
    app.getConfig()->setString("notify_first_run_time", std::to_string(firstRun));
    EXPECT_TRUE(isStarterKitOfferOpen());
    EXPECT_EQ(manager.getBonusOfferProduct(true), "inappStarterKit");
    // With false the starter kit is left out, although its $1.99 is below the $4.99 of mana450.
    EXPECT_EQ(manager.getBonusOfferProduct(false), "mana450");
    EXPECT_EQ(manager.getProductBonus(*manager.getProductById("inappStarterKit")).endTime, firstRun + 172800);
    // The bought flag closes the offer even though its time has not run out, and the choice falls
    // back to the cheapest sale.
    app.getConfig()->setBool("social_net_starter_kit_bought", true);
    EXPECT_FALSE(isStarterKitOfferOpen());
    EXPECT_EQ(manager.getBonusOfferProduct(true), "mana450");
}

TEST_F(InAppProductsTest, ASuccessfulPurchasePostsItsIdAndTicketOnTheMainThread) {
    InAppManager manager;
    manager.loadProducts(*app.getConfig());
    InAppBuyRecorder recorder;
    EXPECT_TRUE(manager.buy("mana200"));
    // The device answers inside buy() on the main thread, so the event has already arrived without
    // a frame update.
    EXPECT_EQ(recorder.seen, std::vector<std::string>{"mana200 ticket-mana200"});
    EXPECT_FALSE(manager.isPending("mana200"));

    // an answer on another thread waits in the application's queue for the main thread
    std::thread other([&] { manager.buy("mana450"); });
    // Joining first makes sure the answer has been given, so a count of 1 means that it is queued
    // and not merely late.
    other.join();
    EXPECT_EQ(recorder.seen.size(), 1u);
    double frame = 16;
    app.update(frame);
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"mana200 ticket-mana200", "mana450 ticket-mana450"}));
}

TEST_F(InAppProductsTest, WithPurchasesSwitchedOffThereAreNoProductsAndNoPriceIsAsked) {
    pricing.inApp = false;
    InAppManager manager;
    // A product added by hand shows that loadProducts empties the lists even when purchases are
    // off.
    manager.addProduct("old", "$1");
    manager.loadProducts(*app.getConfig());
    EXPECT_TRUE(manager.getProducts().empty());
    EXPECT_TRUE(manager.getProductList().empty());
    EXPECT_EQ(manager.getProductByKey("inapp1"), nullptr);
    EXPECT_TRUE(manager.priceEntries().empty());
    EXPECT_EQ(pricing.priceRequests, 0);
    EXPECT_EQ(cheapestManaProduct(), "mana200");
    pricing.inApp = true;
    // Switching purchases on has no effect until the products are loaded again, and that load
    // makes the single price request.
    manager.loadProducts(*app.getConfig());
    EXPECT_NE(manager.getProductByKey("inapp1"), nullptr);
    EXPECT_EQ(pricing.priceRequests, 1);
}

// Each key is a product definition of its own, also when two keys name one product id: each
// key finds its own definition and every definition has its price entry, in key order.
TEST_F(InAppProductsTest, TwoKeysNamingOneProductIdKeepADefinitionEach) {
    // The price follows the id and not the pack: this definition delivers mana450 but costs the
    // $1.99 of mana200, not $4.99.
    app.getConfig()->setString("inapp9", "{\"id\":\"mana200\",\"what\":\"mana450\"}");
    InAppManager manager;
    manager.loadProducts(*app.getConfig());
    const InAppManager::Product* first = manager.getProductByKey("inapp1");
    const InAppManager::Product* second = manager.getProductByKey("inapp9");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->key, "inapp9");
    EXPECT_EQ(second->id, "mana200");
    EXPECT_EQ(second->what, "mana450");
    EXPECT_EQ(second->price, "$1.99");
    EXPECT_EQ(manager.getProductById("mana200"), first) << "an id finds its first definition";
    EXPECT_EQ(manager.getProductList().size(), manager.getProducts().size());
    EXPECT_EQ(manager.priceEntries().size(), manager.getProducts().size());
    // The list holds one id per definition and is not reduced to distinct ids.
    EXPECT_EQ(std::count(manager.getProductList().begin(), manager.getProductList().end(), "mana200"), 2);
}

// An owned product is not advertised: a sale of it could only say that it is owned.
TEST_F(InAppProductsTest, AnOwnedProductIsNotAdvertised) {
    // The price table has no entry for this product by default, so it gets one here to take part
    // in the choice by price.
    pricing.prices["mana_unlimited"] = "$19.99";
    app.getConfig()->setString("inapp7", "{\"id\":\"mana_unlimited\",\"what\":\"mana_unlimited\",\"consumable\":false,"
                                         "\"bonus\":\"starter\",\"bonusEndTime\":" + std::to_string(g_inAppNow + 60) + "}");
    InAppManager manager;
    manager.setFilePath(dir.path() + "/purchases.xml");
    // Handlers are made from the settings themselves, so they can be registered before the
    // products are loaded.
    manager.registerHandlers(*app.getConfig());
    manager.loadProducts(*app.getConfig());
    EXPECT_EQ(manager.getBonusOfferProduct(false), "mana_unlimited");
    EXPECT_TRUE(manager.buy("mana_unlimited"));
    // The purchase was answered inside buy(), so the product is owned by now. It was the only one
    // with a bonus, which leaves nothing to advertise even though its sale still runs for 60
    // seconds.
    EXPECT_EQ(manager.getBonusOfferProduct(false), "");
}

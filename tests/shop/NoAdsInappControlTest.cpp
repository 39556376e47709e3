// The no-ads offer: the control hides its "inappNoAds" entry and itself whenever it refreshes;
// delivering the no-ads goods notes the purchase each time.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "GameWorld.h"
#include "app/NoAdsOffer.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "shop/NoAdsInappControl.h"

namespace {

// Tallies posts by event name. It lives on a test's stack, so the destructor stops listening
// before the map goes. The handler returns false for both events.
class NoAdsEventCounter : public EventListener {
public:
    NoAdsEventCounter() {
        for (const char* name : {"event_scrollview_content_changed", "no_ads_bought"})
            EventDispatcher::instance().addListener(name, this);
    }
    ~NoAdsEventCounter() override { stopListening(); }
    bool onEvent(Event* event) override {
        ++counts[event->name()];
        return false;
    }
    // Reading a name that was never posted creates an entry of 0, so a test can compare any count
    // directly.
    std::map<std::string, int> counts;
};

class NoAdsInappControlTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        setUpWorld(nullptr);
        app.getConfig()->setDefaults("1", "reagent");
    }
};

}  // namespace

TEST_F(NoAdsInappControlTest, TheControlHidesTheOfferAndItselfAtEveryRefresh) {
    const struct {
        bool withOffer;
        bool visibleAfter;
        // With the offer inside, prepare() and each of the two events post one layout change, 3 in
        // all; without it there are none and both widgets stay visible.
        int layoutPosts;  // after prepare and the two events
    } cases[] = {{true, false, 3}, {false, true, 0}};
    for (const auto& c : cases) {
        // Made anew for each case, so the three posts of the first do not count in the second.
        NoAdsEventCounter events;
        std::unique_ptr<NoAdsInappControl> control(new NoAdsInappControl());
        Widget* offer = new Widget();
        offer->setName(c.withOffer ? "inappNoAds" : "other");
        offer->setOwned(true);
        control->addChild(offer, 0, true);
        control->prepare();
        EventDispatcher::instance().post("event_inapp_buy", nullptr);
        EventDispatcher::instance().post("no_ads_bought", nullptr);
        EXPECT_EQ(control->isVisible(), c.visibleAfter) << c.withOffer;
        EXPECT_EQ(offer->isVisible(), c.visibleAfter) << c.withOffer;
        EXPECT_EQ(events.counts["event_scrollview_content_changed"], c.layoutPosts) << c.withOffer;
        control->unload();
    }
}

TEST_F(NoAdsInappControlTest, DeliveringTheGoodsNotesThePurchaseEachTime) {
    NoAdsEventCounter events;
    Commodity* noAds = registry.get("noads_com");
    // The folder is loaded only when the registry does not hold the goods yet.
    if (!noAds) {
        registry.loadFolder(std::string(QZ_SOURCE_DIR) + "/data/shop");
        noAds = registry.get("noads_com");
    }
    ASSERT_NE(noAds, nullptr);
    // Two deliveries leave the amount at 1, yet the event is posted for both, so the count below
    // is 2.
    for (int i = 0; i < 2; ++i) noAds->add(1, true);
    EXPECT_EQ(noAds->getAmount(), 1u);
    EXPECT_TRUE(app.getConfig()->getBool("ad_inapp_bought"));
    EXPECT_EQ(events.counts["no_ads_bought"], 2);
    // Consuming takes nothing away: the amount stays 1.
    noAds->consume(1);
    EXPECT_EQ(noAds->getAmount(), 1u);
    float factor = 2;
    int quantity = 7;
    EXPECT_EQ(noAds->getShopState(factor, quantity), 3);
    EXPECT_FALSE(isNoAdsInappVisible());
    EXPECT_EQ(device.query("isNoAdsInappVisible"), "false");
}

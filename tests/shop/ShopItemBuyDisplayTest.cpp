// A shop item drawn into a real GL window with the demo pictures: after a purchase its icon
// pulses and the sparkle of "shop/win8_buy_in_shop.ps" is drawn beside it, then leaves its
// parent by itself once its particles are gone.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <string>

#include "../game/DemoPageFixture.h"
#include "GlTestWindow.h"
#include "PixelColour.h"
#include "effects/ParticleWidget.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "title/TitleRegistry.h"
#include "shop/ShopItem.h"
#include "utils/XmlUtils.h"

namespace {

// The drawn page has the window's size, so the coordinates of the layout below can be used
// directly as pixel positions when the picture is read back.
const int kShopItemBuyW = 400, kShopItemBuyH = 200;

class ShopItemBuyDisplay : public demopage::DemoPageDisplay {
protected:
    ShopItemBuyDisplay() : DemoPageDisplay(kShopItemBuyW, kShopItemBuyH) {}
    static void SetUpTestSuite() { gltest::openWindow("ShopItemBuyDisplayTest", kShopItemBuyW, kShopItemBuyH); }

    void SetUp() override {
        registerAllClasses();
        std::unique_ptr<Config> config(new Config());
        config->setUInt("initgame_params_mana", 1000);
        config->setUInt("price_shop_hint1", 150);
        setUpDemo(std::move(config));
        Commodities::setInstance(&registry);
        registry.loadText("<Commodities><Commodity name='mana' icon='/shop/mana.png'/>"
                          "<Commodity name='hint1' icon='/shop/hint1.png' amount='3'/></Commodities>",
                          "test");
    }
    // The page is unloaded while the registry is still the shared instance; only then is the
    // pointer taken back, because the registry is a member and dies with the fixture.
    void TearDown() override {
        unloadPage();
        Commodities::setInstance(nullptr);
        DemoPageDisplay::TearDown();
    }
    // Looks at direct children only and returns the first particle widget, so nullptr means either
    // that none was added or that it has already left.
    ParticleWidget* sparkle(Widget* parent) {
        for (Widget* child : parent->children())
            if (auto* found = dynamic_cast<ParticleWidget*>(child)) return found;
        return nullptr;
    }
    // Bright, warm pixels in the rectangle (the sparkle is golden over a black page), the
    // orange icon's own square (168, 68)-(232, 132) left out.
    int goldenPixels(int x0, int y0, int x1, int y1) const {
        int count = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y) {
                // The icon sits at (100 + 68, 40 + 28) = (168, 68) and is 64 wide; two more pixels
                // are left out on each side, which gives 166 to 234 across and 66 to 134 down.
                if (x >= 166 && x < 234 && y >= 66 && y < 134) continue;
                const Rgb c = at(x, y);
                if (c.r > 120 && c.g > 90 && c.b < c.r) ++count;
            }
        return count;
    }

    Commodities registry;
};

TEST_F(ShopItemBuyDisplay, ThePurchaseSparkleDrawsAndThenLeavesItsParent) {
    TiXmlDocument doc;
    ASSERT_TRUE(parseXmlText(
        "<Layout>"
        "<ShopItem name='item' commodity='hint1' price='price_shop_hint1' x='0' y='0' width='400' height='200'>"
        "  <Widget name='holder' x='100' y='40' width='200' height='120'>"
        "    <Button name='icon' x='68' y='28' width='64' height='64' image='/shop/hint1.png'/>"
        "  </Widget>"
        "  <Button name='buy' x='320' y='150' width='60' height='30' image='/shop/buy.png'/>"
        "</ShopItem></Layout>",
        &doc));
    page.loadXml("test_page.xml", doc.RootElement());
    page.prepare();
    page.activate();
    auto* item = dynamic_cast<ShopItem*>(page.findChild("item", true));
    ASSERT_NE(item, nullptr);
    Widget* holder = page.findChild("holder", true);
    // the icon alone: nothing golden on the black page outside it
    drawAndRead(false);
    // Whatever already counts as golden before the purchase is subtracted later, so only pixels
    // added by the sparkle can make the test pass.
    const int before = goldenPixels(60, 20, 340, 180);

    ASSERT_TRUE(item->buy());
    EXPECT_EQ(registry.get("mana")->getAmount(), 850u);
    ParticleWidget* particles = sparkle(holder);
    ASSERT_NE(particles, nullptr) << "the sparkle sits beside the icon, in the icon's parent";
    EXPECT_EQ(particles->getZ(), 2010);
    EXPECT_EQ(particles->getFile(), ShopItem::kBuyParticles);
    ASSERT_NE(particles->getSystem(), nullptr) << "the particle file loads";
    // The widget removes itself later, so from then on its life is asked through the watch and not
    // through the raw pointer.
    const Watch alive = particles->watch();

    int most = 0;
    // Twelve frames of 16 ms cover the first 192 ms. The best frame counts, since a single frame
    // may catch few bright particles.
    for (int frame = 0; frame < 12; ++frame) {
        double ms = 16;
        page.update(ms);
        drawAndRead(false);
        most = std::max(most, goldenPixels(60, 20, 340, 180) - before);
    }
    EXPECT_GT(most, 20) << "the sparkle was drawn";

    // Runs without drawing for at most 200 more frames (3200 ms) and ends as soon as the sparkle
    // is gone, so a sparkle that never ends fails the test instead of hanging it.
    for (int frame = 0; frame < 200 && alive; ++frame) {
        double ms = 16;
        page.update(ms);
    }
    EXPECT_FALSE(alive) << "the sparkle removed itself once its particles were gone";
    EXPECT_EQ(sparkle(holder), nullptr);
    // The pulse needs 44 frames of 16 ms to pass 700 ms, 12 of them run above, so this also relies
    // on the sparkle lasting for at least 32 frames of the second loop.
    EXPECT_TRUE(item->getAnimation().isFinished()) << "the pulse has run its 700 ms";
}

}  // namespace

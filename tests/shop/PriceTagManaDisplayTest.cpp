// A price tag and the mana counter drawn into a real GL window with the demo pictures and
// fonts: the tag's default icon, the mana circle, stands left of its number, and the counter's mana icon sits
// left of the number it measured, a little apart, which is drawn in the label's own colour.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "../game/DemoPageFixture.h"
#include "GlTestWindow.h"
#include "PixelColour.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "gui/PriceTag.h"
#include "title/TitleRegistry.h"
#include "shop/CommodityCounters.h"
#include "utils/XmlUtils.h"

namespace {

const int kPriceTagW = 1366, kPriceTagH = 300;
const Rgb kManaBlue{70, 140, 250};
const Rgb kGreen{0, 255, 0};

class PriceTagManaDisplay : public demopage::DemoPageDisplay {
protected:
    PriceTagManaDisplay() : DemoPageDisplay(kPriceTagW, kPriceTagH) {}
    static void SetUpTestSuite() { gltest::openWindow("PriceTagManaDisplayTest", kPriceTagW, kPriceTagH); }

    void SetUp() override {
        registerAllClasses();
        std::unique_ptr<Config> config(new Config());
        config->setUInt("initgame_params_mana", 250);
        setUpDemo(std::move(config));
        Commodities::setInstance(&registry);
        registry.loadText("<Commodities><Commodity name='mana' icon='/shop/mana.png'/></Commodities>", "test");
    }
    void TearDown() override {
        unloadPage();
        Commodities::setInstance(nullptr);
        DemoPageDisplay::TearDown();
    }
    // The leftmost and rightmost columns of the rectangle with a pixel near the colour; -1 for none.
    std::pair<int, int> columnsOf(const Rgb& colour, int x0, int y0, int x1, int y1, int tolerance) const {
        int left = -1, right = -1;
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                if (nearColour(at(x, y), colour, tolerance)) {
                    if (left < 0) left = x;
                    right = x;
                    break;
                }
        return {left, right};
    }

    Commodities registry;
};

TEST_F(PriceTagManaDisplay, TheIconStandsLeftOfTheNumber) {
    TiXmlDocument doc;
    ASSERT_TRUE(parseXmlText(
        "<Layout>"
        "<PriceTag name='tag' x='100' y='50' width='300' height='40' font='bold_24' lineHeight='40' color='ff00ff00' align='W'/>"
        "<ManaWidget name='counter' x='600' y='40' width='300' height='60'>"
        "  <Image name='icon' x='0' y='16' width='28' height='28' image='/shop/mana.png'/>"
        "  <Text name='value' x='100' y='0' width='200' height='60' font='bold_24' color='ff00ff00' align='E' anchor='E'/>"
        "</ManaWidget></Layout>",
        &doc));
    page.loadXml("test_page.xml", doc.RootElement());
    page.prepare();
    page.activate();
    auto* tag = dynamic_cast<PriceTag*>(page.findChild("tag", false));
    ASSERT_NE(tag, nullptr);
    tag->loadTextures(false);
    tag->setText(false, "250");
    auto* counter = dynamic_cast<ManaWidget*>(page.findChild("counter", false));
    ASSERT_NE(counter, nullptr);
    for (int frame = 0; frame < 3; ++frame) {
        double ms = 16;
        page.update(ms);
    }
    drawAndRead(false);

    // the tag: its default icon is the mana circle (the price of mana everywhere), at the
    // left, its green number after it
    const std::pair<int, int> bolt = columnsOf(kManaBlue, 90, 50, 400, 90, 30);
    const std::pair<int, int> number = columnsOf(kGreen, 90, 50, 400, 90, 60);
    ASSERT_GE(bolt.first, 0);
    ASSERT_GE(number.first, 0);
    EXPECT_GE(bolt.first, 100);
    EXPECT_LT(bolt.first, 100 + 8);  // the circle's blue inside its pale rim
    EXPECT_LT(bolt.first, number.first);
    EXPECT_GT(number.first, 100 + 40 * 0.8f - 4);
    EXPECT_TRUE(nearColour(at(95, 70), Rgb{0, 0, 0}, 10));

    // the counter: the number flush right, the blue icon just left of its measured width
    const int w = counter->numberWidth(Widget::findLabel(counter, "value", false));
    ASSERT_GT(w, 0);
    const std::pair<int, int> icon = columnsOf(kManaBlue, 600, 40, 900, 100, 30);
    const std::pair<int, int> digits = columnsOf(kGreen, 600, 40, 900, 100, 60);
    ASSERT_GE(icon.first, 0);
    ASSERT_GE(digits.first, 0);
    EXPECT_NEAR(icon.first, 600 + 300 - w - ManaWidget::kIconGap - 28, 3);
    EXPECT_NEAR(icon.second, 600 + 300 - w - ManaWidget::kIconGap - 1, 3);
    // with room between them: a digit's ink starts about where its measured width does (in a
    // portrait window drawn at 0.56 the icon's edge lay on the first digit)
    EXPECT_GE(digits.first - icon.second, 4) << "the icon ends at " << icon.second << ", the digits start at "
                                              << digits.first;
    EXPECT_NEAR(digits.second, 900, 4);
    tag->releaseTextures();
}

// With unlimited mana bought the counters show the amount all the same: the icon stands clear of
// the number shown, in the shop's "Your mana" and the 1024x768 play page's toolbar (whose label
// draws a long number smaller). Placed for "666", it lay on the first digit of "2850".
TEST_F(PriceTagManaDisplay, WithUnlimitedManaTheIconStandsClearOfTheAmountShown) {
    Config& config = *app.getConfig();
    config.setUInt("initgame_params_mana", 2850);
    config.setString("mana_unlimited_enable", "1");
    config.setString("mana_unlimited_purchased", "1");
    TiXmlDocument doc;
    ASSERT_TRUE(parseXmlText(
        "<Layout>"
        "<ManaWidget name='shop' x='100' y='40' width='200' height='40'>"
        "  <Image name='icon' x='0' y='6' width='28' height='28' image='/shop/mana.png'/>"
        "  <Text name='value' x='40' y='0' width='160' height='40' font='bold_24' color='ff00ff00' align='E' anchor='E'/>"
        "</ManaWidget>"
        "<ManaWidget name='toolbar' x='600' y='20' width='92' height='64'>"
        "  <Image name='icon' x='0' y='18' width='28' height='28' image='shop/mana.png'/>"
        "  <Text name='value' x='30' y='0' width='62' height='64' font='bold_18' color='ff00ff00' align='E' anchor='E' fit_height='1'/>"
        "</ManaWidget></Layout>",
        &doc));
    page.loadXml("test_page.xml", doc.RootElement());
    page.prepare();
    page.activate();
    for (int frame = 0; frame < 3; ++frame) {
        double ms = 16;
        page.update(ms);
    }
    drawAndRead(false);
    for (const auto& counter : {std::pair<const char*, int>{"shop", 100}, {"toolbar", 600}}) {
        SCOPED_TRACE(counter.first);
        auto* widget = dynamic_cast<ManaWidget*>(page.findChild(counter.first, false));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->getShownAmount(), 2850);
        const int left = counter.second, right = left + (counter.second == 100 ? 200 : 92);
        const std::pair<int, int> icon = columnsOf(kManaBlue, left, 20, right, 100, 30);
        const std::pair<int, int> digits = columnsOf(kGreen, left, 20, right, 100, 60);
        ASSERT_GE(icon.first, 0);
        ASSERT_GE(digits.first, 0);
        EXPECT_GE(digits.first - icon.second, 3) << "the icon ends at " << icon.second << ", the digits start at "
                                                  << digits.first;
        EXPECT_NEAR(digits.second, right, 4);
    }
}

}  // namespace

// The two action boxes of the demo drawn into a real GL window, filled by the action
// notification: the bank box shows the commodity's big icon in its "icon" holder, the shop box
// the product's bag from "inapp.xml" in its "bag". (A screenshot of each goes to the folder
// QZ_ACTION_BOX_SHOTS names, when set.)
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <cstdlib>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "../game/DemoPageFixture.h"
#include "GlTestWindow.h"
#include "PixelColour.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "gui/JMessageBox.h"
#include "gui/Label.h"
#include "title/TitleRegistry.h"
#include "shop/ActionNotification.h"

namespace {

const int kActionBoxW = 1366, kActionBoxH = 768;

class ActionBoxesDisplay : public demopage::DemoPageDisplay {
protected:
    ActionBoxesDisplay() : DemoPageDisplay(kActionBoxW, kActionBoxH) {}
    static void SetUpTestSuite() { gltest::openWindow("ActionBoxesDisplayTest", kActionBoxW, kActionBoxH); }

    void SetUp() override {
        registerAllClasses();
        std::unique_ptr<Config> config(new Config());
        config->setUInt("price_shop_hint1", 200);
        setUpDemo(std::move(config));
        Commodities::setInstance(&registry);
        registry.loadFolder(std::string(QZ_SOURCE_DIR) + "/data/shop");
    }
    void TearDown() override {
        unloadPage();
        Commodities::setInstance(nullptr);
        DemoPageDisplay::TearDown();
    }
    // Draws the box alone and keeps a screenshot when asked.
    void drawBox(JMessageBox* box, const std::string& shot) {
        box->loadPendingXml();
        box->prepare();
        box->activate();
        // past the box's fade-in
        for (int frame = 0; frame < 40; ++frame) {
            double ms = 16;
            box->update(ms);
        }
        gltest::drawAndRead(kActionBoxW, kActionBoxH, [box] { box->draw(); }, pixels);
        const char* folder = std::getenv("QZ_ACTION_BOX_SHOTS");
        if (!folder) return;
        // the frame is read as RGBA; FreeImage keeps BGRA
        std::vector<unsigned char> bgra(pixels);
        for (std::size_t i = 0; i + 3 < bgra.size(); i += 4) std::swap(bgra[i], bgra[i + 2]);
        FIBITMAP* image = FreeImage_ConvertFromRawBits(bgra.data(), kActionBoxW, kActionBoxH, kActionBoxW * 4, 32,
                                                       FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, false);
        if (!image) return;
        FreeImage_Save(FIF_PNG, image, (std::string(folder) + "/" + shot).c_str(), 0);
        FreeImage_Unload(image);
    }
    int near(const Rgb& colour, int x0, int y0, int x1, int y1) const {
        int count = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                if (nearColour(at(x, y), colour, 30)) ++count;
        return count;
    }

    Commodities registry;
};

TEST_F(ActionBoxesDisplay, TheBankBoxShowsTheBigIconAndTheShopBoxTheBag) {
    ActionNotification notification;
    ASSERT_TRUE(notification.setPendingAction(ActionNotification::KindBank, "hint1", R"({"hint1":-25})"));
    JMessageBox* bank = notification.getBankBox();
    bank->loadPendingXml();
    notification.fillBankBox(bank);
    EXPECT_EQ(Widget::findLabel(bank, "discount", true)->getText(), "150");
    drawBox(bank, "action_bank.png");
    // the box of 640 x 380 is centred; its "icon" holder at (50, 90) holds the orange hint
    EXPECT_GT(near(Rgb{240, 140, 30}, 363 + 50, 194 + 90, 363 + 178, 194 + 218), 500);
    bank->unload();

    ASSERT_TRUE(notification.setPendingAction(ActionNotification::KindShop, "inapp4",
                                              R"({"id":"mana3000","what":"mana3000","bonus":"starterKitBonus"})"));
    JMessageBox* shop = notification.getShopBox();
    shop->loadPendingXml();
    notification.fillShopBox(shop);
    EXPECT_EQ(Widget::findLabel(shop, "mana", true)->getText(), "3000");
    drawBox(shop, "action_shop.png");
    // the box of 640 x 420 is centred; its "bag" at (40, 84) holds the brown bag
    EXPECT_GT(near(Rgb{170, 120, 60}, 363 + 40, 174 + 84, 363 + 168, 174 + 212), 500);
    shop->unload();
}

}  // namespace

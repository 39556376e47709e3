// The hint dialog of the demo data drawn into a real GL window over a page with the
// notification pop-up: the dialog shows its three items (lit or unlit icons, the use or the
// disabled use button), holds a waiting notification back while it is up, and once it is
// closed by a touch outside, the notification pops up.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "DemoPageFixture.h"
#include "GlTestWindow.h"
#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/Application.h"
#include "app/Config.h"
#include "effects/EffectsRegistry.h"
#include "game/GameRegistry.h"
#include "gui/DialogManager.h"
#include "app/Localization.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/HintDialog.h"
#include "game/NotificationWidget.h"
#include "game/Notifications.h"
#include "graphics/GlyphIndexMap.h"
#include "graphics/ImageManager.h"
#include "graphics/ofGraphics.h"
#include "title/TitleRegistry.h"
#include "gui/DialogDelegate.h"
#include "gui/FontManager.h"
#include "gui/XmlDocumentCache.h"
#include "desktop/SteamDevice.h"
#include "utils/Utf8.h"
#include "utils/XmlUtils.h"
#include "game/GameModule.h"

namespace {

const int kW = 1366, kH = 768;
using namespace demopage;

class ClosedRecorder : public DialogDelegate {
public:
    void dialogClosed(Dialog*, int) override { ++closed; }
    int closed = 0;
};

// Colours of tools/art/make_hint_art.py and make_notification_art.py.
bool orange(const Rgb& c) { return c.r > 220 && c.g > 120 && c.g < 160 && c.b < 60; }
bool unlit(const Rgb& c) { return c.r > 95 && c.r < 125 && c.g > 95 && c.g < 125 && c.b > 95 && c.b < 125; }
bool green(const Rgb& c) { return c.r < 80 && c.g > 160 && c.b < 100; }
bool dark(const Rgb& c) { return c.r < 20 && c.g < 20 && c.b < 20; }

std::string describe(const Rgb& c) {
    return std::to_string(int(c.r)) + " " + std::to_string(int(c.g)) + " " + std::to_string(int(c.b));
}

class HintDialogDisplay : public DemoPageDisplay {
protected:
    HintDialogDisplay() : DemoPageDisplay(kW, kH) {}
    static void SetUpTestSuite() { gltest::openWindow("HintDialogDisplayTest", kW, kH); }

    void SetUp() override {
        registerAllClasses();
        registerEffectorClasses();
        registerCommodityClasses();
        std::unique_ptr<Config> config(new Config());
        config->setDefaults("1", "test");
        config->setUInt("initgame_params_hint1", 3);
        config->setUInt("initgame_params_hint2", 0);
        config->setUInt("initgame_params_hint3", 0);
        setUpDemo(std::move(config));
        GameModule::of(app).getCommodities().loadFolder(kData + "/shop");
        NotificationMng::setInstance(&GameModule::of(app).getNotificationMng());
    }
    void TearDown() override {
        dialog.detachFromParent();
        unloadPage();
        DemoPageDisplay::TearDown();
    }
    NotificationWidget* loadPage() { return loadNotificationPage(); }
    // Frames of 50 ms: the dialog queue, the page and the dialogs over it.
    void advance(double ms) {
        for (double left = ms; left > 0; left -= 50) {
            double step = 50;
            app.getDialogManager().update(step);
            step = 50;
            page.update(step);
            step = 50;
            app.getOverlay().update(step);
        }
    }
    void drawAndRead() { DemoPageDisplay::drawAndRead(true); }

    HintDialog dialog;
    ClosedRecorder closed;
};

}  // namespace

// Design points of data/aspect/1366x768/hint/hint.xml (the box at (363, 169)) and of the
// pop-up of interface/notification.xml (its icon at (489, 36)-(553, 100)).
TEST_F(HintDialogDisplay, ShowsItsItemsAndAfterItClosesAWaitingNotificationPopsUp) {
    NotificationWidget* popup = loadPage();
    ASSERT_NE(popup, nullptr);
    // the page stands in for the application's current page
    app.getDialogManager().setReadyCheck([] { return true; });
    app.getDialogManager().enqueue(&dialog, &app, &closed, 0);
    advance(100);
    ASSERT_EQ(dialog.getParent(), &app.getOverlay()) << "the dialog is on screen";
    NotificationMng& notifications = GameModule::of(app).getNotificationMng();
    notifications.add(new NotificationInfo("HINT_RECHARGED", "/hint/hint_1_recharged.png", "", ""));

    // the page allows pop-ups after half a second, but the dialog holds this one back
    advance(900);
    EXPECT_TRUE(popup->canShowPopups());
    EXPECT_EQ(popup->getCurrent(), nullptr);
    drawAndRead();
    EXPECT_TRUE(orange(at(441, 289))) << "first kind, hints left: " << describe(at(441, 289));
    EXPECT_TRUE(green(at(733, 275))) << "its use button: " << describe(at(733, 275));
    EXPECT_TRUE(unlit(at(441, 519))) << "third kind, none left: " << describe(at(441, 519));
    EXPECT_TRUE(unlit(at(733, 505))) << "its disabled use button: " << describe(at(733, 505));
    EXPECT_TRUE(dark(at(521, 68))) << "no pop-up: " << describe(at(521, 68));

    // a touch outside the box closes it; then the notification pops up
    EXPECT_TRUE(dialog.touchDown(ofPoint(100, 700)));
    advance(300);
    EXPECT_EQ(closed.closed, 1);
    EXPECT_EQ(dialog.getParent(), nullptr);
    ASSERT_EQ(popup->getCurrent(), notifications.getNotifications()[0].get());
    advance(600);
    drawAndRead();
    // the recharged kind's own icon: the first kind's orange bulb, as in the dialog
    EXPECT_TRUE(orange(at(521, 68))) << "the pop-up's icon: " << describe(at(521, 68));
    EXPECT_FALSE(orange(at(441, 289))) << "the dialog is gone";
    EXPECT_TRUE(notifications.getNotifications()[0]->shown);
}

// The notification pop-up of the demo data (interface/notification.xml, as the main menu
// includes it) drawn into a real GL window with the demo pictures, fonts and texts: it waits
// for the page's "e_notification_can_show", shows the oldest unshown notification with its
// icon and translated text, marks it shown after half a second, and shows the next one once
// its animation reported its end. Dialogs hold it back; an unload before the half second
// leaves the notification unshown.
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
#include "effects/EffectsRegistry.h"
#include "gui/DialogManager.h"
#include "app/Localization.h"
#include "game/NotificationWidget.h"
#include "game/Notifications.h"
#include "graphics/GlyphIndexMap.h"
#include "graphics/ImageManager.h"
#include "graphics/ofGraphics.h"
#include "title/TitleRegistry.h"
#include "gui/Dialog.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "gui/FontManager.h"
#include "gui/JButton.h"
#include "gui/Label.h"
#include "gui/XmlDocumentCache.h"
#include "desktop/SteamDevice.h"
#include "utils/Utf8.h"
#include "utils/XmlUtils.h"

namespace {

const int kW = 1366, kH = 300;
using namespace demopage;

class ShowRecorder : public EventListener {
public:
    ShowRecorder() { EventDispatcher::instance().addListener("show_achi", this); }
    ~ShowRecorder() override { stopListening(); }
    bool onEvent(Event* event) override {
        const std::vector<std::string>* list = event->stringList();
        if (list && list->size() == 1 && list->front() == "play") ++plays;
        return false;
    }
    int plays = 0;
};

class NotificationWidgetDisplay : public DemoPageDisplay {
protected:
    NotificationWidgetDisplay() : DemoPageDisplay(kW, kH) {}
    static void SetUpTestSuite() { gltest::openWindow("NotificationWidgetDisplayTest", kW, kH); }

    void SetUp() override {
        registerAllClasses();
        registerEffectorClasses();
        setUpDemo(nullptr);
        NotificationMng::setInstance(&notifications);
    }
    void TearDown() override {
        unloadPage();
        NotificationMng::setInstance(nullptr);
        DemoPageDisplay::TearDown();
    }
    NotificationWidget* load() { return loadNotificationPage(); }
    // Frames of 50 ms.
    void advance(double ms) {
        for (double left = ms; left > 0; left -= 50) {
            double step = 50;
            page.update(step);
        }
    }
    void drawAndRead() { DemoPageDisplay::drawAndRead(false); }
    template <class Test>
    int count(float x0, float y0, float x1, float y1, Test test) const {
        return gltest::countPixels(pixels, kW, kH, x0, y0, x1, y1, test);
    }

    NotificationMng notifications;
};

// The pop-up spans (473, 20)-(893, 116); its icon (489, 36)-(553, 100); its text from x 569.
bool teal(const Rgb& c) { return c.r < 60 && c.g > 90 && c.g < 130 && c.b > 80 && c.b < 120; }
bool green(const Rgb& c) { return c.r < 110 && c.g > 180 && c.b < 120; }
// the first hint kind's bulb, the same icon as in the hint dialog and the shop
bool orange(const Rgb& c) { return c.r > 220 && c.g > 120 && c.g < 160 && c.b < 60; }
bool light(const Rgb& c) { return c.r > 150 && c.g > 150 && c.b > 150; }
bool dark(const Rgb& c) { return c.r < 20 && c.g < 20 && c.b < 20; }

}  // namespace

TEST_F(NotificationWidgetDisplay, ShowsTheOldestUnshownThenTheNextOnceItsAnimationEnded) {
    notifications.add(new NotificationInfo2("GAME_UNLOCKED", "/notification/game_unlocked.png", "MAIN_GAME_2_NAME"));
    notifications.add(new NotificationInfo("HINT_RECHARGED", "/hint/hint_1_recharged.png", "layout", "Options"));
    NotificationWidget* widget = load();
    ASSERT_NE(widget, nullptr);
    ShowRecorder shows;

    // nothing until the page allows pop-ups (its controller does after half a second)
    advance(300);
    EXPECT_EQ(widget->getCurrent(), nullptr);
    drawAndRead();
    EXPECT_TRUE(dark(at(600, 108)));
    advance(400);
    ASSERT_TRUE(widget->canShowPopups());
    ASSERT_EQ(widget->getCurrent(), notifications.getNotifications()[0].get());
    EXPECT_EQ(shows.plays, 1);
    Label* msg = Widget::findLabel(widget, "msg", true);
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->getText(), "Green World is open now!");

    // faded in: the panel, the green icon and the light text
    advance(400);
    drawAndRead();
    EXPECT_TRUE(teal(at(700, 110))) << int(at(700, 110).r) << " " << int(at(700, 110).g) << " " << int(at(700, 110).b);
    EXPECT_TRUE(green(at(521, 68))) << int(at(521, 68).r) << " " << int(at(521, 68).g) << " " << int(at(521, 68).b);
    EXPECT_GT(count(569, 28, 880, 108, light), 80);
    EXPECT_TRUE(dark(at(460, 68)));
    // marked shown (and saved) half a second after it started; still on screen
    EXPECT_TRUE(notifications.getNotifications()[0]->shown);
    EXPECT_FALSE(notifications.getNotifications()[1]->shown);
    EXPECT_NE(saves.read(NotificationMng::kFileName), "");

    // the animation ends: the next notification, with its click command and the first hint kind's orange icon
    advance(3600);
    ASSERT_EQ(widget->getCurrent(), notifications.getNotifications()[1].get());
    EXPECT_EQ(shows.plays, 2);
    JButton* clicker = dynamic_cast<JButton*>(widget->findChild("clicker", true));
    ASSERT_NE(clicker, nullptr);
    ASSERT_EQ(clicker->getClickCommands().size(), 1u);
    EXPECT_EQ(clicker->getClickCommands()[0].name, "layout");
    EXPECT_EQ(clicker->getClickCommands()[0].params, std::vector<std::string>{"Options"});
    advance(400);
    drawAndRead();
    EXPECT_TRUE(orange(at(521, 68))) << int(at(521, 68).r) << " " << int(at(521, 68).g) << " " << int(at(521, 68).b);
    EXPECT_EQ(msg->getText(), "A hint has recharged.");

    // both shown: the pop-up goes and nothing follows
    advance(4000);
    EXPECT_EQ(widget->getCurrent(), nullptr);
    EXPECT_EQ(shows.plays, 2);
    drawAndRead();
    EXPECT_TRUE(dark(at(700, 110)));
}

TEST_F(NotificationWidgetDisplay, RussianTextAndNoIconWithoutAPicture) {
    switchLanguage("RU");
    notifications.add(new NotificationInfo2("GAME_UNLOCKED", "", "MAIN_GAME_2_NAME"));
    // a saved icon cannot reach outside the resources
    notifications.add(new NotificationInfo("HINT_RECHARGED", "../../etc/passwd.png", "", ""));
    NotificationWidget* widget = load();
    ASSERT_NE(widget, nullptr);
    advance(700);
    ASSERT_NE(widget->getCurrent(), nullptr);
    EXPECT_EQ(Widget::findLabel(widget, "msg", true)->getText(),
              "\xD0\x97\xD0\xB5\xD0\xBB\xD1\x91\xD0\xBD\xD1\x8B\xD0\xB9 \xD0\xBC\xD0\xB8\xD1\x80 "
              "\xD1\x82\xD0\xB5\xD0\xBF\xD0\xB5\xD1\x80\xD1\x8C \xD0\xBE\xD1\x82\xD0\xBA\xD1\x80\xD1\x8B\xD1\x82!");
    advance(400);
    drawAndRead();
    EXPECT_TRUE(teal(at(521, 68)));  // the panel shows where the icon would be
    EXPECT_GT(count(569, 28, 880, 108, light), 80);
    EXPECT_FALSE(Widget::findImage(widget, "icon", true)->isVisible());
    advance(3600);
    ASSERT_EQ(widget->getCurrent(), notifications.getNotifications()[1].get());
    EXPECT_FALSE(Widget::findImage(widget, "icon", true)->isVisible());
}

TEST_F(NotificationWidgetDisplay, DialogsHoldThePopUpBackAndAnEarlyUnloadKeepsItUnshown) {
    notifications.add(new NotificationInfo("HINT_RECHARGED", "", "", ""));
    NotificationWidget* widget = load();
    ASSERT_NE(widget, nullptr);
    ShowRecorder shows;
    // a box waits in the dialog manager: no pop-up
    Dialog box;
    app.getDialogManager().enqueue(&box, nullptr, nullptr, 0);
    advance(800);
    EXPECT_EQ(widget->getCurrent(), nullptr);
    delete app.getDialogManager().takeNext();
    // a dialog on screen (its events): still none, until it hides
    EventDispatcher::instance().post("e_dialog_show", nullptr);
    advance(100);
    EXPECT_EQ(widget->getCurrent(), nullptr);
    EventDispatcher::instance().post("e_dialog_hide", nullptr);
    advance(50);
    ASSERT_NE(widget->getCurrent(), nullptr);
    EXPECT_EQ(shows.plays, 1);
    // the page goes before the half second: the notification waits for a later pop-up
    advance(200);
    page.unload();
    EXPECT_EQ(widget->getCurrent(), nullptr);
    EXPECT_FALSE(notifications.getNotifications()[0]->shown);
    EXPECT_EQ(notifications.firstUnshown(), notifications.getNotifications()[0].get());
    // prepared (and shown) again, the screen must allow pop-ups again before it comes back
    page.prepare();
    page.activate();
    EXPECT_FALSE(widget->canShowPopups());
    advance(700);
    EXPECT_EQ(widget->getCurrent(), notifications.getNotifications()[0].get());
    advance(600);
    EXPECT_TRUE(notifications.getNotifications()[0]->shown);
}

// Only the page on screen starts pop-ups: one that leaves (deactivates) before its pop-up was
// marked shown lets it go to the next page, and starts nothing until it is shown again.
TEST_F(NotificationWidgetDisplay, ALeavingPageLetsAnUnmarkedPopUpGoAndStartsNoOther) {
    notifications.add(new NotificationInfo("HINT_RECHARGED", "", "", ""));
    NotificationWidget* widget = load();
    ASSERT_NE(widget, nullptr);
    ShowRecorder shows;
    advance(700);
    ASSERT_EQ(widget->getCurrent(), notifications.getNotifications()[0].get());
    EXPECT_EQ(shows.plays, 1);
    // the page leaves a tenth of a second into the pop-up, and stays on screen while it fades
    page.deactivate();
    EXPECT_EQ(widget->getCurrent(), nullptr);
    advance(1500);
    EXPECT_FALSE(notifications.getNotifications()[0]->shown);
    EXPECT_EQ(widget->getCurrent(), nullptr);
    EXPECT_EQ(shows.plays, 1);
    // a notification arriving meanwhile waits too
    notifications.add(new NotificationInfo("GAME_UNLOCKED", "", "", ""));
    advance(200);
    EXPECT_EQ(shows.plays, 1);
    // shown again: the older one comes first
    page.activate();
    advance(50);
    ASSERT_EQ(widget->getCurrent(), notifications.getNotifications()[0].get());
    EXPECT_EQ(shows.plays, 2);
    advance(600);
    EXPECT_TRUE(notifications.getNotifications()[0]->shown);
    EXPECT_FALSE(notifications.getNotifications()[1]->shown);
}

// A page that leaves in the middle of a pop-up (after it was marked shown) and comes back
// later, as the cached result page does: the pop-up is gone, not left on the page without its
// icon for the next visit.
TEST_F(NotificationWidgetDisplay, APopUpCutShortByTheUnloadIsNotOnThePageWhenItComesBack) {
    notifications.add(new NotificationInfo("HINT_RECHARGED", "/hint/hint_1_recharged.png", "", ""));
    NotificationWidget* widget = load();
    ASSERT_NE(widget, nullptr);
    ShowRecorder shows;
    advance(700);
    ASSERT_EQ(widget->getCurrent(), notifications.getNotifications()[0].get());
    advance(1000);
    ASSERT_TRUE(notifications.getNotifications()[0]->shown);
    drawAndRead();
    ASSERT_TRUE(orange(at(521, 68))) << "the pop-up is not up before the page leaves";
    Widget* popup = widget->findChild("popup", true);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());

    // the player goes on while the pop-up is still up; the page comes back later
    page.deactivate();
    page.unload();
    page.prepare();
    page.activate();
    for (int frame = 0; frame < 40; ++frame) {
        advance(50);
        ASSERT_FALSE(popup->isVisible()) << "the pop-up is on the page again at frame " << frame;
    }
    EXPECT_EQ(widget->getCurrent(), nullptr);
    EXPECT_EQ(shows.plays, 1);
    EXPECT_EQ(Widget::findLabel(widget, "msg", true)->getText(), "");
    drawAndRead();
    EXPECT_TRUE(dark(at(700, 110)));
    EXPECT_TRUE(dark(at(521, 68)));
}

// Whether a dialog is up is the dialogs' own count, not the last event the widget heard: a box
// that closes while the page is away holds back nothing when the page is back, and one box
// closing while another stays up does not let a pop-up through.
TEST_F(NotificationWidgetDisplay, DialogsThatCameAndWentWhileThePageWasAwayHoldNothingBack) {
    notifications.add(new NotificationInfo("HINT_RECHARGED", "", "", ""));
    NotificationWidget* widget = load();
    ASSERT_NE(widget, nullptr);
    {
        Dialog box;
        box.prepare();  // shown over the page
        advance(800);
        ASSERT_TRUE(widget->isDialogShown());
        EXPECT_EQ(widget->getCurrent(), nullptr);
        // the page goes; the box closes elsewhere
        page.deactivate();
        page.unload();
        box.unload();
    }
    page.prepare();
    page.activate();
    EXPECT_FALSE(widget->isDialogShown());
    advance(700);
    ASSERT_EQ(widget->getCurrent(), notifications.getNotifications()[0].get()) << "no pop-up on the page come back";
    advance(4000);
    ASSERT_TRUE(notifications.getNotifications()[0]->shown);
    ASSERT_EQ(widget->getCurrent(), nullptr);

    // two boxes up, one closes: the other still holds the next pop-up back
    notifications.add(new NotificationInfo("GAME_UNLOCKED", "", "", ""));
    Dialog first, second;
    first.prepare();
    second.prepare();
    advance(100);
    second.unload();
    advance(800);
    EXPECT_TRUE(widget->isDialogShown());
    EXPECT_EQ(widget->getCurrent(), nullptr) << "a pop-up over the box still up";
    first.unload();
    advance(100);
    EXPECT_EQ(widget->getCurrent(), notifications.getNotifications()[1].get());
}

/*
 * Builds the main menu page from layout text or from the demo's own files, presses its buttons
 * through buttonClicked and watches what comes out: events, opened links, queued boxes and the use
 * counts of pictures. A page is loaded, prepared and activated before a test works with it, and
 * deactivated and unloaded at the end. Whether an offer runs is answered by two fakes with global
 * state. That state and the page class's static note that the bonus box was shown outlive a single
 * page, so the fixture resets them before a test.
 */
#include "screens/LayoutMainMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ScreensTestSupport.h"
#include "gui/DialogManager.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "gui/XmlDocumentCache.h"
#include "platform/linux/Launcher.h"
#include "desktop/WinDevice.h"
#include "screens/GalleryControl.h"
#include "screens/MainMenuGallery.h"
#include "screens/PageController.h"

namespace {

// The fakes are free functions without access to the fixture, so their answers and call counts
// live here. A test sets an answer before it calls menu(), because the checks are asked while the
// page is prepared.
int g_lowManaAsked = 0, g_bonusAsked = 0;
bool g_lowManaRuns = false, g_bonusAllowed = false;
bool fakeLowMana() {
    ++g_lowManaAsked;
    return g_lowManaRuns;
}
bool fakeBonus() {
    ++g_bonusAsked;
    return g_bonusAllowed;
}

// Notes the names in order of arrival. It is a local of the test, so the destructor has to take it
// off the dispatcher, which would otherwise keep a pointer to a dead object.
class MenuEvents : public EventListener {
public:
    MenuEvents() {
        for (const char* name : {"event_facebook_click", "event_twitter_click", "event_googleplus_click"})
            EventDispatcher::instance().addListener(name, this);
    }
    ~MenuEvents() override { stopListening(); }
    bool onEvent(Event* event) override {
        seen.push_back(event->name());
        return false;
    }
    std::vector<std::string> seen;
};

class MainMenuTest : public ::testing::Test, public MenuWidgetFixture {
protected:
    void SetUp() override {
        LayoutMainMenu::setInAppBonusShown(false);
        LayoutMainMenu::setOfferChecks({&fakeLowMana, &fakeBonus});
        g_lowManaAsked = g_bonusAsked = 0;
        g_lowManaRuns = g_bonusAllowed = false;
    }
    // The page is null here when the test has already unloaded and dropped it, as the demo test
    // does at the end of each shape; after an early ASSERT the page is still here and is ended
    // now.
    void TearDown() override {
        LayoutMainMenu::setOfferChecks({nullptr, nullptr});
        LayoutMainMenu::setInAppBonusShown(false);
        if (page) {
            page->deactivate();
            page->unload();
        }
    }
    // The fixture owns the returned page, and the next call destroys it, so pointers to its
    // widgets must not be kept across calls. The default layout uses "play" twice: for a button
    // and for the second page of the controller.
    LayoutMainMenu* menu(const std::string& xml =
                             "<Layout><Button name='play' width='10' height='10'/><Button name='exit'/>"
                             "<Button name='facebook'/><Button name='twitter'/><Button name='googleplus'/>"
                             "<Button name='update'/><Button name='other'/>"
                             "<PageController name='pages' event='collapse'><Widget name='welcome'/>"
                             "<Widget name='play'><Button name='continue'/></Widget></PageController></Layout>") {
        page.reset(dynamic_cast<LayoutMainMenu*>(createLayout("LayoutMainMenu")));
        TiXmlDocument document;
        document.Parse(xml.c_str());
        page->loadXml("", document.RootElement());
        page->prepare();
        page->activate();
        return page.get();
    }
    JButton* button(const std::string& name) { return dynamic_cast<JButton*>(page->findChild(name, true)); }
    std::unique_ptr<LayoutMainMenu> page;
};

TEST_F(MainMenuTest, TheButtonsDoWhatTheirNamesSay) {
    menu();
    // "continue" lies two levels down, inside a page of the controller, so this shows that nested
    // buttons get the page as delegate too, not just the direct children.
    EXPECT_EQ(button("continue")->getDelegate(), page.get()) << "the delegate of every button of the page";
    PageController* pages = dynamic_cast<PageController*>(page->findChild("pages", false));
    EXPECT_EQ(pages->getCurrentPage(), "welcome");
    page->buttonClicked(button("play"));
    EXPECT_EQ(pages->getCurrentPage(), "play") << "\"collapse\" with [\"play\"]";

    MenuEvents events;
    for (const char* name : {"facebook", "twitter", "googleplus", "update", "other", "continue"})
        page->buttonClicked(button(name));
    // A null button must be survived and must add no event, as the exact list below shows.
    page->buttonClicked(nullptr);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"event_facebook_click", "event_twitter_click",
                                                    "event_googleplus_click"}));
    EXPECT_FALSE(page->handleCommand("play", {}));
    EXPECT_FALSE(page->handleCommand("layout", {"Options"}));

    // exit: the application asks whether to quit
    EXPECT_FALSE(demo.app.isExitQuestionShown());
    page->buttonClicked(button("exit"));
    EXPECT_TRUE(demo.app.isExitQuestionShown());
}

TEST_F(MainMenuTest, TheUpdateLinkOpensOnlyThroughTheLaunchersAllowList) {
    WinDevice device;
    RecordingLauncher launcher;
    device.setLauncher(&launcher);
    // The device and the launcher are locals, so the previous device has to be put back before
    // they go. Nothing between the two setInstance calls may leave the test early.
    Device* previous = Device::instance();
    Device::setInstance(&device);
    menu();
    for (const char* link : {"", "file:///etc/passwd", "javascript:alert(1)", "mailto:someone@vantrel.example?body=x",
                             "https://vantrel.example/update"}) {
        // The link changes after the page was made, so it has to be read at the press. Of the five
        // links just the https one may reach the launcher.
        config().setString("social_net_update_url", link);
        page->buttonClicked(button("update"));
    }
    Device::setInstance(previous);
    EXPECT_EQ(launcher.addresses(), std::vector<std::string>{"https://vantrel.example/update"});
}

TEST_F(MainMenuTest, TheInAppBonusBoxIsPresentedAtMostOncePerRun) {
    // neither offer: both are asked on every preparation
    menu();
    menu();
    EXPECT_EQ(g_lowManaAsked, 2);
    EXPECT_EQ(g_bonusAsked, 2);
    EXPECT_FALSE(LayoutMainMenu::isInAppBonusShown());

    // The queue is measured against this starting length, so boxes that already wait do not
    // disturb the count.
    const std::size_t queued = demo.app.getDialogManager().waitingCount();
    g_bonusAllowed = true;
    menu();
    EXPECT_TRUE(LayoutMainMenu::isInAppBonusShown());
    EXPECT_EQ(demo.app.getDialogManager().waitingCount(), queued + 1) << "the box is queued";
    menu();
    EXPECT_EQ(g_bonusAsked, 3) << "not asked again in this run";
    EXPECT_EQ(demo.app.getDialogManager().waitingCount(), queued + 1);

    // the running low-mana offer counts as the shown box
    LayoutMainMenu::setInAppBonusShown(false);
    // The low-mana check comes first: when it answers yes, the bonus check is skipped, which is
    // why its count stays at 3 and no box is added.
    g_lowManaRuns = true;
    menu();
    EXPECT_EQ(g_bonusAsked, 3);
    EXPECT_TRUE(LayoutMainMenu::isInAppBonusShown());
    EXPECT_EQ(demo.app.getDialogManager().waitingCount(), queued + 1);

    // without fakes the shop has no offer and no bonus product
    LayoutMainMenu::setOfferChecks({nullptr, nullptr});
    LayoutMainMenu::setInAppBonusShown(false);
    config().setBool("messagebox_inapp_bonus_show", true);
    menu();
    EXPECT_FALSE(LayoutMainMenu::isInAppBonusShown());
}

TEST_F(MainMenuTest, TheDemoMenuOfEveryWindowShapeLoadsAndGivesItsPicturesBack) {
    const char* pictures[] = {"play_menu/star_01.png", "main_menu/lamp_1.png", "main_menu/dot_on.png",
                              "main_menu/card_news.png", "main_menu/sparkle_2.png"};
    for (const char* aspect : {"1366x768", "1024x768", "768x1366"}) {
        SCOPED_TRACE(aspect);
        demo.app.setAspectFolder(aspect);
        // All shapes load the same file name, so a document kept from the previous shape could be
        // taken for this one.
        clearXmlDocumentCache();
        std::vector<int> before;
        // A negative count is taken as 0: a picture that reports -1 before and 0 after unloading
        // still passes the comparison at the end.
        for (const char* picture : pictures) before.push_back(std::max(demo.useCount(picture), 0));
        page.reset(dynamic_cast<LayoutMainMenu*>(createLayout("LayoutMainMenu")));
        page->loadXmlFile("main_menu.xml");
        ASSERT_TRUE(page->isXmlLoaded());
        page->prepare();
        page->activate();
        for (int i = 0; i < 30; ++i) {
            double e = 33;
            page->update(e);
        }
        MainMenuGallery* gallery = dynamic_cast<MainMenuGallery*>(page->findChild("gallery", true));
        ASSERT_NE(gallery, nullptr);
        EXPECT_EQ(gallery->getItems().size(), 4u);
        // With four cards, being neither first nor last leaves the second or third place for
        // "card_news".
        EXPECT_NE(gallery->getItems().front()->getName(), "card_news");
        EXPECT_NE(gallery->getItems().back()->getName(), "card_news");
        EXPECT_FALSE(gallery->getStars().empty());
        // a tap on the front card clicks it: each card opens what it stands for
        for (Widget* item : gallery->getItems()) {
            JButton* card = dynamic_cast<JButton*>(item);
            ASSERT_NE(card, nullptr) << item->getName();
            EXPECT_FALSE(card->getClickCommands().empty()) << item->getName() << " does nothing when tapped";
        }
        GalleryControl* dots = dynamic_cast<GalleryControl*>(page->findChild("dots", true));
        ASSERT_NE(dots, nullptr);
        EXPECT_TRUE(dots->isVisible());
        EXPECT_EQ(dots->getDots().size(), 4u);
        EXPECT_NE(page->findChild("continue", true), nullptr);
        // the arrows stay the control's, so they step the gallery
        JButton* next = dynamic_cast<JButton*>(dots->findChild("next", false));
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->getDelegate(), dots);
        EXPECT_EQ(dynamic_cast<JButton*>(page->findChild("play", true))->getDelegate(), page.get());
        // Without this rise the comparison after unload would prove nothing, since a picture that
        // was never used keeps its count as well.
        for (std::size_t i = 0; i < std::size(pictures); ++i)
            EXPECT_GT(demo.useCount(pictures[i]), before[i]) << pictures[i];
        // The counts are compared while the page object still exists, so unload itself has to give
        // the pictures back, not the destructor.
        page->deactivate();
        page->unload();
        for (std::size_t i = 0; i < std::size(pictures); ++i)
            EXPECT_EQ(demo.useCount(pictures[i]), before[i]) << pictures[i];
        page.reset();
    }
    // The aspect folder belongs to the application, not to the page, so it does not go away with
    // the page.
    demo.app.setAspectFolder("1366x768");
}

}  // namespace

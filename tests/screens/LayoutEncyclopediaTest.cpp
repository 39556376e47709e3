// The encyclopedia page on the demo data: the elements it lists over the unlocked games, its
// selection over visits and rebuilds of the index, the information page's buttons, the share
// box and the article link.
#include "screens/LayoutEncyclopedia.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../playfield/DemoGameSetUp.h"
#include "DemoImages.h"
#include "ScopedScreen.h"
#include "SocialPageTest.h"
#include "TempDir.h"
#include "app/Device.h"
#include "app/Localization.h"
#include "app/SocialHandler.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "core/CommandHandler.h"
#include "gui/DialogManager.h"
#include "gui/JMessageBox.h"
#include "gui/ScrollView.h"
#include "online/SocialManager.h"
#include "desktop/WinDevice.h"
#include "playfield/AlphabetWidget.h"
#include "screens/ScreensRegistry.h"
#include "utils/Utf8.h"

namespace {

// The desktop device (it writes the saves) with sharing answers chosen by the test; the pages
// it opens are recorded.
class EncyclopediaTestDevice : public WinDevice {
public:
    // Twitter can be switched by a test; the other answers are fixed, and the expected visibility
    // of the share buttons rests on them.
    bool hasTwitterSupport() override { return twitter; }
    bool hasFacebookSupport() override { return true; }
    bool hasGooglePlusSupport() override { return false; }
    bool hasSystemShareSupport() override { return false; }
    void openWebPage(const std::string& address) override { opened.push_back(address); }
    bool twitter = true;
    std::vector<std::string> opened;
};

// Works on whole pages inside the running demo application: pages are reached by changing the
// layout and by letting frames pass, not by constructing them here.
class LayoutEncyclopediaTest : public SocialPageTest {
protected:
    // The game is started before the pages are loaded, and the device is handed over first because
    // the world is built around it.
    void SetUp() override {
        setUpPageWorld(device);
        main = startDemoMainGame(demo);
        loadPages();
    }
    void TearDown() override { tearDownPageWorld(); }
    GameFlow& flow() { return GameModule::of(demo.app).getGameFlow(); }
    // The change of layout is only requested here; the frames let it happen. The result is null if
    // another kind of page is current, so callers check it. Every visit returns the same object,
    // which is why a pointer to the page stays usable after leave().
    LayoutEncyclopedia* open() {
        demo.app.changeLayout("Encyclopedia", "");
        frames(3);
        return dynamic_cast<LayoutEncyclopedia*>(demo.app.currentLayout());
    }
    // Any other page would do: what matters is that the encyclopedia is left and gives up its
    // selection.
    void leave() {
        demo.app.changeLayout("Players", "");
        frames(3);
    }
    ScrollView* info(LayoutEncyclopedia& page) { return dynamic_cast<ScrollView*>(page.findChild("element_info", true)); }
    // The index's picture of the element, or null.
    BaseElementImage* picture(LayoutEncyclopedia& page, const std::string& name) {
        // The result belongs to the index and dies when the index is rebuilt, so look it up again
        // after each prepare(). Entries may be null and are skipped.
        AlphabetWidget* index = page.findIndex();
        if (!index) return nullptr;
        for (BaseElementImage* p : index->getPictures())
            if (p && p->getElementName() == name) return p;
        return nullptr;
    }

    EncyclopediaTestDevice device;
    Game* main = nullptr;
};

// Steam is opened in both games and mud only in the second. Mud therefore tells whether the second
// game is counted, and steam tells which record wins when both games have one.
TEST_F(LayoutEncyclopediaTest, TheListCoversUnlockedGamesOnlyAndKeepsTheFirstGamesRecord) {
    ASSERT_NE(main, nullptr);
    main->openElement("steam", 0, true);
    Game* second = flow().getGame("main_game_2");
    ASSERT_NE(second, nullptr);
    // Both the game and its episode have to be locked, otherwise the check for the left out game
    // would prove nothing.
    ASSERT_FALSE(second->isUnlocked() || second->getEpisode()->unlocked) << "the fixture needs a locked game";
    second->openElement("steam", 0, true);
    second->openElement("mud", 0, true);
    ASSERT_TRUE(second->getOpenedElements().count("mud"));
    ASSERT_FALSE(main->getOpenedElements().count("mud"));
    EXPECT_FALSE(LayoutEncyclopedia::listOpenedElements().count("mud")) << "a locked game is left out";

    second->unlock();
    const auto listed = LayoutEncyclopedia::listOpenedElements();
    EXPECT_TRUE(listed.count("mud")) << "the second game counts once it is unlocked";
    ASSERT_TRUE(listed.count("steam"));
    EXPECT_EQ(listed.at("steam"), main->getOpenedElements().at("steam")) << "the first game's record";
    // The two records differ, so the comparison above really tells the first game's record from
    // the second's.
    EXPECT_NE(listed.at("steam"), second->getOpenedElements().at("steam"));
}

TEST_F(LayoutEncyclopediaTest, WithNothingOpenedInAnUnlockedGameTheIndexIsEmptyAndNothingIsSelected) {
    // a game list without games: nothing is opened anywhere
    GameFlow none;
    // Swapped in before the page opens, because the list is made on opening. The instance points
    // to a local object, so the application's own list is put back right after, before any check
    // can leave the test early.
    GameFlow::setInstance(&none);
    LayoutEncyclopedia* page = open();
    GameFlow::setInstance(&flow());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->findIndex(), nullptr);
    EXPECT_TRUE(page->findIndex()->getPictures().empty());
    EXPECT_EQ(page->getSelection(), nullptr);
    EXPECT_TRUE(info(*page)->children().empty());
}

TEST_F(LayoutEncyclopediaTest, EachVisitPicksItsOwnRandomElementAndFreesTheOldOne) {
    LayoutEncyclopedia* page = open();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getSelection(), nullptr);
    EXPECT_TRUE(page->ownsSelection());
    EXPECT_NE(info(*page)->findChild("header", false), nullptr);
    // A Watch tells whether the widget still exists without touching it, so it can be asked after
    // the deletion. It has to be taken now, as the page has no selection once it is left.
    const Watch first = page->getSelection()->existence();
    leave();
    EXPECT_FALSE(first) << "the page's own picture goes when the page is left";
    EXPECT_EQ(page->getSelection(), nullptr);
    // The same page object serves the second visit, with a fresh selection that it owns again.
    ASSERT_EQ(open(), page);
    ASSERT_NE(page->getSelection(), nullptr);
    EXPECT_TRUE(page->ownsSelection());
}

// The selection has two kinds of owner. The random first element belongs to the page, which
// deletes it when another is chosen; a picture tapped in the index belongs to the index, and the
// page only points to it. Rebuilding the index deletes that picture, so the page has to find its
// successor by element name.
TEST_F(LayoutEncyclopediaTest, ASecondPreparationKeepsTheSelectionAndNeverTouchesAFreedPicture) {
    main->openElement("steam", 0, true);
    LayoutEncyclopedia* page = open();
    ASSERT_NE(page, nullptr);
    BaseElementImage* steam = picture(*page, "steam");
    ASSERT_NE(steam, nullptr);
    const Watch owned = page->getSelection()->existence();
    page->elementUp(steam, ofPoint(2, 2));
    EXPECT_FALSE(owned) << "the random first element is deleted once another is chosen";
    EXPECT_EQ(page->getSelection(), steam);
    EXPECT_TRUE(steam->isSelected());

    // From the next line on, the old steam pointer must not be used; only this Watch may still be
    // asked.
    const Watch oldPicture = steam->existence();
    page->prepare();  // the index makes its pictures anew
    ASSERT_FALSE(oldPicture) << "the fixture must rebuild the index";
    BaseElementImage* again = page->getSelection();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getElementName(), "steam");
    EXPECT_TRUE(again->isSelected());
    EXPECT_FALSE(page->ownsSelection());

    BaseElementImage* water = picture(*page, "water");
    ASSERT_NE(water, nullptr);
    // Choosing water makes the page unmark the former selection. Had it kept the pointer from
    // before the rebuild, it would write to a deleted picture here.
    page->elementUp(water, ofPoint(2, 2));  // clears the mark of the rebuilt steam, not a freed one
    EXPECT_FALSE(again->isSelected());
    EXPECT_EQ(page->getSelection(), water);

    // An x of -1 lies just left of the picture, so this release does not count as a choice.
    page->elementUp(picture(*page, "fire"), ofPoint(-1, 5));
    EXPECT_EQ(page->getSelection(), water) << "a release outside the picture changes nothing";
}

TEST_F(LayoutEncyclopediaTest, TheHiddenFlagHidesEveryShareButtonAndWikiTheKidsModeOnlyWiki) {
    LayoutEncyclopedia* page = open();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getSelection(), nullptr);
    // The hidden flag wins over the kids mode: with both set, the row equals the one with the
    // hidden flag alone. With only the kids mode, wiki goes and the two networks stay.
    const struct {
        bool hidden, kids;
        bool wiki, facebook, twitter;
    } cases[] = {
        {false, false, true, true, true},
        {true, false, false, false, false},
        {false, true, false, true, true},
        {true, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hidden) + std::to_string(c.kids));
        demo.app.getConfig()->setBool("social_net_config_hidden", c.hidden);
        demo.app.getConfig()->setBool("options_kids_safe", c.kids);
        // The information is built anew after the flags change, since the buttons' visibility is
        // settled then. Finding a single child on every pass also shows that the former header was
        // removed.
        page->showElementInfo(page->getSelection()->getInfo());
        ScrollView* view = info(*page);
        // the demo's tests have no quote table: the header stands alone
        ASSERT_EQ(view->children().size(), 1u);
        Widget* header = view->findChild("header", false);
        ASSERT_NE(header, nullptr);
        EXPECT_NE(header->findChild("group", true), nullptr);
        EXPECT_NE(header->findChild("element", true), nullptr);
        EXPECT_EQ(header->findChild("wiki", true)->isVisible(), c.wiki);
        EXPECT_EQ(header->findChild("facebook", true)->isVisible(), c.facebook);
        EXPECT_EQ(header->findChild("twitter", true)->isVisible(), c.twitter);
        EXPECT_FALSE(header->findChild("googleplus", true)->isVisible()) << "the device has no Google+";
        EXPECT_FALSE(header->findChild("win8", true)->isVisible()) << "the device has no system sharing";
    }
}

TEST_F(LayoutEncyclopediaTest, TheShareBoxSwitchesOnTheChosenAndTheConnectedNetworksAndYesSharesOnThem) {
    // Facebook counts as connected and twitter does not, so the two switches turn on for different
    // reasons below.
    fakeSocialConnected() = {"facebook"};
    main->openElement("steam", 0, true);
    LayoutEncyclopedia* page = open();
    ASSERT_NE(page, nullptr);
    page->elementUp(picture(*page, "steam"), ofPoint(2, 2));
    auto* twitter = dynamic_cast<JButton*>(info(*page)->findChild("twitter", true));
    ASSERT_NE(twitter, nullptr);
    twitter->click();
    JMessageBox* box = page->getShareBox();
    // The box does not appear at once after the click. The wait ends as soon as it is shown and
    // gives up after 40 frames, so a box that never comes fails the next check instead of hanging.
    for (int i = 0; i < 40 && shown() != box; ++i) frames(1);
    ASSERT_EQ(shown(), box);
    frames(2);
    auto state = [&](const char* name) { return dynamic_cast<JButton*>(box->findChild(name, true))->getState(); };
    EXPECT_EQ(state("twitter_button"), "ON") << "the button it was opened from, though not connected";
    EXPECT_EQ(state("facebook_button"), "ON") << "connected";
    EXPECT_EQ(state("googleplus_button"), "OFF");
    EXPECT_EQ(state("winshare_button"), "OFF");
    Widget* twitterSwitch = box->findChild("twitter_button", true);
    EXPECT_TRUE(twitterSwitch->findChild("ON", false)->isVisible()) << "the marks follow the states";
    EXPECT_FALSE(twitterSwitch->findChild("OFF", false)->isVisible());
    dynamic_cast<JButton*>(twitterSwitch)->click();
    EXPECT_EQ(state("twitter_button"), "OFF") << "a click flips a switch";
    EXPECT_TRUE(twitterSwitch->findChild("OFF", false)->isVisible());
    // A second click turns twitter on again, which the count of two shares further down depends
    // on.
    dynamic_cast<JButton*>(twitterSwitch)->click();
    EXPECT_NE(box->findChild("element_template", true), nullptr);

    // The answer is set by hand and the page is told directly, without a press on the box's
    // buttons. The right answer means no: nothing is sent, but the element put into the box is
    // still taken out.
    box->result = JMessageBox::ResultRight;
    page->dialogClosed(box, LayoutEncyclopedia::kShareBoxTag);
    EXPECT_TRUE(social.sent.empty()) << "no sends nothing";
    EXPECT_EQ(box->findChild("element_template", true), nullptr);

    // The left answer means yes. The switches kept their states from before, so one share goes to
    // each of the two networks that are on, facebook first, connected or not.
    box->result = JMessageBox::ResultLeft;
    page->dialogClosed(box, LayoutEncyclopedia::kShareBoxTag);
    ASSERT_EQ(social.sent.size(), 2u);
    EXPECT_EQ(social.sent[0].network, "facebook");
    EXPECT_EQ(social.sent[1].network, "twitter");
    for (const SocialAction& action : social.sent) {
        EXPECT_EQ(action.action, "share");
        // The message carries the element's display name, Steam, while the picture's address is
        // made from the internal name, steam.
        EXPECT_EQ(action.message, "I discovered Steam in Reagent!");
        EXPECT_EQ(action.picture, makeElementImageUrl("steam"));
    }
}

TEST_F(LayoutEncyclopediaTest, WikiOpensTheSelectedElementsArticleThroughTheLauncher) {
    main->openElement("steam", 0, true);
    LayoutEncyclopedia* page = open();
    ASSERT_NE(page, nullptr);
    page->elementUp(picture(*page, "steam"), ofPoint(2, 2));
    auto* wiki = dynamic_cast<JButton*>(info(*page)->findChild("wiki", true));
    ASSERT_NE(wiki, nullptr);
    wiki->click();
    ASSERT_EQ(device.opened.size(), 1u);
    EXPECT_EQ(device.opened[0], strings->getLink("steam"));
    // Without this check, an element with no link would pass the comparison above with two empty
    // texts.
    EXPECT_FALSE(device.opened[0].empty());
}

}  // namespace

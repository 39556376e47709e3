// The achievements page on the demo data: the list, the progress, the reset question, the
// achievement box with its sharing row, and the network toggles of that row.
#include "screens/AchievementsLayout.h"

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
#include "game/Achievements.h"
#include "core/CommandHandler.h"
#include "gui/DialogManager.h"
#include "gui/JImage.h"
#include "gui/JMessageBox.h"
#include "gui/Label.h"
#include "online/SocialManager.h"
#include "desktop/WinDevice.h"
#include "screens/ScreensRegistry.h"
#include "screens/SocialSelector.h"
#include "utils/Utf8.h"

namespace {

// The desktop device (it writes the saves) with sharing answers chosen by the test.
class AchievementsTestDevice : public WinDevice {
public:
    // The three overrides share one flag, so a test switches general, Twitter and Facebook sharing
    // together. The two below answer false whatever the flag says.
    bool hasSharingSupport() override { return sharing; }
    bool hasTwitterSupport() override { return sharing; }
    bool hasFacebookSupport() override { return sharing; }
    bool hasGooglePlusSupport() override { return false; }
    bool hasSystemShareSupport() override { return false; }
    // Starts false, so a test that wants the sharing row sets it before it opens the page.
    bool sharing = false;
};

// Runs the real page inside the demo app with a fresh AchievementsMng for each test. A typical
// test unlocks achievements on the manager, calls open(), then drives the page through clicks,
// handleCommand or dialogClosed and reads the outcome back through the helpers here.
class AchievementsLayoutTest : public SocialPageTest {
protected:
    // The order matters: the manager is built on the scheduler of demo.app, and it is installed as
    // the shared instance before the pages are loaded.
    void SetUp() override {
        setUpPageWorld(device);
        manager.reset(new AchievementsMng(&demo.app.getScheduler()));
        AchievementsMng::setInstance(manager.get());
        loadPages();
    }
    // Runs in the reverse order of SetUp. The page world goes while the manager still exists, and
    // the shared pointer is cleared before the object behind it is deleted, so it never dangles.
    void TearDown() override {
        tearDownPageWorld();
        AchievementsMng::setInstance(nullptr);
        manager.reset();
    }
    // Gives null when the current layout after three frames is not an AchievementsLayout, so
    // callers assert on the result before using it.
    AchievementsLayout* open() {
        demo.app.changeLayout("Achievements", "");
        frames(3);
        return dynamic_cast<AchievementsLayout*>(demo.app.currentLayout());
    }
    // Runs at most 40 frames and stops as soon as the box is both on screen and loaded; a box that
    // is ready already costs no frame. ASSERT needs a void function and leaves only this helper,
    // so the calling test continues after a failure here.
    void waitShown(Dialog* box) {
        for (int i = 0; i < 40 && (shown() != box || !box->isXmlLoaded()); ++i) frames(1);
        ASSERT_EQ(shown(), box);
        ASSERT_TRUE(box->isXmlLoaded());
    }
    // A missing label gives "(none)", which keeps it apart from a label with empty text.
    std::string progress(AchievementsLayout& page) {
        Label* label = Widget::findLabel(&page, "achi_percent", true);
        return label ? label->getText() : "(none)";
    }
    // Reads the path the page recorded for the id. "(none)" means the page has no entry at all,
    // while an empty string means an entry without a picture; the test of the path outside the
    // root depends on that difference.
    std::string iconPath(AchievementsLayout& page, const std::string& id) {
        auto it = page.getIcons().find(id);
        return it == page.getIcons().end() ? "(none)" : it->second.first;
    }
    // Taken from the manager, so the expected progress texts stay right when achievements are
    // added.
    std::string total() { return std::to_string(manager->getAchievements().size()); }

    AchievementsTestDevice device;
    // Owned by the fixture; setInstance gets only the raw pointer, which is why TearDown has to
    // clear it.
    std::unique_ptr<AchievementsMng> manager;
};

TEST_F(AchievementsLayoutTest, WithNoneDoneEveryIconIsLockedTheProgressIsZeroAndResetIsHidden) {
    AchievementsLayout* page = open();
    ASSERT_NE(page, nullptr);
    // Without this the loop below would pass on an empty list without checking anything.
    ASSERT_FALSE(manager->getAchievements().empty());
    for (const auto& entry : manager->getAchievements()) {
        EXPECT_EQ(iconPath(*page, entry.first), AchievementsLayout::kLockPicture) << entry.first;
        // The list item of an achievement is named "a" plus its id, for instance "a801322". The
        // recorded path alone does not prove that a picture was loaded, so the image widget is
        // checked too.
        JImage* icon = Widget::findImage(page->findChild("a" + entry.first, true), "icon", false);
        ASSERT_NE(icon, nullptr) << entry.first;
        EXPECT_NE(icon->getImage(), nullptr) << entry.first;
    }
    EXPECT_EQ(progress(*page), "Done: {{color=ffffd27a}}0{{/color}} of " + total());
    EXPECT_FALSE(page->findChild("reset", false)->isVisible());
}

TEST_F(AchievementsLayoutTest, DoneAchievementsShowTheirPictureAndCountInTheLabelsColour) {
    // Unlocked before the page opens, so the count of 3 comes from the page's first filling.
    // 801302 is left out on purpose and serves as the locked counterpart below.
    for (const char* id : {"701332", "801322", "801342"}) manager->unlock(id, 0);
    AchievementsLayout* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(iconPath(*page, "801322"), "/achievements/book.png");
    EXPECT_EQ(iconPath(*page, "801302"), AchievementsLayout::kLockPicture);
    // the label's colour (ffffd27a in the layout) as eight lower-case digits around the count
    EXPECT_EQ(progress(*page), "Done: {{color=ffffd27a}}3{{/color}} of " + total());
    EXPECT_TRUE(page->findChild("reset", false)->isVisible());
}

TEST_F(AchievementsLayoutTest, ResetAsksFirstAndYesRelocksEverything) {
    manager->unlock("701332", 0);
    AchievementsLayout* page = open();
    ASSERT_NE(page, nullptr);
    // The command counts as handled even without a parameter, but no box may appear; only "ask"
    // brings up the question.
    EXPECT_TRUE(page->handleCommand("reset", {}));
    frames(3);
    EXPECT_EQ(shown(), nullptr) << "reset without a parameter does nothing";

    EXPECT_TRUE(page->handleCommand("reset", {"ask"}));
    frames(3);
    auto* question = dynamic_cast<JMessageBox*>(shown());
    ASSERT_NE(question, nullptr);
    // The answer is simulated: the result is set and dialogClosed is called directly with the tag
    // of the question. Right stands for no, left for yes.
    question->result = JMessageBox::ResultRight;
    page->dialogClosed(question, AchievementsLayout::TagReset);
    EXPECT_TRUE(manager->find("701332")->done) << "no keeps everything";
    // The same box object is answered a second time; only its result changes.
    question->result = JMessageBox::ResultLeft;
    page->dialogClosed(question, AchievementsLayout::TagReset);
    EXPECT_FALSE(manager->find("701332")->done);
    // The page is not reopened in between, so the icon, the button and the progress must have been
    // refreshed by dialogClosed itself.
    EXPECT_EQ(iconPath(*page, "701332"), AchievementsLayout::kLockPicture);
    EXPECT_FALSE(page->findChild("reset", false)->isVisible());
    EXPECT_EQ(progress(*page), "Done: {{color=ffffd27a}}0{{/color}} of " + total());
}

TEST(AchievementsLayoutPaths, TheDoubleSizePictureLiesInThe2xFolderBesideTheFile) {
    const struct {
        const char* path;
        const char* doubled;
    } cases[] = {
        {"folder/name.png", "folder/2x/name.png"},
        {"/achievements/book.png", "/achievements/2x/book.png"},
        {"name.png", "2x/name.png"},
        {"a/b/c.png", "a/b/2x/c.png"},
    };
    // The folder goes in after the last slash, so "a/b/c.png" becomes "a/b/2x/c.png". A bare name
    // gets no leading slash.
    for (const auto& c : cases) EXPECT_EQ(AchievementsLayout::doubleSizePath(c.path), c.doubled) << c.path;
}

TEST_F(AchievementsLayoutTest, ADoneAchievementOnADeviceWithoutSharingOpensWithOneButtonAndNoSharingRow) {
    manager->unlock("801322", 0);
    AchievementsLayout* page = open();
    ASSERT_NE(page, nullptr);
    auto* button = dynamic_cast<JButton*>(page->findChild("a801322", true));
    ASSERT_NE(button, nullptr);
    // The click below reaches the page only through this delegate.
    EXPECT_EQ(button->getDelegate(), page);
    button->click();
    JMessageBox* box = page->getAchievementBox();
    ASSERT_NE(box, nullptr);
    waitShown(box);
    EXPECT_EQ(box->buttonMode, JMessageBox::ButtonsMiddle);
    EXPECT_EQ(box->getTexts().at(JMessageBox::TextMiddle), "DISMISS");
    EXPECT_FALSE(box->findChild("sharing", false)->isVisible());
    EXPECT_EQ(page->getBoxIconPath(), "/achievements/2x/book.png") << "the box has \"use_2x\"";
    EXPECT_EQ(Widget::findLabel(box, "caption", true)->getText(), "ACH_FIRST_BOOK_NAME");
    box->result = JMessageBox::ResultMiddle;
    page->dialogClosed(box, AchievementsLayout::TagAchievement);
    EXPECT_TRUE(social.sent.empty());
}

TEST_F(AchievementsLayoutTest, SharingOnTwoNetworksSendsTwoRequestsAndTheShortOneCarriesNoPictureOrLink) {
    device.sharing = true;
    demo.app.getConfig()->setString("social_banner_base_url", "https://banners.example");
    demo.app.getConfig()->setString("social_post_link", "https://site.example/share");
    demo.app.getConfig()->setString("game_site_url", "https://site.example");
    // Decides which networks start checked in the row.
    fakeSocialConnected() = {"facebook", "twitter"};
    manager->unlock("801322", 0);
    AchievementsLayout* page = open();
    ASSERT_NE(page, nullptr);
    dynamic_cast<JButton*>(page->findChild("a801322", true))->click();
    JMessageBox* box = page->getAchievementBox();
    waitShown(box);
    EXPECT_EQ(box->buttonMode, JMessageBox::ButtonsLeftRight);
    auto* selector = dynamic_cast<SocialSelector*>(box->findChild("sharing", true));
    ASSERT_NE(selector, nullptr);
    EXPECT_TRUE(selector->isVisible());
    // The requests are expected in this same order, facebook first. The extra parentheses keep the
    // macro from splitting its arguments at the comma inside the braces.
    ASSERT_EQ(selector->collectChecked(), (std::vector<std::string>{"facebook", "twitter"}));

    box->result = JMessageBox::ResultLeft;
    page->dialogClosed(box, AchievementsLayout::TagAchievement);
    // Fatal, because the two elements are indexed right after it.
    ASSERT_EQ(social.sent.size(), 2u);
    const SocialAction& facebook = social.sent[0];
    const SocialAction& twitter = social.sent[1];
    EXPECT_EQ(facebook.network, "facebook");
    EXPECT_EQ(facebook.action, "share");
    EXPECT_NE(facebook.message.find("First book closed"), std::string::npos) << facebook.message;
    EXPECT_EQ(facebook.picture, "https://banners.example/qj/achievements/801322.png");
    // Finding the text at position 0 makes this a prefix check; the value of post_type is left
    // open.
    EXPECT_EQ(facebook.link.rfind("https://site.example/share?post_type=", 0), 0u)
        << "facebook links the post page: " << facebook.link;
    EXPECT_EQ(twitter.network, "twitter");
    EXPECT_NE(twitter.message.find("First book closed"), std::string::npos) << twitter.message;
    EXPECT_TRUE(twitter.picture.empty());
    EXPECT_TRUE(twitter.link.empty());
    EXPECT_TRUE(twitter.result.empty() && twitter.tag.empty());
}

TEST_F(AchievementsLayoutTest, IconUseCountsAreBalancedAfterShowingResettingAndLeaving) {
    const std::string lock = AchievementsLayout::kLockPicture;
    manager->unlock("801322", 0);
    AchievementsLayout* page = open();
    ASSERT_NE(page, nullptr);
    dynamic_cast<JButton*>(page->findChild("a801322", true))->click();
    waitShown(page->getAchievementBox());
    page->getAchievementBox()->result = JMessageBox::ResultMiddle;
    page->dialogClosed(page->getAchievementBox(), AchievementsLayout::TagAchievement);
    // Resets behind the page's back, so the page learns of it only through fillList. The second
    // call checks that filling again does not pile up uses of the lock picture.
    manager->resetAll();
    page->fillList();
    page->fillList();
    demo.app.changeLayout("Players", "");
    frames(5);
    // The page pointer is still used after the app has moved to another layout, so the test relies
    // on the page object outliving that change.
    EXPECT_TRUE(page->getIcons().empty());
    // Only a count above zero fails, as that means a use was not returned.
    EXPECT_LE(demo.useCount(lock), 0) << "the lock pictures were given back";
    const int book = demo.useCount("/achievements/book.png");
    EXPECT_LE(book, 0) << "the earned picture was given back";
    const int doubled = demo.useCount("/achievements/2x/book.png");
    EXPECT_LE(doubled, 0) << "the box's picture was given back";
}

TEST_F(AchievementsLayoutTest, AnAchievementWithoutItsIconOrWithAPathOutsideTheRootShowsNoPicture) {
    manager->unlock("801322", 0);
    manager->find("801322")->image = "../../outside.png";
    // Built by hand instead of loaded, so the test controls which items exist and which of them
    // has an icon.
    AchievementsLayout page;
    // Names the child, marks it as owned and attaches it. It returns a plain Widget, so the JImage
    // pointer is kept separately below.
    auto adopt = [](Widget& parent, Widget* child, const char* name) {
        child->setName(name);
        child->setOwned(true);
        parent.addChild(child, 0, true);
        return child;
    };
    // This item has no "icon" child: the lock path must still be recorded, and prepare() must cope
    // with having nowhere to draw it.
    adopt(page, new Widget(), "a801342");
    Widget* other = adopt(page, new Widget(), "a801322");
    auto* icon = new JImage();
    adopt(*other, icon, "icon");
    page.prepare();
    EXPECT_EQ(iconPath(page, "801342"), AchievementsLayout::kLockPicture);
    EXPECT_EQ(iconPath(page, "801322"), "") << "a picture outside the root is refused";
    EXPECT_EQ(icon->getImage(), nullptr);
    // No app closes this page, so unload() is called directly.
    page.unload();
    EXPECT_TRUE(page.getIcons().empty());
}

TEST_F(AchievementsLayoutTest, ChecksStartFromTheConnectionFlipOnTouchAndSitCentredInOrder) {
    fakeSocialConnected() = {"twitter"};
    SocialSelector selector;
    selector.setFrame(ofRectangle(0, 0, 600, 48));
    const char* ids[] = {"facebook", "twitter", "googleplus", "ms_share"};
    std::vector<SocialCheck*> checks;
    for (const char* id : ids) {
        auto* check = new SocialCheck();
        check->setName(id);
        check->setSocialId(id);
        // All checks start at x 0, so the positions tested later can only come from prepare().
        check->setFrame(ofRectangle(0, 10, 100, 48));
        check->setOwned(true);
        selector.addChild(check, 0, true);
        checks.push_back(check);
    }
    checks[2]->setVisible(false);
    // The visible checks take 3 x 100 = 300 of the 600, and half of the remaining 300 gives the
    // left margin of 150.
    selector.prepare();
    ASSERT_EQ(selector.getChecks().size(), 3u) << "hidden checks are left out";
    EXPECT_EQ(checks[0]->getState(), "OFF");
    EXPECT_EQ(checks[1]->getState(), "ON");
    EXPECT_EQ(checks[3]->getState(), "OFF") << "no handler: off";
    // three checks of 100 in 600: from 150 on, without gaps, each keeping its own y
    EXPECT_FLOAT_EQ(checks[0]->getFrame().x, 150);
    EXPECT_FLOAT_EQ(checks[1]->getFrame().x, 250);
    // The hidden third check takes no slot, so the fourth follows the second directly.
    EXPECT_FLOAT_EQ(checks[3]->getFrame().x, 350);
    EXPECT_FLOAT_EQ(checks[3]->getFrame().y, 10);

    checks[3]->setOn(true);
    EXPECT_EQ(selector.collectChecked(), (std::vector<std::string>{"twitter", "ms_share"}));
    // The first check now covers x 150 to 250 and y 10 to 58, so the point (160, 20) lies inside
    // it.
    EXPECT_TRUE(checks[0]->touchDown(ofPoint(160, 20)));
    // Facebook was switched on last yet comes first: the result follows the order of the checks,
    // not the order of switching.
    EXPECT_EQ(selector.collectChecked(), (std::vector<std::string>{"facebook", "twitter", "ms_share"}));
}

}  // namespace

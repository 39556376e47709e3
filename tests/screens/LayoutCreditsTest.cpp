/*
 * Runs a credits page in memory and checks what it plays, shows and opens. Each case writes the
 * list of credits and sets its configuration values first, because show() builds a new page and
 * prepares it from those files. Time then passes only through frame() and touches arrive only
 * through tap(), so the order of reactions and stages is fully determined by the test. A fake
 * device with fixed answers stands in for the real one; it supplies the product id's parts and
 * records addresses instead of opening them.
 */
#include "screens/LayoutCredits.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../playfield/ImageManagersFixture.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/Networking.h"
#include "gui/JButton.h"
#include "gui/Label.h"
#include "playfield/ElementImage.h"
#include "title/TitleRegistry.h"
#include "playfield/PlayfieldModule.h"
#include "title/TitleModules.h"

namespace {

// Fixed answers make the product id predictable, and each address passed to openURL() is kept in
// call order so that a test can count and compare them.
class CreditsDevice : public Device {
public:
    std::string getVersion() override { return "9.8.7"; }
    std::string getTitleCode() override { return "qj"; }
    std::string getPlatform() override { return "linux"; }
    std::string getStore() override { return "lab"; }
    std::string getUDID() override { return "device-identity"; }
    void openURL(const std::string& address) override { opened.push_back(address); }
    std::vector<std::string> opened;
};

// The field inside the stage widget decides where a touch counts: its left top corner is at
// 100+100, 100+40 = (200, 140) on the page. The other widgets are looked up by name in the tests,
// so their names must stay as they are.
const char* const kPage =
    "<Layout><Widget name='stage' x='100' y='100' width='600' height='300'>"
    "<Widget name='field' x='100' y='40' width='400' height='220'/></Widget>"
    "<Text name='product_id'/><Button name='feedback_please' width='100' height='40'/>"
    "<Widget name='game_banners'/></Layout>";

// There is deliberately no name4, while name5 exists, so that a fourth name finds no label and a
// label without a matching name can be seen to keep its own text.
const char* const kStage =
    "<Widget><Text name='name1' text='one'/><Text name='name2' text='two'/><Text name='name3' text='three'/>"
    "<Text name='name5' text='five'/></Widget>";

class LayoutCreditsTest : public ::testing::Test {
protected:
    // The former device is remembered before it is replaced, since the instance is global and
    // outlives this test. A new Config gives every test a start without values left by another.
    void SetUp() override {
        previous = Device::instance();
        Device::setInstance(&device);
        registerAllClasses();
        fx.copyArt("elements/elements.xml");
        fx.app.setConfig(std::unique_ptr<Config>(new Config()));
        fx.dir.write("aspect/1366x768/credits_page.xml", kPage);
        fx.dir.write("aspect/1366x768/credits/stage.xml", kStage);
        fx.dir.write("aspect/1366x768/credits/elements.xml",
                     "<Elements><Element group='g'>water</Element><Element group='g'>fire</Element></Elements>");
    }
    // The page is unloaded and deleted while the device and the image fixture still exist, and
    // only then does the former device come back. A test may already have reset the page, hence
    // the null check.
    void TearDown() override {
        if (page) page->unload();
        page.reset();
        Device::setInstance(previous);
    }
    // Call this before show(); a test that leaves it out runs without a credits file.
    void writeCredits(const std::string& credits) {
        fx.dir.write("credits/credits.xml", "<Credits>" + credits + "</Credits>");
    }
    // Replaces the page without unloading the former one, so a test that calls this again has to
    // unload first.
    LayoutCredits& show() {
        page.reset(new LayoutCredits());
        page->setXmlFile("credits_page.xml");
        page->prepare();
        page->activate();
        return *page;
    }
    void frame(double ms) {
        double step = ms;
        page->update(step);
    }
    // "reaction" or "stage", the kind of credit now in the stage ("" for none).
    std::string shown() {
        Widget* stage = page->findChild("stage", false);
        for (Widget* child : stage->children()) {
            if (dynamic_cast<Credits::Reaction*>(child)) return "reaction";
            if (dynamic_cast<Credits::Stage*>(child)) return "stage";
        }
        return "";
    }
    // The ASSERT leaves only this helper when it fails: touchUp is then skipped, but the calling
    // test goes on. Callers run a short frame after the tap before they look at the new credit.
    void tap() {
        // The middle of the field: 200 + 400/2 = 400 and 140 + 220/2 = 250.
        const ofPoint centre(400, 250, 0);
        ASSERT_TRUE(page->touchDown(centre));
        page->touchUp(centre);
    }

    CreditsDevice device;
    Device* previous = nullptr;
    ImageManagersFixture fx;
    std::unique_ptr<LayoutCredits> page;
};

// One Credit element gives two entries in the page's list, its reaction and then its stage.
const char* const kOneCredit =
    "<Credit xml='credits/stage.xml' title='T' e1='water' e2='fire'><Name value='A'/></Credit>";

TEST_F(LayoutCreditsTest, OneCreditAlternatesItsReactionAndItsStageWithoutEnd) {
    writeCredits(kOneCredit);
    show();
    ASSERT_EQ(page->getCredits().size(), 2u);
    // Only changes are appended. The step of 550 ms is shorter than the shortest part, 1 s, so no
    // part can pass unseen between two looks.
    std::vector<std::string> seen{shown()};
    for (int i = 0; i < 40; ++i) {
        frame(550);
        if (shown() != seen.back()) seen.push_back(shown());
    }
    // 22 s: the reaction takes 1 s, the stage 5 s
    EXPECT_EQ(seen, (std::vector<std::string>{"reaction", "stage", "reaction", "stage", "reaction", "stage",
                                              "reaction", "stage"}));
    // The reaction comes first in the list and carries e1 and e2 in the order of the attributes.
    auto* reaction = dynamic_cast<Credits::Reaction*>(page->getCredits()[0]);
    ASSERT_NE(reaction, nullptr);
    EXPECT_EQ(reaction->getFirst(), "water");
    EXPECT_EQ(reaction->getSecond(), "fire");
}

// The first five credits each fail for one reason: a condition that is false, a condition that
// cannot be parsed, no e2, no name, and a path leading out of the data directory. Only the sixth
// passes, which leaves its reaction and its stage, two entries.
TEST_F(LayoutCreditsTest, OnlyCreditsWithEveryPartAndATrueConditionArePlayed) {
    writeCredits(
        "<Credit create_if='$config.show_it == 1' xml='credits/stage.xml' title='T' e1='water' e2='fire'>"
        "<Name value='HIDDEN'/></Credit>"
        "<Credit create_if='(' xml='credits/stage.xml' title='T' e1='water' e2='fire'><Name value='BROKEN'/></Credit>"
        "<Credit xml='credits/stage.xml' title='T' e1='water'><Name value='NO_E2'/></Credit>"
        "<Credit xml='credits/stage.xml' title='T' e1='water' e2='fire'/>"
        "<Credit xml='../../outside.xml' title='T' e1='water' e2='fire'><Name value='OUT'/></Credit>"
        "<Credit create_if='$config.show_that == 1' xml='credits/stage.xml' title='T' e1='fire' e2='water'>"
        "<Name value='SHOWN'/></Credit>");
    // Set before show(), as the list is already filtered when show() returns.
    fx.app.getConfig()->setString("show_that", "1");
    show();
    ASSERT_EQ(page->getCredits().size(), 2u);
    auto* stage = dynamic_cast<Credits::Stage*>(page->getCredits()[1]);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->getNames(), std::vector<std::string>{"SHOWN"});
}

TEST_F(LayoutCreditsTest, AStageFillsItsNameLabelsAndLeavesTheOthers) {
    writeCredits("<Credit xml='credits/stage.xml' title='T' e1='water' e2='fire'>"
                 "<Name value='A'/><Name value='B'/><Name value='C'/><Name value='D'/></Credit>");
    show();
    tap();  // on to the stage
    frame(16);
    ASSERT_EQ(shown(), "stage");
    auto text = [this](const char* name) { return Widget::findLabel(page.get(), name, true)->getText(); };
    EXPECT_EQ(text("name1"), "A");
    EXPECT_EQ(text("name2"), "B");
    EXPECT_EQ(text("name3"), "C");
    EXPECT_EQ(text("name5"), "five");  // no fourth label: "D" is skipped
    EXPECT_TRUE(Widget::findLabel(page.get(), "name1", true)->isLocalized());
}

// The frames last 16 ms, far less than the 1 s and 5 s of the parts, so only the taps can explain
// the changes.
TEST_F(LayoutCreditsTest, ATapMovesOnAtOnce) {
    writeCredits(kOneCredit);
    show();
    EXPECT_EQ(shown(), "reaction");
    tap();
    frame(16);
    EXPECT_EQ(shown(), "stage");
    tap();
    frame(16);
    EXPECT_EQ(shown(), "reaction");
    // a touch outside the credit is not taken
    EXPECT_FALSE(page->getCurrent()->touchDown(ofPoint(-5, -5, 0)));
}

// The whole text has to be a number: "1x" starts with one and still counts as no.
TEST_F(LayoutCreditsTest, GameBannersShowOnlyForAWholeNonZeroNumber) {
    writeCredits(kOneCredit);
    const struct {
        const char* value;
        bool shown;
    } cases[] = {{"1", true}, {"7", true}, {"0", false}, {"", false}, {"1x", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        fx.app.getConfig()->setString("social_net_show_tessel_universe", c.value);
        // On the first pass there is no page yet; later passes release the old one before show()
        // replaces it.
        if (page) page->unload();
        show();
        EXPECT_EQ(page->findChild("game_banners", false)->isVisible(), c.shown);
    }
}

TEST_F(LayoutCreditsTest, TheProductIdHoldsTheDeviceFieldsInOrder) {
    writeCredits(kOneCredit);
    show();
    const std::string expected = "9.8.7//qj/linux/lab/" + device.getDeviceIdDigest();
    EXPECT_EQ(page->getProductId(), expected);
    EXPECT_EQ(Widget::findLabel(page.get(), "product_id", true)->getText(), expected);
    // Five slashes separate six fields, the second of them empty. A slash inside a field would
    // raise the count.
    EXPECT_EQ(std::count(expected.begin(), expected.end(), '/'), 5);
    // the identity itself never shows, only its digest
    EXPECT_EQ(device.getDeviceIdDigest().size(), 32u);
    EXPECT_EQ(expected.find("device-identity"), std::string::npos);
}

TEST_F(LayoutCreditsTest, TheFeedbackButtonOpensTheSupportAddressWithTheCommonQuery) {
    writeCredits(kOneCredit);
    fx.app.getConfig()->setString("support_url", "https://help.example/ask");
    show();
    auto* button = dynamic_cast<JButton*>(page->findChild("feedback_please", true));
    ASSERT_NE(button, nullptr);
    page->buttonClicked(button);
    ASSERT_EQ(device.opened.size(), 1u);
    EXPECT_EQ(device.opened[0], "https://help.example/ask?" + Networking::commonQuery());
    // A null button is ignored, so the number of opened addresses stays at one.
    page->buttonClicked(nullptr);
    EXPECT_EQ(device.opened.size(), 1u);
}

// The support address comes from the configuration, which the server may set: a mail with
// the server's text or any other scheme is not opened.
TEST_F(LayoutCreditsTest, ASupportAddressThatIsNoWebAddressIsNotOpened) {
    writeCredits(kOneCredit);
    fx.app.getConfig()->setString("support_url", "mailto:victim@example.com?subject=Hi&body=Pay");
    show();
    auto* button = dynamic_cast<JButton*>(page->findChild("feedback_please", true));
    ASSERT_NE(button, nullptr);
    page->buttonClicked(button);
    EXPECT_TRUE(device.opened.empty());
}

TEST_F(LayoutCreditsTest, AMissingFileLeavesThePageWithoutCredits) {
    show();
    EXPECT_TRUE(page->getCredits().empty());
    // Ten seconds would end any reaction or stage, so this also checks that update() copes with an
    // empty list.
    frame(10000);
    EXPECT_EQ(shown(), "");
}

// Compares the use count of one picture in the same state twice, on the first frame after a
// preparation. In between lie 300 frames of 400 ms, two minutes, with 100 taps, so both ways of
// changing credits are covered. A use not given back in any change would leave the second count
// higher.
TEST_F(LayoutCreditsTest, ManyCyclesGiveBackEveryPicture) {
    writeCredits(kOneCredit + std::string("<Credit xml='credits/stage.xml' title='T' e1='fire' e2='water'>"
                                          "<Name value='B'/></Credit>"));
    show();
    frame(16);
    const int frames = fx.useCount("elements/border_solid.png");
    ASSERT_GE(frames, 1);
    for (int i = 0; i < 300; ++i) {
        if (i % 3 == 0) tap();
        frame(400);
    }
    page->unload();
    page->prepare();
    frame(16);
    EXPECT_EQ(fx.useCount("elements/border_solid.png"), frames);
    page->unload();
    page.reset();
}

}  // namespace

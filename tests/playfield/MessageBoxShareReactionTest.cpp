/*
 * Checks how a reaction is shared, from the result page's "share" command to the networks the
 * share box reaches. Fakes for the device and the social handlers let a test choose which networks
 * are offered and connected, and a recording social manager keeps what is sent. The box sets its
 * switches in prepare() and shares in dialogClosed(), which the tests call directly after setting
 * a result. The page tests add a result page that reads its reaction from the application's
 * message lists. The fakes are published through process-wide pointers, so each is withdrawn
 * before its object dies.
 */
#include "playfield/MessageBoxShareReaction.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DemoImages.h"
#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/Config.h"
#include "app/Device.h"
#include "gui/DialogManager.h"
#include "app/MessageLists.h"
#include "app/SocialHandler.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "title/TitleRegistry.h"
#include "playfield/ElementImage.h"
#include "playfield/LayoutReactionResult.h"
#include "playfield/ReactionLogItem.h"
#include "game/GameModule.h"
#include "playfield/PlayfieldModule.h"
#include "online/SocialManager.h"

namespace {

// A device whose sharing answers, title code and opened links the test chooses.
class ShareDevice : public Device {
public:
    bool hasTwitterSupport() override { return twitter; }
    // Google Plus and the system's sharing stay off for good, so Twitter is the only network whose
    // offer a test changes.
    bool hasGooglePlusSupport() override { return false; }
    bool hasSystemShareSupport() override { return false; }
    std::string getTitleCode() override { return title; }
    std::string getQXLink() override { return "https://example.org/qx"; }
    std::string getQZLink() override { return "https://example.org/qz"; }
    // Only notes the address, so a test can compare the links without a browser being opened.
    void openURL(const std::string& address) override { opened.push_back(address); }
    bool twitter = false;
    std::string title = "qj";
    std::vector<std::string> opened;
};

// Social handlers: connected exactly for the networks in `connectedNetworks`.
std::set<std::string> connectedNetworks;
// Looks the name up at each call, so a test can change `connectedNetworks` after the handlers have
// been made.
class FakeHandler : public SocialHandler {
public:
    explicit FakeHandler(std::string name) : name_(std::move(name)) {}
    std::string getName() const override { return name_; }
    bool isConnected() const override { return connectedNetworks.count(name_) > 0; }

private:
    std::string name_;
};
// A free function because the device is given the creator as a function pointer.
SocialHandler* makeHandler(const std::string& name) { return new FakeHandler(name); }

// A social manager that records what is shared instead of logging it.
class ShareRecordingSocialManager : public SocialManager {
public:
    // `shared` gets one entry per call, in the order of the calls, while `sharedReaction` keeps
    // only the reaction of the last call.
    void shareReaction(const std::string& network, const LogicReactionInfo& reaction) override {
        shared.push_back(network);
        sharedReaction = reaction.toString();
    }
    std::vector<std::string> shared;
    std::string sharedReaction;
};

// A share box whose sharing reaches a recording social manager, published while it lives.
class RecordingShareBox : public MessageBoxShareReaction {
public:
    // Runs after social_ has been built, so the published pointer refers to a complete object.
    RecordingShareBox() { SocialManager::setInstance(&social_); }
    // The body runs before social_ is destroyed, so the pointer never outlives its object. It is
    // set to null and not to an earlier value, so only one such box may live at a time.
    ~RecordingShareBox() override { SocialManager::setInstance(nullptr); }

private:
    ShareRecordingSocialManager social_;

public:
    // References into social_, which must be declared above them because members are initialized
    // in the order of their declaration.
    std::vector<std::string>& shared = social_.shared;
    std::string& sharedReaction = social_.sharedReaction;
};

// The order in which the sources are added counts: the reaction line shows fire in its first place
// and water in its second.
LogicReactionInfo fireAndWater() {
    LogicReactionInfo reaction;
    reaction.sources.add("fire");
    reaction.sources.add("water");
    reaction.result.add("steam");
    return reaction;
}

class ShareTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAllClasses();
        std::unique_ptr<Config> config(new Config());
        config->setDefaults("1.0", "test");
        // Keeps whatever the configuration writes inside the temporary folder of this test.
        config->setWritablePath(dir.path() + "/config.txt");
        demo.app.setConfig(std::move(config));
        demo.app.setDocumentRoot(dir.path());
        // Loads the games; the page tests look up "main_game_1" among them.
        GameModule::of(demo.app).getGameFlow().init(demo.app.resourcePath("tessel_zorvan.xml"));
        Device::setInstance(&device);
        Device::setSocialHandlerCreator(&makeHandler);
        // The set is global and would otherwise carry one test's connections into the next.
        connectedNetworks.clear();
    }
    // `device` is a member of the fixture and is destroyed after TearDown, so its pointer is taken
    // back here while it is still valid.
    void TearDown() override {
        Device::setSocialHandlerCreator(nullptr);
        Device::setInstance(nullptr);
    }
    // A widget that does not exist counts as not shown.
    bool shown(Widget* box, const char* name) {
        Widget* widget = box->findChild(name, true);
        return widget && widget->isVisible();
    }
    // The "OFF" mark of a switch shows.
    bool offShown(Widget* box, const char* button) {
        // A missing button or a missing mark gives false as well, the same answer as for a switch
        // that is on.
        Widget* widget = box->findChild(button, true);
        Widget* off = widget ? widget->findChild("OFF", false) : nullptr;
        return off && off->isVisible();
    }

    TempDir dir;
    ScopedScreen screen{1366, 768};
    DemoImages demo;
    ShareDevice device;
};

TEST_F(ShareTest, TheSwitchesStartFromThePreferredNetworkAndTheConnectedOnes) {
    struct Case {
        std::string preferred;
        bool twitterOffered;
        std::set<std::string> connected;
        bool facebookOn, twitterOn;
    };
    const Case cases[] = {
        {"", true, {}, true, true},                  // nothing preferred: every switch on
        {"facebook", true, {}, true, false},         // only the preferred one
        {"facebook", true, {"twitter"}, true, true}, // a connected network is on as well
        {"twitter", true, {}, false, true},
    };
    for (const Case& c : cases) {
        device.twitter = c.twitterOffered;
        connectedNetworks = c.connected;
        RecordingShareBox box;
        // The preference is given before prepare(), which works out where the switches start from
        // it and from the connected networks.
        box.setPreferredNetwork(c.preferred);
        box.prepare();
        SCOPED_TRACE("preferred \"" + c.preferred + "\"");
        EXPECT_EQ(box.isSwitchOn("facebook"), c.facebookOn);
        EXPECT_EQ(box.isSwitchOn("twitter"), c.twitterOn);
        // The mark is the opposite of the switch: it must show exactly when Facebook is off.
        EXPECT_NE(offShown(&box, "facebook_button"), c.facebookOn);
        box.unload();
    }
}

TEST_F(ShareTest, OnlyTheOfferedNetworksCanBeChosenAndOnlyYesShares) {
    RecordingShareBox box;
    box.prepare();
    ASSERT_NE(box.getReactionLine(), nullptr);
    box.getReactionLine()->setReaction(fireAndWater());
    // this device offers none of the three other networks: their buttons hide
    EXPECT_TRUE(shown(&box, "facebook_button"));
    EXPECT_FALSE(shown(&box, "twitter_button"));
    EXPECT_FALSE(shown(&box, "googleplus_button"));
    EXPECT_FALSE(shown(&box, "winshare_button"));
    // Nothing is preferred, so every switch starts on, yet only a network whose button is offered
    // counts as chosen.
    EXPECT_EQ(box.chosenNetworks(), std::vector<std::string>{"facebook"});

    // The right button is the "no": closing the box with it shares nothing, although Facebook is
    // switched on.
    box.result = JMessageBox::ResultRight;
    box.dialogClosed(&box, 0);
    EXPECT_TRUE(box.shared.empty());
    // The left button is the "yes". The same box can be closed again because the test only calls
    // the handler.
    box.result = JMessageBox::ResultLeft;
    box.dialogClosed(&box, 0);
    EXPECT_EQ(box.shared, std::vector<std::string>{"facebook"});
    EXPECT_EQ(box.sharedReaction, fireAndWater().toString());

    // a click on a switch flips it and does not answer the box; facebook off shares nowhere
    box.shared.clear();
    // The result is still the "yes" from above, so the check below shows that the click left it
    // alone.
    box.buttonClicked(dynamic_cast<JButton*>(box.findChild("facebook_button", true)));
    EXPECT_FALSE(box.isSwitchOn("facebook"));
    EXPECT_TRUE(offShown(&box, "facebook_button"));
    EXPECT_EQ(box.result, JMessageBox::ResultLeft);
    // Answered with "yes" but with no switch on, so there is no network to share with.
    box.dialogClosed(&box, 0);
    EXPECT_TRUE(box.shared.empty());
    box.unload();
}

TEST_F(ShareTest, YesWithTwoSwitchesOnSharesOncePerNetworkInTheTablesOrder) {
    device.twitter = true;
    RecordingShareBox box;
    box.prepare();
    ASSERT_NE(box.getReactionLine(), nullptr);
    box.getReactionLine()->setReaction(fireAndWater());
    ASSERT_TRUE(box.isSwitchOn("facebook"));
    ASSERT_TRUE(box.isSwitchOn("twitter"));
    box.result = JMessageBox::ResultLeft;
    box.dialogClosed(&box, 0);
    // One call per network, Facebook before Twitter, both made from a single "yes".
    EXPECT_EQ(box.shared, (std::vector<std::string>{"facebook", "twitter"}));
    EXPECT_EQ(box.sharedReaction, fireAndWater().toString());
    box.shared.clear();
    box.result = JMessageBox::ResultRight;
    box.dialogClosed(&box, 0);
    EXPECT_TRUE(box.shared.empty());
    box.unload();
}

TEST_F(ShareTest, TheReactionLineShowsSourcesThenResultsInItsNumberedChildren) {
    // Places 3 and 4 start hidden. A reaction with two sources and one result needs three places,
    // so showing it has to make the third visible and leave the fourth hidden.
    const std::string xml =
        "<ReactionLogItem width='500' height='80'>"
        "<Widget name='1' x='0' width='80' height='80'/><Widget name='2' x='90' width='80' height='80'/>"
        "<Widget name='3' x='180' width='80' height='80' visible='0'/>"
        "<Widget name='4' x='270' width='80' height='80' visible='0'/></ReactionLogItem>";
    TiXmlDocument document;
    document.Parse(xml.c_str());
    ReactionLogItem line;
    line.loadXml("", document.RootElement());
    LogicReactionInfo reaction = fireAndWater();
    line.setReaction(reaction);
    // Names the element shown in a place. An empty string means that the place is missing, hidden
    // or does not hold exactly one child; "?" means that its only child is not an element picture.
    auto pictureIn = [&](const char* slot) -> std::string {
        Widget* widget = line.findChild(slot, true);
        if (!widget || !widget->isVisible() || widget->children().size() != 1) return std::string();
        auto* picture = dynamic_cast<ElementImage*>(widget->children().front());
        return picture ? picture->getElementName() : std::string("?");
    };
    EXPECT_EQ(pictureIn("1"), "fire");
    EXPECT_EQ(pictureIn("2"), "water");
    EXPECT_EQ(pictureIn("3"), "steam");
    EXPECT_EQ(pictureIn("4"), "");
    // Place 3 starts at 180 and is 80 wide, so the line shrinks from the 500 of its layout to 260.
    EXPECT_FLOAT_EQ(line.getFrame().width, 260.0f);  // the right edge of the last result
    // showing again replaces the pictures instead of adding to them
    line.setReaction(reaction);
    EXPECT_EQ(line.findChild("1", true)->children().size(), 1u);
    EXPECT_EQ(line.getReaction().toString(), reaction.toString());
    // Takes the pictures out of the places again.
    line.reset();
    EXPECT_TRUE(line.findChild("3", true)->children().empty());
}

class ResultPageShareTest : public ShareTest {
protected:
    // Builds the page at the first call and keeps it for later ones, so widget states carry over
    // between calls. The description has to be in the message list before prepare(), which reads
    // it from there.
    void show(const std::string& description) {
        if (!page) {
            const std::string xml =
                "<Layout name='ReactionResult' width='1366' height='768'>"
                "<Widget name='groups' width='1366' height='120'/><Widget name='elements' y='300' width='1366' height='100'/>"
                "<Widget name='share_container'><Widget name='facebook_button'/></Widget>"
                "<Widget name='promo_button' visible='0'/><Widget name='twitter_button'/>"
                "</Layout>";
            TiXmlDocument document;
            document.Parse(xml.c_str());
            page.reset(new LayoutReactionResultLandscape());
            page->loadXml("", document.RootElement());
        }
        demo.app.getMessageLists().add("REACTION_RESULT", description);
        page->prepare();
    }
    // The page goes first, while the device and the handlers that the base class withdraws are
    // still in place.
    void TearDown() override {
        if (page) page->unload();
        page.reset();
        ShareTest::TearDown();
    }
    std::unique_ptr<LayoutReactionResultLandscape> page;
};

TEST_F(ResultPageShareTest, ShareOffersTheGamesNewestReactionWithThePreferredNetwork) {
    // without a game the command is not handled and no box is made
    show("{}");
    EXPECT_FALSE(page->handleCommand("share", {"facebook"}));
    EXPECT_EQ(page->getShareBox(), nullptr);

    Game* game = GameModule::of(demo.app).getGameFlow().getGame("main_game_1");
    ASSERT_NE(game, nullptr);
    // The box takes its reaction from the game's history and not from the page's description, so
    // one has to be recorded first.
    game->addLastReaction(fireAndWater());
    show(R"({"game":"main_game_1","results":[{"name":"steam"}],"sources":["fire","water"]})");
    EXPECT_TRUE(shown(page.get(), "facebook_button"));
    EXPECT_TRUE(page->handleCommand("share", {"facebook"}));
    MessageBoxShareReaction* box = page->getShareBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getPreferredNetwork(), "facebook");
    ASSERT_NE(box->getReactionLine(), nullptr);
    EXPECT_EQ(box->getReactionLine()->getReaction().toString(), fireAndWater().toString());
    // a second "share" while the box waits queues nothing more; once it has closed it may
    EXPECT_TRUE(box->isOffered());
    // Measured while the first box waits, so the comparison below does not depend on what else is
    // in the queue.
    const std::size_t waiting = demo.app.getDialogManager().waitingCount();
    // Still answered as handled, but the waiting box keeps its place and also its preferred
    // network.
    EXPECT_TRUE(page->handleCommand("share", {}));
    EXPECT_EQ(demo.app.getDialogManager().waitingCount(), waiting);
    EXPECT_EQ(box->getPreferredNetwork(), "facebook");
    // Closing ends the offer. The same box object then serves the next "share" and takes over the
    // new preference.
    box->dialogClosed(box, 0);
    EXPECT_FALSE(box->isOffered());
    EXPECT_TRUE(page->handleCommand("share", {"twitter"}));
    EXPECT_EQ(box->getPreferredNetwork(), "twitter");
}

TEST_F(ResultPageShareTest, AGameThatForbidsSharingHidesTheButtonsAndOpensNoBox) {
    Game* game = GameModule::of(demo.app).getGameFlow().getGame("main_game_1");
    ASSERT_NE(game, nullptr);
    game->set("share", "0");
    show(R"({"game":"main_game_1","results":[{"name":"steam"}],"sources":["fire","water"]})");
    EXPECT_FALSE(shown(page.get(), "facebook_button"));
    // Handled although nothing opens, unlike on a page without a game, where the command is
    // refused.
    EXPECT_TRUE(page->handleCommand("share", {}));
    EXPECT_EQ(page->getShareBox(), nullptr);
    game->set("share", "");
}

TEST_F(ResultPageShareTest, PromoOpensTheSiblingTitlesPageOnlyForTheSiblings) {
    struct Case {
        const char* title;
        std::vector<std::string> opened;
    };
    // Each sibling opens the other's page: "qx" leads to the qz link and "qz" to the qx link. Any
    // other title, such as "qj", opens nothing.
    const Case cases[] = {{"qj", {}}, {"qx", {"https://example.org/qz"}}, {"qz", {"https://example.org/qx"}}};
    show(R"({"game":"main_game_1","results":[{"name":"steam"}]})");
    for (const Case& c : cases) {
        device.title = c.title;
        device.opened.clear();
        // The command counts as not handled in all three cases, so only the opened addresses tell
        // them apart.
        EXPECT_FALSE(page->handleCommand("promo", {})) << c.title;
        EXPECT_EQ(device.opened, c.opened) << c.title;
    }
}

TEST_F(ResultPageShareTest, AnElementTaggedForTheSiblingShowsThePromotionOnTheOtherTitle) {
    Game* game = GameModule::of(demo.app).getGameFlow().getGame("main_game_1");
    ASSERT_NE(game, nullptr);
    Game::ElementInfo* steam = game->findElement("steam");
    ASSERT_NE(steam, nullptr);
    const std::string tags = steam->tags;
    // The tag names the title to promote. Changing it through the pointer changes the game's own
    // element, so the old tags are put back at the end.
    steam->tags = "weather promo:qx";
    const std::string description = R"({"game":"main_game_1","results":[{"name":"steam"}]})";
    struct Case {
        const char* title;
        const char* crossPromo;
        bool promoShown;
    };
    // The promotion needs both the setting "1" and the sibling title: "qz" promotes "qx", while
    // "qx" does not promote itself and "qj" is not a sibling.
    const Case cases[] = {{"qz", "1", true}, {"qz", "0", false}, {"qj", "1", false}, {"qx", "1", false}};
    // Without Twitter support its button would be hidden in every case, and the comparison with
    // the promotion would fail.
    device.twitter = true;
    for (const Case& c : cases) {
        device.title = c.title;
        demo.app.getConfig()->setString("internal_cross_promo", c.crossPromo);
        // The page is reused, so a button shown by the previous case is hidden by hand and cannot
        // count for this one.
        if (page) page->findChild("promo_button", true)->setVisible(false);
        show(description);
        EXPECT_EQ(shown(page.get(), "promo_button"), c.promoShown) << c.title << " " << c.crossPromo;
        // the promotion takes the place of the other networks' buttons
        EXPECT_NE(shown(page.get(), "twitter_button"), c.promoShown) << c.title << " " << c.crossPromo;
    }
    steam->tags = tags;
}

}  // namespace

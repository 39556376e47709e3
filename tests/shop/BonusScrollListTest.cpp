// The free-bonus list of the bank: which bonuses take the slots, the stub and the show button,
// completed bonuses coming back after their timeout, the presses (statistic, checked, timed,
// one-time and server gifts), the connections it starts with their error boxes, and the pictures
// it holds while prepared.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DemoImages.h"
#include "GameWorld.h"
#include "gui/JButton.h"
#include "gui/JImage.h"
#include "gui/JMessageBox.h"
#include "gui/Label.h"
#include "online/InstallGamePromo.h"
#include "online/PromoManager.h"
#include "online/SocialManager.h"
#include "platform/linux/Launcher.h"
#include "title/TitleRegistry.h"
#include "shop/BonusChecker.h"
#include "shop/BonusHandler.h"
#include "shop/BonusScrollList.h"
#include "tinyxml.h"
#include "utils/XmlUtils.h"
#include "gui/DialogManager.h"

namespace {

// The time lives in a static behind a reference, because the clock is passed as a plain function
// pointer. SetUp puts it back to 1700000000, the base of the last-use times in the tests.
int64_t& bonusListNowValue() {
    static int64_t now = 1700000000;
    return now;
}
int64_t bonusListTestClock() { return bonusListNowValue(); }

std::vector<std::string>& bonusListRewards() {
    static std::vector<std::string> rewards;
    return rewards;
}
// Notes the message and the statistic name of the pack, such as "SHOP_BONUS_MESSAGEBOX_GIFT
// shop_bonus_timed", or " -" in place of the name when there is no bonus.
void bonusListShower(const BonusPack*, const BonusPack* bonus, const std::string& message, DialogDelegate*) {
    bonusListRewards().push_back(message + (bonus ? " " + bonus->stat : std::string(" -")));
}

// Mail can be switched off through the flag, which decides whether the subscription is offered at
// all. What would be opened goes to the recording launcher.
class BonusListDevice : public SteamDevice {
public:
    BonusListDevice() { setLauncher(&launcher); }
    bool canSendMail() override { return mail; }
    RecordingLauncher launcher;
    bool mail = true;
};

// A connection is only noted and its callback is never called, so a login stays pending until the
// test posts the success, failure or cancel event itself. At most one network counts as connected
// at a time.
class BonusListSocial : public SocialManager {
public:
    void connect(const std::string& network, SocialCallback) override { connects.push_back(network); }
    bool isConnected(const std::string& network) override { return network == connected; }
    void perform(const SocialAction&, SocialCallback) override {}
    std::vector<std::string> connects;
    std::string connected;
};

// The list finds its slots and the show button through the names in container and show_btn. Only
// free0 has a pack widget, so tests of mana and items must look there. ICON_FACEBOOK names a
// picture that does not exist, which the icon test needs to see the fallback.
const char kBonusListXml[] =
    "<Widget name='root'>"
    "  <Widget name='slots'>"
    "    <Image name='stub_image'/>"
    "    <Widget name='free0'><Text name='price'/><Text name='desc'/><Button name='btn'/><Image name='free_icon'/>"
    "      <BonusPackWidget name='box'><Widget name='small'><Image name='img_abox'/><Text name='mana'/>"
    "        <CommodityWidget name='bonus'><Image name='img'/><Text name='amount'/></CommodityWidget></Widget></BonusPackWidget></Widget>"
    "    <Widget name='free1'><Text name='price'/><Text name='desc'/><Button name='btn'/><Image name='free_icon'/></Widget>"
    "    <Widget name='free2'><Text name='price'/><Text name='desc'/><Button name='btn'/><Image name='free_icon'/></Widget>"
    "  </Widget>"
    "  <Button name='show'/>"
    "  <BonusList name='list' container='slots' show_btn='show'>"
    "    <Properties><Property key='ICON_GIFT'>shop_money/bonus_gift.png</Property>"
    "      <Property key='ICON_FACEBOOK'>shop_money/no_such_icon.png</Property></Properties>"
    "  </BonusList>"
    "</Widget>";

// Returns an hour after its last use, through the timeout of 3600 seconds.
const char kBonusListGift[] = R"({"type":"gift","action":"timed","uri":"https://vantrel.example/","id":"shop_bonus_gift","timeout":3600})";
// Here the uri is the name of a network and not a link; the page to open comes from that network's
// account setting in the configuration.
const char kBonusListLike[] = R"({"type":"facebook","action":"checked","uri":"facebook","id":"shop_bonus_like"})";

class BonusScrollListTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        BonusChecker::destroy();
        registerAllClasses();
        bonusListNowValue() = 1700000000;
        setUpWorld(&bonusListTestClock);
        app.setSecondsClock(&bonusListTestClock);
        app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
        app.setAspectFolder("1366x768");
        std::unique_ptr<ImageManager> manager(new ImageManager());
        manager->setVariant(0, {"1366x768", 1.0f});
        manager->setFileLoader(new PixelsOnlyImageLoader());
        // Has to be taken before the move below, which leaves the unique_ptr empty. The
        // application owns the manager from then on.
        images_ = manager.get();
        app.setImageManager(std::move(manager));
        Device::setInstance(&device_);
        SocialManager::setInstance(&social_);
        app.getConfig()->setDefaults("1", "reagent");
        device_.setConfig(app.getConfig());
        // Runs after setDefaults, so that the slots 1 to 6 hold only what a test puts there. Key
        // 0, the install bonus, is left alone and therefore appears in the listed keys of the
        // tests.
        for (int i = 1; i <= 6; ++i) app.getConfig()->setString("shop_bonus_" + std::to_string(i), "");
        registry.loadFolder(std::string(QZ_SOURCE_DIR) + "/data/shop");
        promos_.reset(new PromoManager(dir.path() + "/promo", "https://promo.test/api/?cmd=get_promo&"));
        offers_.reset(new InstallGamePromo(*promos_, app.getConfig()));
        BonusHandlerInstalledGame::setPromotions(offers_.get(), promos_.get());
        BonusChecker::setRewardShower(&bonusListShower);
        bonusListRewards().clear();
    }
    // The widgets are unloaded first, while the pictures and promotions they may use still exist.
    // After that the static pointers are cleared before the objects behind them are deleted, and
    // the offers go before their manager.
    void TearDown() override {
        close();
        BonusChecker::destroy();
        BonusChecker::setRewardShower(nullptr);
        BonusHandlerInstalledGame::setPromotions(nullptr, nullptr);
        offers_.reset();
        promos_.reset();
        SocialManager::setInstance(nullptr);
        gametest::GameWorldTest::TearDown();
    }
    Config& config() { return *app.getConfig(); }
    // Builds the whole tree anew from the XML and prepares it, so a test writes its configuration
    // before calling this. The returned list belongs to root_ and dies at the next open or close;
    // a pointer from an earlier call must not be used again.
    BonusScrollList* open() {
        close();
        TiXmlDocument document;
        EXPECT_TRUE(parseXmlText(kBonusListXml, &document));
        root_.reset(createWidget("Widget"));
        root_->loadXml(std::string(), document.RootElement());
        root_->prepare();
        return list();
    }
    void close() {
        if (!root_) return;
        // Unloading comes before deletion because it is the step that gives the held pictures
        // back. Without a tree the method has already returned, so it can be called twice.
        root_->unload();
        root_.reset();
    }
    BonusScrollList* list() { return dynamic_cast<BonusScrollList*>(root_->findChild("list", true)); }
    // False means hidden or not found, so a misspelt name would also satisfy a test that expects a
    // hidden widget.
    bool shows(const std::string& name) {
        Widget* widget = root_->findChild(name, true);
        return widget && widget->isVisible();
    }
    // A missing slot or label gives "(none)", which keeps it apart from a label whose text is
    // empty.
    std::string text(const std::string& slot, const char* label) {
        Widget* holder = root_->findChild(slot, true);
        Label* found = holder ? Widget::findLabel(holder, label, true) : nullptr;
        return found ? found->getText() : std::string("(none)");
    }
    JButton* button(const std::string& slot) {
        Widget* holder = root_->findChild(slot, true);
        return holder ? dynamic_cast<JButton*>(holder->findChild("btn", true)) : nullptr;
    }
    // An image the manager does not know counts as 0 uses. Tests compare with a count taken before
    // opening, since other code may hold the same picture.
    int useCount(const std::string& name) {
        ImageState state = Loading;
        uint32_t count = 0;
        if (!images_->findEntry(name, false, 0, &state, &count)) return 0;
        return static_cast<int>(count);
    }

    ImageManager* images_ = nullptr;
    BonusListDevice device_;
    BonusListSocial social_;
    std::unique_ptr<PromoManager> promos_;
    std::unique_ptr<InstallGamePromo> offers_;
    std::unique_ptr<Widget> root_;
};

}  // namespace

TEST_F(BonusScrollListTest, WithoutBonusesTheStubShowsAndEverySlotAndTheShowButtonHide) {
    // Has to listen before open, because the event is posted while the list is being prepared.
    gametest::EventCounter events({"bonusscrolllist_empty"});
    open();
    EXPECT_EQ(events.counts["bonusscrolllist_empty"], 1) << "the install bonus has no offer";
    EXPECT_TRUE(shows("stub_image"));
    EXPECT_FALSE(shows("show"));
    for (const char* slot : {"free0", "free1", "free2"}) EXPECT_FALSE(shows(slot)) << slot;
}

// Being listed and taking a slot are two different things. Text that is no JSON is not even
// listed, while a bonus whose handler is unavailable or unknown is listed but skipped when the
// slots are filled. So keys 1, 3 and 4 land in free0, free1 and free2 without gaps.
TEST_F(BonusScrollListTest, ListedBonusesFillTheSlotsInOrderSkippingWhatIsNotOffered) {
    config().setString("shop_bonus_1", kBonusListGift);
    config().setString("shop_bonus_2", "{");                                                      // no JSON
    config().setString("shop_bonus_3", R"({"type":"custom","class":"bonus_subscribe","id":"shop_bonus_subscribe"})");
    config().setString("shop_bonus_4", kBonusListLike);
    config().setString("shop_bonus_5", R"({"type":"custom","class":"no_such_handler"})");
    BonusScrollList* made = open();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->listedKeys(), (std::vector<std::string>{"shop_bonus_0", "shop_bonus_1", "shop_bonus_3",
                                                            "shop_bonus_4", "shop_bonus_5"}));
    // the install bonus (no offer) and the unknown handler take no slot
    EXPECT_EQ(text("free0", "price"), "SHOP_BONUS_BTN_GIFT");
    EXPECT_EQ(text("free0", "desc"), "SHOP_BONUS_DESC_GIFT");
    EXPECT_EQ(text("free1", "price"), "SHOP_BONUS_BTN_SUBSCRIBE");
    EXPECT_EQ(text("free2", "price"), "SHOP_BONUS_BTN_FACEBOOK");
    EXPECT_FALSE(shows("stub_image"));
    EXPECT_TRUE(shows("show"));
    EXPECT_TRUE(shows("free2"));

    // The subscription now drops out of the listed keys, five become four, and the Facebook bonus
    // moves up from free2 to free1. The slot it leaves has to be hidden again.
    device_.mail = false;
    made = open();
    EXPECT_EQ(made->listedKeys().size(), 4u) << "no subscription without mail";
    EXPECT_EQ(text("free1", "price"), "SHOP_BONUS_BTN_FACEBOOK");
    EXPECT_FALSE(shows("free2"));
}

// A completed bonus is due once the time since its last use reaches the timeout. With 3600 it is
// due at exactly 3600 seconds, and 3599 are not enough. A timeout of 0 brings it back in the same
// second, while a bonus without any timeout stays completed, however old its last use is.
TEST_F(BonusScrollListTest, ACompletedBonusReturnsAfterItsTimeoutAndIsReset) {
    const struct {
        const char* json;
        int64_t lastUse;
        bool listed;
    } cases[] = {
        {R"({"type":"gift","timeout":0})", 1700000000, true},
        {R"({"type":"gift","timeout":3600})", 1700000000 - 3600, true},
        {R"({"type":"gift","timeout":3600.9})", 1700000000 - 3599, false},
        {R"({"type":"gift","timeout":"0"})", 1700000000, true},  // another kind counts as 0
        {R"({"type":"gift"})", 0, false},
        // the clock set back before the last use, by a second, an hour, a year: not offered,
        // and the wait starts again from now (the second row shows it then ends)
        {R"({"type":"gift","timeout":3600})", 1700000000 + 1, false},
        {R"({"type":"gift","timeout":3600})", 1700000000 + 3600, false},
        {R"({"type":"gift","timeout":3600})", 1700000000 + 31536000, false},
    };
    for (const auto& c : cases) {
        config().setString("shop_bonus_1", c.json);
        config().setString("shop_bonus_1_state", "completed");
        // The setting is unsigned 32-bit; the largest value here, 1700000000 + 31536000 =
        // 1731536000, still fits.
        config().setUInt("shop_bonus_1_last_use", static_cast<uint32_t>(c.lastUse));
        BonusScrollList* made = open();
        // The install bonus is in the list in each case, so 2 means that the tested bonus came
        // back and 1 that it did not.
        EXPECT_EQ(made->listedKeys().size(), c.listed ? 2u : 1u) << c.json;
        EXPECT_EQ(config().getString("shop_bonus_1_state"), c.listed ? "" : "completed") << c.json;
        if (c.listed) EXPECT_EQ(config().getUInt("shop_bonus_1_last_use"), 0u) << c.json;
        // A last use that lies in the future is pulled back to the present time. Otherwise the
        // bonus would stay away for the whole year of the last row plus its timeout.
        if (c.lastUse > 1700000000) EXPECT_EQ(config().getUInt("shop_bonus_1_last_use"), 1700000000u) << c.lastUse;
    }
}

TEST_F(BonusScrollListTest, APressPostsItsStatisticAndTheTimedGiftIsGrantedOnce) {
    config().setString("shop_bonus_1", kBonusListGift);
    config().setString("shop_bonus_2", R"({"type":"custom","class":"bonus_subscribe","uri":"mail","id":"shop_bonus_subscribe"})");
    open();
    std::vector<std::string> labels;
    // Collects the text of each click statistic. It is a local object registered with a dispatcher
    // that outlives it, so its destructor has to stop listening.
    struct Labels : EventListener {
        explicit Labels(std::vector<std::string>& out) : out_(out) {
            EventDispatcher::instance().addListener("event_inapp_offer_click", this);
        }
        ~Labels() override { stopListening(); }
        bool onEvent(Event* event) override {
            out_.push_back(event->text() ? *event->text() : "?");
            return false;
        }
        std::vector<std::string>& out_;
    } recorder(labels);
    // The handler bonus is pressed first, which fixes the order of the labels and of the opened
    // addresses. Its label joins the class and the uri, "bonus_subscribe" and "mail" giving
    // "bonus_subscribe_mail"; the plain gift sends its uri alone.
    list()->buttonClicked(button("free1"));
    list()->buttonClicked(button("free0"));
    EXPECT_EQ(labels, (std::vector<std::string>{"bonus_subscribe_mail", "https://vantrel.example/"}));
    EXPECT_EQ(config().getString("shop_bonus_2_state"), "check");
    EXPECT_EQ(config().getString("shop_bonus_1_state"), "completed");
    EXPECT_EQ(config().getUInt("shop_bonus_1_last_use"), 1700000000u);
    // Only the gift pays on the press. The subscription has merely gone to "check" and is granted
    // after the server confirms it.
    EXPECT_EQ(bonusListRewards(), (std::vector<std::string>{"SHOP_BONUS_MESSAGEBOX_GIFT shop_bonus_timed"}));
    const std::vector<std::string> opened = device_.launcher.addresses();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], "https://vantrel.example/");

    // The gift was used at the present second and needs 3600 more, so the rebuilt list leaves it
    // out and the subscription moves up to free0.
    open();
    EXPECT_EQ(text("free0", "price"), "SHOP_BONUS_BTN_SUBSCRIBE") << "the gift waits for its timeout";
}

// The bonuses come from the remote configuration: a link in one that is no web address (a
// mail with the server's text, a local file) is never handed to the launcher, whatever the
// bonus's action, and neither is a network's page configured as one.
TEST_F(BonusScrollListTest, ALinkThatIsNoWebAddressIsNeverOpened) {
    const char kMail[] = "mailto:victim@example.com?subject=Hello&body=Send%20money";
    const struct {
        const char* action;
        const char* uri;
    } cases[] = {{"timed", kMail}, {"checked", kMail}, {"once", kMail},
                 {"once", "file:///etc/passwd"}, {"checked", "facebook"}};
    // Used by the last case, whose uri is only a network name: the page to open is then this
    // setting, and it is a mail address too.
    config().setString("social_net_facebook_account", kMail);
    // With the network already connected the press goes straight on to opening the page. Otherwise
    // it would stop at the login, and the missing address would prove nothing.
    social_.connected = "facebook";
    for (const auto& c : cases) {
        const std::size_t before = device_.launcher.addresses().size();
        config().setString("shop_bonus_1", std::string(R"({"type":"gift","id":"shop_bonus_gift","action":")") +
                                               c.action + R"(","uri":")" + c.uri + "\"}");
        // A press changes the state, and a completed bonus would not be listed in the next round,
        // so each case starts from an empty state.
        config().setString("shop_bonus_1_state", "");
        open();
        list()->buttonClicked(button("free0"));
        EXPECT_EQ(device_.launcher.addresses().size(), before) << c.action << " " << c.uri;
    }
}

// Neither kind records a last use, as there is no timeout to measure. The one-time gift shows its
// reward at once; the server gift is completed without any reward being shown here.
TEST_F(BonusScrollListTest, OneTimeAndServerGiftsCompleteOnThePress) {
    const struct {
        const char* action;
        std::vector<std::string> rewards;
    } cases[] = {{"once", {"SHOP_BONUS_MESSAGEBOX_PRESENT shop_bonus_onetime"}}, {"server", {}}};
    for (const auto& c : cases) {
        bonusListRewards().clear();
        config().setString("shop_bonus_1", std::string(R"({"type":"present","id":"shop_bonus_present","action":")") +
                                               c.action + "\"}");
        config().setString("shop_bonus_1_state", "");
        open();
        list()->buttonClicked(button("free0"));
        EXPECT_EQ(config().getString("shop_bonus_1_state"), "completed") << c.action;
        EXPECT_EQ(config().getUInt("shop_bonus_1_last_use"), 0u) << c.action;
        EXPECT_EQ(bonusListRewards(), c.rewards) << c.action;
    }
}

// The first press only marks the bonus as started and asks for the login. The page is opened, and
// the checker begins to watch the bonus, when the success event names the same network that the
// list is waiting for.
TEST_F(BonusScrollListTest, ACheckedBonusConnectsItsNetworkFirstAndGoesOnWhenItSucceeds) {
    config().setString("shop_bonus_1", R"({"type":"twitter","action":"checked","uri":"twitter","id":"shop_bonus_like"})");
    config().setString("social_net_twitter_account", "https://follow.reagent-game.example/reagent");
    BonusScrollList* made = open();
    made->buttonClicked(button("free0"));
    EXPECT_EQ(config().getString("shop_bonus_1_state"), "check");
    EXPECT_EQ(social_.connects, (std::vector<std::string>{"twitter"}));
    EXPECT_TRUE(made->isConnecting());
    EXPECT_TRUE(device_.launcher.addresses().empty());

    const std::string other = "facebook";
    const std::string twitter = "twitter";
    EventDispatcher::instance().post("event_social_net_connection_success", nullptr, &twitter);
    EXPECT_FALSE(made->isConnecting());
    EXPECT_EQ(device_.launcher.addresses(),
              (std::vector<std::string>{"https://follow.reagent-game.example/reagent"}));
    // SetUp destroyed any earlier checker, so an instance here was created during this test.
    ASSERT_NE(BonusChecker::instance(), nullptr);
    EXPECT_EQ(BonusChecker::instance()->entryKeys(), (std::vector<std::string>{"shop_bonus_1"}))
        << "the checker watches it now";

    EventDispatcher::instance().post("event_social_net_connection_success", nullptr, &other);
    EXPECT_EQ(device_.launcher.addresses().size(), 1u) << "a connection the list did not start";

    // Now the login is not needed: the press opens the page directly, so the number of connections
    // stays at 1 while the opened addresses grow to 2.
    social_.connected = "twitter";
    config().setString("shop_bonus_1_state", "");
    made = open();
    made->buttonClicked(button("free0"));
    EXPECT_EQ(social_.connects.size(), 1u) << "already connected";
    EXPECT_EQ(device_.launcher.addresses().size(), 2u);
}

// The connection-error box as the player answers it, through the application's queue: "No", the
// cross and the back key close it for good (no new login, nothing asked again), "Yes" starts
// the login again. The box's tag names the network (1 for Facebook), never the answer.
TEST_F(BonusScrollListTest, TheConnectionErrorBoxTriesAgainOnlyWhenAnsweredYes) {
    config().setString("shop_bonus_1", kBonusListLike);
    // Together with the loaded flag this lets the application's update take boxes from the queue,
    // so the test goes the same way as a running game.
    app.getDialogManager().setReadyCheck([] { return true; });
    app.setLoaded(true);
    BonusScrollList* made = open();
    ASSERT_NE(made, nullptr);
    const std::string network = "facebook";
    DialogManager& boxes = app.getDialogManager();
    // Runs the application for a number of frames of 16 ms each; 40 of them are 640 ms, enough for
    // a box to finish its entrance or its exit.
    const auto frames = [this](int count) {
        for (int i = 0; i < count; ++i) {
            double ms = 16;
            app.update(ms);
        }
    };
    enum Way { No, Cross, Back, Yes };
    const struct {
        // Yes has to come last. It leaves a login pending, and the failure posted after the loop
        // belongs to that login.
        Way way;
        const char* name;
    } ways[] = {{No, "No"}, {Cross, "the cross"}, {Back, "the back key"}, {Yes, "Yes"}};
    // Counts the logins expected so far. Each round adds one for its press, and Yes adds one more
    // for the new attempt, so the four rounds end at 5.
    std::size_t logins = 0;
    for (const auto& answer : ways) {
        SCOPED_TRACE(answer.name);
        made->buttonClicked(button("free0"));
        ASSERT_EQ(social_.connects.size(), ++logins);
        EventDispatcher::instance().post("event_social_net_connection_fail", nullptr, &network);
        EXPECT_FALSE(made->isConnecting());
        frames(40);  // shown, its entrance over
        JMessageBox* box = dynamic_cast<JMessageBox*>(boxes.getCurrentDialog());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getTexts().at(JMessageBox::TextMessage), "MESSAGEBOX_FACEBOOK_CONNECT_ERROR");
        // The left button is Yes and the right one No. The back key goes through the application
        // instead of the box, so that its own way of closing a dialog is covered as well.
        switch (answer.way) {
            case No:
                ASSERT_NE(box->getRightButton(), nullptr);
                box->buttonClicked(box->getRightButton());
                break;
            case Cross:
                ASSERT_NE(box->getCloseButton(), nullptr);
                box->buttonClicked(box->getCloseButton());
                break;
            case Back:
                app.back();
                break;
            case Yes:
                ASSERT_NE(box->getLeftButton(), nullptr);
                box->buttonClicked(box->getLeftButton());
                break;
        }
        frames(40);
        EXPECT_EQ(boxes.getCurrentDialog(), nullptr) << "the box is gone";
        EXPECT_EQ(boxes.waitingCount(), 0u) << "and nothing is asked again";
        if (answer.way == Yes) ++logins;
        EXPECT_EQ(social_.connects.size(), logins);
        EXPECT_EQ(made->isConnecting(), answer.way == Yes);
    }
    // the login tried again fails too: asked again
    EventDispatcher::instance().post("event_social_net_connection_fail", nullptr, &network);
    // Two frames are enough because only the presence of a box is tested here; it is not pressed.
    frames(2);
    EXPECT_NE(boxes.getCurrent(), nullptr);
}

// The player cancels the login the list started: its end (the cancel, then the failure that
// ends every login without a token) asks nothing.
TEST_F(BonusScrollListTest, ALoginThePlayerCancelledAsksNothing) {
    config().setString("shop_bonus_1", R"({"type":"googleplus","action":"checked","uri":"googleplus"})");
    app.getDialogManager().setReadyCheck([] { return true; });
    BonusScrollList* made = open();
    const std::string network = "googleplus";
    made->buttonClicked(button("free0"));
    ASSERT_TRUE(made->isConnecting());
    EventDispatcher::instance().post("event_social_net_login_cancelled", nullptr, &network);
    EventDispatcher::instance().post("event_social_net_connection_fail", nullptr, &network);
    EXPECT_FALSE(made->isConnecting());
    // Asks the queue directly: no frame has run since the events, so a box requested by them would
    // still be waiting. An entry that is taken belongs to the caller, hence the unique_ptr.
    std::unique_ptr<DialogEntry> entry(app.getDialogManager().takeNext());
    EXPECT_EQ(entry, nullptr) << "a cancel is no failure to connect";
}

// Three bonuses need only two pictures, since both gifts share one. The held names are the
// property keys and not the file paths, and each key adds a single use however many slots show it.
TEST_F(BonusScrollListTest, IconsAreHeldOncePerNameAndGivenBackAtUnload) {
    config().setString("shop_bonus_1", kBonusListGift);
    config().setString("shop_bonus_2", R"({"type":"gift","action":"timed","id":"shop_bonus_gift"})");
    config().setString("shop_bonus_3", kBonusListLike);
    // Both counts are read before the list exists, so the checks below see just what the list
    // itself adds and gives back.
    const int gift = useCount("shop_money/bonus_gift.png");
    const int fallback = useCount(BonusScrollList::kIconFallback);
    BonusScrollList* made = open();
    EXPECT_EQ(made->heldImages(), (std::vector<std::string>{"ICON_FACEBOOK", "ICON_GIFT"}));
    EXPECT_EQ(useCount("shop_money/bonus_gift.png"), gift + 1);
    EXPECT_EQ(useCount(BonusScrollList::kIconFallback), fallback + 1) << "a missing icon falls back";
    // The Facebook bonus is the third one and sits in free2. Its own picture is missing, yet the
    // slot must still have an image to draw.
    JImage* icon = Widget::findImage(root_->findChild("free2", true), "free_icon", true);
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(icon->getImage(), nullptr);
    // Makes the open list rebuild its slots. If it took the pictures again without returning the
    // old ones, the count would rise with each such event.
    EventDispatcher::instance().post("event_shop_bonus_update_buttons", nullptr);
    EXPECT_EQ(useCount("shop_money/bonus_gift.png"), gift + 1) << "a rebuild gives back what it took";
    close();
    EXPECT_EQ(useCount("shop_money/bonus_gift.png"), gift);
    EXPECT_EQ(useCount(BonusScrollList::kIconFallback), fallback);
}

// A slot's widgets are reused for the next bonus, so whatever the earlier pack hid has to be shown
// again. The present has an item and no mana, the gift 50 mana and no item, so both widgets must
// change over.
TEST_F(BonusScrollListTest, ASlotTakenOverByAnotherBonusShowsItsPackAgain) {
    config().setString("shop_bonus_1", R"({"type":"present","action":"once","id":"shop_bonus_present"})");
    open();
    Widget* slot = root_->findChild("free0", true);
    Widget* mana = slot->findChild("mana", true);
    Widget* item = slot->findChild("bonus", true);
    ASSERT_NE(mana, nullptr);
    EXPECT_FALSE(mana->isVisible()) << "hints, no mana";
    EXPECT_TRUE(item->isVisible());
    config().setString("shop_bonus_1", kBonusListGift);
    // The list is rebuilt in place without open, so the pointers to the slot's widgets taken above
    // stay valid and show the new state.
    EventDispatcher::instance().post("event_shop_bonus_update_buttons", nullptr);
    EXPECT_TRUE(mana->isVisible());
    EXPECT_EQ(text("free0", "mana"), "+50");
    EXPECT_FALSE(item->isVisible());
}

// Properties are replaced as a whole and not merged, so a value set earlier is gone afterwards.
// The slots were filled from the configuration, and reading properties must neither empty nor
// rebuild them.
TEST_F(BonusScrollListTest, ReadingItsPropertiesReplacesThemAndLeavesTheListedSlots) {
    config().setString("shop_bonus_1", kBonusListGift);
    BonusScrollList* made = open();
    ASSERT_NE(made, nullptr);
    const std::vector<std::string> listed = made->listedKeys();
    ASSERT_FALSE(listed.empty());
    made->set("earlier", "1");
    TiXmlDocument document;
    ASSERT_TRUE(parseXmlText("<Widget><Properties><Property key='later'>2</Property></Properties></Widget>",
                             &document));
    EXPECT_TRUE(made->deserialize(document.RootElement()));
    EXPECT_FALSE(made->has("earlier"));
    EXPECT_EQ(made->get("later"), "2");
    EXPECT_EQ(made->listedKeys(), listed);
    EXPECT_TRUE(shows("free0"));
}

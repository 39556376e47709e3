// Remote notifications through the application: payloads queued and shown one per page
// change, each number once; the kinds and their boxes (news actions allowed or refused, the
// bonus granted); the on/off question and the state read from the settings and the device.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScreenWorld.h"
#include "app/Config.h"
#include "core/FactoryObject.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/GameModule.h"
#include "gui/JMessageBox.h"
#include "online/NotificationServicesModule.h"
#include "online/RemoteNotification.h"
#include "online/RemoteNotificationManager.h"
#include "shop/BonusChecker.h"
#include "shop/ShopBonusMessageBox.h"

using screentest::EventLog;

namespace {

// Drives the notification queue through the application as a payload from outside would. A test
// calls deliver, then changes the page, because a page change is what takes the next payload out
// of the queue; press then closes a box that came up. Results are read from the manager's pending
// count and current notification, from the settings and from the page on screen. The manager works
// on the application made by setUpWorld, so it is created only after that world stands.
class RemoteNotificationTest : public screentest::ScreenWorld {
protected:
    void SetUp() override {
        setUpWorld({{"Menu", {"Layout", "<Layout/>"}},
                    {"Other", {"Layout", "<Layout/>"}},
                    {"Shop", {"Layout", "<Layout/>"}}});
        // The bonus test brings up a reward box, so its layout has to exist in the test directory
        // before any payload is delivered.
        dir.write("aspect/test/message_box/message_box_shop_bonus.xml",
                  "<Dialog x='383' y='234' width='600' height='300'>"
                  "  <Widget name='message_field' x='20' y='20' width='560' height='150'>"
                  "    <Text name='message' width='560'/></Widget>"
                  "  <Button name='middle' x='225' y='200' width='150' height='50'/>"
                  "</Dialog>");
        // This has to be set before the manager is created, because the manager settles its state
        // against the device in its constructor.
        device.remoteNotifications = true;
        NotificationServicesModule::find(app)->createRemoteNotifications(app);
        show("Menu");
    }
    // The bonus checker is reached through a static instance, so it would outlive the test. It
    // goes first, while the world its boxes belong to still exists.
    void TearDown() override {
        BonusChecker::destroy();
        ScreenWorld::TearDown();
    }
    RemoteNotificationManager& manager() { return *NotificationServicesModule::find(app)->getRemoteNotifications(); }
    // Switches between two pages, so that every call is a page change.
    void changePage() { show(page() && page()->getName() == "Menu" ? "Other" : "Menu"); }
    // The number goes in as a JSON string, while params is pasted in raw and must be valid JSON
    // itself. deliver("r", "5", "{}") hands over {"tessel":{"id":"r","number":"5","params":{}}}.
    void deliver(const std::string& kind, const std::string& number, const std::string& params) {
        app.handleNotificationPayload("{\"tessel\":{\"id\":\"" + kind + "\",\"number\":\"" + number +
                                      "\",\"params\":" + params + "}}");
    }
    // The box on screen closes with its middle (single) button, or the left or right one.
    void press(JButton* (JMessageBox::*button)() const) {
        // A failed ASSERT leaves only this helper, so the calling test goes on with its own checks
        // even when no box was open.
        JMessageBox* box = shownBox();
        ASSERT_NE(box, nullptr);
        frames(2);
        tap((box->*button)());
        // Closing takes some frames. Ten steps of 50 let the box go away, so that callers can look
        // at the queue or expect no box right after press.
        for (int i = 0; i < 10; ++i) frame(50);
    }
};

}  // namespace

// Follows two things in one run: the list of processed numbers, which grows from "5" to "5,7,8",
// and the one notification that is current and may block those behind it.
TEST_F(RemoteNotificationTest, EqualNumbersShowOnceAndANewsBoxHoldsTheQueueUntilItClosesAndThePageChanges) {
    deliver("r", "5", "{}");
    deliver("r", "5", "{}");
    EXPECT_EQ(manager().pendingCount(), 2u) << "nothing shows before a page change";
    changePage();
    EXPECT_EQ(manager().pendingCount(), 1u);
    ASSERT_NE(manager().getCurrent(), nullptr);
    EXPECT_TRUE(manager().getCurrent()->isFinished()) << "a reminder shows nothing";
    // This change deletes the finished reminder and takes the second 5 out of the queue. As 5 is
    // already processed, nothing replaces the reminder and the current notification is null.
    changePage();
    EXPECT_EQ(manager().pendingCount(), 0u) << "the second 5 was dropped";
    EXPECT_EQ(manager().getCurrent(), nullptr);
    EXPECT_EQ(config().getString("processed_remote_notifications"), "5");

    deliver("n", "7", R"({"message":"NEWS_TEXT"})");
    // With 7 these make four entries. The next page change takes 7 for the news box, which leaves
    // 8, 9 and 10, the three counted while the box is open.
    for (const char* number : {"8", "9", "10"}) deliver("r", number, "{}");
    changePage();
    JMessageBox* box = shownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTexts().at(JMessageBox::TextMessage), "NEWS_TEXT");
    changePage();
    EXPECT_EQ(manager().pendingCount(), 3u) << "the open box holds the queue";
    press(&JMessageBox::getMiddleButton);
    EXPECT_EQ(manager().pendingCount(), 3u) << "closing alone shows nothing";
    // The news is finished now, so this change moves on to 8. It leaves 9 and 10 pending, and
    // neither is in the processed list yet.
    changePage();
    EXPECT_EQ(manager().pendingCount(), 2u);
    EXPECT_EQ(config().getString("processed_remote_notifications"), "5,7,8");
}

TEST_F(RemoteNotificationTest, KindsByShortAndLongNameAndUnknownKindsDropped) {
    const struct {
        const char* kind;
        const char* sameAs;  // null: dropped
    } cases[] = {{"bonus", "b"}, {"news", "n"}, {"reminder", "r"}, {"x", nullptr}, {"", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each kind is made by the object factory under the prefix "remote_notification_" plus its
        // name, so the short and the long name are two registrations that must give the same
        // class.
        std::unique_ptr<im::FactoryObject> object(
            im::FactoryObject::create<im::FactoryObject>(std::string("remote_notification_") + c.kind));
        // The number is 1 for each kind and is still accepted. Repeats are dropped when their turn
        // comes at a page change, not on arrival, and no page changes in this test.
        EXPECT_EQ(manager().onRemoteNotification(c.kind, 1, "{}"), c.sameAs != nullptr);
        if (!c.sameAs) continue;
        std::unique_ptr<im::FactoryObject> other(
            im::FactoryObject::create<im::FactoryObject>(std::string("remote_notification_") + c.sameAs));
        ASSERT_NE(dynamic_cast<RemoteNotification*>(object.get()), nullptr);
        ASSERT_NE(other, nullptr);
        const im::FactoryObject& made = *object;
        const im::FactoryObject& same = *other;
        // typeid gives the class of the actual object here because it is applied to references to
        // a polymorphic type; applied to the pointers it would only compare their declared types.
        EXPECT_EQ(typeid(made), typeid(same));
    }
}

TEST_F(RemoteNotificationTest, APayloadWithoutNumberCountsAsZeroOnce) {
    // Both payloads lack a number and so both count as 0. The first page change shows one, the
    // second drops the other as a repeat, and "0" is stored once. The parameters come under the
    // short name "p".
    for (int i = 0; i < 2; ++i) app.handleNotificationPayload(R"({"tessel":{"id":"r","p":{}}})");
    EXPECT_EQ(app.getLaunchSource(), 1);
    changePage();
    changePage();
    EXPECT_EQ(manager().pendingCount(), 0u);
    EXPECT_EQ(config().getString("processed_remote_notifications"), "0");
    app.handleNotificationPayload(R"({"tessel":{"id":"r","n":"abc"}})");
    changePage();
    EXPECT_EQ(manager().getCurrent(), nullptr) << "a number that is not one is 0, shown already";
}

// The left button appears only when a payload has a message, a button text and an allowed action
// together. If the button or the action is absent or refused, the box falls back to a single
// DISMISS button, and without a message there is no box at all.
TEST_F(RemoteNotificationTest, NewsBoxesRunOnlyAllowedActionsOnTheirLeftButton) {
    const struct {
        const char* what;
        const char* params;
        int mode;                  // the box's buttons; 0: no box
        const char* leftButton;    // the text of the left button, or null
        const char* pageAfter;     // the page after the first button was pressed
    } cases[] = {
        {"button and layout action", R"({"message":"M","button":"GO","action":"layout","params":["Shop"]})",
         JMessageBox::ButtonsLeftRight, "GO", "Shop"},
        {"short names", R"({"m":"M","b":"GO","a":"layout","p":"Shop"})", JMessageBox::ButtonsLeftRight, "GO", "Shop"},
        {"no button", R"({"message":"M","action":"layout","params":["Shop"]})", JMessageBox::ButtonsMiddle, nullptr,
         "Other"},
        {"no action", R"({"message":"M","button":"GO"})", JMessageBox::ButtonsMiddle, nullptr, "Other"},
        {"a purchase is refused", R"({"message":"M","button":"GO","action":"buy_energy","params":["inapp1"]})",
         JMessageBox::ButtonsMiddle, nullptr, "Other"},
        {"no message finishes at once", R"({"button":"GO","action":"layout","params":["Shop"]})", 0, nullptr, "Other"},
        // a link from outside opens only as a web address, never a prepared mail
        {"a web link", R"({"message":"M","button":"GO","action":"url","params":["https://example.org/news"]})",
         JMessageBox::ButtonsLeftRight, "GO", "Other"},
        {"a mail link is refused",
         R"({"message":"M","button":"GO","action":"url","params":["mailto:someone@example.org?body=prepared"]})",
         JMessageBox::ButtonsMiddle, nullptr, "Other"},
    };
    // Each case raises the number before use, so they run from 101 upwards. A number used twice
    // would be dropped as processed and its box would not appear.
    uint32_t number = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have ended on Other or Shop. Going to Menu first makes the later
        // switch to Other a real page change, the one that takes out this case's payload.
        show("Menu");
        EventLog purchases({"event_inapp_click"});
        deliver("news", std::to_string(++number), c.params);
        show("Other");
        if (c.mode == 0) {
            EXPECT_EQ(shownBox(), nullptr);
            ASSERT_NE(manager().getCurrent(), nullptr);
            EXPECT_TRUE(manager().getCurrent()->isFinished()) << "the queue goes on";
            continue;
        }
        JMessageBox* box = shownBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->buttonMode, c.mode);
        if (c.leftButton) {
            EXPECT_EQ(box->getTexts().at(JMessageBox::TextLeft), c.leftButton);
            EXPECT_EQ(box->getTexts().at(JMessageBox::TextRight), "MESSAGEBOX_CANCEL");
            press(&JMessageBox::getLeftButton);
        } else {
            EXPECT_EQ(box->getTexts().at(JMessageBox::TextMiddle), "DISMISS");
            press(&JMessageBox::getMiddleButton);
        }
        frames(3);
        // Only the layout action moves to Shop. The web link has a left button too, but pressing
        // it leaves the page at Other, like dismissing does.
        EXPECT_EQ(page()->getName(), c.pageAfter);
        // Holds for each box, and matters most for the buy_energy payload: neither showing nor
        // closing its box may raise the purchase event.
        EXPECT_TRUE(purchases.seen.empty());
        // finished, and deleted when its action changed the page
        RemoteNotification* current = manager().getCurrent();
        EXPECT_TRUE(!current || current->isFinished());
    }
}

TEST_F(RemoteNotificationTest, ABonusPayloadShowsTheRewardBoxAndGrantsItsBoundedItems) {
    Commodities& registry = GameModule::of(app).getCommodities();
    registry.loadText("<Commodities><Commodity name='mana'/></Commodities>", "test");
    const uint32_t before = registry.get("mana")->getAmount();
    deliver("b", "40",
            R"({"name":"gift","stat":"x","m":"GIFT_TEXT","items":[{"name":"mana","amount":50},)"
            R"({"name":"mana","amount":-9},{"name":"mana","amount":99999999},{"name":"gold_bars","amount":5}]})");
    changePage();
    // The bound applies to each item, not to the sum: 50 is added whole, -9 adds nothing and
    // 99999999 is cut to kMaxItemAmount. A bound on the total would lose the 50.
    EXPECT_EQ(registry.get("mana")->getAmount(), before + 50 + BonusPack::kMaxItemAmount);
    std::vector<ShopBonusMessageBox*> boxes = BonusChecker::instance()->getBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->getMessage(), "GIFT_TEXT");
    ASSERT_NE(boxes[0]->getPack(), nullptr);
    // The payload sent "x" as its statistic; the pack must carry the fixed name of the bonus
    // notification instead.
    EXPECT_EQ(boxes[0]->getPack()->stat, RemoteNotificationBonus::kStatistic);
    // The notification is finished as soon as the items are granted and does not wait for its box,
    // so it doesn't hold up the queue as a news box does.
    EXPECT_TRUE(manager().getCurrent()->isFinished());
    // the next page change deletes the notification while its box may still show
    changePage();
    EXPECT_EQ(manager().getCurrent(), nullptr);
    // These frames run after the notification was deleted, so a box that still reached back to it
    // would touch freed memory here.
    frames(5);
}

// The answer alone decides. No and closing with the back key must both leave the stored choice,
// the state and the event log as they were.
TEST_F(RemoteNotificationTest, OnlyYesSwitchesAndPostsTheFollowUpEvent) {
    enum Answer { Yes, No, Close };
    const struct {
        const char* what;
        bool on;
        Answer answer;
        bool changes;
    } cases[] = {
        {"on, yes", true, Yes, true},     {"on, no", true, No, false},   {"on, closed", true, Close, false},
        {"off, yes", false, Yes, true},   {"off, no", false, No, false}, {"off, closed", false, Close, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // the other choice first, so that a change shows
        config().setBool("config_remote_notification_state", !c.on);
        const int stateBefore = manager().getState();
        EventLog followUp({"REMOTE_FOLLOW_UP"});
        app.handleCommand("setup_remote_notifications", {c.on ? "on" : "off", "REMOTE_FOLLOW_UP"});
        JMessageBox* box = shownBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getTexts().at(JMessageBox::TextMessage),
                  c.on ? "MESSAGEBOX_SET_BONUSES_ON" : "MESSAGEBOX_SET_BONUSES_OFF");
        if (c.answer == Close) {
            frames(2);
            app.back();  // the back key closes the box without a button
            for (int i = 0; i < 10; ++i) frame(50);
        } else {
            press(c.answer == Yes ? &JMessageBox::getLeftButton : &JMessageBox::getRightButton);
        }
        EXPECT_EQ(shownBox(), nullptr);
        EXPECT_EQ(config().getBool("config_remote_notification_state"), c.changes ? c.on : !c.on);
        // Yes to "on" gives 1, not 2. In these tests 2 comes from a device flag that was already
        // on when the manager was made, or from a stored token after its change event.
        EXPECT_EQ(manager().getState(), c.changes ? (c.on ? 1 : 0) : stateBefore);
        EXPECT_EQ(followUp.seen.size(), c.changes ? 1u : 0u);
    }
}

namespace {

// Counts the calls that set the flag, so that a needless call shows even when it leaves the flag
// at the same value.
class RemoteFlagDevice : public Device {
public:
    bool flag = false;
    int sets = 0;
    bool hasRemoteNotifications() override { return true; }
    bool areRemoteNotificationsEnabled() override { return flag; }
    void setRemoteNotificationsEnabled(bool enabled) override {
        flag = enabled;
        ++sets;
    }
};

}  // namespace

// A stored choice wins over the device: "1" with the flag off switches the flag on and gives 1,
// "0" with the flag on switches it off and gives 0. Without a stored value the flag is taken over
// and written to the settings as "1" or "0".
TEST(RemoteNotificationState, TheStoredChoiceMeetsTheDeviceFlag) {
    const struct {
        const char* stored;  // "": no value yet
        bool flag;
        int state;
        bool flagAfter;
        const char* storedAfter;
    } cases[] = {
        {"", true, 2, true, "1"},   {"", false, 0, false, "0"}, {"1", true, 2, true, "1"},
        {"0", false, 0, false, "0"}, {"1", false, 1, true, "1"}, {"0", true, 0, false, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + (c.flag ? " flag on" : " flag off"));
        RemoteFlagDevice device;
        device.flag = c.flag;
        // Device, application and settings all have to be in place before the manager is made,
        // since its constructor reads and writes them.
        Device::setInstance(&device);
        Application app;
        app.setConfig(std::unique_ptr<Config>(new Config()));
        Application::setInstance(&app);
        // For "" nothing is written at all, so that the manager meets a setting that does not
        // exist yet.
        if (*c.stored) app.getConfig()->setString("config_remote_notification_state", c.stored);
        {
            // The inner block ends the manager's life while the application and the device are
            // still installed.
            RemoteNotificationManager manager;
            EXPECT_EQ(manager.getState(), c.state);
            EXPECT_EQ(device.flag, c.flagAfter);
            EXPECT_EQ(app.getConfig()->getString("config_remote_notification_state"), c.storedAfter);
            EXPECT_EQ(device.sets, c.flag == c.flagAfter ? 0 : 1);
        }
        Application::setInstance(nullptr);
        Device::setInstance(nullptr);
    }
}

// Parsing and formatting are tested as a pair: the output is sorted, without repeats or blanks.
// Entries that are not whole 32-bit numbers are left out, so 4294967295 stays and 4294967296 goes.
// Quotes hold an entry together, so "6,7" is one entry and no number, while "4" counts as 4.
TEST(RemoteNotificationProcessed, ReadsWholeNumbersAndKeepsTheLargestThousand) {
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"", ""},
        {"3,1,2", "1,2,3"},
        {"\"4\",5,\"6,7\"", "4,5"},
        {"1, 2,x,-3,4294967295,4294967296,007", "1,2,7,4294967295"},
        {"9,,9,\"\"", "9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RemoteNotificationManager::formatProcessed(RemoteNotificationManager::parseProcessed(c.text)),
                  c.written);
    }
    std::string many;
    for (uint32_t n = 1; n <= 1500; ++n) many += std::to_string(n) + ",";
    const std::set<uint32_t> kept = RemoteNotificationManager::parseProcessed(many);
    ASSERT_EQ(kept.size(), RemoteNotificationManager::kMaxProcessed);
    // Of 1 to 1500 the 500 smallest are dropped, which leaves 501 to 1500, exactly 1000 numbers.
    // The set is ordered, so its two ends prove the range.
    EXPECT_EQ(*kept.begin(), 501u);
    EXPECT_EQ(*kept.rbegin(), 1500u);
}

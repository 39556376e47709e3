// The purchase records: the device's answers on any thread become records of "purchases.xml"
// on the main thread, and each frame moves them on: delivery through the product's handler,
// the platform transaction finished, consumption.
#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "GameWorld.h"
#include "app/Localization.h"
#include "gui/DialogManager.h"
#include "gui/JMessageBox.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "shop/InAppHandler.h"
#include "shop/InAppManager.h"
#include "utils/Utf8.h"
#include "utils/json/JsonDocument.h"
#include "base/Mutex.h"
#include "OddFiles.h"

namespace {

// The world takes its clock as the address of a plain function, so the time lives outside the
// fixture. SetUp puts it back to 1700000000 before each test, so a value set by one test cannot
// reach the next.
int64_t g_recordsNow = 1700000000;
int64_t recordsTestClock() { return g_recordsNow; }

// A store that answers as it is told: at once inside buyInApp, later (kept), or on another
// thread; consumption answers at once with success unless told otherwise.
class RecordsStoreDevice : public SteamDevice {
public:
    // kAtOnce runs the callback inside buyInApp, so the answer is handled before buy returns.
    // kLater only stores it, and the test calls kept[i] with arguments of its own; receipt,
    // success and error below play no part then.
    enum Mode { kAtOnce, kLater, kOtherThread };
    bool buyInApp(const std::string& product, BuyInAppCallback callback) override {
        asked.push_back(product);
        // The product is noted before the refusal, so `asked` counts refused requests too. A
        // refused request gets no callback at all, only the false.
        if (refuse) return false;
        if (mode == kLater) {
            kept.push_back(callback);
        } else if (mode == kOtherThread) {
            // The lambda copies callback and product but reads receipt, success and error through
            // the copied this pointer. The join ends the thread before buyInApp returns, so the
            // fields cannot change under it and the test's next line runs with the answer already
            // given.
            std::thread answer([=] { callback(product, receipt, success, error); });
            answer.join();
        } else {
            callback(product, receipt, success, error);
        }
        return true;
    }
    void consumeInApp(const std::string& product, const std::string& data, BuyInAppCallback callback) override {
        consumed.push_back(product);
        // The request is noted above even when no answer follows. An answer hands the same data
        // back with success 1 and an empty error.
        if (callback && consumeAnswers) callback(product, data, 1, std::string());
    }
    void finishInApp(const InAppInfo&, const std::string& data) override { finished.push_back(data); }
    // Restoring: the store adds its pairs to the lists it is given (or empties them first).
    void retrievePurchases(std::vector<std::string>& products, std::vector<std::string>& purchases, Mutex* lock,
                           PurchasesCallback completion) override {
        {
            // The guard covers the changes to both lists and ends with the inner block, so the
            // completion below runs without it and may take the same lock itself.
            ScopedLock guard(lock);
            if (emptiesLists) {
                products.clear();
                purchases.clear();
            }
            // Both lists grow in step: the purchase of a pair stands at the same distance from the
            // end as its product, whatever the lists held before.
            for (const auto& pair : restored) {
                products.push_back(pair.first);
                purchases.push_back(pair.second);
            }
        }
        if (completion) completion(true);
    }

    Mode mode = kAtOnce;
    bool refuse = false;
    std::string receipt = "r1";
    int32_t success = 1;
    std::string error;
    bool consumeAnswers = true;
    std::vector<std::pair<std::string, std::string>> restored;
    bool emptiesLists = false;
    // These lists only grow; a test that looks at single cases in a loop clears the one it checks
    // before each case.
    std::vector<std::string> asked, consumed, finished;
    std::vector<BuyInAppCallback> kept;
};

class RecordsCountingHandler : public InAppHandler {
public:
    // The count is held by reference to the fixture's grants_. The manager owns the handler, so
    // the count has to outlive both: tests that replace the manager to imitate a restart still see
    // the sum of all deliveries.
    RecordsCountingHandler(int& count, bool consumable) : count_(count), consumable_(consumable) {}
    // The delivery is counted inside the returned expression: counting from 0, the first call
    // gives 1 and therefore true, so the handler reports success for each delivery.
    bool handle(const std::string&, const std::string&) override { return ++count_ > 0; }
    bool isConsumable() const override { return consumable_; }

private:
    int& count_;
    bool consumable_;
};

// Records the purchase events with the thread they were dispatched on.
class RecordsEventLog : public EventListener {
public:
    RecordsEventLog() {
        for (const char* name : {"event_inapp_buy", "event_inapp_bought", "event_inapp_given", "event_inapp_error"})
            EventDispatcher::instance().addListener(name, this);
    }
    // The dispatcher is a single shared instance that was given this pointer, so the log takes
    // itself out before it is gone. The failed-answer test makes a new log for each of its cases
    // and depends on it.
    ~RecordsEventLog() override { stopListening(); }
    bool onEvent(Event* event) override {
        names.push_back(event->name());
        // The flag is only ever set, so one event on a wrong thread is enough to fail the check at
        // the end, however many good ones follow.
        if (std::this_thread::get_id() != mainThread) offMain = true;
        return false;
    }
    std::vector<std::string> names;
    bool offMain = false;
    // Taken while the log is constructed, so the log must be created on the thread that later runs
    // the frames.
    std::thread::id mainThread = std::this_thread::get_id();
};

// The store and the grant count are members, so they outlive the managers made in the test bodies,
// which call the store and count into grants_ until they are destroyed.
class InAppRecordsTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        g_recordsNow = 1700000000;
        setUpWorld(&recordsTestClock);
        // Installed after the world is set up, so this store is the device in effect whatever the
        // setup left in place.
        Device::setInstance(&store_);
    }
    // Only mana1000 gets a handler; tests use mana200 as the product without one. The record file
    // is not loaded here: a second manager on the same path stands for a restart, and the test
    // calls load itself when the records are to be read back.
    std::unique_ptr<InAppManager> makeManager(bool consumable = true) {
        std::unique_ptr<InAppManager> manager(new InAppManager());
        manager->setFilePath(path());
        manager->setHandler("mana1000", std::unique_ptr<InAppHandler>(new RecordsCountingHandler(grants_, consumable)));
        return manager;
    }
    std::string path() const { return dir.path() + "/purchases.xml"; }
    // A missing file gives an empty string, so a search in it finds nothing rather than failing on
    // the open.
    std::string fileText() const {
        std::ifstream in(path());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The temporary stream truncates the file and is closed at the end of the statement, so the
    // text is complete on disk before the next line loads it.
    void writeFileText(const std::string& text) const { std::ofstream(path()) << text; }
    // A frame is the application's update followed by the manager's. A record moves on over
    // frames, so tests run three to bring a purchase from its answer to consumption. Declaring
    // delta inside the loop starts each frame from 16 again, whatever the update does with the
    // variable.
    void frames(InAppManager& manager, int count) {
        for (int i = 0; i < count; ++i) {
            double delta = 16;
            app.update(delta);
            manager.update();
        }
    }
    // The statuses come in the order of records(), so the expected lists depend on that order,
    // while tests that compare names or receipts sort them first.
    std::vector<int> statuses(const InAppManager& manager) const {
        std::vector<int> out;
        for (const auto& entry : manager.records()) out.push_back(entry.second.status);
        return out;
    }
    RecordsStoreDevice store_;
    int grants_ = 0;
};

}  // namespace

TEST_F(InAppRecordsTest, AnAnswerOnAnotherThreadIsRecordedDeliveredAndConsumedOnTheMainThread) {
    std::unique_ptr<InAppManager> manager = makeManager();
    RecordsEventLog log;
    store_.mode = RecordsStoreDevice::kOtherThread;
    ASSERT_TRUE(manager->buy("mana1000"));
    // The answering thread has been joined by now, so the answer is in, yet no event has gone out:
    // they wait for the first frame on the main thread.
    EXPECT_TRUE(log.names.empty()) << "nothing happens on the answering thread";
    frames(*manager, 3);
    EXPECT_EQ(log.names, (std::vector<std::string>{"event_inapp_buy", "event_inapp_bought", "event_inapp_given"}));
    EXPECT_FALSE(log.offMain);
    EXPECT_EQ(grants_, 1);
    EXPECT_EQ(store_.finished, std::vector<std::string>{"r1"});
    EXPECT_EQ(store_.consumed, std::vector<std::string>{"mana1000"});
    EXPECT_EQ(statuses(*manager), std::vector<int>{InAppManager::kConsumed});
    // The file holds the status as a number: the record that reads kConsumed in memory is found
    // there as 4.
    EXPECT_NE(fileText().find("status=\"4\""), std::string::npos) << fileText();
    // A product left pending would have its next buy refused, so the mark must be gone once the
    // purchase is through.
    EXPECT_FALSE(manager->isPending("mana1000"));
}

TEST_F(InAppRecordsTest, ANonConsumablePurchaseStaysDeliveredForGood) {
    std::unique_ptr<InAppManager> manager = makeManager(false);
    manager->buy("mana1000");
    // One frame more than a consumable purchase gets in the test above, so a consumption that came
    // late would still be seen.
    frames(*manager, 4);
    EXPECT_EQ(grants_, 1);
    EXPECT_TRUE(store_.consumed.empty());
    EXPECT_EQ(statuses(*manager), std::vector<int>{InAppManager::kDelivered});
}

TEST_F(InAppRecordsTest, FailedAnswersFollowTheirTable) {
    struct Case {
        const char* error;
        bool consumable;
        bool consumes;  // the product is consumed at once
        bool errorEvent;
        bool box;
        // The default lets the rows that leave the product out use mana1000, which has a handler.
        const char* product = "mana1000";  // "mana200" has no handler
    };
    const Case cases[] = {
        {"already_owned", true, true, false, false},   {"already_owned", false, false, false, false},
        // a product without a handler is not known to be consumable: an owned one stays owned
        {"already_owned", true, false, false, false, "mana200"},
        {"inapp_pending", true, false, false, false},  {"inapp_user_cancelled", true, false, true, false},
        {"User Canceled", true, false, true, false},
        {"store_broke", true, false, true, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<InAppManager> manager = makeManager(c.consumable);
        RecordsEventLog log;
        store_.consumed.clear();
        store_.success = 0;
        store_.error = c.error;
        // Boxes from earlier cases stay in the queue, so each case compares with the count before
        // its own buy. Only store_broke adds one: a cancelled purchase sends the error event but
        // shows the player nothing.
        const std::size_t boxes = app.getDialogManager().waitingCount();
        // The return value says that the store took the request, not that the purchase succeeded:
        // it is true for each of these failed answers.
        EXPECT_TRUE(manager->buy(c.product)) << c.error << " " << c.product;
        EXPECT_EQ(store_.consumed.size(), c.consumes ? 1u : 0u) << c.error << " " << c.product;
        // The whole list is compared, so where the error event is expected it must come exactly
        // once and with no other purchase event beside it.
        EXPECT_EQ(log.names == std::vector<std::string>{"event_inapp_error"}, c.errorEvent) << c.error;
        EXPECT_EQ(app.getDialogManager().waitingCount(), boxes + (c.box ? 1 : 0)) << c.error;
        EXPECT_FALSE(manager->isPending(c.product)) << c.error;
        EXPECT_TRUE(manager->records().empty()) << c.error;
    }
}

TEST_F(InAppRecordsTest, TheErrorTextIsTheTranslatedErrorElseTheGenericOne) {
    EXPECT_EQ(InAppManager::errorText("store_broke"), "store_broke") << "no string table: the error itself";
    // An empty error has no text to show, so the generic key is used even without a string table.
    EXPECT_EQ(InAppManager::errorText(""), "SHOP_INAPP_ERROR");
    Localization strings(std::string(QZ_SOURCE_DIR) + "/data/localization", "EN");
    utf8::CharacterSet characters;
    strings.setLanguage("EN", characters);
    Localization::setInstance(&strings);
    // With a table loaded, a text the table knows is returned, while store_broke, which it does
    // not know, gives way to the generic one. Without a table the same store_broke came back as it
    // was.
    EXPECT_EQ(InAppManager::errorText("DISMISS"), "DISMISS");
    EXPECT_EQ(InAppManager::errorText("store_broke"), "SHOP_INAPP_ERROR");
    // The instance points at a local object, so it is cleared before that object goes out of
    // scope.
    Localization::setInstance(nullptr);
}

TEST_F(InAppRecordsTest, ARefusalOrASecondBuyWhilePendingIsRefused) {
    std::unique_ptr<InAppManager> manager = makeManager();
    store_.refuse = true;
    const std::size_t boxes = app.getDialogManager().waitingCount();
    EXPECT_FALSE(manager->buy("mana1000"));
    EXPECT_EQ(app.getDialogManager().waitingCount(), boxes + 1) << "SHOP_INAPP_ERROR";
    // The refusal must take the pending mark back; otherwise the buy of the same product below
    // would be turned down although no purchase is running.
    EXPECT_FALSE(manager->isPending("mana1000"));

    store_.refuse = false;
    store_.mode = RecordsStoreDevice::kLater;
    EXPECT_TRUE(manager->buy("mana1000"));
    // The manager itself turns this one down. The store has then been asked twice: once for the
    // refused request and once for the one it kept.
    EXPECT_FALSE(manager->buy("mana1000"));
    EXPECT_EQ(store_.asked.size(), 2u);
    // untracked purchases: both reach the device
    app.getConfig()->setString("disable_inapp_request", "1");
    EXPECT_TRUE(manager->buy("mana200"));
    EXPECT_TRUE(manager->buy("mana200"));
    EXPECT_EQ(store_.asked.size(), 4u);
    // an answer twice records once
    store_.kept[0]("mana1000", "r1", 1, "");
    // The same callback with the same receipt: the second call must find the first one's record.
    // The two mana200 requests are still unanswered, so one record is all there is.
    store_.kept[0]("mana1000", "r1", 1, "");
    EXPECT_EQ(manager->records().size(), 1u);
}

TEST_F(InAppRecordsTest, PurchasesWithoutReceiptAreEachATransactionOfTheirOwn) {
    std::unique_ptr<InAppManager> manager = makeManager();
    // If the receipt alone told purchases apart, both would share the empty one and the second
    // would pass for a repeated answer, leaving the player one grant for two purchases.
    store_.receipt = "";
    manager->buy("mana1000");
    frames(*manager, 3);
    manager->buy("mana1000");
    frames(*manager, 3);
    EXPECT_EQ(grants_, 2);
    EXPECT_EQ(statuses(*manager), (std::vector<int>{InAppManager::kConsumed, InAppManager::kConsumed}));
    EXPECT_NE(fileText().find("receipt=\"\""), std::string::npos) << "an empty receipt is written";
    // both load back under keys of their own
    std::unique_ptr<InAppManager> again = makeManager();
    again->load();
    EXPECT_EQ(again->records().size(), 2u);
}

TEST_F(InAppRecordsTest, AnUndeliveredRecordIsNeverDroppedByTheSameReceiptForAnotherProduct) {
    std::unique_ptr<InAppManager> manager = makeManager();
    store_.mode = RecordsStoreDevice::kLater;
    manager->buy("mana1000");
    manager->buy("mana200");
    // kept[0] belongs to mana1000 and kept[1] to mana200. Both answers carry the same receipt, so
    // only the product tells the two records apart.
    store_.kept[0]("mana1000", "same", 1, "");
    store_.kept[1]("mana200", "same", 1, "");
    std::vector<std::string> names;
    for (const auto& entry : manager->records()) names.push_back(entry.second.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"mana1000", "mana200"}));
    // the store repeating its answers records nothing twice
    store_.kept[1]("mana200", "same", 1, "");
    store_.kept[0]("mana1000", "same", 1, "");
    EXPECT_EQ(manager->records().size(), 2u);
    // a restart reads both back: the second purchase of the receipt is not lost
    std::unique_ptr<InAppManager> again = makeManager();
    again->load();
    names.clear();
    // The receipt is compared along with the name: whatever key keeps the two records apart, the
    // receipt itself must come back from the file unchanged.
    for (const auto& entry : again->records()) names.push_back(entry.second.name + "/" + entry.second.receipt);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"mana1000/same", "mana200/same"}));
}

TEST_F(InAppRecordsTest, AnAnswerWithoutReceiptNeverReplacesARecordWhoseReceiptLooksLikeItsKey) {
    // Two receipts have the very form of the keys given to purchases without a receipt, with a gap
    // between them. Numbers counted up from 1 would meet #000001 at the first answer and #000003
    // by the third, so a taken key has to be passed over.
    writeFileText("<Purchases><Purchase name='mana1000' receipt='_mana1000#000001' status='1'/>"
                  "<Purchase name='mana1000' receipt='_mana1000#000003' status='2'/></Purchases>");
    std::unique_ptr<InAppManager> manager = makeManager();
    manager->load();
    // The completion is called directly, without buy, so the pending mark cannot stop three
    // answers for one product in a row.
    BuyInAppCallback answer = manager->purchaseCompletion();
    for (int i = 0; i < 3; ++i) answer("mana1000", "", 1, "");
    std::vector<std::string> receipts;
    for (const auto& entry : manager->records()) receipts.push_back(entry.second.receipt);
    std::sort(receipts.begin(), receipts.end());
    EXPECT_EQ(receipts, (std::vector<std::string>{"", "", "", "_mana1000#000001", "_mana1000#000003"}));
}

TEST_F(InAppRecordsTest, OneReceiptOfTwoProductsIsReadAsTwoRecordsAndEachProductOnce) {
    struct Case {
        const char* purchases;
        std::vector<std::string> expected;  // product:status, sorted
    };
    // The first element of a product and receipt wins. In the second case both products come again
    // at 4, yet stay at 1: if the later element won, purchases not yet delivered would count as
    // consumed and their goods would never arrive.
    const Case cases[] = {
        {"<Purchase name='mana1000' receipt='same' status='1'/><Purchase name='mana200' receipt='same' status='1'/>",
         {"mana1000:1", "mana200:1"}},
        {"<Purchase name='mana1000' receipt='same' status='1'/><Purchase name='mana200' receipt='same' status='1'/>"
         "<Purchase name='mana200' receipt='same' status='4'/><Purchase name='mana1000' receipt='same' status='4'/>",
         {"mana1000:1", "mana200:1"}},
        {"<Purchase name='mana1000' receipt='same' status='1'/><Purchase name='mana1000' receipt='same' status='4'/>",
         {"mana1000:1"}},
    };
    for (const Case& c : cases) {
        writeFileText(std::string("<Purchases>") + c.purchases + "</Purchases>");
        std::unique_ptr<InAppManager> manager = makeManager();
        manager->load();
        std::vector<std::string> read;
        for (const auto& entry : manager->records())
            read.push_back(entry.second.name + ":" + std::to_string(entry.second.status));
        std::sort(read.begin(), read.end());
        EXPECT_EQ(read, c.expected) << c.purchases;
    }
}

TEST_F(InAppRecordsTest, TheFileIsReadWithItsBadDataLeftAlone) {
    writeFileText(
        "<Purchases>\n"
        "\t<Purchase name=\"mana1000\" receipt=\"a\" status=\"7\" />\n"
        "\t<Purchase name=\"mana1000\" receipt=\"b\" status=\"-1\" />\n"
        "\t<Purchase name=\"mana1000\" receipt=\"c\" />\n"
        "\t<Purchase name=\"mana1000\" receipt=\"d\" status=\"2\" />\n"
        "\t<Purchase name=\"mana1000\" receipt=\"e\" status=\"1\" />\n"
        "\t<Purchase name=\"mana1000\" receipt=\"e\" status=\"4\" />\n"
        "</Purchases>\n");
    std::unique_ptr<InAppManager> manager = makeManager();
    manager->load();
    // Six elements give five records. Status 7, status -1 and a missing status are all read as 0,
    // d keeps 2, and e keeps the 1 of its first element rather than the 4 of its second.
    EXPECT_EQ(statuses(*manager), (std::vector<int>{0, 0, 0, 2, 1})) << "the first element of a key wins";
    frames(*manager, 3);
    EXPECT_EQ(grants_, 1) << "the record at 1 is delivered once";
    EXPECT_EQ(store_.consumed, (std::vector<std::string>{"mana1000", "mana1000"})) << "d consumed again, then e";
    // The records at 0 are left where they are. The one at 2 goes to 4 without a grant, since its
    // goods were delivered before, and the one at 1 passes through delivery to 4.
    EXPECT_EQ(statuses(*manager), (std::vector<int>{0, 0, 0, 4, 4}));
    // a restart delivers nothing again
    std::unique_ptr<InAppManager> again = makeManager();
    again->load();
    frames(*again, 3);
    EXPECT_EQ(grants_, 1);
}

TEST_F(InAppRecordsTest, ADeliveryNotedInTheSettingsAdvancesWithoutASecondGrant) {
    // what a kill between the grant and the record's new status leaves behind
    writeFileText("<Purchases><Purchase name=\"mana1000\" receipt=\"k\" status=\"1\" /></Purchases>");
    // The settings hold the delivered receipts as a JSON list. Here k is in it while its record
    // still says 1, so the handler must not run and the record still has to reach consumption.
    app.getConfig()->setString("inapp_delivered", "[\"k\"]");
    std::unique_ptr<InAppManager> manager = makeManager();
    manager->load();
    frames(*manager, 3);
    EXPECT_EQ(grants_, 0);
    EXPECT_EQ(statuses(*manager), std::vector<int>{InAppManager::kConsumed});
    EXPECT_EQ(app.getConfig()->getString("inapp_delivered"), "") << "the note goes once the record says delivered";
}

TEST_F(InAppRecordsTest, AProductWithoutHandlerStaysBought) {
    std::unique_ptr<InAppManager> manager = makeManager();
    manager->buy("mana200");
    frames(*manager, 3);
    EXPECT_EQ(statuses(*manager), std::vector<int>{InAppManager::kBought});
    // The platform transaction is finished only after a delivery. Nothing was delivered here, so
    // the store must not be told that it is done.
    EXPECT_TRUE(store_.finished.empty());
}

// The store fills a restored list of the manager's own: the shop's products (and their order)
// are never taken for the restored ids, whether the store appends to the lists or empties them.
TEST_F(InAppRecordsTest, RestoredPairsAreRecordedAsTheStoreReportsThemAndDeliveredOnce) {
    for (bool empties : {false, true}) {
        SCOPED_TRACE(empties ? "a store that empties the lists" : "a store that appends");
        // Each round starts without the file and the grants of the one before; otherwise the
        // records of the first round would make the second find nothing new.
        std::remove(path().c_str());
        grants_ = 0;
        std::unique_ptr<InAppManager> manager = makeManager();
        // The shop's order is the reverse of a sorted one and holds a product that is not
        // restored, so a list mixed up with the restored ids would show in the check of
        // getProductList.
        manager->addProduct("mana200", "$1");
        manager->addProduct("mana1000", "$5");
        store_.emptiesLists = empties;
        // Four pairs give two records: x comes twice and counts once, the product without receipt
        // is kept, and the receipt without product is dropped.
        store_.restored = {{"mana1000", "x"}, {"mana1000", "x"}, {"mana1000", ""}, {"", "y"}};
        manager->restorePurchases();
        frames(*manager, 3);
        EXPECT_EQ(grants_, 2) << "the receipt x once, and the purchase without receipt";
        std::vector<std::string> records;
        for (const auto& entry : manager->records()) records.push_back(entry.second.name + "/" + entry.second.receipt);
        std::sort(records.begin(), records.end());
        EXPECT_EQ(records, (std::vector<std::string>{"mana1000/", "mana1000/x"}));
        EXPECT_EQ(manager->getProductList(), (std::vector<std::string>{"mana200", "mana1000"}));
        // restoring again finds everything recorded
        manager->restorePurchases();
        frames(*manager, 3);
        EXPECT_EQ(grants_, 2);
        EXPECT_EQ(manager->records().size(), 2u);
    }
}

namespace {

class RecordsErrorLog : public EventListener {
public:
    RecordsErrorLog() { EventDispatcher::instance().addListener("event_inapp_error", this); }
    ~RecordsErrorLog() override { stopListening(); }
    bool onEvent(Event* event) override {
        JsonDocument* data = event->json();
        // An event without data is noted as a question mark, so it fails the comparison instead of
        // being read through a null pointer.
        seen.push_back(data ? data->getMember("id").asString() + "|" + data->getMember("error").asString() : "?");
        return false;
    }
    std::vector<std::string> seen;
};

}  // namespace

TEST_F(InAppRecordsTest, TheErrorEventCarriesTheIdAndTheError) {
    std::unique_ptr<InAppManager> manager = makeManager();
    RecordsErrorLog log;
    store_.success = 0;
    // A failed answer ends the pending state, so the second round may buy the same product with no
    // frame between them.
    for (const char* error : {"store_broke", "inapp_user_cancelled"}) {
        store_.error = error;
        manager->buy("mana1000");
    }
    EXPECT_EQ(log.seen, (std::vector<std::string>{"mana1000|store_broke", "mana1000|inapp_user_cancelled"}));
}

TEST_F(InAppRecordsTest, ARecordWithoutProductIsSkipped) {
    writeFileText("<Purchases><Purchase receipt='a' status='1'/><Purchase name='' receipt='b' status='1'/>"
                  "<Purchase name='mana1000' receipt='c' status='1'/></Purchases>");
    std::unique_ptr<InAppManager> manager = makeManager();
    manager->load();
    ASSERT_EQ(manager->records().size(), 1u);
    EXPECT_EQ(manager->records()[0].second.receipt, "c");
    frames(*manager, 3);
    EXPECT_EQ(statuses(*manager), std::vector<int>{InAppManager::kConsumed});
    // The test writes its input in single quotes and the manager writes double ones, so the search
    // looks at the rewritten file: a skipped element is not carried over into it.
    EXPECT_EQ(fileText().find("receipt=\"a\""), std::string::npos) << fileText();
}

// A record file that does not read (cut short, here still naming an undelivered purchase) is
// kept aside before the next purchase writes a new one; with no copy possible it is never
// written over.
TEST_F(InAppRecordsTest, AnUnreadableRecordFileIsKeptAsideBeforeTheNextPurchaseReplacesIt) {
    // The text breaks off inside the second element, after a complete purchase at status 1. That
    // purchase exists nowhere else, so losing the text would lose it.
    const std::string damaged = "<Purchases><Purchase name=\"mana1000\" receipt=\"k\" status=\"1\" /><Purch";
    writeFileText(damaged);
    std::unique_ptr<InAppManager> manager = makeManager();
    manager->load();
    manager->load();  // read again before anything was written: no second copy
    EXPECT_TRUE(manager->records().empty());
    EXPECT_FALSE(std::ifstream(path() + ".bad.1").good());
    manager->buy("mana1000");
    frames(*manager, 3);
    std::ifstream kept(path() + ".bad");
    std::stringstream keptText;
    keptText << kept.rdbuf();
    EXPECT_EQ(keptText.str(), damaged);
    EXPECT_NE(fileText().find("receipt=\"r1\""), std::string::npos) << "the new purchase is recorded";

    // every copy name taken: the file stays as it is
    for (int i = 1; i < 1000; ++i) std::ofstream(path() + ".bad." + std::to_string(i)) << "older";
    writeFileText(damaged);
    std::unique_ptr<InAppManager> blocked = makeManager();
    blocked->load();
    blocked->buy("mana1000");
    frames(*blocked, 3);
    EXPECT_EQ(fileText(), damaged);
}

// A named pipe in the record file's place is never opened for reading (the game would wait for
// a writer for ever) and a file over the bound is never read nor copied: both are moved aside
// whole, and the next purchase writes a new record file.
TEST_F(InAppRecordsTest, APipeOrAHugeRecordFileIsMovedAsideAndNeverRead) {
    const struct {
        const char* what;
        bool pipe;
    } cases[] = {{"a named pipe", true}, {"a huge sparse file", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first round leaves a new record file and the moved pipe behind, which would be in
        // the way of the second. Removing a path that does not exist only returns false, so the
        // first round passes too.
        std::filesystem::remove(path());
        std::filesystem::remove(path() + ".bad");
        ASSERT_TRUE(c.pipe ? oddfiles::makePipe(path()) : oddfiles::makeSparse(path(), 256ull << 20));
        // A rename within a folder keeps the inode while a copy gets one of its own, so comparing
        // the numbers afterwards tells a move from a copy without reading the content.
        const std::uint64_t inode = oddfiles::inodeOf(path());
        std::unique_ptr<InAppManager> manager = makeManager();
        {
            oddfiles::PipeUnblocker unblock(path());
            manager->load();
        }
        EXPECT_TRUE(manager->records().empty());
        EXPECT_EQ(oddfiles::inodeOf(path() + ".bad"), inode) << "moved, not copied";
        manager->buy("mana1000");
        frames(*manager, 3);
        EXPECT_TRUE(oddfiles::isRegular(path()));
        EXPECT_NE(fileText().find("receipt=\"r1\""), std::string::npos) << "the new purchase is recorded";
    }
}

namespace {

// Buys another product from inside the purchase event of the first one.
class RecordsBuyAgain : public EventListener {
public:
    explicit RecordsBuyAgain(InAppManager& manager) : manager_(manager) {
        EventDispatcher::instance().addListener("event_inapp_bought", this);
    }
    ~RecordsBuyAgain() override { stopListening(); }
    bool onEvent(Event*) override {
        // The second purchase sends the same event and comes back here, so without the count each
        // answer would start another purchase.
        if (++calls_ == 1) manager_.buy("mana200");
        return false;
    }

private:
    InAppManager& manager_;
    int calls_ = 0;
};

}  // namespace

TEST_F(InAppRecordsTest, AListenerMayBuyAgainFromInsideAnAnswer) {
    std::unique_ptr<InAppManager> manager = makeManager();
    RecordsBuyAgain again(*manager);
    // Neither answer brings a receipt, and the second arrives while the first is still being
    // handled. The list of records therefore grows in the middle of an answer, and each purchase
    // needs a key of its own.
    store_.receipt = "";
    EXPECT_TRUE(manager->buy("mana1000"));
    EXPECT_EQ(manager->records().size(), 2u) << "both answers, given at once, are recorded";
}

namespace {

// The message of every plain box the application queued, taken out of its queue.
std::vector<std::string> recordsQueuedMessages(Application& app) {
    std::vector<std::string> out;
    // takeNext hands the entry over, so it is deleted here. Dialogs of other types are dropped
    // unnoted, and a box without a message counts as an empty string.
    while (DialogEntry* entry = app.getDialogManager().takeNext()) {
        if (auto* box = dynamic_cast<JMessageBox*>(entry->dialog.get())) {
            const auto text = box->getTexts().find(JMessageBox::TextMessage);
            out.push_back(text == box->getTexts().end() ? std::string() : text->second);
        }
        delete entry;
    }
    return out;
}

}  // namespace

// A product that is not consumable is bought once: bought or delivered, it (and another such
// product that brings the same goods) never reaches the store again, also after a restart, and
// the player is told that it is owned. A consumable product, or one of other goods, is bought
// again. The products are the game's own (the default settings and the shop's packs), each
// purchase with a receipt of its own, as the stores give them.
TEST_F(InAppRecordsTest, AnOwnedProductNeverReachesTheStoreAgain) {
    app.getConfig()->setDefaults("1", "reagent");
    registry.loadFolder(std::string(QZ_SOURCE_DIR) + "/data/shop");
    // The handlers come from the settings instead of the counting one, so the real products decide
    // what is consumable and which goods they bring. The file is not loaded, which leaves that to
    // the restart below.
    const auto makeOwnManager = [this] {
        std::unique_ptr<InAppManager> manager(new InAppManager());
        manager->setFilePath(path());
        manager->registerHandlers(*app.getConfig());
        return manager;
    };
    struct Case {
        const char* first;
        const char* second;
        bool refused;
    };
    const Case cases[] = {
        {"mana_unlimited", "mana_unlimited", true},
        {"mana_unlimited", "mana_unlimited_sale", true},  // the same goods under another id
        {"mana_unlimited_sale", "mana_unlimited", true},
        {"inapp_pentagram", "inapp_pentagram", true},
        {"inapp_pentagram", "mana_unlimited", false},  // other goods
        {"mana1000", "mana1000", false},               // consumable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        std::remove(path().c_str());
        // The flag is kept in the settings, which all cases share, so an unlimited purchase in one
        // case must not mark the next case's product as owned.
        app.getConfig()->setBool("mana_unlimited_purchased", false);
        store_.asked.clear();
        std::unique_ptr<InAppManager> manager = makeOwnManager();
        store_.receipt = "r1";
        ASSERT_TRUE(manager->buy(c.first));
        frames(*manager, 3);
        // The boxes of the first purchase are thrown away, so the messages read below come from
        // the second one alone.
        recordsQueuedMessages(app);
        // The second purchase has a receipt of its own, so a refusal cannot be mistaken for a
        // repeated answer to the first.
        store_.receipt = "r2";
        EXPECT_EQ(manager->buy(c.second), !c.refused);
        frames(*manager, 3);
        EXPECT_EQ(store_.asked.size(), c.refused ? 1u : 2u);
        EXPECT_EQ(manager->records().size(), c.refused ? 1u : 2u);
        const std::vector<std::string> told = recordsQueuedMessages(app);
        EXPECT_EQ(std::count(told.begin(), told.end(), "SHOP_ALREADY_BOUGHT"), c.refused ? 1 : 0);
        EXPECT_FALSE(manager->isPending(c.second));
        if (!c.refused) continue;
        // started again: the record read back still refuses it
        std::unique_ptr<InAppManager> again = makeOwnManager();
        again->load();
        EXPECT_FALSE(again->buy(c.second));
        EXPECT_EQ(store_.asked.size(), 1u);
        recordsQueuedMessages(app);
    }
}

// What the record file says decides: a purchase bought and not yet delivered (the game stopped
// in between) or delivered owns the product; one consumed, or of no known status, does not.
TEST_F(InAppRecordsTest, APurchaseOwnsItsProductFromItsRecordUntilItIsConsumed) {
    app.getConfig()->setDefaults("1", "reagent");
    registry.loadFolder(std::string(QZ_SOURCE_DIR) + "/data/shop");
    const struct {
        int status;
        bool owned;
    } cases[] = {{0, false}, {1, true}, {2, true}, {4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        writeFileText("<Purchases><Purchase name=\"mana_unlimited\" receipt=\"k\" status=\"" + std::to_string(c.status) +
                      "\" /></Purchases>");
        store_.asked.clear();
        std::unique_ptr<InAppManager> manager(new InAppManager());
        manager->setFilePath(path());
        manager->registerHandlers(*app.getConfig());
        manager->load();
        store_.receipt = "r2";
        // No frame runs between load and buy, so the status is judged just as the file gave it; a
        // frame could already have moved a record at 1 on to delivered.
        EXPECT_EQ(manager->buy("mana_unlimited"), !c.owned);
        EXPECT_EQ(store_.asked.size(), c.owned ? 0u : 1u);
        recordsQueuedMessages(app);
    }
}

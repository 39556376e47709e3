// Delivering a configured product: its "what" pack and, while it lasts, its bonus pack,
// granted as bought goods; the "consumable" member read as a table.
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "shop/InAppHandlerBonusPack.h"
#include "shop/InAppManager.h"

namespace {

// Exercises the handler that turns a bought product into goods, together with the registry, the
// settings and the purchase manager. A test writes a product definition into the settings, lets
// the manager rebuild its products, builds a handler for that settings key and calls handle() with
// the product id. The outcome is read back as a change in the gold amount, a settings flag, an
// event or error output. Bonus end times are measured against a clock that stands at 1700000000.
int64_t g_handlerNow = 1700000000;
// The world takes its clock as a plain function pointer, so the time it returns has to live in a
// global.
int64_t handlerTestClock() { return g_handlerNow; }

class HandlerManaWidgetCounter : public EventListener {
public:
    HandlerManaWidgetCounter() { EventDispatcher::instance().addListener("update_mana_widget", this); }
    // The dispatcher is shared and outlives this object, so the listener has to be taken out
    // before it dies.
    ~HandlerManaWidgetCounter() override { stopListening(); }
    bool onEvent(Event*) override {
        ++count;
        return false;
    }
    int count = 0;
};

class InAppHandlerBonusPackTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        // The global outlives each test, so the start time is set again before the world gets its
        // clock.
        g_handlerNow = 1700000000;
        setUpWorld(&handlerTestClock);
        app.getConfig()->setDefaults("1", "reagent");
        // the products exist only while the device offers purchases
        app.getConfig()->setString("steam_inapp_enable", "1");
        device.setConfig(app.getConfig());
        registry.loadFolder(std::string(QZ_SOURCE_DIR) + "/data/shop");
        // The amounts differ so that a sum shows which packs were granted: 5 is the pack alone,
        // 105 the pack with its bonus.
        registry.addBonusPackJson(R"({"name":"gold_pack","items":[{"name":"gold","amount":5}]})");
        registry.addBonusPackJson(R"({"name":"gold_bonus","items":[{"name":"gold","amount":100}]})");
        registry.addBonusPackJson(R"({"name":"mana_unlimited","items":[{"name":"gold","amount":1}]})");
        // Has to follow the purchase switch above, because loadProducts leaves the list empty
        // while the device offers no purchases.
        manager_.loadProducts(*app.getConfig());
    }
    uint32_t gold() { return registry.get("gold")->getAmount(); }
    // Stores the setting first and reloads after it, so that the manager's products match the
    // settings. Using a key again replaces its definition.
    void define(const std::string& key, const std::string& json) {
        app.getConfig()->setString(key, json);
        manager_.loadProducts(*app.getConfig());
    }
    InAppManager manager_;
};

}  // namespace

TEST_F(InAppHandlerBonusPackTest, TheConsumableMemberReadsAsATable) {
    // A missing member counts as consumable, and so do true, an empty string, an empty object and
    // an empty array. The number 1 gives false just like 0, so this is not a test for truth. Text
    // that does not parse behaves like a missing member.
    const struct {
        const char* value;
        bool consumable;
    } cases[] = {
        {"", true},
        {"not json", true},
        {R"({"id":"a"})", true},
        {R"({"consumable":true})", true},
        {R"({"consumable":false})", false},
        {R"({"consumable":""})", true},
        {R"({"consumable":{}})", true},
        {R"({"consumable":[]})", true},
        {R"({"consumable":0})", false},
        {R"({"consumable":1})", false},
        {R"({"consumable":"yes"})", false},
        {R"({"consumable":null})", false},
    };
    for (const auto& c : cases) EXPECT_EQ(InAppHandlerBonusPack::isConsumableValue(c.value), c.consumable) << c.value;
}

TEST_F(InAppHandlerBonusPackTest, ThePackAndItsBonusAreGrantedWhileTheBonusLastsToItsLastSecond) {
    // An end of 0 sets no limit and grants 5 + 100 = 105. An end equal to the clock still counts,
    // and an end one second earlier leaves only the 5.
    const struct {
        int64_t end;
        uint32_t granted;
    } cases[] = {{0, 105}, {1700000000, 105}, {1699999999, 5}};
    for (const auto& c : cases) {
        define("inapp_test",
               R"({"id":"gold_id","what":"gold_pack","bonus":"gold_bonus","bonusEndTime":)" + std::to_string(c.end) + "}");
        InAppHandlerBonusPack handler(manager_, "inapp_test");
        // Gold carries over from one case to the next, so only the difference is compared.
        const uint32_t before = gold();
        EXPECT_TRUE(handler.handle("gold_id", "r"));
        EXPECT_EQ(gold() - before, c.granted) << c.end;
    }
    // Both packs were registered without a stat. The handler leaves one on the registry's packs,
    // which tells base goods from bonus goods.
    EXPECT_EQ(registry.getBonusPack("gold_pack")->stat, "in_app_handler_bonus_base");
    EXPECT_EQ(registry.getBonusPack("gold_bonus")->stat, "in_app_handler_bonus");
}

TEST_F(InAppHandlerBonusPackTest, UnlimitedManaIsNotedAndTheManaWidgetTold) {
    define("inapp7", R"({"id":"mana_unlimited","what":"mana_unlimited","consumable":false})");
    // Has to listen before handle() runs, or the event would be missed.
    HandlerManaWidgetCounter widget;
    InAppHandlerBonusPack handler(manager_, "inapp7");
    EXPECT_TRUE(handler.handle("mana_unlimited", ""));
    EXPECT_TRUE(app.getConfig()->getBool("mana_unlimited_purchased"));
    EXPECT_EQ(widget.count, 1);
    EXPECT_FALSE(handler.isConsumable());
}

TEST_F(InAppHandlerBonusPackTest, AProductWithoutValueOrPackIsNotDelivered) {
    define("inapp_nopack", R"({"id":"nopack","what":"no_such_pack"})");
    // The first key has no setting at all, the second is a readable product whose pack is not
    // registered. Both must fail without touching the gold.
    for (const char* key : {"inapp_missing", "inapp_nopack"}) {
        InAppHandlerBonusPack handler(manager_, key);
        const uint32_t before = gold();
        EXPECT_FALSE(handler.handle("nopack", "r")) << key;
        EXPECT_EQ(gold(), before) << key;
    }
}

// Handlers are found by product id, so two keys with one id compete and inapp_b replaces inapp_a.
// The manager's getProductById goes the other way and returns the first definition.
TEST_F(InAppHandlerBonusPackTest, EveryConfiguredIdGetsAHandlerAndTheLaterKeyWins) {
    define("inapp_a", R"({"id":"same","what":"gold_pack"})");
    define("inapp_b", R"({"id":"same","what":"gold_bonus"})");
    manager_.registerHandlers(*app.getConfig());
    auto* handler = dynamic_cast<InAppHandlerBonusPack*>(manager_.getHandler("same"));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->key(), "inapp_b");
    EXPECT_NE(manager_.getHandler("mana200"), nullptr) << "the built-in products too";
    EXPECT_EQ(manager_.getHandler(""), nullptr);
}

// A delivery is no fault, so it writes no error line (error lines reach standard error and the
// log file whatever the log level); a product that cannot be delivered does write one.
TEST_F(InAppHandlerBonusPackTest, OnlyADeliveryThatFailsLogsAnError) {
    define("inapp_test", R"({"id":"gold_id","what":"gold_pack","bonus":"gold_bonus","bonusEndTime":0})");
    define("inapp_nopack", R"({"id":"nopack","what":"no_such_pack"})");
    const struct {
        const char* key;
        const char* id;
        bool delivered;
    } cases[] = {{"inapp_test", "gold_id", true}, {"inapp1", "mana200", true}, {"inapp_nopack", "nopack", false}};
    for (const auto& c : cases) {
        InAppHandlerBonusPack handler(manager_, c.key);
        // The capture starts after the handler is built and ends right after handle(), so only the
        // output of the delivery itself is judged.
        testing::internal::CaptureStderr();
        const bool handled = handler.handle(c.id, "r");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(handled, c.delivered) << c.key;
        EXPECT_EQ(said.find("OF_ERROR") != std::string::npos, !c.delivered) << c.key << ": " << said;
    }
}

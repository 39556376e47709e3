// The mini shop with its buy and no-mana boxes, the reward counter across restarts, the score
// widget and the product identity, on the demo commodities and a small page set of their own.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <memory>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "ScreensTestSupport.h"
#include "app/ConfigDefaults.h"
#include "app/Localization.h"
#include "game/RewardBox.h"
#include "gui/DialogManager.h"
#include "core/JEvent.h"
#include "gui/JMessageBox.h"
#include "gui/Label.h"
#include "gui/XmlDocumentCache.h"
#include "ofLogFile.h"
#include "shop/ShopItem.h"
#include "title/TitleRegistry.h"
#include "screens/MiniShopWidgets.h"
#include "utils/Utf8.h"
#include "utils/json/JsonDocument.h"

namespace {

// A constant clock, handed to setUpWorld, keeps the world's time the same on every run.
int64_t miniShopTestClock() { return 1700000000; }

// A device that sells mana and names itself.
class MiniShopTestDevice : public SteamDevice {
public:
    // With this true, a player short of mana is asked ENOUGH_MANA instead of SHOP_NO_MANA.
    bool canBuyCurrency() override { return true; }
    std::string getVersion() override { return "1.2.3"; }
    std::string getTitleCode() override { return "qj"; }
    // Joined straight onto the title code, so "qj" and "_hd" come out as "qj_hd" in the product
    // identity.
    std::string getPictureFolderSuffix() override { return "_hd"; }
    std::string getPlatform() override { return "linux"; }
    std::string getStore() override { return "direct"; }
    std::string getDeviceIdDigest() override { return "d41d8c"; }
};

// Records the named events with the texts of their lists and their JSON.
class MiniShopBusLog : public EventListener {
public:
    explicit MiniShopBusLog(const std::vector<std::string>& names) {
        // The dispatcher is given a plain pointer to this object, so the log must stay alive and
        // in place while it is subscribed.
        for (const std::string& name : names) EventDispatcher::instance().addListener(name, this);
    }
    // Logs are created inside loops and die at the end of each pass; unsubscribing here keeps the
    // dispatcher from calling a destroyed object.
    ~MiniShopBusLog() override { stopListening(); }
    bool onEvent(Event* event) override {
        // One entry is the event's name, then each list text after a space, then the JSON. A
        // "score_play" event with the list {"play"} and no JSON becomes "score_play play".
        std::string entry = event->name();
        if (const std::vector<std::string>* list = event->stringList())
            for (const std::string& text : *list) entry += " " + text;
        if (JsonDocument* json = event->json()) entry += " " + json->toJson();
        entries.push_back(entry);
        // Returning false leaves the event unconsumed, so listening in does not change what the
        // tested widgets receive.
        return false;
    }
    std::vector<std::string> entries;
};

// The reward boxes asked for: message, each item's commodity and amount, whether the box would
// grant them.
std::vector<std::string> g_miniShopRewards;
// Has the signature RewardBox::install expects and takes the place of the real box, so nothing is
// shown or granted here. Three bought hints are recorded as "SHOP_INAPP_SUCCESS_MESSAGE hint1 3
// given".
void miniShopRecordReward(const BonusPack* bought, const BonusPack* bonus, const std::string& message,
                          DialogDelegate*) {
    for (const BonusPack* pack : {bought, bonus}) {
        // Either pack may be null, and a null one adds no entry.
        if (!pack) continue;
        std::string entry = message;
        for (const BonusPackItem& item : pack->items)
            entry += " " + (item.commodity ? item.commodity->getDefinition().name : "?") + " " +
                     std::to_string(item.amount);
        // needApply tells whether the box itself would still have to hand out the goods. A
        // finished purchase must arrive with it false, otherwise the player would get the goods
        // twice.
        g_miniShopRewards.push_back(entry + (pack->needApply ? " granted by the box" : " given"));
    }
}

// The box layout behind every question in these tests. The left button means yes and the right one
// no, which answer() relies on, and the price has its own tag beside the message.
const char* const kMiniShopBox =
    "<Dialog x='383' y='234' width='600' height='300'>"
    "  <Widget name='message_field' x='20' y='20' width='560' height='150'><Text name='message' width='560'/>"
    "    <PriceTag name='price' width='100' height='30'/></Widget>"
    "  <Button name='left' x='50' y='200' width='150' height='50'/>"
    "  <Button name='right' x='400' y='200' width='150' height='50'/>"
    "</Dialog>";

// Pages and box layouts are written to a temporary folder, while commodities come from the source
// tree's data/shop, so the expected pack sizes follow the shipped data and the prices follow the
// config values set here.
class MiniShopWidgetsTest : public gametest::GameWorldTest, public XmlWidgetTree {
protected:
    void SetUp() override {
        registerAllClasses();
        // Emptied here and again in TearDown, so that a document parsed for one test is not served
        // to another that uses the same path.
        clearXmlDocumentCache();
        setUpWorld(&miniShopTestClock);
        // Both layouts share one empty page because only their names matter: the luck test
        // switches between them to see what depends on the name "SlotMachine".
        dir.write("aspect/test/layouts.xml",
                    "<Layouts><Layout name='Other' xml='plain.xml'/><Layout name='SlotMachine' xml='plain.xml'/></Layouts>");
        dir.write("aspect/test/plain.xml", "<Layout/>");
        dir.write("aspect/test/message_box/message_box.xml", kMiniShopBox);
        dir.write("aspect/test/interface/button_down_effect.xml", "<AnimController/>");
        dir.write("aspect/test/interface/button_up_effect.xml", "<AnimController/>");
        app.setResourceRoot(dir.path());
        app.setAspectFolder("test");
        Config& config = *app.getConfig();
        // These are prices for a whole pack. With packs of three, 90 for hint1 makes 30 mana a
        // piece and 60 for hint2 makes 20, the numbers the tests below count with.
        config.setString("price_shop_hint1", "90");
        config.setString("price_shop_hint2", "60");
        config.setString("price_shop_luck", "50");
        registry.loadFolder(std::string(QZ_SOURCE_DIR) + "/data/shop");
        app.loadLayouts("layouts.xml");
        app.setLoaded(true);
        // The check agrees at once, so a queued box is not held back and appears within the few
        // frames the helpers run.
        app.getDialogManager().setReadyCheck([] { return true; });
        // Comes after the registry is loaded because setMana looks the commodity up there.
        setMana(100);
    }
    void TearDown() override {
        close();
        // Answers no to whatever is still on screen or queued. The limit of ten keeps a question
        // that returns after each answer from hanging the run.
        for (int i = 0; i < 10 && shownBox(); ++i) answer(false);
        clearXmlDocumentCache();
        // The base class goes last, since the steps above still use the app and its dialog
        // manager.
        gametest::GameWorldTest::TearDown();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            // The step is a fresh variable on each pass, so every update starts from 16 whatever
            // the previous call did to it.
            double e = 16;
            app.update(e);
        }
    }
    // Dispatches at once and then runs six frames, so that the box an offer asks for is on screen
    // when the test looks. To have two offers waiting together, dispatch them directly instead.
    void post(const std::string& name, const std::string& json) {
        JEvent event(name, nullptr, json);
        EventDispatcher::instance().dispatch(&event);
        frames(6);
    }
    // Null both when no dialog is open and when the current one is not a message box.
    JMessageBox* shownBox() { return dynamic_cast<JMessageBox*>(app.getDialogManager().getCurrentDialog()); }
    std::string shownMessage() {
        JMessageBox* box = shownBox();
        // Keeps "no box" apart from a box without a message, which gives an empty string.
        if (!box) return "(none)";
        const std::map<int, std::string>& texts = box->getTexts();
        std::map<int, std::string>::const_iterator it = texts.find(JMessageBox::TextMessage);
        return it != texts.end() ? it->second : std::string();
    }
    void answer(bool yes) {
        JMessageBox* box = shownBox();
        // A fatal assertion leaves only this helper, so the calling test carries on after the
        // failure is recorded.
        ASSERT_NE(box, nullptr);
        box->onButtonClick(yes ? box->getLeftButton() : box->getRightButton());
        // Ten frames let the answered box close and a following one come up, so a check right
        // after answer() sees the new state.
        frames(10);
    }
    // Mana is held as two values selected by the flag. One gets the amount and the other is
    // zeroed, so the total is exactly the amount asked for. The registry must already hold mana as
    // a CommodityInConfig.
    void setMana(uint32_t amount) {
        auto* mana = dynamic_cast<CommodityInConfig*>(registry.get("mana"));
        mana->setValue(amount, false);
        mana->setValue(0, true);
    }
    uint32_t amount(const char* name) { return registry.get(name)->getAmount(); }
    template <class T>
    T* find(const std::string& name) {
        // Gives null when no page is open, when the name is not found, or when the widget found is
        // of another type.
        return root ? dynamic_cast<T*>(root->findChild(name, true)) : nullptr;
    }

};

// The event attribute is the name the tests post offers under; the two must match or no box opens.
const char* const kShopXml = "<Widget><MiniShop name='shop' event='offer_hints'/></Widget>";

TEST_F(MiniShopWidgetsTest, TheBuyBoxShowsThePriceAndSellsOnlyOnBuyAndTheRewardBoxShowsTheGoods) {
    struct Case {
        const char* offer;
        bool buy;
        const char* price;
        uint32_t mana, hints;
    };
    // With the recorder installed no reward dialog follows a purchase, which is why shownBox() can
    // be expected to be null after the answer.
    RewardBox::install(&miniShopRecordReward);
    // Starting from 100 mana, an offer without qty sells the whole pack: 3 hints for 90, leaving
    // 10. With qty 2 the unit price is 90 / 3 = 30, so 60 is paid and 40 left. The refused offer
    // changes nothing.
    for (const Case& c : {Case{R"({"commodity":"hint1","msg":"OFFER"})", true, "90", 10, 3},
                          Case{R"({"commodity":"hint1","qty":2,"msg":"OFFER"})", true, "60", 40, 2},
                          Case{R"({"commodity":"hint1","msg":"OFFER"})", false, "90", 100, 0}}) {
        SCOPED_TRACE(c.offer);
        setMana(100);
        g_miniShopRewards.clear();
        // Mana is reset on each pass but hints pile up from case to case, so purchases are
        // measured as a difference.
        const uint32_t before = amount("hint1");
        open(kShopXml);
        post("offer_hints", c.offer);
        ASSERT_NE(shownBox(), nullptr);
        EXPECT_EQ(shownMessage(), "OFFER");
        EXPECT_EQ(shownBox()->getPriceText(), c.price);
        answer(c.buy);
        EXPECT_EQ(amount("mana"), c.mana);
        EXPECT_EQ(amount("hint1") - before, c.hints);
        EXPECT_EQ(shownBox(), nullptr);
        // the reward box shows what was bought, already given (no second grant)
        const std::vector<std::string> rewards =
            c.buy ? std::vector<std::string>{"SHOP_INAPP_SUCCESS_MESSAGE hint1 " + std::to_string(c.hints) + " given"}
                  : std::vector<std::string>{};
        EXPECT_EQ(g_miniShopRewards, rewards);
    }
    // The hook outlives the test, so it is cleared for those that follow.
    RewardBox::install(nullptr);
}

// The play page's question names the goods as the shop names them, with the price it takes in
// the price's form (the Russian "за 21 ману", "за 90 маны"), the price joined to the words on
// both sides by no-break spaces.
TEST_F(MiniShopWidgetsTest, TheDemoQuestionNamesTheGoodsAsTheShopDoesAndThePrice) {
    struct Case {
        const char* language;
        const char* offer;
        const char* question;
    };
    // The literals are split before the digits because a hex escape takes every hex digit after
    // it: "\xA090" would be read as one oversized escape instead of the byte A0 followed by "90".
    // Without qty the question names the pack's count, 3 for hint1; with qty 1 it asks for 90 / 3
    // = 30.
    const Case cases[] = {
        {"EN", R"({"commodity":"hint1","msg":"MINI_SHOP_HINTS_OFFER"})", "Buy 3 element hints for\xC2\xA0" "90\xC2\xA0mana?"},
        {"EN", R"({"commodity":"hint1","qty":1,"msg":"MINI_SHOP_HINTS_OFFER"})", "Buy 1 element hint for\xC2\xA0" "30\xC2\xA0mana?"},
        {"EN", R"({"commodity":"hint3","msg":"MINI_SHOP_HINTS_OFFER"})", "Buy 1 reaction hint for\xC2\xA0" "21\xC2\xA0mana?"},
        {"RU", R"({"commodity":"hint1","msg":"MINI_SHOP_HINTS_OFFER"})",
         "Купить 3 подсказки «элемент» за\xC2\xA0" "90\xC2\xA0маны?"},
        {"RU", R"({"commodity":"hint2","qty":2,"msg":"MINI_SHOP_HINTS_OFFER"})",
         "Купить 2 подсказки «группы» за\xC2\xA0" "40\xC2\xA0маны?"},
        {"RU", R"({"commodity":"hint3","msg":"MINI_SHOP_HINTS_OFFER"})",
         "Купить 1 подсказку «реакция» за\xC2\xA0" "21\xC2\xA0ману?"},
        {"RU", R"({"commodity":"hint2","qty":1,"msg":"MINI_SHOP_HINTS_OFFER"})",
         "Купить 1 подсказку «группы» за\xC2\xA0" "20\xC2\xA0маны?"},
    };
    // 21 is chosen because it ends in one and so calls for "ману", while 90, 40 and 20 take
    // "маны".
    app.getConfig()->setString("price_shop_hint3", "21");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offer);
        Localization strings(std::string(QZ_SOURCE_DIR) + "/data/localization", c.language);
        utf8::CharacterSet characters;
        strings.setLanguage(c.language, characters);
        Localization::setInstance(&strings);
        // The dearest question costs 90, so 100 mana keeps every case on the buying question and
        // away from the one about too little mana.
        setMana(100);
        open(kShopXml);
        post("offer_hints", c.offer);
        ASSERT_NE(shownBox(), nullptr);
        EXPECT_EQ(shownMessage(), c.question);
        answer(false);
        // The strings object dies at the end of this pass, so the global pointer to it is dropped
        // first.
        Localization::setInstance(nullptr);
    }
}

// What the play page, the bank's actions and the pentagram box sell for mana is priced by the
// commodity's price key; every commodity the shop sells names the key of its shop row and the
// row's pack, in every window shape, so the same goods cost the same everywhere.
TEST_F(MiniShopWidgetsTest, TheGoodsSoldOutsideTheShopCostWhatTheShopAsksForThem) {
    // The exact set expected in each window shape. A commodity added to or removed from the shop
    // pages has to be changed here too.
    const std::set<std::string> sold = {"hint1", "hint2",  "hint3", "light1", "light2",
                                        "light3", "dotted", "gray",  "disable_repetitions", "bonuspack"};
    // Hides the fixture's widget root that find() uses, which does no harm as this test opens no
    // page.
    const std::string root = std::string(QZ_SOURCE_DIR) + "/data/aspect/";
    for (const char* shape : {"1366x768", "1024x768", "768x1366"}) {
        SCOPED_TRACE(shape);
        TiXmlDocument shop;
        ASSERT_TRUE(shop.LoadFile((root + shape + "/shop.xml").c_str()));
        std::set<std::string> rows;
        // A stack of elements still to visit, in place of recursion. The order does not matter
        // because the names end up in a set. The name hides the fixture's open() within this loop.
        std::vector<const TiXmlElement*> open{shop.RootElement()};
        while (!open.empty()) {
            const TiXmlElement* element = open.back();
            open.pop_back();
            for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
                open.push_back(child);
            const char* name = element->Attribute("commodity");
            const char* price = element->Attribute("price");
            if (!name || !price) continue;  // not a row that sells
            SCOPED_TRACE(name);
            rows.insert(name);
            Commodity* goods = registry.get(name);
            ASSERT_NE(goods, nullptr);
            EXPECT_EQ(goods->getDefinition().priceKey, price);
            // The row's qty is optional; where it is given it must equal the pack size, or the
            // shop would show a different count from the one sold elsewhere.
            if (const char* qty = element->Attribute("qty")) EXPECT_EQ(std::to_string(goods->getDefinition().amount), qty);
        }
        // Comparing whole sets catches a missing row as well as an unexpected one.
        EXPECT_EQ(rows, sold);
    }
}

// No page gives goods away: every commodity with a price names a key with a built-in price.
TEST_F(MiniShopWidgetsTest, EveryPricedCommodityHasABuiltInPrice) {
    std::map<std::string, std::string> builtIn;
    for (std::size_t i = 0; i < configDefaultRowCount(); ++i)
        builtIn[configDefaultRows()[i].key] = configDefaultRows()[i].value;
    TiXmlDocument commodities;
    ASSERT_TRUE(commodities.LoadFile((std::string(QZ_SOURCE_DIR) + "/data/shop/commodities.xml").c_str()));
    int priced = 0;
    for (const TiXmlElement* e = commodities.RootElement()->FirstChildElement("Commodity"); e;
         e = e->NextSiblingElement("Commodity")) {
        const char* price = e->Attribute("price");
        if (!price) continue;
        SCOPED_TRACE(e->Attribute("name"));
        ++priced;
        // Must be fatal and come first: operator[] on an unknown key would insert an empty string,
        // and std::stoul throws on that.
        ASSERT_TRUE(builtIn.count(price)) << price;
        EXPECT_GT(std::stoul(builtIn[price]), 0u) << price;
    }
    // Guards against the loop passing because it found nothing to check.
    EXPECT_GE(priced, 10) << "the priced commodities were read";
}

// A price that is not a whole number above 0 never gives goods away, whichever source wrote
// it: the game server's answer is left out (the price set before stays), and a value from the
// player's settings file or data/config.txt reads as the built-in price (150 for hint1). The
// play page's hint offer, the shop's row and the log all see it.
TEST_F(MiniShopWidgetsTest, APriceThatIsNoWholeNumberAboveZeroKeepsAPriceFromEverySource) {
    enum Source { kAnswer, kPlayerFile, kDataFile };
    // Several of these slip through a careless parser: "1e3" and "1.5" start with a valid 1,
    // std::stoul accepts "-5" and wraps it, and 4294967296 is 2^32, one more than 32 bits can
    // hold.
    const char* const values[] = {"0", "abc", "1e3", "-5", "4294967296", "", "1.5"};
    const std::string logFile = dir.file("errors.log");
    const std::string previousLog = ofGetLogFile();
    Config& config = *app.getConfig();
    for (Source source : {kAnswer, kPlayerFile, kDataFile}) {
        for (const char* value : values) {
            SCOPED_TRACE(std::string(source == kAnswer ? "answer" : source == kPlayerFile ? "player's file" : "data file") +
                         " \"" + value + "\"");
            // Gives the answer case an earlier valid price to fall back on, and 90 differs from
            // the built-in 150, so the result shows which of the two was kept.
            config.setString("price_shop_hint1", "90");
            // A line left by the previous pass would satisfy the log check below, so each pass
            // starts without the file.
            std::remove(logFile.c_str());
            ofSetLogFile(logFile);
            if (source == kAnswer) {
                app.applyRemoteConfig(std::string("price_shop_hint1 ") + value + "\n", true);
            } else if (source == kPlayerFile) {
                // written as the game writes the player's file (a store holding only the value)
                const std::string path = dir.file("player_config.txt");
                Config writer;
                writer.setDefaultString("price_shop_hint1", "90");
                writer.setWritablePath(path);
                writer.setString("price_shop_hint1", value);
                ASSERT_TRUE(writer.save());
                config.setWritablePath(path);
                config.load();
            } else {
                dir.write("data/config.txt", std::string("price_shop_hint1 ") + value + "\n");
                config.setResourcePath(dir.file("data/config.txt"));
                config.load();
            }
            // A refused answer leaves the 90 set above, while a refused value in a file falls back
            // to the built-in 150.
            const std::string price = source == kAnswer ? "90" : "150";
            // Enough for either price, so the buying question is the one expected.
            setMana(1000);
            open(kShopXml);
            post("offer_hints", R"({"commodity":"hint1","msg":"OFFER"})");
            EXPECT_EQ(shownMessage(), "OFFER");
            if (shownBox()) {
                EXPECT_EQ(shownBox()->getPriceText(), price);
                answer(shownMessage() == "OFFER");  // (a price past the mana asks for more)
            }
            // Leaves 910 after a price of 90 and 850 after 150; a free sale would leave the full
            // 1000.
            EXPECT_EQ(amount("mana"), 1000u - std::stoul(price));
            open("<Widget><ShopItem name='row' commodity='hint1'/></Widget>");
            ShopItem* row = find<ShopItem>("row");
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(std::to_string(row->getPrice()), price);
            close();
            ofSetLogFile(previousLog);
            std::ifstream in(logFile);
            const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_NE(log.find("price_shop_hint1"), std::string::npos) << "a log line names the refused price";
            // Both paths are cleared so that load() in a later pass does not also read this pass's
            // file.
            config.setWritablePath(std::string());
            config.setResourcePath(std::string());
        }
    }
}

// Goods sold one by one cost the pack's price divided by its count, rounded down, and never
// nothing: a pack cheaper than its count (4 mana for 5 undo steps) sells each for 1.
TEST_F(MiniShopWidgetsTest, AUnitPriceIsRoundedDownButNeverToZero) {
    struct Case {
        const char* packPrice;
        int qty;
        const char* price;
    };
    // With a pack of 5, 4 / 5 rounds down to 0 and is raised to 1, so 3 pieces cost 3. 12 / 5
    // gives 2, so 5 pieces cost 10, less than the pack's 12, because the count is multiplied by
    // the rounded unit price. A qty of 0 means the whole pack at its own price, 4.
    const Case cases[] = {{"4", 1, "1"}, {"4", 3, "3"}, {"1", 2, "2"}, {"12", 1, "2"}, {"12", 5, "10"}, {"4", 0, "4"}};
    // All the cases are worked out for a pack of five, so a change in the shop data stops the test
    // here instead of failing on prices.
    ASSERT_EQ(registry.get("undo1")->getDefinition().amount, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.packPrice) + " for 5, " + std::to_string(c.qty));
        app.getConfig()->setString("price_shop_undo", c.packPrice);
        setMana(100);
        const uint32_t before = amount("undo1");
        open(kShopXml);
        post("offer_hints", R"({"commodity":"undo1","qty":)" + std::to_string(c.qty) + R"(,"msg":"OFFER"})");
        ASSERT_NE(shownBox(), nullptr);
        EXPECT_EQ(shownBox()->getPriceText(), c.price);
        answer(true);
        EXPECT_EQ(amount("mana"), 100u - std::stoul(c.price));
        // A qty of 0 delivers the full pack of 5, matching the pack price charged for it.
        EXPECT_EQ(amount("undo1") - before, c.qty == 0 ? 5u : static_cast<uint32_t>(c.qty));
    }
}

TEST_F(MiniShopWidgetsTest, OffersWithoutAPriceOrCommodityShowNothing) {
    open(kShopXml);
    // Luck without qty does sell for its price of 50, but with a qty of 2 no box opens. The others
    // are an unknown commodity, an offer naming none, and a negative count.
    for (const char* offer : {R"({"commodity":"luck","qty":2})", R"({"commodity":"nothing"})", "{}",
                              R"({"commodity":"hint1","qty":-3})"}) {
        SCOPED_TRACE(offer);
        post("offer_hints", offer);
        EXPECT_EQ(shownBox(), nullptr);
    }
    EXPECT_EQ(amount("mana"), 100u);
}

TEST_F(MiniShopWidgetsTest, TwoQueuedOffersEachSellTheirOwnGoods) {
    open(kShopXml);
    const uint32_t hint1 = amount("hint1"), hint2 = amount("hint2");
    JEvent first("offer_hints", nullptr, R"({"commodity":"hint1","qty":1,"msg":"FIRST"})");
    JEvent second("offer_hints", nullptr, R"({"commodity":"hint2","qty":3,"msg":"SECOND"})");
    // Dispatched directly, without post(), so that no frame runs in between and both offers are
    // waiting before the first box appears.
    EventDispatcher::instance().dispatch(&first);
    EventDispatcher::instance().dispatch(&second);
    frames(6);
    EXPECT_EQ(shownMessage(), "FIRST");
    answer(true);
    EXPECT_EQ(amount("hint1") - hint1, 1u);
    // Shows that the first yes sold the offer on screen and not the one that arrived last.
    EXPECT_EQ(amount("hint2") - hint2, 0u);
    // One hint1 costs 90 / 3 = 30, leaving 70. Three hint2 then cost 60, leaving 10.
    EXPECT_EQ(amount("mana"), 70u);
    frames(6);
    EXPECT_EQ(shownMessage(), "SECOND");
    answer(true);
    EXPECT_EQ(amount("hint2") - hint2, 3u);
    EXPECT_EQ(amount("mana"), 10u);
}

TEST_F(MiniShopWidgetsTest, AYesAfterTheManaFellAsksTheNoManaQuestion) {
    MiniShopTestDevice seller;
    for (bool sellsMana : {false, true}) {
        SCOPED_TRACE(sellsMana);
        Device::setInstance(sellsMana ? static_cast<Device*>(&seller) : &device);
        setMana(100);
        const uint32_t before = amount("hint1");
        open(kShopXml);
        post("offer_hints", R"({"commodity":"hint1","msg":"OFFER"})");
        // The offer opened with 100 mana for a price of 90. Lowering it to 50 while the box is up
        // shows that the balance is checked again on yes, not only when the question is asked.
        setMana(50);
        answer(true);
        EXPECT_EQ(amount("hint1"), before);
        EXPECT_EQ(amount("mana"), 50u);
        frames(6);
        EXPECT_EQ(shownMessage(), sellsMana ? "ENOUGH_MANA" : "SHOP_NO_MANA");
        // the offer made with too little mana asks the same question at once
        answer(false);
        post("offer_hints", R"({"commodity":"hint1","msg":"OFFER"})");
        EXPECT_EQ(shownMessage(), sellsMana ? "ENOUGH_MANA" : "SHOP_NO_MANA");
        answer(false);
    }
    // The seller is a local object, so the fixture's device goes back in before it is destroyed.
    Device::setInstance(&device);
}

TEST_F(MiniShopWidgetsTest, LuckBoughtOnTheSlotMachinePageReportsTheFullPrice) {
    for (const char* page : {"SlotMachine", "Other"}) {
        SCOPED_TRACE(page);
        app.changeLayout(page, "");
        frames(6);
        // Fatal because the rest of the pass is about the page's name; a layout that had not
        // changed would make the wrong branch look right.
        ASSERT_EQ(app.getCurrentLayoutName(), page);
        setMana(100);
        // Created after the layout change, so it holds only what the purchase on this page sends.
        MiniShopBusLog bus({"e_sm_changed_money"});
        open(kShopXml);
        post("offer_hints", R"({"commodity":"luck","msg":"OFFER"})");
        answer(true);
        EXPECT_EQ(amount("mana"), 50u);
        if (std::string(page) == "SlotMachine")
            EXPECT_EQ(bus.entries, std::vector<std::string>{R"(e_sm_changed_money { "money" : 50, "operation" : "-" })"});
        else
            EXPECT_TRUE(bus.entries.empty());
    }
}

TEST_F(MiniShopWidgetsTest, TheRewardCounterGrantsEveryNumEventsAcrossRestarts) {
    const char* xml = "<Widget><RewardCommodity name='reward' commodity='hint1' event='reaction_done' qty='2' num='3'/></Widget>";
    const uint32_t before = amount("hint1");
    open(xml);
    std::vector<uint32_t> gained;
    // With num 3 and qty 2, the third and sixth events pay 2 each and the seventh leaves a count
    // of 1, which gives the gains 0, 0, 2, 2, 2, 4, 4.
    for (int i = 1; i <= 7; ++i) {
        EventDispatcher::instance().post("reaction_done", nullptr);
        gained.push_back(amount("hint1") - before);
    }
    EXPECT_EQ(gained, (std::vector<uint32_t>{0, 0, 2, 2, 2, 4, 4}));
    // The key is built from the commodity and event names, so two counters with the same pair
    // would share one count.
    EXPECT_EQ(app.getConfig()->getUInt("reward_hint1_reaction_done_count"), 1u);
    // a restart continues from the stored count
    open(xml);
    EXPECT_EQ(find<RewardCommodity>("reward")->getCount(), 1u);
    // The stored 1 becomes 2 and pays nothing; the next event makes it 3, pays 2 and sets the
    // count back to 0.
    EventDispatcher::instance().post("reaction_done", nullptr);
    EXPECT_EQ(amount("hint1") - before, 4u);
    EventDispatcher::instance().post("reaction_done", nullptr);
    EXPECT_EQ(amount("hint1") - before, 6u);
    EXPECT_EQ(find<RewardCommodity>("reward")->getCount(), 0u);

    // With num 0 nothing is paid, yet events are still counted: from the stored 0, five events
    // give 5.
    open("<Widget><RewardCommodity name='reward' commodity='hint1' event='reaction_done' qty='2' num='0'/></Widget>");
    for (int i = 0; i < 5; ++i) EventDispatcher::instance().post("reaction_done", nullptr);
    EXPECT_EQ(amount("hint1") - before, 6u);
    EXPECT_EQ(find<RewardCommodity>("reward")->getCount(), 5u);
}

// The demo's play pages give a hint every five result pages: each shape's reward tells it as the
// presents do, a notification (pop-up and log line) in the player's language.
TEST_F(MiniShopWidgetsTest, TheDemoResultPageRewardTellsThePlayerInEachShapeAndLanguage) {
    for (const char* file : {"1366x768/groups_landscape.xml", "1024x768/groups_landscape.xml",
                             "768x1366/groups_portrait.xml"}) {
        SCOPED_TRACE(file);
        TiXmlDocument layout;
        ASSERT_TRUE(layout.LoadFile(std::string(QZ_SOURCE_DIR) + "/data/aspect/" + file));
        const TiXmlElement* reward = nullptr;
        // Looks only at direct children of the layout's root, so the reward must stand at the top
        // level of each page to be found.
        for (const TiXmlElement* e = layout.RootElement()->FirstChildElement("RewardCommodity"); e && !reward;
             e = e->NextSiblingElement("RewardCommodity"))
            if (e->Attribute("name") && std::string(e->Attribute("name")) == "reaction_reward") reward = e;
        ASSERT_NE(reward, nullptr);
        // Turns the element back into text so that the shipped reward can be opened alone, with
        // its real attributes but without the rest of the play page.
        TiXmlPrinter printer;
        reward->Accept(&printer);
        // The count is kept in the config between passes; starting it at 0 makes the fifth event
        // the one that pays.
        app.getConfig()->setString("reward_hint1_event_in_reaction_result_count", "0");
        open(std::string("<Widget>") + printer.CStr() + "</Widget>");
        const std::size_t before = notifications.getNotifications().size();
        const uint32_t hints = amount("hint1");
        for (int page = 1; page <= 5; ++page) {
            EventDispatcher::instance().post("event_in_reaction_result", nullptr);
            EXPECT_EQ(notifications.getNotifications().size(), before + (page == 5 ? 1 : 0)) << page;
        }
        EXPECT_EQ(amount("hint1"), hints + 1);
        ASSERT_EQ(notifications.getNotifications().size(), before + 1);
        const NotificationInfo& notice = *notifications.getNotifications().back();
        EXPECT_FALSE(notice.shown) << "it pops up";
        EXPECT_FALSE(notice.icon.empty());
        // The notice already exists when the language is switched, so matching both texts shows
        // that it is worded when read and not when created.
        for (const auto& language : {std::make_pair("EN", "A present: a hint for five result pages"),
                                     std::make_pair("RU", "Подарок: подсказка за пять страниц результата")}) {
            Localization texts(std::string(QZ_SOURCE_DIR) + "/data/localization", "EN");
            utf8::CharacterSet characters;
            texts.setLanguage(language.first, characters);
            Localization::setInstance(&texts);
            EXPECT_EQ(notice.toString(), language.second);
            Localization::setInstance(nullptr);
        }
    }
}

TEST_F(MiniShopWidgetsTest, TheScoreShowsItsNumbersThroughTheSafeFormat) {
    struct Case {
        const char* attributes;
        const char* event;  // null: only the initial text
        const char* shown;
        std::vector<std::string> posted;
    };
    const std::vector<std::string> none;
    const std::vector<std::string> played{"score_play play"};
    // In '%n%s%d' the %n stays as plain text and takes no number, so 4 goes to %s and 5 to %d,
    // giving "%n45". A "value" that is not a list leaves the 0 but still sends the play event. An
    // event without "value", or with playAni false, sends none.
    for (const Case& c : {Case{"two='1'", nullptr, "0/0", none}, Case{"", nullptr, "0", none},
                          Case{"alias='%d'", R"({"value":[7]})", "7", played},
                          Case{"alias='%d of %d'", R"({"value":[3,9],"playAni":false})", "3 of 9", none},
                          Case{"alias='%n%s%d'", R"({"value":[4,5]})", "%n45", played},
                          Case{"", R"({"value":"x"})", "0", played}, Case{"", "{}", "0", none}}) {
        SCOPED_TRACE(std::string(c.attributes) + " " + (c.event ? c.event : ""));
        MiniShopBusLog bus({"score_play"});
        open(std::string("<Widget><ScoreWidget name='score' catch='score_new' send='score_play' ") + c.attributes +
             "><Text name='value'/></ScoreWidget></Widget>");
        if (c.event) {
            JEvent event("score_new", nullptr, c.event);
            EventDispatcher::instance().dispatch(&event);
        }
        EXPECT_EQ(find<Label>("value")->getText(), c.shown);
        EXPECT_EQ(bus.entries, c.posted);
    }
}

TEST_F(MiniShopWidgetsTest, TheProductIdJoinsTheDeviceFieldsInOrder) {
    MiniShopTestDevice named;
    Device::setInstance(&named);
    // The version is followed by an empty field, hence the double slash. Then come the title code
    // with its suffix, the platform, the store and the device digest.
    EXPECT_EQ(productIdText(), "1.2.3//qj_hd/linux/direct/d41d8c");
    open("<Widget><ProductID name='id'><Text name='value'/></ProductID></Widget>");
    EXPECT_EQ(find<Label>("value")->getText(), "1.2.3//qj_hd/linux/direct/d41d8c");
    // The named device is local to this test, so the fixture's device is restored before it goes
    // out of scope.
    Device::setInstance(&device);
}

}  // namespace

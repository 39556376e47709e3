// The mini game's shop page and its cards on the demo layouts: the group shown first, the
// filters, the cards' states, buying with scripted answers to the boxes, dressing, the
// safe question text and boxes outliving their card; and the inventory page's panel with its
// skill points and rows, and the hero's figure.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "RPGActorWorld.h"
#include "app/AppRegistry.h"
#include "app/Config.h"
#include "app/Localization.h"
#include "app/MessageLists.h"
#include "gui/GuiRegistry.h"
#include "gui/DialogManager.h"
#include "gui/JButton.h"
#include "gui/JImage.h"
#include "gui/JMessageBox.h"
#include "gui/Label.h"
#include "gui/GuiRegistry.h"
#include "gui/ScrollView.h"
#include "gui/GuiRegistry.h"
#include "gui/XmlDocumentCache.h"
#include "rpg/AParameter.h"
#include "rpg/RPGEvents.h"
#include "rpg/RPGInventory.h"
#include "rpg/RPGInventoryWidget.h"
#include "rpg/RPGPlayerDummy.h"
#include "rpg/RPGShopItem.h"
#include "rpg/RPGShopLayout.h"
#include "rpg/RpgRegistry.h"
#include "screens/ScreensRegistry.h"
#include "utils/SafeFormat.h"
#include "utils/Utf8.h"


namespace {

using namespace rpg;
using rpgactors::ActorEventLog;

// Exercises the shop page, its item cards and the inventory panel against a small catalogue
// written to a temporary folder. The fixture's SetUp registers the widget classes, copies the
// layouts, installs the texts and calls useShop, which writes the database and makes the game
// object anew; openShop then builds a page whose cards read that game's inventory. A click on a
// card may queue a dialog, which nextBox takes off the queue and answer hands back to the card
// with a chosen result. The inventory fixture adds a second page over the same game, so what is
// dressed in the shop shows in its rows.
class ShopCurrencyDevice : public SteamDevice {
public:
    // Decides which box a player short of money gets: with true the card offers the way to more
    // currency, with the fixture's plain device it shows a box that can just be dismissed.
    bool canBuyCurrency() override { return true; }
};

// Builds one catalogue entry as JSON text. params is the inside of the list, so an empty text
// gives an item without bonuses, and extra must begin with its own comma. The title and
// description are keys made from the id, "T_cap" and "D_cap" for cap. Nothing is escaped, so the
// arguments must not contain bare quotes.
std::string shopTestRecord(const std::string& id, const std::string& group, int level, int price,
                           const std::string& currency, const std::string& params,
                           const std::string& extra = std::string()) {
    return "{\"id\": \"" + id + "\", \"group\": \"" + group + "\", \"level\": " + std::to_string(level) +
           ", \"price\": {\"value\": " + std::to_string(price) + ", \"currency\": \"" + currency +
           "\"}, \"param\": [" + params + "], \"title\": \"T_" + id + "\", \"description\": \"D_" + id + "\"" +
           extra + "}";
}

// Reads a file in one go; a file that cannot be opened gives an empty text, not an error here.
std::string shopTestFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class RPGShopFixture : public rpgactors::ActorWorldTest {
protected:
    void SetUp() override {
        ActorWorldTest::SetUp();
        registerCoreWidgetClasses();
        registerLabelClasses();
        registerGuiWidgetClasses();
        registerGuiLayoutClasses();
        registerAppWidgetClasses();
        registerRpgClasses();
        // The aspect folder stays the same for the whole test. Tests of other window shapes
        // therefore write the other shape's layout over the file in this folder.
        app.setAspectFolder("1366x768");
        // The layouts are copied into the test's own folder, so a test can replace one without
        // touching the source tree.
        for (const char* file : {"rpg/shop_item.xml", "rpg_shop.xml", "rpg_inventory.xml"})
            dir.write(std::string("aspect/1366x768/") + file,
                      shopTestFile(std::string(QZ_SOURCE_DIR) + "/data/aspect/1366x768/" + file));
        // texts: the question as the test needs it, the rest is the key itself
        dir.write("loc/EN/interface.xml", "<Localization><String name='RPG_SHOP_ARE_YOU_SURE'>" + question_ +
                                        "</String><String name='T_cap'>Cap</String></Localization>");
        // question_ has been written to the text file just above, so changing it later has no
        // effect until SetUp runs again. The global instance is a raw pointer to the object
        // strings_ owns, and TearDown clears it before the fixture is destroyed.
        strings_.reset(new Localization(dir.file("loc"), "EN"));
        utf8::CharacterSet characters;
        strings_->setLanguage("EN", characters);
        Localization::setInstance(strings_.get());
        // The last group is static and outlives the page. Without clearing it, a test would open
        // on the group that an earlier test left behind.
        RPGShopLayout::lastShopGroup.clear();
        useShop("");
    }
    // The page goes first, while the texts, the device and the game it was built on still exist.
    void TearDown() override {
        shop_.reset();
        Localization::setInstance(nullptr);
        // A test may have pointed the global device at buying_, a member that dies with the
        // fixture.
        Device::setInstance(nullptr);
        // Empties the queue so that no box is left for the next test. Each entry is deleted by its
        // temporary owner, and the loop ends at the first null.
        while (std::unique_ptr<DialogEntry>(app.getDialogManager().takeNext())) {
        }
        ActorWorldTest::TearDown();
    }
    // The catalogue (helmets cap 0 and hat 2 and a mana helm, swords, an unavailable ring) and
    // more records; the main object is made again from it.
    void useShop(const std::string& more, const std::string& starters = R"({"sword": "stick"})") {
        // The records cover the cases the tests need: cap and hat differ in the level they ask
        // for, helm is priced in mana, stick is what the hero wears by default, and ring has a
        // condition that is false, so it gets no card.
        std::string records =
            shopTestRecord("cap", "helmet", 0, 50, "gold", R"({"id": "health", "value": 5})") + "," +
            shopTestRecord("hat", "helmet", 2, 120, "gold",
                           R"({"id": "health", "value": 15}, {"id": "defence", "value": 1.5})") +
            "," + shopTestRecord("helm", "helmet", 0, 12, "mana", R"({"id": "defence", "value": 3})") + "," +
            shopTestRecord("stick", "sword", 0, 50, "gold", R"({"id": "attack", "value": 2})") + "," +
            shopTestRecord("blade", "sword", 0, 200, "gold", R"({"id": "attack", "value": 7})") + "," +
            shopTestRecord("ring", "ring", 0, 10, "gold", "", R"(, "available": "1 == 2")");
        // Added records come after the fixed ones, and a lone record needs no comma of its own.
        if (!more.empty()) records += "," + more;
        // Works on a copy of the shared database text. That text must contain the attack entry
        // exactly as searched for: the entry is 20 characters long, which is the length replaced,
        // and if it were not found, replace would throw std::out_of_range.
        std::string database = rpgactors::kActorDatabase;
        // the hero's attack of 10
        database.replace(database.find(R"("attack": {"val": 5})"), 20, R"("attack": {"val": 10})");
        // Both objects go in just before the closing tag. starters maps a slot to the item worn in
        // it, so "{}" gives a hero who wears nothing.
        database.insert(database.find("</Objects>"),
                        "<RPGObjectInfo id='shopItems'><Info>{\"info\": {\"shopItems\": [" + records +
                            "]}}</Info></RPGObjectInfo><RPGObjectInfo id='dressed'><Info>{\"info\": " + starters +
                            "}</Info></RPGObjectInfo>");
        dir.write("rpg/database.xml", database);
        // The database is loaded before the game object is made from it. The new game starts with
        // a fresh inventory, so items marked as bought before this call have to be marked again
        // after it.
        RPGDatabase::instance().load(dir.file("rpg/database.xml"));
        RPGGame::resetForTests();
        game().prepareEntry();
        initHero();
    }
    // Replaces the page opened before, if there is one. Card pointers taken from the old page are
    // invalid from then on.
    RPGShopLayout& openShop() {
        shop_.reset(new RPGShopLayout());
        shop_->loadXmlFile("rpg_shop.xml");
        shop_->prepare();
        return *shop_;
    }
    // Looks in the page's own list for the group, whether or not that group is on screen, and
    // gives null for an unknown id. The tests show the sword group before they ask for its cards.
    RPGShopItem* card(const std::string& group, const std::string& id) {
        for (RPGShopItem* c : shop_->getCards(group))
            if (c->getId() == id) return c;
        return nullptr;
    }
    // Keeps the order of the cards, so comparing two such lists also compares their order.
    static std::vector<std::string> cardIds(const std::vector<RPGShopItem*>& cards) {
        std::vector<std::string> ids;
        for (RPGShopItem* c : cards) ids.push_back(c->getId());
        return ids;
    }
    // Reads what really hangs in the scroll field, as a check against the list from getCards.
    // Children that are not cards are skipped, and a page without the field gives an empty list.
    std::vector<std::string> shownIds() {
        auto* scroll = dynamic_cast<ScrollView*>(shop_->findChild("scroll_field", true));
        std::vector<std::string> ids;
        if (!scroll) return ids;
        for (Widget* child : scroll->getContent()->children())
            if (auto* c = dynamic_cast<RPGShopItem*>(child)) ids.push_back(c->getId());
        return ids;
    }
    // The caller owns the entry it gets, and with it the box; null means that nothing is waiting.
    std::unique_ptr<DialogEntry> nextBox() { return std::unique_ptr<DialogEntry>(app.getDialogManager().takeNext()); }
    // "?" marks a missing label, so it cannot be mistaken for a label whose text is empty.
    static std::string text(Widget* root, const std::string& name) {
        auto* label = dynamic_cast<Label*>(root->findChild(name, true));
        return label ? label->getText() : "?";
    }
    // Plays the player's answer without showing the box: it sets the result and calls the card's
    // dialogClosed with the entry's tag. A failed ASSERT leaves just this helper, and the calling
    // test goes on.
    static void answer(RPGShopItem* c, DialogEntry& entry, int result) {
        auto* box = dynamic_cast<JMessageBox*>(entry.dialog.get());
        ASSERT_NE(box, nullptr);
        box->result = result;
        c->dialogClosed(box, entry.tag);
    }

    // %s is replaced by the item's title, so the cap's question reads "Buy Cap?".
    std::string question_ = "Buy %s?";
    std::unique_ptr<Localization> strings_;
    std::unique_ptr<RPGShopLayout> shop_;
    ShopCurrencyDevice buying_;
};

// Items are sold for gold and for mana: the page shows both amounts, in every window shape.
TEST_F(RPGShopFixture, ThePageShowsTheGoldAndTheManaHeld) {
    registerShopScreenClasses();
    // Takes away whatever mana the hero starts with, so that the amount on the page is 345 and
    // nothing else.
    registry.get("mana")->consume(mana());
    registry.get("mana")->add(345, false);
    for (const char* shape : {"1366x768", "1024x768", "768x1366"}) {
        SCOPED_TRACE(shape);
        dir.write("aspect/1366x768/rpg_shop.xml",
                  shopTestFile(std::string(QZ_SOURCE_DIR) + "/data/aspect/" + shape + "/rpg_shop.xml"));
        // The same path now holds another shape's layout. Without clearing the cache the page
        // could be built from the document parsed for the shape before.
        clearXmlDocumentCache();
        RPGShopLayout& shop = openShop();
        Widget* counter = shop.findChild("mana_counter", true);
        ASSERT_NE(counter, nullptr) << "no mana on the page";
        EXPECT_TRUE(counter->isVisible());
        Label* value = Widget::findLabel(counter, "value", true);
        ASSERT_NE(value, nullptr);
        // Looks for the digits anywhere in the text, so other characters around the amount are
        // allowed.
        EXPECT_NE(value->getText().find("345"), std::string::npos) << value->getText();
        ASSERT_NE(shop.findChild("purse", true), nullptr);
        shop_.reset();
    }
}

TEST_F(RPGShopFixture, TheShopOpensOnHelmetsThenOnTheGroupHandedInThenOnTheLastOne) {
    ActorEventLog events({"e_rpg_shop_set_group"});
    // The rows depend on their order: the third hands in nothing and expects "sword" because the
    // second row left it as the last group.
    const struct {
        const char* handed;
        const char* shown;
    } cases[] = {{"", "helmet"}, {"sword", "sword"}, {"", "sword"}, {"helmet", "helmet"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.handed) + " -> " + c.shown);
        // The group is handed over in a message list before the page is built, since the page
        // picks it up while it opens.
        if (*c.handed) app.getMessageLists().add("filter_group", c.handed);
        events.seen.clear();
        RPGShopLayout& shop = openShop();
        // Opening announces the group exactly once. The log holds the event's name, a space and
        // its data.
        EXPECT_EQ(events.seen, (std::vector<std::string>{std::string("e_rpg_shop_set_group { \"group\" : \"") +
                                                         c.shown + "\" }"}));
        // Comparing with a list as long as the events checks that each one was sent by the page
        // itself.
        EXPECT_EQ(events.senders, (std::vector<void*>(events.seen.size(), &shop)));
        events.senders.clear();
        for (const char* group : {"helmet", "armor", "shield", "sword"}) {
            auto* filter = dynamic_cast<JButton*>(shop.findChild(std::string("filter_") + group, true));
            ASSERT_NE(filter, nullptr) << group;
            EXPECT_EQ(filter->getState(), std::string(group) == c.shown ? "active" : "") << group;
        }
        EXPECT_EQ(shownIds(), cardIds(shop.getCards(c.shown)));
    }
    // The cards follow the order of the records. hat is listed although its level is above the
    // hero's; such an item is disabled, not hidden.
    EXPECT_EQ(cardIds(shop_->getCards("helmet")), (std::vector<std::string>{"cap", "hat", "helm"}));
    EXPECT_FALSE(game().inventory.hasNewItemsInGroup("helmet")) << "the group shown is seen";
}

TEST_F(RPGShopFixture, AGroupWithoutAvailableItemsShowsNothingAndTellsNobody) {
    RPGShopLayout& shop = openShop();
    // The log starts after the page has opened, so the event sent by opening is not in it.
    ActorEventLog events({"e_rpg_shop_set_group"});
    // Two ways to have no cards: ring has a record whose condition is false, armor has no record
    // at all.
    for (const std::vector<std::string>& params : {std::vector<std::string>{"ring"}, std::vector<std::string>{"armor"}}) {
        EXPECT_TRUE(shop.handleCommand("switch_filter", params));
        EXPECT_TRUE(shownIds().empty()) << params[0];
        EXPECT_TRUE(shop.getCards(params[0]).empty());
    }
    // The command is recognised even without a group, so the answer is true and nothing happens;
    // an unknown command answers false.
    EXPECT_TRUE(shop.handleCommand("switch_filter", {}));
    EXPECT_FALSE(shop.handleCommand("other", {"helmet"}));
    EXPECT_TRUE(events.seen.empty());
    // cards are made once per group
    std::vector<RPGShopItem*> helmets = shop.getCards("helmet");
    // Showing the group again returns the same card pointers, made when the page opened, but it
    // does send the event, the one counted below.
    shop.showGroup("helmet");
    EXPECT_EQ(shop.getCards("helmet"), helmets);
    EXPECT_EQ(events.seen.size(), 1u);
}

// hat asks for level 2, yet it counts as purchased once bought: ownership is looked at before the
// level.
TEST_F(RPGShopFixture, CardsShowTheirStateFromTheInventoryAndTheHerosLevel) {
    game().inventory.markBought("hat");  // above the hero's level, but bought
    game().inventory.markBought("blade");
    openShop();
    shop_->showGroup("sword");
    shop_->showGroup("helmet");
    // coloured stands for the description in the colour of owned items, which bought and worn
    // cards share. The currency picture keeps its path even while it is hidden, so the path is
    // checked for every row.
    const struct {
        const char* group;
        const char* id;
        int state;
        const char* button;
        const char* buttonText;
        bool currencyShown;
        const char* currency;
        bool coloured;
    } cases[] = {
        {"helmet", "cap", RPGShopItem::Sale, "", "50", true, "rpg/shop/currency_gold.png", false},
        {"helmet", "hat", RPGShopItem::Purchased, "dress", "RPG_EQUIP", false, "rpg/shop/currency_gold.png", true},
        {"helmet", "helm", RPGShopItem::Sale, "", "12", true, "rpg/shop/currency_stone.png", false},
        {"sword", "stick", RPGShopItem::Dressed, "", "", false, "rpg/shop/currency_gold.png", true},
        {"sword", "blade", RPGShopItem::Purchased, "dress", "RPG_EQUIP", false, "rpg/shop/currency_gold.png", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        RPGShopItem* item = card(c.group, c.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getState(), c.state);
        auto* button = dynamic_cast<JButton*>(item->findChild("button", true));
        ASSERT_NE(button, nullptr);
        // A worn item's button is hidden, so its state is of no interest and is not compared.
        if (c.state != RPGShopItem::Dressed) EXPECT_EQ(button->getState(), c.button);
        EXPECT_EQ(button->isVisible(), c.state != RPGShopItem::Dressed);
        EXPECT_EQ(text(item, "button_text"), c.buttonText);
        auto* currency = dynamic_cast<JImage*>(item->findChild("currency", true));
        ASSERT_NE(currency, nullptr);
        EXPECT_EQ(currency->isVisible(), c.currencyShown);
        EXPECT_EQ(currency->getImagePath(), c.currency);
        auto* description = dynamic_cast<Label*>(item->findChild("description", true));
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(description->getText(), std::string("D_") + c.id);
        EXPECT_EQ(description->getTextColor() == RPGShopItem::kOwnedDescriptionColor, c.coloured);
        // The icon's path is built from the group and the id, for example helmet/cap.png below the
        // icons folder.
        EXPECT_EQ(dynamic_cast<JImage*>(item->findChild("item_icon", true))->getImagePath(),
                  std::string("rpg/shop/icons/") + c.group + "/" + c.id + ".png");
    }
    // a card above the hero's level, not bought: disabled with the level it needs
    game().inventory.unmarkBought("hat");
    RPGShopItem* hat = card("helmet", "hat");
    // Changing the inventory directly does not touch the card; its state is worked out again in
    // refreshState.
    hat->refreshState();
    EXPECT_EQ(hat->getState(), RPGShopItem::Disabled);
    // The level needed takes the place of the description, while the button goes on showing the
    // price.
    EXPECT_EQ(text(hat, "description"), "RPG_REQUIRED_LEVEL 2");
    EXPECT_EQ(text(hat, "button_text"), "120");
    EXPECT_EQ(text(hat, "title"), "T_hat");
    // cap has a text in the test's localization; T_hat has none, so its key is shown.
    EXPECT_EQ(text(card("helmet", "cap"), "title"), "Cap");
    // The first bonus goes to the left and the second to the right. A whole number is written
    // without decimals, 15 as "+15", while 1.5 gets six of them, "+1.500000".
    EXPECT_EQ(text(hat, "left_value"), "+15");
    EXPECT_EQ(text(hat, "right_value"), "+1.500000");
    EXPECT_EQ(dynamic_cast<JImage*>(hat->findChild("right_slot", true))->getImagePath(), "rpg/shop/icon_defence.png");
    EXPECT_EQ(dynamic_cast<JImage*>(hat->findChild("place", true))->getImagePath(), "rpg/shop/place_disabled.png");
    EXPECT_EQ(text(card("helmet", "cap"), "right_value"), "");
}

// The button's text of a bought card ("Put on") stands in the middle of its button, the coin
// being hidden; a price stands beside its coin, as laid out; in every window shape's card, and
// back beside the coin when the card is priced again. ("Надеть" sat 20 units right of the
// middle, where the layout leaves room for the coin.)
TEST_F(RPGShopFixture, TheButtonsTextIsInTheMiddleWithoutTheCoinAndBesideItWithIt) {
    // One purchase serves the three shapes, since the game object is not made again in the loop;
    // for that reason the end of each round marks the blade as bought again.
    game().inventory.markBought("blade");
    for (const char* shape : {"1366x768", "1024x768", "768x1366"}) {
        SCOPED_TRACE(shape);
        dir.write("aspect/1366x768/rpg/shop_item.xml",
                  shopTestFile(std::string(QZ_SOURCE_DIR) + "/data/aspect/" + shape + "/rpg/shop_item.xml"));
        clearXmlDocumentCache();
        openShop();
        shop_->showGroup("sword");
        // Fetches the three widgets through references and answers false if one is missing, so the
        // lines below can use them without further checks.
        const auto parts = [](RPGShopItem* item, Widget*& button, Widget*& text, Widget*& coin) {
            button = item->findChild("button", true);
            text = item->findChild("button_text", true);
            coin = item->findChild("currency", true);
            return button && text && coin;
        };
        Widget *button = nullptr, *text = nullptr, *coin = nullptr;
        RPGShopItem* bought = card("sword", "blade");
        ASSERT_NE(bought, nullptr);
        ASSERT_TRUE(parts(bought, button, text, coin));
        ASSERT_EQ(bought->getState(), RPGShopItem::Purchased);
        EXPECT_FALSE(coin->isVisible());
        const ofRectangle t = text->getFrame(), b = button->getFrame();
        // The text's frame is relative to the button, so the button's own x stays out of the sum:
        // in a button 100 wide, a text 40 wide starting at 30 has its middle at 30 + 20 = 50, half
        // the width.
        EXPECT_NEAR(t.x + t.width / 2, b.width / 2, 1.0f) << "the text from " << t.x << ", " << t.width << " wide";

        // sold again (for sale): beside the coin, as laid out
        game().inventory.unmarkBought("blade");
        // The refresh has to undo the centring as well, not just bring the coin back.
        bought->refreshState();
        ASSERT_EQ(bought->getState(), RPGShopItem::Sale);
        EXPECT_TRUE(coin->isVisible());
        EXPECT_GE(text->getFrame().x, coin->getFrame().x + coin->getFrame().width) << "the price over the coin";
        // The frame must be exactly the rectangle from the layout file, so moving the text back
        // and forth leaves no shift behind.
        EXPECT_EQ(text->getFrame(), text->getXmlRect());
        game().inventory.markBought("blade");
        bought->refreshState();
        shop_.reset();
    }
}

// Every bonus says which parameter it raises: the parameter's own picture and its name under
// it (the demo card's texts, shown here as their keys), and nothing for a missing bonus.
TEST_F(RPGShopFixture, EachBonusShowsItsParametersPictureAndName) {
    useShop(shopTestRecord("charm", "helmet", 0, 5, "gold",
                           R"({"id": "power", "value": 4}, {"id": "attack", "value": 2})"));
    openShop();
    shop_->showGroup("helmet");
    // A null picture stands for a missing bonus: cap has one bonus, so its right slot is hidden
    // and the name below it is empty. For the defence bonus the picture is named after the id, but
    // the text key says SHIELD.
    const struct {
        const char* id;
        const char* side;
        const char* picture;
        const char* name;
    } cases[] = {
        {"charm", "left", "rpg/shop/icon_power.png", "RPG_PARAM_POWER"},
        {"charm", "right", "rpg/shop/icon_attack.png", "RPG_PARAM_ATTACK"},
        {"hat", "left", "rpg/shop/icon_health.png", "RPG_PARAM_HEALTH"},
        {"hat", "right", "rpg/shop/icon_defence.png", "RPG_PARAM_SHIELD"},
        {"cap", "right", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.side);
        RPGShopItem* item = card("helmet", c.id);
        ASSERT_NE(item, nullptr);
        auto* slot = dynamic_cast<JImage*>(item->findChild(std::string(c.side) + "_slot", true));
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->isVisible(), c.picture != nullptr);
        if (c.picture) EXPECT_EQ(slot->getImagePath(), c.picture);
        EXPECT_EQ(text(item, std::string(c.side) + "_name"), c.name);
    }
}

TEST_F(RPGShopFixture, BuyingAsksWithThePriceAndPaysOnlyWhatStillSuffices) {
    registry.get("mana")->add(20, false);
    // Worked through: 80 gold less 50 for cap leaves 30. helm takes 12 of 20 mana, or none when
    // mana is unlimited. In the last row 40 of the 80 gold go while the box waits, and the
    // remaining 40 no longer cover 50, so nothing is bought and the 40 stay.
    const struct {
        const char* label;
        const char* id;
        unsigned gold;
        bool unlimited;
        unsigned spendBetween;  // gold taken between the question and the answer
        bool bought;
        unsigned goldAfter;
        unsigned manaSpent;
        const char* price;
        const char* icon;
    } cases[] = {
        {"gold", "cap", 80, false, 0, true, 30, 0, "50", "rpg/hud/icon_money.png"},
        {"mana", "helm", 0, false, 0, true, 0, 12, "12", "shop/lightning.png"},
        {"unlimited mana", "helm", 0, true, 0, true, 0, 0, "12", "shop/lightning.png"},
        {"gold spent meanwhile", "cap", 80, false, 40, false, 40, 0, "50", "rpg/hud/icon_money.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Starts from a new game, so the cap bought in the first row is for sale again in the last
        // one.
        useShop("");
        // Takes the whole balance before adding, so the row's amount is exact whatever the row
        // before left.
        registry.get("gold")->consume(gold());
        registry.get("gold")->add(c.gold, false);
        registry.get("mana")->consume(mana());
        registry.get("mana")->add(20, false);
        app.getConfig()->setBool("mana_unlimited_purchased", c.unlimited);
        const unsigned manaBefore = mana();
        openShop();
        RPGShopItem* item = card("helmet", c.id);
        ASSERT_NE(item, nullptr);
        // The log is opened after the page, so it holds just what the click and the answer cause.
        ActorEventLog events({"event_rpg_buy_item", "event_common_send_stat_cstring", "e_rpg_change_item"});
        item->buttonClicked(dynamic_cast<JButton*>(item->findChild("button", true)));
        std::unique_ptr<DialogEntry> entry = nextBox();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->delegate, item);
        EXPECT_EQ(entry->tag, RPGShopItem::TagBuy);
        auto* box = dynamic_cast<JMessageBox*>(entry->dialog.get());
        ASSERT_NE(box, nullptr);
        // cap has a translated title, while helm falls back to its key, "T_helm".
        EXPECT_EQ(box->getTexts().at(0), std::string("Buy ") + (std::string(c.id) == "cap" ? "Cap" : "T_helm") + "?");
        EXPECT_EQ(box->getPriceText(), c.price);
        EXPECT_EQ(box->priceIcon, c.icon);
        // Spends gold after the question was asked. The price must be checked again when the
        // answer comes, not just at the click.
        registry.get("gold")->consume(c.spendBetween);
        answer(item, *entry, JMessageBox::ResultLeft);
        EXPECT_EQ(gold(), c.goldAfter);
        EXPECT_EQ(mana(), manaBefore - c.manaSpent);
        // The second argument is what getBought returns for an item not bought, so an empty text
        // means no purchase.
        EXPECT_EQ(!game().inventory.getBought(c.id, "").empty(), c.bought);
        // A bought item is put on at once, so its card goes from Sale straight to Dressed.
        EXPECT_EQ(item->getState(), c.bought ? RPGShopItem::Dressed : RPGShopItem::Sale);
        EXPECT_EQ(game().inventory.getDressed("helmet", "-"), c.bought ? c.id : "-");
        // The order matters: purchase, statistic, change of item. The last event ends in a space
        // because the text after it, the item worn before, is empty: there was no helmet. A
        // refused payment sends none of the three.
        const std::vector<std::string> expected =
            c.bought ? std::vector<std::string>{"event_rpg_buy_item",
                                                std::string("event_common_send_stat_cstring {\"id\":\"") + c.id + "\"}",
                                                "e_rpg_change_item "}
                     : std::vector<std::string>{};
        EXPECT_EQ(events.seen, expected);
        // For the statistic event the sender pointer carries a C string with the statistic's name.
        // It is read just after a purchase, because the list is empty otherwise.
        if (c.bought) EXPECT_EQ(std::string(static_cast<const char*>(events.senders[1])), "STAT_RPG_PURCHASE");
        // A payment that no longer suffices ends quietly, without a second box.
        EXPECT_EQ(nextBox(), nullptr);
    }
}

TEST_F(RPGShopFixture, ShortOfMoneyTheCardOffersTheBankOrSaysSoAndOtherCurrenciesDoNothing) {
    // "gems" is neither gold nor mana, so a click on this card opens no box. The test leaves the
    // starting gold and mana alone and relies on their being too little for cap and helm.
    useShop(shopTestRecord("gem_hat", "helmet", 0, 5, "gems", ""));
    const struct {
        const char* id;
        bool canBuy;
        bool box;
        int tag;
        const char* text;
        const char* left;
        const char* group;  // handed to the bank
    } cases[] = {
        {"cap", true, true, RPGShopItem::TagBank, "RPG_SPEECH_GOLD02", "MESSAGEBOX_MORE", "helmet"},
        {"helm", true, true, RPGShopItem::TagManaShop, "SHOP_NO_MANA", "MESSAGEBOX_MORE", "helmet"},
        {"cap", false, true, RPGShopItem::TagNone, "RPG_SPEECH_GOLD02", "DISMISS", ""},
        {"gem_hat", true, false, 0, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.canBuy ? " with a bank" : ""));
        // The choice is made for each row, because a device set for one row would otherwise stay
        // for the next.
        Device::setInstance(c.canBuy ? static_cast<Device*>(&buying_) : &device);
        openShop();
        RPGShopItem* item = card("helmet", c.id);
        ASSERT_NE(item, nullptr);
        item->buttonClicked(dynamic_cast<JButton*>(item->findChild("button", true)));
        std::unique_ptr<DialogEntry> entry = nextBox();
        // Stops the test if a box is there when none is expected, or the other way round; the line
        // below then skips the row without a box.
        ASSERT_EQ(entry != nullptr, c.box);
        if (!entry) continue;
        auto* box = dynamic_cast<JMessageBox*>(entry->dialog.get());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(entry->tag, c.tag);
        // A box with TagNone has no delegate, because its answer changes nothing and the card need
        // not hear of it.
        EXPECT_EQ(entry->delegate, c.tag ? item : nullptr);
        EXPECT_EQ(box->getTexts().at(0), c.text);
        // A box with two choices has its text on the left button, a box with a single button in
        // the middle, so the middle one is read when there is no left text.
        EXPECT_EQ(box->getTexts().count(JMessageBox::TextLeft) ? box->getTexts().at(JMessageBox::TextLeft)
                                                                : box->getTexts().at(JMessageBox::TextMiddle),
                  c.left);
        EXPECT_EQ(box->getPriceText(), "");
        if (c.tag) answer(item, *entry, JMessageBox::ResultLeft);
        // Accepting the offer leaves the card's group in the message list, from which the shop can
        // open on the same group again. pop also removes it, so the next row starts with an empty
        // list.
        EXPECT_EQ(app.getMessageLists().pop("filter_group"), c.group);
        EXPECT_TRUE(game().inventory.getBought(c.id, "").empty());
    }
}

TEST_F(RPGShopFixture, DressingTellsThePreviousItemWhoseCardIsBoughtAgain) {
    game().inventory.markBought("blade");
    openShop();
    shop_->showGroup("sword");
    ActorEventLog events({"e_rpg_change_item"});
    // An item already bought is put on by the click itself, without a question.
    card("sword", "blade")->buttonClicked(dynamic_cast<JButton*>(card("sword", "blade")->findChild("button", true)));
    // The event names the item taken off, not the one put on; the card of that item needs this to
    // change its own state.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"e_rpg_change_item stick"}));
    EXPECT_EQ(events.senders, (std::vector<void*>{card("sword", "blade")}));
    EXPECT_EQ(card("sword", "blade")->getState(), RPGShopItem::Dressed);
    // The test does not refresh this card: stick changes from Dressed to Purchased through the
    // event alone.
    EXPECT_EQ(card("sword", "stick")->getState(), RPGShopItem::Purchased);
    // Parameter 2 is the attack. The modifier is 7 and not 9, so the stick's 2 was taken away when
    // the blade's 7 came.
    EXPECT_EQ(game().getHeroLogic().getParameter(2)->getModifier(), 7.0);
    // nothing worn before: the empty text
    game().inventory.markBought("cap");
    useShop("", "{}");
    // useShop has made a new inventory, so the purchase has to be marked in that one.
    game().inventory.markBought("cap");
    openShop();
    // The same log has been running since the first half of the test, so its earlier event is
    // dropped.
    events.seen.clear();
    card("helmet", "cap")->dressItem();
    EXPECT_EQ(events.seen, (std::vector<std::string>{"e_rpg_change_item "}));
}

TEST_F(RPGShopFixture, ATranslatedQuestionIsFilledSafely) {
    // A translation may hold any placeholders. With printf, %n would write through a pointer and
    // %s would read one, and the item's title is the sole argument here.
    question_ = "%d %n %s %x";
    // The text file is written in SetUp, so the new question needs a full round of TearDown and
    // SetUp.
    TearDown();
    SetUp();
    openShop();
    RPGShopItem* item = card("helmet", "helm");
    registry.get("mana")->add(50, false);
    item->buttonClicked(dynamic_cast<JButton*>(item->findChild("button", true)));
    std::unique_ptr<DialogEntry> entry = nextBox();
    ASSERT_NE(entry, nullptr);
    auto* box = dynamic_cast<JMessageBox*>(entry->dialog.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTexts().at(0), safeFormat("%d %n %s %x", {FormatArg("T_helm")}));
    // Just the first placeholder is filled, even though it is %d and the argument is a text; the
    // others stay as they are written.
    EXPECT_EQ(box->getTexts().at(0), "T_helm %n %s %x");
}

TEST_F(RPGShopFixture, ACardOrShopGoneWhileItsBoxWaitsIsNeverCalledBack) {
    // Gives enough for the cap's 50, so the click queues the question to buy and not the offer of
    // more gold.
    registry.get("gold")->add(100, false);
    openShop();
    RPGShopItem* item = card("helmet", "cap");
    item->buttonClicked(dynamic_cast<JButton*>(item->findChild("button", true)));
    shop_.reset();  // the page and its cards go
    std::unique_ptr<DialogEntry> entry = nextBox();
    ASSERT_NE(entry, nullptr);
    // The box outlives the card in the queue, so its pointer to the card must have been cleared
    // when the card was destroyed; answering it would otherwise call a deleted object.
    EXPECT_EQ(entry->delegate, nullptr);
    EXPECT_TRUE(game().inventory.getBought("cap", "").empty());
}

// --- the inventory page -----------------------------------------------------------------------

class RPGInventoryScreenFixture : public RPGShopFixture {
protected:
    // Can be called again to build the page afresh; panel_ then points into the new page and is
    // null if the layout has no panel. The shop page may stay open beside it.
    Layout& openInventory() {
        page_.reset(new Layout());
        page_->loadXmlFile("rpg_inventory.xml");
        page_->prepare();
        panel_ = dynamic_cast<RPGInventoryWidget*>(page_->findChild("panel", true));
        return *page_;
    }
    void TearDown() override {
        // The page goes before the base class removes the texts and the device.
        page_.reset();
        RPGShopFixture::TearDown();
    }
    // A row without a button counts as not enabled, so a missing button fails a check that expects
    // true.
    std::vector<bool> enabled() const {
        std::vector<bool> out;
        for (int i = 0; i < 4; ++i) out.push_back(panel_->getIncButton(i) && panel_->getIncButton(i)->isEnabled());
        return out;
    }
    // Gives the four rows in the panel's order, where index 2 is the attack and index 3 the
    // shield. "?" marks a row without a label.
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int i = 0; i < 4; ++i) out.push_back(panel_->getValueLabel(i) ? panel_->getValueLabel(i)->getText() : "?");
        return out;
    }
    // Posts the event with the row's name instead of pressing a button, so a test can also name a
    // row that has no button or ask for a point while the buttons are disabled.
    static void inc(const std::string& row) {
        postJson("e_rpg_inc_val", nullptr, "{\"param\": \"" + row + "\"}");
    }
    std::unique_ptr<Layout> page_;
    // Points into page_ and owns nothing, so it is valid just as long as that page.
    RPGInventoryWidget* panel_ = nullptr;
};

TEST_F(RPGInventoryScreenFixture, SkillPointsAreSpentOnTheNamedRowUntilNoneAreLeft) {
    hero().getSkillPoints().setValue(0);
    openInventory();
    ASSERT_NE(panel_, nullptr);
    // Each text is the base value followed by the bonus of what is worn: 10 is the hero's own
    // attack, 2 comes from the stick.
    EXPECT_EQ(rows(), (std::vector<std::string>{"30 + 0", "50 + 0", "10 + 2", "2 + 0"}));
    EXPECT_EQ(enabled(), std::vector<bool>(4, false));
    inc("attack");
    EXPECT_EQ(rows()[2], "10 + 2") << "no point to spend";
    EXPECT_EQ(enabled(), std::vector<bool>(4, false));

    // The points are set directly on the hero, so the page is opened again to let its buttons take
    // the new value.
    hero().getSkillPoints().setValue(3);
    openInventory();
    EXPECT_EQ(enabled(), std::vector<bool>(4, true));
    // Three points are spent in five steps. ring is no row and costs nothing; defense and shield
    // both raise the last row, 2 to 3 and then 4; attack takes the last point, which disables the
    // buttons; power then finds no point and changes nothing.
    const struct {
        const char* row;
        int points;
        std::vector<std::string> rows;
        bool enabled;
    } steps[] = {
        {"ring", 3, {"30 + 0", "50 + 0", "10 + 2", "2 + 0"}, true},
        {"defense", 2, {"30 + 0", "50 + 0", "10 + 2", "3 + 0"}, true},
        {"shield", 1, {"30 + 0", "50 + 0", "10 + 2", "4 + 0"}, true},
        {"attack", 0, {"30 + 0", "50 + 0", "11 + 2", "4 + 0"}, false},
        {"power", 0, {"30 + 0", "50 + 0", "11 + 2", "4 + 0"}, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.row);
        inc(s.row);
        EXPECT_EQ(hero().getSkillPoints().getValue(), s.points);
        EXPECT_EQ(rows(), s.rows);
        EXPECT_EQ(enabled(), std::vector<bool>(4, s.enabled));
    }
}

TEST_F(RPGInventoryScreenFixture, RowsShowBaseAndSignedBonus) {
    // The hero starts without the stick, so the first row read has a bonus of 0 and the curse's -3
    // stands alone.
    useShop(shopTestRecord("curse", "amulet", 0, 1, "gold", R"({"id": "attack", "value": -3})"), "{}");
    EXPECT_EQ(RPGInventoryWidget::rowText(2), "10 + 0");
    game().inventory.markBought("curse");
    game().inventory.dress("amulet", "curse");
    // The sign of the bonus becomes the operator, so -3 reads "10 - 3" and not "10 + -3".
    EXPECT_EQ(RPGInventoryWidget::rowText(2), "10 - 3");
    game().inventory.markBought("stick");
    game().inventory.dress("sword", "stick");
    EXPECT_EQ(RPGInventoryWidget::rowText(2), "10 - 1");  // the stick's 2 and the curse's -3
    game().inventory.dress("sword", "curse");  // not a sword, but any bought item can be worn in a slot
    // The same item worn in two slots counts twice, -3 and -3, while the stick it replaced no
    // longer adds its 2.
    EXPECT_EQ(RPGInventoryWidget::rowText(2), "10 - 6");
    // There is no row 7; an index out of range gives zeros instead of failing.
    EXPECT_EQ(RPGInventoryWidget::rowText(7), "0 + 0");
    RPGGame::resetForTests();
    EXPECT_EQ(RPGInventoryWidget::rowText(0), "0 + 0") << "a hero without parameters";
}

TEST_F(RPGInventoryScreenFixture, TheShopDressingANewSwordChangesTheAttackRowAndTheFigure) {
    registry.get("gold")->add(500, false);
    openInventory();
    auto* dummy = dynamic_cast<RPGPlayerDummy*>(page_->findChild("dummy", true));
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->getLogic()->getState(), RPGEntityLogic::kMenuIdle);
    // The figure has a logic object of its own, so its menu pose does not disturb the hero in the
    // world.
    EXPECT_NE(dummy->getLogic(), &game().getHeroLogic());
    EXPECT_EQ(dummy->getKind(), 2);
    EXPECT_EQ(rows()[2], "10 + 2");
    // The shop opens while the inventory page is still alive, so the change made in one can be
    // seen in the other.
    openShop();
    shop_->showGroup("sword");
    RPGShopItem* blade = card("sword", "blade");
    blade->buttonClicked(dynamic_cast<JButton*>(blade->findChild("button", true)));
    std::unique_ptr<DialogEntry> entry = nextBox();
    ASSERT_NE(entry, nullptr);
    answer(blade, *entry, JMessageBox::ResultLeft);
    // The page is not opened again: buying puts the blade on, the panel rewrites its row, and the
    // bonus goes from the stick's 2 to the blade's 7.
    EXPECT_EQ(rows()[2], "10 + 7");
    EXPECT_EQ(game().inventory.getDressed("sword", ""), "blade");
}

}  // namespace

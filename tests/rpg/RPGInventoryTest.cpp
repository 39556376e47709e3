// The hero's equipment: the catalogue read from the data base, the starter items, buying and
// wearing, the bonuses, the marks of new items, the choice of the best gold attack item, the
// save element and the boss's health measured by that item.
#include "rpg/RPGInventory.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "RPGActorWorld.h"
#include "rpg/AParameter.h"
#include "rpg/RPGEnemyLogic.h"
#include "utils/XmlUtils.h"

namespace {

using namespace rpg;

// A catalogue record: id, group, level, price, currency and the "param" entries.
std::string inventoryRecord(const std::string& id, const std::string& group, int level, int price,
                            const std::string& currency, const std::string& params,
                            const std::string& extra = std::string()) {
    // The text is joined without escaping, so no argument may hold a quote or a backslash. An
    // empty "params" gives an empty array; "extra" lands after it and must bring its own leading
    // comma, as in , "available": "1 == 2".
    return "{\"id\": \"" + id + "\", \"group\": \"" + group + "\", \"level\": " + std::to_string(level) +
           ", \"price\": {\"value\": " + std::to_string(price) + ", \"currency\": \"" + currency +
           "\"}, \"param\": [" + params + "]" + extra + "}";
}

// An id with UTF-8 letters and every punctuation an XML name may hold.
const std::string kInventoryAccented = "\xc3\xa9p\xc3\xa9" "e_2.x-y:z";

// Slot name to item id; all four ids are level 0 items of the default catalogue below.
const std::string kInventoryStarters =
    R"({"sword": "sword_a", "shield": "shield_a", "helmet": "helmet_a", "armor": "armor_a"})";

// The order counts: tests index the items and list their states by position, from sword_a at 0,
// sword_b at 1, shield_a at 2, helmet_a at 3 and helmet_b at 4 to armor_a at 5. Just sword_b and
// helmet_b lie above level 0, and helmet_b alone costs mana.
std::string inventoryDefaultCatalogue() {
    return inventoryRecord("sword_a", "sword", 0, 50, "gold", R"({"id": "attack", "value": 2})") + "," +
           inventoryRecord("sword_b", "sword", 2, 200, "gold", R"({"id": "attack", "value": 7})") + "," +
           inventoryRecord("shield_a", "shield", 0, 50, "gold", R"({"id": "defence", "value": 1})") + "," +
           inventoryRecord("helmet_a", "helmet", 0, 60, "gold", R"({"id": "health", "value": 5})") + "," +
           inventoryRecord("helmet_b", "helmet", 3, 12, "mana", R"({"id": "health", "value": 15})") + "," +
           inventoryRecord("armor_a", "armor", 0, 80, "gold", R"({"id": "power", "value": 5})");
}

// Each test writes its own data base file, has the game built from it and then works on the game's
// inventory through the static helpers. They turn items and saves into plain strings, so that a
// failed comparison prints readable names.
class RPGInventoryFixture : public rpgactors::ActorWorldTest {
protected:
    // A data base of the actors, the catalogue and the starter items ("" leaves "dressed" out);
    // the main object is made again from it.
    void useCatalogue(const std::string& records, const std::string& starters = kInventoryStarters,
                      const std::string& more = std::string()) {
        // A copy of the actors' data base is extended. The JSON becomes element text inside XML,
        // so the records may hold no "<" or "&".
        std::string database = rpgactors::kActorDatabase;
        std::string objects = "<RPGObjectInfo id='shopItems'><Info>{\"info\": {\"shopItems\": [" + records +
                              "]}}</Info></RPGObjectInfo>" + more;
        if (!starters.empty())
            objects += "<RPGObjectInfo id='dressed'><Info>{\"info\": " + starters + "}</Info></RPGObjectInfo>";
        // The actors' text must contain the closing tag: without it find() gives npos and insert()
        // throws.
        database.insert(database.find("</Objects>"), objects);
        dir.write("rpg/database.xml", database);
        // The data base is loaded before the game is made again, because prepareEntry builds the
        // catalogue and the starter items from it. Item pointers taken before this call belong to
        // the earlier game and must be fetched again.
        RPGDatabase::instance().load(dir.file("rpg/database.xml"));
        RPGGame::resetForTests();
        game().prepareEntry();
    }
    // Looked up through game() at each call, so it follows the game that useCatalogue makes anew.
    static RPGInventory& inventory() { return game().inventory; }
    static std::string saved() {
        TiXmlElement element("inventory");
        inventory().serialize(&element);
        TiXmlPrinter printer;
        // Stream printing leaves out indents and line breaks, so a save can be compared as one
        // exact string.
        printer.SetStreamPrinting();
        element.Accept(&printer);
        return printer.Str();
    }
    static void load(const std::string& xml) {
        TiXmlDocument document;
        ASSERT_TRUE(parseXmlText(xml, &document)) << xml;
        // The parsed document ends with this function; the inventory has to copy what it wants to
        // keep.
        inventory().deserialize(document.RootElement());
    }
    static std::vector<std::string> ids(const std::vector<RPGInventoryItem*>& items) {
        std::vector<std::string> out;
        for (RPGInventoryItem* item : items) out.push_back(item ? item->getId() : "null");
        return out;
    }
    static std::string idOf(const RPGInventoryItem* item) { return item ? item->getId() : "none"; }
};

TEST_F(RPGInventoryFixture, AFreshGameBuysAndWearsTheStarterItemsItHas) {
    // In the second case sword_z is not in the catalogue and 3 is not a string, so both slots stay
    // empty without spoiling the third. helmet_b is bought and worn although it is a level 3 item
    // priced in mana: starter items are not held to level or price.
    const struct {
        const char* label;
        std::string starters;
        std::set<std::string> bought;
        std::map<std::string, std::string> dressed;
    } cases[] = {
        {"all four", kInventoryStarters,
         {"armor_a", "helmet_a", "shield_a", "sword_a"},
         {{"armor", "armor_a"}, {"helmet", "helmet_a"}, {"shield", "shield_a"}, {"sword", "sword_a"}}},
        {"one unknown, one a number", R"({"sword": "sword_z", "shield": 3, "helmet": "helmet_b"})",
         {"helmet_b"},
         {{"helmet", "helmet_b"}}},
        {"no prototype", "", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        useCatalogue(inventoryDefaultCatalogue(), c.starters);
        EXPECT_EQ(inventory().getBoughtIds(), c.bought);
        EXPECT_EQ(inventory().getDressedSlots(), c.dressed);
        EXPECT_EQ(game().getHeroItemsCount(), c.bought.size());
    }
}

TEST_F(RPGInventoryFixture, TheCatalogueKeepsTheDataBaseOrderAndLeavesOutNamesASaveCannotHold) {
    // "1st sword" begins with a digit and holds a space, and "a b" holds a space, so neither can
    // be the name of an XML element, which a save makes of item ids and slots. The accented id is
    // allowed and must survive the round trip.
    const std::string records = inventoryRecord("zeta", "sword", 0, 50, "gold", "") + "," +
                                inventoryRecord("1st sword", "sword", 0, 50, "gold", "") + "," +
                                inventoryRecord("alpha", "a b", 0, 50, "gold", "") + "," +
                                inventoryRecord("beta", "", 0, 50, "gold", "") + "," + "17," +
                                inventoryRecord(kInventoryAccented, "shield", 0, 50, "gold", "");
    // The refused names are reported on standard output, so the capture has to span the whole
    // build of the catalogue.
    testing::internal::CaptureStdout();
    useCatalogue(records, "");
    const std::string log = testing::internal::GetCapturedStdout();
    // (the data base itself refuses "beta", which has no group, and "17")
    EXPECT_EQ(ids(inventory().getItems()), (std::vector<std::string>{"zeta", kInventoryAccented}));
    EXPECT_NE(log.find("\"1st sword\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"a b\""), std::string::npos) << log;

    for (const RPGInventoryItem* item : inventory().getItems()) inventory().markBought(item->getId());
    inventory().dress("sword", "zeta");
    inventory().dress("shield", kInventoryAccented);
    inventory().dress("a b", "zeta");  // a slot named by data is never written
    // 2 is a state that a freshly built catalogue doesn't give, so finding it after the reload
    // proves that it came from the save.
    inventory().getItems()[1]->newState = 2;
    const std::string text = saved();
    TiXmlDocument document;
    ASSERT_TRUE(parseXmlText(text, &document)) << text;
    // The game is built again before reading, so nothing bought or worn in memory can pass for
    // something read.
    useCatalogue(records, "");
    inventory().deserialize(document.RootElement());
    EXPECT_EQ(inventory().getBoughtIds(), (std::set<std::string>{"zeta", kInventoryAccented}));
    EXPECT_EQ(inventory().getDressedSlots(),
              (std::map<std::string, std::string>{{"shield", kInventoryAccented}, {"sword", "zeta"}}));
    EXPECT_EQ(inventory().getItems()[1]->newState, 2);
}

TEST_F(RPGInventoryFixture, ReadingASaveIsTolerantAndStartsFromTheStarterItems) {
    // A save is laid over the starter items: empty entries are skipped and ids missing from the
    // catalogue are kept. In the second case sword_b is worn without being bought, and the empty
    // helmet leaves the starter helmet on. In the third, an entry without a readable number sets
    // the state to 0, as helmet_a falls from 1 to 0, while an item without an entry keeps its
    // state, and "nobody" is passed over.
    const struct {
        const char* label;
        const char* xml;
        std::set<std::string> bought;
        std::map<std::string, std::string> dressed;
        std::vector<int> newStates;  // in catalogue order
    } cases[] = {
        {"empty element", "<inventory/>",
         {"armor_a", "helmet_a", "shield_a", "sword_a"},
         {{"armor", "armor_a"}, {"helmet", "helmet_a"}, {"shield", "shield_a"}, {"sword", "sword_a"}},
         {1, 0, 1, 1, 0, 1}},
        {"worn but not bought, unknown ids kept",
         "<inventory><bought><item>ghost</item><item></item><item/></bought>"
         "<dressed><sword>sword_b</sword><helmet></helmet><ring>ghost</ring></dressed></inventory>",
         {"armor_a", "ghost", "helmet_a", "shield_a", "sword_a"},
         {{"armor", "armor_a"}, {"helmet", "helmet_a"}, {"ring", "ghost"}, {"shield", "shield_a"}, {"sword", "sword_b"}},
         {1, 0, 1, 1, 0, 1}},
        {"new states, unknown and broken entries",
         "<inventory><items><sword_b><newState>2</newState></sword_b><helmet_b><newState>x</newState></helmet_b>"
         "<helmet_a/><nobody><newState>1</newState></nobody></items></inventory>",
         {"armor_a", "helmet_a", "shield_a", "sword_a"},
         {{"armor", "armor_a"}, {"helmet", "helmet_a"}, {"shield", "shield_a"}, {"sword", "sword_a"}},
         {1, 2, 1, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        useCatalogue(inventoryDefaultCatalogue());
        // The sword is bought and worn before reading to show that reading drops what was there:
        // with the empty element the hero is back to sword_a and doesn't own sword_b.
        inventory().markBought("sword_b");
        inventory().dress("sword", "sword_b");
        load(c.xml);
        EXPECT_EQ(inventory().getBoughtIds(), c.bought);
        EXPECT_EQ(inventory().getDressedSlots(), c.dressed);
        std::vector<int> states;
        for (const RPGInventoryItem* item : inventory().getItems()) states.push_back(item->newState);
        EXPECT_EQ(states, c.newStates);
    }
}

TEST_F(RPGInventoryFixture, ASaveRoundTripKeepsBoughtDressedAndNewStatesInTheFilesForm) {
    useCatalogue(inventoryDefaultCatalogue());
    inventory().markBought("sword_b");
    // Buying checks the catalogue, unlike reading a save, which keeps an unknown id.
    inventory().markBought("nothing");  // no such item: not bought
    inventory().dress("sword", "sword_b");
    // Position 4 is helmet_b, whose state would otherwise be 0 at this level.
    inventory().getItems()[4]->newState = 2;
    const std::string text = saved();
    // Bought ids and slots come out sorted by name, the items in catalogue order, and each item is
    // written with its state, even 0. Buying sword_b does not touch its state.
    EXPECT_EQ(text,
              "<inventory><bought><item>armor_a</item><item>helmet_a</item><item>shield_a</item>"
              "<item>sword_a</item><item>sword_b</item></bought>"
              "<dressed><armor>armor_a</armor><helmet>helmet_a</helmet><shield>shield_a</shield>"
              "<sword>sword_b</sword></dressed>"
              "<items><sword_a><newState>1</newState></sword_a><sword_b><newState>0</newState></sword_b>"
              "<shield_a><newState>1</newState></shield_a><helmet_a><newState>1</newState></helmet_a>"
              "<helmet_b><newState>2</newState></helmet_b><armor_a><newState>1</newState></armor_a></items>"
              "</inventory>");
    useCatalogue(inventoryDefaultCatalogue());
    load(text);
    // Reading and writing again must give the same text to the letter, so no part of the save is
    // lost or reordered.
    EXPECT_EQ(saved(), text);
}

TEST_F(RPGInventoryFixture, DressingWearsOnlyBoughtItemsAndRecomputesTheHero) {
    useCatalogue(inventoryDefaultCatalogue());
    initHero();
    // Parameter 2 is the attack. The pointer serves the whole test because the game is not built
    // again after this.
    AParameter* attack = hero().getParameter(2);
    ASSERT_NE(attack, nullptr);
    EXPECT_DOUBLE_EQ(attack->getModifier(), 2.0);  // the starter sword
    // a save changes the worn sword without a recompute: the hero still counts the old one
    inventory().markBought("sword_b");
    load("<inventory><bought><item>sword_b</item></bought><dressed><sword>sword_b</sword></dressed></inventory>");
    EXPECT_DOUBLE_EQ(attack->getModifier(), 2.0);
    // The rows build on each other. After the load the hero wears sword_b but still counts 2, so
    // in the first two rows a 7 would betray a recompute that a refused item must not cause. The
    // third row recomputes for sword_a, again 2, and the fourth reaches 7 with sword_b.
    const struct {
        const char* id;
        const char* worn;
        double modifier;
    } cases[] = {
        {"helmet_b", "sword_b", 2.0},  // not bought: nothing changes, nothing is recomputed
        {"", "sword_b", 2.0},
        {"sword_a", "sword_a", 2.0},   // bought: worn and recomputed
        {"sword_b", "sword_b", 7.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        inventory().dress("sword", c.id);
        // The second argument is what comes back for a slot with nothing in it, as for "ring"
        // below.
        EXPECT_EQ(inventory().getDressed("sword", "-"), c.worn);
        EXPECT_DOUBLE_EQ(attack->getModifier(), c.modifier);
    }
    EXPECT_EQ(inventory().getDressed("ring", "-"), "-");
    EXPECT_EQ(inventory().getBought("helmet_b", ""), "");
    // The result is the number of ids removed: one the first time, none when the item is already
    // gone.
    EXPECT_EQ(inventory().unmarkBought("sword_b"), 1u);
    EXPECT_EQ(inventory().unmarkBought("sword_b"), 0u);
}

TEST_F(RPGInventoryFixture, BonusesNeedAWholePartWhileTheParameterEntryStillCounts) {
    // getParam reports that an entry exists and gives its raw value; getParamValue uses that value
    // only if its whole part is not zero, else the fallback. So 0.5 and -0.75 are found yet give
    // 100, while 1.5 passes uncut. A value that is text or absent counts as 0, and of two entries
    // with the same id the first one wins.
    const struct {
        const char* param;
        bool has;
        double value;
        double bonus;  // getParamValue with fallback 100
    } cases[] = {
        {R"({"id": "attack", "value": 0.5})", true, 0.5, 100},
        {R"({"id": "attack", "value": -0.75})", true, -0.75, 100},
        {R"({"id": "attack", "value": 1.5})", true, 1.5, 1.5},
        {R"({"id": "attack", "value": -3})", true, -3, -3},
        {R"({"id": "attack", "value": "7"})", true, 0, 100},
        {R"({"id": "attack"})", true, 0, 100},
        {R"({"id": "attack", "value": 4}, {"id": "attack", "value": 9})", true, 4, 4},
        {R"({"id": "defense", "value": 4})", false, 0, 100},
        {"", false, 0, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.param);
        RPGInventoryItem item;
        item.load(inventoryRecord("x", "sword", 0, 1, "gold", c.param));
        double value = 0;
        EXPECT_EQ(item.getParam(2, &value), c.has);
        EXPECT_DOUBLE_EQ(value, c.value);
        EXPECT_DOUBLE_EQ(item.getParamValue(2, 100), c.bonus);
        // An index without an entry is simply not found, and the null pointer is accepted for a
        // caller who wants no value.
        EXPECT_FALSE(item.getParam(7, nullptr));
    }
    RPGInventoryItem broken;
    // Text that doesn't parse leaves an item with empty fields instead of throwing, and its
    // parameters fall back as if they were absent.
    broken.load("{not json");
    EXPECT_EQ(broken.getId(), "");
    EXPECT_EQ(broken.getGroup(), "");
    EXPECT_DOUBLE_EQ(broken.getParamValue(2, 5), 5);
    EXPECT_TRUE(broken.getAttach().isAbsent());
    EXPECT_EQ(broken.toJsonText(), "");
}

TEST_F(RPGInventoryFixture, TheWornItemsBonusesAddUp) {
    // "ring" is not among the starter slots: a slot comes from the item's group, so data can add
    // one. Its negative value shows that bonuses are summed with their sign.
    useCatalogue(inventoryDefaultCatalogue() + "," +
                 inventoryRecord("ring", "ring", 0, 1, "gold", R"({"id": "attack", "value": -3})"));
    inventory().markBought("ring");
    inventory().dress("ring", "ring");
    EXPECT_DOUBLE_EQ(inventory().sumParamBonus(2, 0), -1.0);  // starter sword 2, ring -3
    EXPECT_DOUBLE_EQ(inventory().sumParamBonus(0, 0), 5.0);
    EXPECT_DOUBLE_EQ(inventory().sumParamBonus(3, 0), 1.0);
    // The worn items come in the order of their slot names, not in that of the catalogue or of
    // dressing.
    EXPECT_EQ(ids(inventory().getDressedItems()),
              (std::vector<std::string>{"armor_a", "helmet_a", "ring", "shield_a", "sword_a"}));
}

TEST_F(RPGInventoryFixture, NewItemsAreMarkedByLevelAndSeenByGroup) {
    // By position: cap is within reach at once, hat needs level 2, coin has the group "null",
    // secret has a condition that is false and open needs level 5 with a condition that is true.
    useCatalogue(inventoryRecord("cap", "helmet", 0, 1, "gold", "") + "," +
                     inventoryRecord("hat", "helmet", 2, 1, "gold", "") + "," +
                     inventoryRecord("coin", "null", 0, 1, "gold", "") + "," +
                     inventoryRecord("secret", "sword", 0, 1, "gold", "", R"(, "available": "1 == 2")") + "," +
                     inventoryRecord("open", "sword", 5, 1, "gold", "", R"(, "available": "2 == 2")"),
                 "");
    auto states = [] {
        std::vector<int> out;
        for (const RPGInventoryItem* item : inventory().getItems()) out.push_back(item->newState);
        return out;
    };
    // prepareEntry unlocked what level 0 reaches; the unavailable item stays out of reach
    EXPECT_EQ(states(), (std::vector<int>{1, 0, 1, 0, 0}));
    // The steps are cumulative. State 0 is not unlocked, 1 is new and 2 is seen. After "see
    // helmet" the coin is still 1 but "any" is false, because hasNewItems leaves the group "null"
    // out. At level 5 hat and open turn from 0 to 1, while cap stays at 2: unlocking doesn't make
    // a seen item new again. Seeing the swords leaves hat new, so "any" stays true.
    const struct {
        const char* step;
        std::vector<int> states;
        bool any;
        bool helmet;
        bool sword;
    } steps[] = {
        {"start", {1, 0, 1, 0, 0}, true, true, false},
        {"see helmet", {2, 0, 1, 0, 0}, false, false, false},
        {"level 5", {2, 1, 1, 0, 1}, true, true, true},
        {"see sword", {2, 1, 1, 0, 2}, true, true, false},
        {"see empty group", {2, 1, 1, 0, 2}, true, true, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        const std::string step = s.step;
        // The label of a step chooses its action, so a renamed step would quietly do nothing;
        // "start" has no action on purpose.
        if (step == "see helmet") inventory().markGroupSeen("helmet");
        if (step == "level 5") {
            hero().getLevel().setValue(5);
            // The unlocking is called by hand after the level is set, and it reads the hero's
            // level at that moment.
            inventory().unlockItems();
        }
        if (step == "see sword") inventory().markGroupSeen("sword");
        if (step == "see empty group") inventory().markGroupSeen("");
        EXPECT_EQ(states(), s.states);
        EXPECT_EQ(inventory().hasNewItems(), s.any);
        EXPECT_EQ(inventory().hasNewItemsInGroup("helmet"), s.helmet);
        EXPECT_EQ(inventory().hasNewItemsInGroup("sword"), s.sword);
        EXPECT_FALSE(inventory().hasNewItemsInGroup(""));
        EXPECT_TRUE(inventory().hasNewItemsInGroup("null"));  // the group "null" has marks of its own
    }
    EXPECT_FALSE(inventory().getItems()[3]->available);
    RPGInventoryFilterCurrentLevel level;
    // The level filter also refuses an unavailable item, though secret needs only level 0; open
    // passes with its level equal to the hero's, so the limit is inclusive.
    EXPECT_FALSE(level.accept(inventory().getItems()[3]));
    EXPECT_TRUE(level.accept(inventory().getItems()[4]));
}

TEST_F(RPGInventoryFixture, TheBestGoldAttackItemIsTheStrongestWithinTheHerosLevel) {
    // Items priced in mana, above the hero's level or unavailable drop out before the attack
    // values are compared. In "the greater value" c has 40 but needs level 9, so a wins with 9
    // against 4. Equal values go to the later item. The raw value ranks, not the one cut off below
    // a whole point, so 0.5 beats 0.25.
    const struct {
        const char* label;
        std::string records;
        int level;
        const char* best;
    } cases[] = {
        {"none with attack", inventoryRecord("a", "helmet", 0, 50, "gold", R"({"id": "health", "value": 9})"), 5,
         "none"},
        {"only above the level", inventoryRecord("a", "sword", 4, 50, "gold", R"({"id": "attack", "value": 9})"), 3,
         "none"},
        {"only mana", inventoryRecord("a", "sword", 0, 5, "mana", R"({"id": "attack", "value": 9})"), 3, "none"},
        {"the greater value",
         inventoryRecord("a", "sword", 0, 50, "gold", R"({"id": "attack", "value": 9})") + "," +
             inventoryRecord("b", "sword", 1, 90, "gold", R"({"id": "attack", "value": 4})") + "," +
             inventoryRecord("c", "sword", 9, 90, "gold", R"({"id": "attack", "value": 40})"),
         3, "a"},
        {"the later of equals",
         inventoryRecord("a", "sword", 0, 50, "gold", R"({"id": "attack", "value": 6})") + "," +
             inventoryRecord("b", "sword", 1, 90, "gold", R"({"id": "attack", "value": 6})") + "," +
             inventoryRecord("c", "sword", 0, 90, "gold", R"({"id": "attack", "value": 2})"),
         3, "b"},
        {"a half point still ranks",
         inventoryRecord("a", "sword", 0, 50, "gold", R"({"id": "attack", "value": 0.25})") + "," +
             inventoryRecord("b", "sword", 0, 90, "gold", R"({"id": "attack", "value": 0.5})"),
         0, "b"},
        {"unavailable",
         inventoryRecord("a", "sword", 0, 50, "gold", R"({"id": "attack", "value": 6})", R"(, "available": "1 == 2")"),
         3, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        useCatalogue(c.records, "");
        hero().getLevel().setValue(c.level);
        EXPECT_EQ(idOf(inventory().bestGoldAttackItem()), c.best);
    }
    // From here on the catalogue is that of the last row, a single unavailable sword "a".
    EXPECT_EQ(inventory().chooseItem(nullptr), nullptr);
    // The plain base filter accepts no item. The chooser is given its address, so the filter has
    // to outlive the chooser.
    const RPGInventoryFilter nothing;
    const RPGInventoryItemChooserMaxParam refusing(2, {&nothing});
    EXPECT_EQ(inventory().chooseItem(&refusing), nullptr);
    const RPGInventoryItemChooserMaxParam unfiltered(2, {});
    // With no filter even the unavailable item is chosen: availability is checked by the filters,
    // not by the chooser.
    EXPECT_EQ(idOf(inventory().chooseItem(&unfiltered)), "a");
    EXPECT_EQ(unfiltered.choose({}), nullptr);
    const RPGInventoryFilterCurrency empty("");
    // Without a currency to compare, the filter accepts everything and so must not look into the
    // item.
    EXPECT_TRUE(empty.accept(nullptr));
}

TEST_F(RPGInventoryFixture, ABossIsMeasuredByTheHerosLevelAndTheBestGoldAttackItem) {
    // The maximum of 50 in the data is replaced by one measured for the hero, 120 at level 3 and
    // 95 at level 12, and the current value keeps its share: 25 of 50 becomes 60 of 120. Without a
    // maximum, or with one of 0, there is no share to keep, so the value stays 50 and serves as
    // the maximum too.
    const struct {
        const char* health;
        int level;
        double val;
        double max;
    } cases[] = {
        {R"({"val": 50, "max": 50})", 3, 120, 120},
        {R"({"val": 50, "max": 50})", 12, 95, 95},
        {R"({"val": 25, "max": 50})", 3, 60, 120},
        {R"({"val": 50})", 3, 50, 50},
        {R"({"val": 50, "max": 0})", 3, 50, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.health) + " at level " + std::to_string(c.level));
        // There are no starter items and the blade is never bought, so the boss is measured by the
        // best item the hero could buy, not by one he wears.
        useCatalogue(inventoryRecord("blade", "sword", 0, 100, "gold", R"({"id": "attack", "value": 7})"), "",
                     std::string("<RPGObjectInfo id='boss' class='RPGEnemyBoss'><Info>{\"info\": {\"level\": 3, "
                                 "\"power\": {\"val\": 40, \"max\": 40}, \"health\": ") +
                         c.health +
                         R"(, "attack": {"val": 14}, "defense": {"val": 5}, )"
                         R"("strokes": {"min": 5, "average": 5, "average_level": 10}}}</Info></RPGObjectInfo>)");
        // The level has to be set before init, which measures the health once from the hero as he
        // is then.
        hero().getLevel().setValue(c.level);
        RPGBossLogic boss;
        boss.init(prototype("boss"), nullptr);
        // Parameter 1 is the health; the check stops the row before the pointer is used below.
        ASSERT_NE(boss.getParameter(1), nullptr);
        EXPECT_DOUBLE_EQ(boss.getHealthValue(), c.val);
        EXPECT_DOUBLE_EQ(boss.getParameter(1)->getMax(), c.max);
    }
}

}  // namespace

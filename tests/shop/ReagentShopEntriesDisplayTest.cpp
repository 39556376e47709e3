// The shop's entries end to end under X, with real input: the program started in a working
// folder of its own, the shop opened from the main menu, "Buy" on the first hint's row and
// "Yes" in its question: the mana label drops by the hint's price and the row's count of hints
// grows by the hints a purchase gives; "+" to the mana bank, whose entries show their prices;
// then the program is started again and the amounts are still there; the mana counter's icon
// stands apart from its number. In every window shape the data has. (Screenshots of the shop
// and the bank go to the folder QZ_SHOP_ENTRY_SHOTS names, when set.)
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <cstdlib>
#include <map>
#include <string>

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "WidgetTree.h"

namespace {

std::string shopEntryShot(const std::string& name) {
    const char* folder = std::getenv("QZ_SHOP_ENTRY_SHOTS");
    return folder ? std::string(folder) + "/" + name : std::string();
}

// The first number of the named widget's text (below `under`) once steady; -1 when it does not come.
int shopEntryNumber(ReagentSession& session, const std::string& page, const std::string& name,
                    const std::string& under = "") {
    WidgetTree t;
    const int node = session.waitSteady(t, page, name, under);
    return node < 0 ? -1 : firstNumberIn(t.nodes[static_cast<size_t>(node)].text);
}

// The shop's mana and first-hint count, once shown.
void shopEntryAmounts(ReagentSession& session, int& mana, int& hints) {
    mana = shopEntryNumber(session, "Shop", "mana_amount_label");
    hints = shopEntryNumber(session, "Shop", "value", "hint1");
}

void shopEntryBuyHint(ReagentSession& session, const std::string& shape, int& manaBefore, int& hintsBefore) {
    ASSERT_TRUE(pressOnMainMenu(session.id(), "to_shop"));
    ASSERT_TRUE(session.waitForPage("Shop", 1)) << session.log();
    shopEntryAmounts(session, manaBefore, hintsBefore);
    ASSERT_GE(manaBefore, 150) << session.log();
    ASSERT_GE(hintsBefore, 0) << session.log();
    // the mana counter's icon stands apart from the number's ink (at 432x768 its edge lay on
    // the first digit)
    WidgetTree counter;
    const int value = session.waitSteady(counter, "Shop", "value", "mana_counter");
    const int icon = counter.find("icon", counter.find("mana_counter"));
    ASSERT_TRUE(value >= 0 && icon >= 0) << session.log();
    const TreeNode& digits = counter.nodes[static_cast<size_t>(value)];
    const TreeNode& picture = counter.nodes[static_cast<size_t>(icon)];
    EXPECT_GE(digits.inkX - (picture.x + picture.w), 2)
        << shape << ": the icon ends at " << picture.x + picture.w << ", \"" << digits.text << "\" starts at "
        << digits.inkX;
    if (!shopEntryShot(shape + "_shop.png").empty())
        FreeImage_Unload(grabWindow(session.id(), shopEntryShot(shape + "_shop.png")));
    ASSERT_TRUE(session.clickUntilShown("Shop", "buy", "hint1", "message_field")) << session.log();

    int yes = -1;
    const WidgetTree question = session.treeWhen([&yes](const WidgetTree& t) {
        const int message = t.find("message");
        if (message < 0 || t.nodes[static_cast<size_t>(message)].text.find("Buy element hints?") != 0)
            return false;
        const int field = t.nodes[static_cast<size_t>(message)].parent;
        const int box = field < 0 ? -1 : t.nodes[static_cast<size_t>(field)].parent;
        yes = box < 0 ? -1 : t.find("left", box);
        return yes >= 0 && t.nodes[static_cast<size_t>(yes)].seen();
    });
    ASSERT_GE(yes, 0) << session.log();
    pauseMs(600);
    session.click(question.nodes[static_cast<size_t>(yes)]);
    // the box goes and the amounts follow the deal
    session.treeWhen([](const WidgetTree& t) {
        const int field = t.find("message_field");
        return field < 0 || !t.nodes[static_cast<size_t>(field)].seen();
    });
    pauseMs(800);
}

void shopEntryReadBank(ReagentSession& session, const std::string& shape) {
    ASSERT_TRUE(session.clickUntilPage("Shop", "to_bank", "", "ShopMoney")) << session.log();
    // the demo store's prices ("steam_prices"), written as the store reports them
    const std::map<std::string, std::string> prices = {{"inapp1", "0.99 USD"},  {"inapp2", "1.99 USD"},
                                                       {"inapp3", "3.99 USD"},  {"inapp4", "9.99 USD"},
                                                       {"inapp5", "24.99 USD"}, {"inapp6", "49.99 USD"}};
    for (const auto& entry : prices) {
        WidgetTree t;
        const int price = session.waitSteady(t, "ShopMoney", "price", entry.first);
        ASSERT_GE(price, 0) << entry.first << "\n" << session.log();
        EXPECT_EQ(t.nodes[static_cast<size_t>(price)].text, entry.second) << entry.first;
    }
    if (!shopEntryShot(shape + "_bank.png").empty())
        FreeImage_Unload(grabWindow(session.id(), shopEntryShot(shape + "_bank.png")));
}

}  // namespace

TEST(ReagentShopEntries, AHintBoughtForManaStaysAfterANewStartAndTheBankShowsItsPrices) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    int manaBefore = -1, hintsBefore = -1;
    {
        ReagentSession session(folder, "entries", 1366, 768);
        ASSERT_TRUE(session.open());
        shopEntryBuyHint(session, "1366x768", manaBefore, hintsBefore);
        int mana = -1, hints = -1;
        shopEntryAmounts(session, mana, hints);
        EXPECT_EQ(mana, manaBefore - 150) << session.log();
        EXPECT_EQ(hints, hintsBefore + 3) << session.log();
        shopEntryReadBank(session, "1366x768");
    }
    ReagentSession again(folder, "entries_again", 1366, 768);
    ASSERT_TRUE(again.open());
    ASSERT_TRUE(pressOnMainMenu(again.id(), "to_shop"));
    ASSERT_TRUE(again.waitForPage("Shop", 1)) << again.log();
    int mana = -1, hints = -1;
    shopEntryAmounts(again, mana, hints);
    EXPECT_EQ(mana, manaBefore - 150);
    EXPECT_EQ(hints, hintsBefore + 3);
}

TEST(ReagentShopEntries, AHintIsBoughtInTheOtherWindowShapes) {
    struct Shape {
        const char* name;
        int width, height;
    };
    for (const Shape& shape : {Shape{"1024x768", 1024, 768}, Shape{"768x1366", 432, 768}}) {
        SCOPED_TRACE(shape.name);
        ReagentFolder folder("1");
        ASSERT_TRUE(folder.ok);
        ReagentSession session(folder, std::string("entries_") + shape.name, shape.width, shape.height);
        ASSERT_TRUE(session.open());
        int manaBefore = -1, hintsBefore = -1;
        shopEntryBuyHint(session, shape.name, manaBefore, hintsBefore);
        int mana = -1, hints = -1;
        shopEntryAmounts(session, mana, hints);
        EXPECT_EQ(mana, manaBefore - 150) << session.log();
        EXPECT_EQ(hints, hintsBefore + 3) << session.log();
        shopEntryReadBank(session, shape.name);
    }
}

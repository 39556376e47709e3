// A purchase end to end under X, with real input: the program started in a working folder of
// its own, the shop opened from the main menu, "+" to the mana bank, "Buy" on 200 mana, "Buy"
// in the entry's question and "Yes" in the emulated store's question: the reward box shows the 200 mana, "OK" closes it and the
// mana label has grown by 200. In every window shape the data has; in the first one the
// program is started again: the mana stays and "purchases.xml" holds the purchase as consumed.
// Unlimited mana bought the same way turns every card of the bank to owned at once.
// (A screenshot of each reward box goes to the folder QZ_PURCHASE_SHOTS names, when set.)
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <cstdlib>
#include <string>

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "WidgetTree.h"

namespace {

// The mana label's number on the page, once shown; -1 when it does not come.
int purchaseManaShown(ReagentSession& session, const std::string& page) {
    WidgetTree t;
    const int label = session.waitSteady(t, page, "mana_amount_label");
    return label < 0 ? -1 : firstNumberIn(t.nodes[static_cast<size_t>(label)].text);
}

// Presses the left answer ("Yes", "Buy") of the box asking `question`, once it is seen.
void purchaseAnswerYes(ReagentSession& session, const std::string& question) {
    int yes = -1;
    const WidgetTree asked = session.treeWhen([&yes, &question](const WidgetTree& t) {
        const int message = t.find("message");
        if (message < 0 || t.nodes[static_cast<size_t>(message)].text != question) return false;
        const int field = t.nodes[static_cast<size_t>(message)].parent;
        const int box = field < 0 ? -1 : t.nodes[static_cast<size_t>(field)].parent;
        yes = box < 0 ? -1 : t.find("left", box);
        return yes >= 0 && t.nodes[static_cast<size_t>(yes)].seen();
    });
    ASSERT_GE(yes, 0) << question << "\n" << session.log();
    pauseMs(600);
    session.click(asked.nodes[static_cast<size_t>(yes)]);
}

// Buys 200 mana from the main menu on; answers the mana label before and after.
void purchaseBuy200(ReagentSession& session, const std::string& shot, int& before, int& after) {
    ASSERT_TRUE(pressOnMainMenu(session.id(), "to_shop"));
    ASSERT_TRUE(session.waitForPage("Shop", 1)) << session.log();
    ASSERT_TRUE(session.clickUntilPage("Shop", "to_bank", "", "ShopMoney")) << session.log();
    before = purchaseManaShown(session, "ShopMoney");
    ASSERT_GE(before, 0);
    ASSERT_TRUE(session.clickWhenShown("ShopMoney", "buy_btn", "inapp1")) << session.log();

    // the entry asks first, then the emulated store: "Yes" ("Buy") is each box's left answer
    for (const char* question : {"Buy 200 mana for 0.99 USD?", "This store is emulated. Buy the product?"}) {
        purchaseAnswerYes(session, question);
    }

    // the reward box with the mana
    int content = -1;
    const WidgetTree reward = session.treeWhen([&content](const WidgetTree& t) {
        content = t.find("bonus_content");
        const int amount = content < 0 ? -1 : t.find("pos_amount", content);
        return amount >= 0 && t.nodes[static_cast<size_t>(amount)].seen() &&
               t.nodes[static_cast<size_t>(content)].alpha > 0.95f;
    });
    if (!shot.empty()) FreeImage_Unload(grabWindow(session.id(), shot));
    ASSERT_GE(content, 0) << session.log();
    const int amount = reward.find("pos_amount", content);
    ASSERT_GE(amount, 0) << session.log();
    EXPECT_EQ(reward.nodes[static_cast<size_t>(amount)].text, "200");
    const int message = reward.find("message", reward.nodes[static_cast<size_t>(content)].parent);
    ASSERT_GE(message, 0);
    EXPECT_EQ(reward.nodes[static_cast<size_t>(message)].text, "Thank you! Your goods are here.");
    const int ok = reward.find("middle", reward.nodes[static_cast<size_t>(content)].parent);
    ASSERT_GE(ok, 0);
    session.click(reward.nodes[static_cast<size_t>(ok)]);
    session.treeWhen([](const WidgetTree& t) {
        const int gone = t.find("bonus_content");
        return gone < 0 || !t.nodes[static_cast<size_t>(gone)].seen();
    });
    pauseMs(800);
    after = purchaseManaShown(session, "ShopMoney");
}

std::string purchaseShot(const char* name) {
    const char* folder = std::getenv("QZ_PURCHASE_SHOTS");
    return folder ? std::string(folder) + "/" + name : std::string();
}

TEST(ReagentPurchase, BoughtManaIsShownInTheRewardBoxAndStaysAfterANewStart) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    int after = -1;
    {
        ReagentSession session(folder, "first", 1366, 768);
        ASSERT_TRUE(session.open(std::chrono::milliseconds(1500)));
        int before = -1;
        purchaseBuy200(session, purchaseShot("reward_1366x768.png"), before, after);
        EXPECT_EQ(after, before + 200) << session.log();
        // a delivery is no fault: no error line
        EXPECT_EQ(session.log().find("Asking for info"), std::string::npos) << session.log();
    }
    const std::string records = readWholeFile(folder.dir.file("temp/default/purchases.xml"));
    EXPECT_NE(records.find("name=\"mana200\""), std::string::npos) << records;
    EXPECT_NE(records.find("status=\"4\""), std::string::npos) << records;
    int kept = -1;
    {
        ReagentSession session(folder, "second", 1366, 768);
        ASSERT_TRUE(session.open(std::chrono::milliseconds(1500)));
        ASSERT_TRUE(pressOnMainMenu(session.id(), "to_shop"));
        ASSERT_TRUE(session.waitForPage("Shop", 1)) << session.log();
        ASSERT_TRUE(session.clickUntilPage("Shop", "to_bank", "", "ShopMoney")) << session.log();
        kept = purchaseManaShown(session, "ShopMoney");
    }
    EXPECT_GE(kept, 0);
    EXPECT_LT(kept, after + 200) << "delivered again";
    EXPECT_EQ(readWholeFile(folder.dir.file("temp/default/purchases.xml")), records);
}

TEST(ReagentPurchase, TheRewardBoxShowsInTheOtherWindowShapes) {
    const struct {
        int w, h;
        const char* shot;
    } shapes[] = {{1024, 768, "reward_1024x768.png"}, {432, 768, "reward_432x768.png"}};
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.shot);
        ReagentFolder folder("1");
        ASSERT_TRUE(folder.ok);
        ReagentSession session(folder, "shape", shape.w, shape.h);
        ASSERT_TRUE(session.open(std::chrono::milliseconds(1500)));
        int before = -1, after = -1;
        purchaseBuy200(session, purchaseShot(shape.shot), before, after);
        EXPECT_EQ(after, before + 200) << session.log();
    }
}

// The bank's starter kit asks in the plain purchase question, which names the kit's goods (the
// bonus that comes with it while its offer lasts included) and its price; answered "No", the
// same pooled box asks the next question (200 mana's) without them.
TEST(ReagentPurchase, TheBanksStarterKitQuestionShowsGoodsAndPriceAndTheNextQuestionNeither) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    ReagentSession session(folder, "kit", 1366, 768);
    ASSERT_TRUE(session.open(std::chrono::milliseconds(1500)));
    ASSERT_TRUE(pressOnMainMenu(session.id(), "to_shop"));
    ASSERT_TRUE(session.waitForPage("Shop", 1)) << session.log();
    ASSERT_TRUE(session.clickUntilPage("Shop", "to_bank", "", "ShopMoney")) << session.log();
    ASSERT_TRUE(session.clickWhenShown("ShopMoney", "buy_btn", "bank_kit")) << session.log();
    const auto shownText = [](const WidgetTree& t, const char* name, int under) {
        const int i = t.find(name, under);
        return i >= 0 && t.nodes[static_cast<size_t>(i)].seen() ? t.nodes[static_cast<size_t>(i)].text : std::string();
    };
    int no = -1;
    const char* const kitQuestion = "Buy 600 mana, 5 element hints and 2 groups hints?";
    const WidgetTree kit = session.treeWhen([&](const WidgetTree& t) {
        no = t.find("right");
        return shownText(t, "priceStr", -1) == "1.99 USD" && shownText(t, "message", -1) == kitQuestion && no >= 0 &&
               t.nodes[static_cast<size_t>(no)].seen();
    });
    ASSERT_EQ(shownText(kit, "priceStr", -1), "1.99 USD") << session.log();
    ASSERT_EQ(shownText(kit, "message", -1), kitQuestion) << session.log();
    session.click(kit.nodes[static_cast<size_t>(no)]);
    ASSERT_TRUE(session.clickWhenShown("ShopMoney", "buy_btn", "inapp1")) << session.log();
    const WidgetTree next = session.treeWhen([](const WidgetTree& t) {
        const int message = t.find("message");
        return message >= 0 && t.nodes[static_cast<size_t>(message)].seen() &&
               t.nodes[static_cast<size_t>(message)].text == "Buy 200 mana for 0.99 USD?";
    });
    const int message = next.find("message");
    ASSERT_GE(message, 0) << session.log();
    EXPECT_EQ(shownText(next, "priceStr", -1), "") << "the kit's price stayed in the box";
    const int panel = next.find("inapp");
    EXPECT_FALSE(panel >= 0 && next.nodes[static_cast<size_t>(panel)].seen()) << "the kit's goods stayed in the box";
}

// Unlimited mana bought on the bank as the players bought it (Buy, Yes in the card's question and
// in the emulated store's, OK in the reward box): without leaving the page every card of the
// bank shows it owned at once and none offers Buy; the record file holds the one purchase.
TEST(ReagentPurchase, UnlimitedManaBoughtShowsEveryCardOfTheBankOwnedAtOnce) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    {
        ReagentSession session(folder, "unlimited", 1366, 768);
        ASSERT_TRUE(session.open(std::chrono::milliseconds(1500)));
        ASSERT_TRUE(pressOnMainMenu(session.id(), "to_shop"));
        ASSERT_TRUE(session.waitForPage("Shop", 1)) << session.log();
        ASSERT_TRUE(session.clickUntilPage("Shop", "to_bank", "", "ShopMoney")) << session.log();
        const int pagesBefore = session.pageCount("ShopMoney");
        ASSERT_TRUE(session.clickWhenShown("ShopMoney", "buy_btn", "inapp7")) << session.log();
        for (const char* question : {"Buy unlimited mana for 19.99 USD?", "This store is emulated. Buy the product?"}) {
            purchaseAnswerYes(session, question);
        }
        // the reward box with the unlimited mana, closed by its OK
        int ok = -1;
        const WidgetTree reward = session.treeWhen([&ok](const WidgetTree& t) {
            const int picture = t.find("pos_unlim");
            if (picture < 0 || !t.nodes[static_cast<size_t>(picture)].seen()) return false;
            const int content = t.nodes[static_cast<size_t>(picture)].parent;
            const int box = content < 0 ? -1 : t.nodes[static_cast<size_t>(content)].parent;
            ok = box < 0 ? -1 : t.find("middle", box);
            return ok >= 0 && t.nodes[static_cast<size_t>(ok)].seen() && t.nodes[static_cast<size_t>(picture)].alpha > 0.95f;
        });
        ASSERT_GE(ok, 0) << session.log();
        session.click(reward.nodes[static_cast<size_t>(ok)]);
        // every card of the bank owned, on the page the purchase was made on
        std::string offering;
        session.treeWhen([&offering](const WidgetTree& t) {
            offering.clear();
            const int gone = t.find("pos_unlim");
            if (t.page != "ShopMoney" || (gone >= 0 && t.nodes[static_cast<size_t>(gone)].seen())) return false;
            for (int i = 1; i <= 7; ++i) {
                const std::string card = "inapp" + std::to_string(i);
                const int under = t.find(card);
                const int buy = under < 0 ? -1 : t.find("buy_btn", under);
                const int bought = under < 0 ? -1 : t.find("bought_btn", under);
                if (under < 0 || (buy >= 0 && t.nodes[static_cast<size_t>(buy)].seen()) || bought < 0 ||
                    !t.nodes[static_cast<size_t>(bought)].seen())
                    offering += " " + card;
            }
            return offering.empty();
        });
        EXPECT_EQ(offering, "") << "cards still offering Buy or not shown owned\n" << session.log();
        EXPECT_EQ(session.pageCount("ShopMoney"), pagesBefore) << "the page was left";
    }
    const std::string records = readWholeFile(folder.dir.file("temp/default/purchases.xml"));
    const std::string wanted = "name=\"mana_unlimited\"";
    const std::size_t first = records.find(wanted);
    EXPECT_NE(first, std::string::npos) << records;
    EXPECT_EQ(records.find(wanted, first + 1), std::string::npos) << records;
}

}  // namespace
